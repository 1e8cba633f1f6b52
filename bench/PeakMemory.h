#pragma once
// The peak resident memory of this process, KiB: the kernel's high-water mark of the process's own
// memory (VmHWM). Not getrusage(): its maximum carries over from the parent into a started child,
// so a child started by a large benchmark would report the benchmark's memory.

#include <cstdio>
#include <cstdlib>
#include <cstring>

inline long peakResidentKiB()
{
    long kib = -1;
    if (std::FILE* status = std::fopen("/proc/self/status", "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, status))
            if (std::strncmp(line, "VmHWM:", 6) == 0)
                kib = std::strtol(line + 6, nullptr, 10);
        std::fclose(status);
    }
    return kib;
}
