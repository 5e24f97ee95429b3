// ferrowind-cabgen OUTPUT: writes the cabinet impulse-response bank, 1,173 tables of 1,024
// little-endian doubles, the same bytes on every run and machine.
#include "tools/cabgen/BankLayout.h"
#include "tools/cabgen/CBank.h"

#include <bit>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

int main (int argc, char** argv)
{
	if (argc != 2)
	{
		std::fprintf (stderr, "usage: ferrowind-cabgen OUTPUT\n");
		return 2;
	}
	const std::vector<double> bank = cabgen::CBank ().build ();

	std::vector<char> bytes (bank.size () * 8);
	for (std::size_t i = 0; i < bank.size (); ++i)
	{
		const auto bits = std::bit_cast<std::uint64_t> (bank[i]);
		for (int b = 0; b < 8; ++b)
			bytes[i * 8 + b] = static_cast<char> ((bits >> (8 * b)) & 0xFF);
	}
	// Written beside the target and renamed, so an interrupted run leaves no half bank that the
	// build would take for up to date.
	const std::string output = argv[1];
	const std::string partial = output + ".partial";
	{
		std::ofstream out (partial, std::ios::binary | std::ios::trunc);
		out.write (bytes.data (), static_cast<std::streamsize> (bytes.size ()));
		if (!out)
		{
			std::fprintf (stderr, "ferrowind-cabgen: cannot write %s\n", partial.c_str ());
			return 1;
		}
	}
	std::remove (output.c_str ()); // rename does not replace an existing file on Windows
	if (std::rename (partial.c_str (), output.c_str ()) != 0)
	{
		std::fprintf (stderr, "ferrowind-cabgen: cannot rename %s to %s\n", partial.c_str (),
		              output.c_str ());
		return 1;
	}
	return 0;
}
