#pragma once
// Linking CountingAllocator.cpp into a test replaces the process's operator new, so that every
// allocation, the loaded module's included, is counted.

namespace Ferrowind::Test {

long allocationCount ();

} // namespace Ferrowind::Test
