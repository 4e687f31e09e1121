#pragma once
// Caps the address space of the calling process a little above what it uses now. Run in a
// death-test child, it turns an allocation sized by a forged header into a failure instead of
// a quiet success on a machine with memory to spare.
#include <sys/resource.h>
#include <unistd.h>

#include <cstddef>
#include <fstream>

inline bool limitAddressSpace(size_t headroomBytes)
{
    size_t pages = 0;
    std::ifstream("/proc/self/statm") >> pages;
    if (pages == 0)
        return false;
    const rlim_t limit = rlim_t(pages) * rlim_t(sysconf(_SC_PAGESIZE)) + headroomBytes;
    const rlimit cap{limit, limit};
    return setrlimit(RLIMIT_AS, &cap) == 0;
}
