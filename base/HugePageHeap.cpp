#include "base/HugePageHeap.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

#include <sys/auxv.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

const char kVariable[] = "GLIBC_TUNABLES";
const char kName[] = "glibc.malloc.hugetlb";
// 1: glibc marks its heap and mapped blocks for transparent huge pages (madvise), which the
// default "madvise" system setting then honours.
const char kSetting[] = "glibc.malloc.hugetlb=1";
// The path the restart executes. The kernel hands the new image the name it was started by
// (AT_EXECFN), so a process started by this name knows it is the restart.
const char kSelf[] = "/proc/self/exe";

bool transparentHugePagesAvailable()
{
    std::ifstream file("/sys/kernel/mm/transparent_hugepage/enabled");
    const std::string modes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    return !modes.empty() && modes.find("[never]") == std::string::npos;
}

bool startedAsSelf()
{
    const auto name = reinterpret_cast<const char*>(getauxval(AT_EXECFN));
    return name != nullptr && std::strcmp(name, kSelf) == 0;
}

// The device and inode of the file mapped where this function's code lies, from /proc/self/maps.
bool fileOfThisCode(dev_t& device, ino_t& inode)
{
    const auto here = reinterpret_cast<uintptr_t>(&fileOfThisCode);
    FILE* maps = std::fopen("/proc/self/maps", "r");
    if (maps == nullptr)
        return false;
    bool found = false;
    char line[4096];
    while (!found && std::fgets(line, sizeof line, maps) != nullptr) {
        unsigned long start = 0, end = 0, offset = 0, major = 0, minor = 0, node = 0;
        char permissions[8] = {};
        if (std::sscanf(line, "%lx-%lx %7s %lx %lx:%lx %lu", &start, &end, permissions, &offset, &major, &minor,
                        &node) != 7)
            continue;
        if (here >= start && here < end) {
            device = makedev(major, minor);
            inode = node;
            found = node != 0;
        }
    }
    std::fclose(maps);
    return found;
}

bool exeIsThisProgram()
{
    dev_t device = 0;
    ino_t inode = 0;
    struct stat exe = {};
    return fileOfThisCode(device, inode) && stat(kSelf, &exe) == 0 && exe.st_dev == device && exe.st_ino == inode;
}

} // namespace

std::optional<std::string> tunablesWithHugePageHeap(const char* current)
{
    if (current == nullptr || *current == '\0')
        return std::string(kSetting);
    if (std::strstr(current, kName) != nullptr)
        return std::nullopt;
    return std::string(current) + ":" + kSetting;
}

std::optional<std::string> hugePageRestartTunables(const LaunchFacts& facts)
{
    if (facts.restarted || facts.secureExecution || !facts.exeIsThisProgram || !facts.hugePagesAvailable)
        return std::nullopt;
    return tunablesWithHugePageHeap(facts.tunables);
}

void restartWithHugePageHeap(char** argv)
{
    LaunchFacts facts;
    facts.restarted = startedAsSelf();
    facts.secureExecution = getauxval(AT_SECURE) != 0;
    facts.tunables = std::getenv(kVariable);
    // The cheap facts first: the file reads only when they leave a restart possible.
    if (!hugePageRestartTunables(facts))
        return;
    facts.hugePagesAvailable = transparentHugePagesAvailable();
    facts.exeIsThisProgram = exeIsThisProgram();
    const std::optional<std::string> wanted = hugePageRestartTunables(facts);
    if (!wanted)
        return;
    const std::string previous = facts.tunables ? facts.tunables : "";
    const bool wasSet = facts.tunables != nullptr;
    if (setenv(kVariable, wanted->c_str(), 1) != 0)
        return;
    execv(kSelf, argv);
    // Still here: carry on as we are, with the environment as we found it.
    if (wasSet)
        setenv(kVariable, previous.c_str(), 1);
    else
        unsetenv(kVariable);
}
