#pragma once
// Counts calls of the global operator new in this test program (replaced in AllocationCounter.cpp).
#include <atomic>

extern std::atomic<long> g_allocationCount;
