#pragma once

#include <cstddef>
#include <memory>
#include <new>

namespace Ferrowind::Dsp {

// Arrays of trivial values on 64-byte boundaries, zeroed: vector loads then never straddle a
// cache line, and nothing depends on what the allocator happens to return.
constexpr std::size_t kArrayAlignment = 64;

struct AlignedFree
{
	void operator() (void* p) const { ::operator delete[] (p, std::align_val_t (kArrayAlignment)); }
};

template <typename T>
using AlignedArray = std::unique_ptr<T[], AlignedFree>;

template <typename T>
AlignedArray<T> makeAlignedArray (std::size_t count)
{
	void* p = ::operator new[] (count * sizeof (T), std::align_val_t (kArrayAlignment));
	T* values = static_cast<T*> (p);
	for (std::size_t i = 0; i < count; ++i)
		::new (values + i) T ();
	return AlignedArray<T> (values);
}

} // namespace Ferrowind::Dsp
