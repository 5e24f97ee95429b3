// The bank's shape: the silent table, the short basic-cabinet components and how they mix, the
// recorded tables' ends, the bank's checksum, and the generator's determinism.
#include "resources/CabinetBank.h"
#include "tests/cabbank/BankAnalysis.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using namespace bank;

namespace {

int extent (const double* taps)
{
	int n = Ferrowind::CabinetBank::kTableLength;
	while (n > 0 && taps[n - 1] == 0.0)
		--n;
	return n;
}

std::vector<char> bankBytes ()
{
	// Little-endian doubles, as the generator writes them.
	std::vector<char> out (std::size_t (Ferrowind::CabinetBank::kTableCount) *
	                       Ferrowind::CabinetBank::kTableLength * 8);
	for (std::size_t i = 0; i < out.size () / 8; ++i)
	{
		std::uint64_t bits;
		std::memcpy (&bits, &ferrowind_cabinet_bank[i], 8);
		for (int b = 0; b < 8; ++b)
			out[i * 8 + b] = static_cast<char> ((bits >> (8 * b)) & 0xFF);
	}
	return out;
}

[[maybe_unused]] std::vector<char> readFile (const std::filesystem::path& path)
{
	std::ifstream in (path, std::ios::binary);
	return {std::istreambuf_iterator<char> (in), std::istreambuf_iterator<char> ()};
}

} // namespace

TEST (CabinetBankLayout, TableZeroIsSilent) { EXPECT_EQ (extent (table (0)), 0); }

TEST (CabinetBankLayout, BasicComponentsAreShortLeadingSegments)
{
	// Odd tables (44.1 kHz): non-zero only within their first 20 to 190 taps; the even partner
	// (96 kHz) holds the same stretch of time.
	for (int t = 1; t <= 19; t += 2)
	{
		const int low = extent (table (t));
		const int high = extent (table (t + 1));
		EXPECT_GE (low, 20) << "T" << t;
		EXPECT_LE (low, 190) << "T" << t;
		EXPECT_NEAR (high, low * 96000.0 / 44100.0, 3.0) << "T" << t + 1;
	}
}

TEST (CabinetBankLayout, EveryTableIsFiniteAndRecordedOnesEndQuietly)
{
	for (int t = 0; t < Ferrowind::CabinetBank::kTableCount; ++t)
		for (int i = 0; i < Ferrowind::CabinetBank::kTableLength; ++i)
			ASSERT_TRUE (std::isfinite (table (t)[i])) << "T" << t << " tap " << i;
	for (int t = 21; t < Ferrowind::CabinetBank::kTableCount; ++t)
	{
		const double* h = table (t);
		double peak = 0.0;
		double tail = 0.0;
		for (int i = 0; i < Ferrowind::CabinetBank::kTableLength; ++i)
			peak = std::max (peak, std::fabs (h[i]));
		for (int i = Ferrowind::CabinetBank::kTableLength - 32;
		     i < Ferrowind::CabinetBank::kTableLength; ++i)
			tail += h[i] * h[i];
		EXPECT_GT (peak, 0.0) << "T" << t;
		EXPECT_LT (std::sqrt (tail / 32), 0.01 * peak) << "T" << t; // last 32 taps below -40 dB
		EXPECT_LT (std::fabs (h[Ferrowind::CabinetBank::kTableLength - 1]), 1e-6 * peak)
		    << "T" << t;
		EXPECT_GT (std::fabs (h[Ferrowind::CabinetBank::kTableLength - 200]), 0.0)
		    << "T" << t; // spans the table
	}
}

TEST (CabinetBankLayout, BasicCabinetsMixAsTheirControlsSay)
{
	// The program-to-table map of the basic cabinets: A, B, C for 44.1 and for 96 kHz.
	struct Row
	{
		int program;
		int low[3];
		int high[3];
	};
	const Row rows[] = {
	    {0, {165, 0, 17}, {22, 0, 18}}, {1, {1, 3, 5}, {2, 4, 6}},    {2, {7, 9, 5}, {8, 10, 6}},
	    {3, {11, 9, 5}, {12, 10, 6}},   {4, {13, 9, 5}, {14, 10, 6}}, {5, {15, 9, 5}, {16, 10, 6}},
	    {6, {7, 9, 17}, {8, 10, 18}},   {7, {7, 9, 19}, {8, 10, 20}},
	};
	for (const Row& row : rows)
	{
		for (int family = 0; family < 2; ++family)
		{
			const int* abc = family ? row.high : row.low;
			const int rate = family ? kHighRate : kLowRate;
			std::vector<double> withC (Ferrowind::CabinetBank::kTableLength);
			for (int i = 0; i < Ferrowind::CabinetBank::kTableLength; ++i)
				withC[i] = table (abc[0])[i] + table (abc[2])[i];
			const CPowerSpectrum a (table (abc[0]), rate);
			// "Vol Hi" adds presence: C lifts the top of the A it is mixed with.
			EXPECT_GT (CPowerSpectrum (withC.data (), rate).energyDb (2000, 12000) -
			               a.energyDb (2000, 12000),
			           1.0)
			    << "program " << row.program << " family " << family;
			// "Width" adds a side signal: it carries almost no bass, so the lows stay centred.
			if (abc[1] != 0)
			{
				EXPECT_LT (CPowerSpectrum (table (abc[1]), rate).energyDb (40, 150) -
				               a.energyDb (40, 150),
				           -15.0)
				    << "program " << row.program << " family " << family;
			}
		}
	}
}

TEST (CabinetBankLayout, ChecksumShowsAnyChangeOfTheBank)
{
	// FNV-1a over the bank's bytes. A deliberate change of the generator updates this value.
	std::uint64_t hash = 0xCBF29CE484222325ull;
	for (char c : bankBytes ())
	{
		hash ^= static_cast<unsigned char> (c);
		hash *= 0x100000001B3ull;
	}
	EXPECT_EQ (hash, 0x684f2cd40f19dd37ull) << std::hex << "bank checksum 0x" << hash;
}

TEST (CabinetBankLayout, GeneratorWritesTheSameBytesOnEveryRun)
{
	// The build ran the generator once to make the embedded bank; a second run must match it.
#ifndef FERROWIND_CABGEN
	GTEST_SKIP () << "the generator runs on the build machine, not here";
#else
	const auto dir =
	    std::filesystem::temp_directory_path () /
	    ("ferrowind-cabgen-test-" +
	     std::to_string (std::chrono::steady_clock::now ().time_since_epoch ().count ()));
	std::filesystem::create_directories (dir);
	const auto out = dir / "bank.bin";
	const std::string command =
	    std::string ("\"") + FERROWIND_CABGEN + "\" \"" + out.string () + "\"";
	ASSERT_EQ (std::system (command.c_str ()), 0) << command;
	const auto bytes = readFile (out);
	std::filesystem::remove_all (dir);
	EXPECT_EQ (bytes.size (), bankBytes ().size ());
	EXPECT_TRUE (bytes == bankBytes ());
#endif
}
