#include "base/HugePageHeap.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

#include <unistd.h>

namespace {

const char kVariable[] = "GLIBC_TUNABLES";
const char kName[] = "glibc.malloc.hugetlb";
// 1: glibc marks its heap and mapped blocks for transparent huge pages (madvise), which the
// default "madvise" system setting then honours.
const char kSetting[] = "glibc.malloc.hugetlb=1";

bool transparentHugePagesAvailable()
{
    std::ifstream file("/sys/kernel/mm/transparent_hugepage/enabled");
    const std::string modes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    return !modes.empty() && modes.find("[never]") == std::string::npos;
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

void restartWithHugePageHeap(char** argv)
{
    const char* current = std::getenv(kVariable);
    const std::optional<std::string> wanted = tunablesWithHugePageHeap(current);
    if (!wanted || !transparentHugePagesAvailable())
        return;
    const std::string previous = current ? current : "";
    if (setenv(kVariable, wanted->c_str(), 1) != 0)
        return;
    execv("/proc/self/exe", argv);
    // Still here: carry on as we are, with the environment as we found it.
    if (current)
        setenv(kVariable, previous.c_str(), 1);
    else
        unsetenv(kVariable);
}
