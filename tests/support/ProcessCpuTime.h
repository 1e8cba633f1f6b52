#pragma once
// The processor time this process has used so far, in seconds: what a test compares before and
// after a wait to show that nothing of the program spun meanwhile.
#include <ctime>

inline double processCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}
