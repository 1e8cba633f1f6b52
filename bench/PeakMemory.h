#pragma once
// The peak resident memory of this process, KiB: the kernel's high-water mark of the process's own
// memory (VmHWM). Not getrusage(): its maximum carries over from the parent into a started child,
// so a child started by a large benchmark would report the benchmark's memory.

#include <cstdio>
#include <cstdlib>
#include <cstring>

inline long statusKiB(const char* field)
{
    long kib = -1;
    const std::size_t length = std::strlen(field);
    if (std::FILE* status = std::fopen("/proc/self/status", "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, status))
            if (std::strncmp(line, field, length) == 0)
                kib = std::strtol(line + length, nullptr, 10);
        std::fclose(status);
    }
    return kib;
}

inline long peakResidentKiB() { return statusKiB("VmHWM:"); }
inline long residentKiB() { return statusKiB("VmRSS:"); }

/// Lowers the high-water mark to what the process holds now, so that a later peakResidentKiB()
/// is the peak of what came after, not of a larger case run before it; false where the kernel
/// does not offer it.
inline bool resetPeakResident()
{
    std::FILE* refs = std::fopen("/proc/self/clear_refs", "w");
    if (!refs)
        return false;
    const bool written = std::fputs("5", refs) >= 0;
    return std::fclose(refs) == 0 && written;
}
