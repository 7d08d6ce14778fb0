#pragma once

#include <cstdio>
#include <cstring>

// The process's peak resident memory so far (VmHWM), in KB; 0 when it cannot be read.
inline long long peakRssKb()
{
    std::FILE* f = std::fopen("/proc/self/status", "r");
    if (!f)
        return 0;
    char line[256];
    long long kb = 0;
    while (std::fgets(line, sizeof line, f)) {
        if (std::strncmp(line, "VmHWM:", 6) == 0) {
            std::sscanf(line + 6, "%lld", &kb);
            break;
        }
    }
    std::fclose(f);
    return kb;
}
