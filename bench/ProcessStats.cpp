/*
 * Reads this process's age, peak memory and location from the Linux kernel, and runs other
 * programs to completion. The functions share no state and can be called in any order.
 */
#include "bench/ProcessStats.h"

#include <cerrno>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

extern char** environ;

double millisecondsSinceLaunch()
{
    std::ifstream stat("/proc/self/stat");
    std::string line;
    std::getline(stat, line);
    // The command name in parentheses may hold spaces: count fields after its closing one.
    const size_t close = line.rfind(')');
    if (close == std::string::npos)
        return 0.0;
    // Skips the parenthesis and the space after it.
    std::istringstream fields(line.substr(close + 2));
    std::string field;
    unsigned long long startTicks = 0;
    // Field 22 of the whole line is the start time; the state (field 3) comes first here.
    for (int i = 3; i <= 22 && fields >> field; ++i)
        if (i == 22)
            startTicks = std::stoull(field);
    timespec now{};
    // The kernel counts start times from boot, suspended time included, and this clock does the
    // same, so the two can be subtracted.
    clock_gettime(CLOCK_BOOTTIME, &now);
    const double sinceBoot = static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1e6;
    // With 100 ticks a second, a start of 12345 ticks is 123450 ms after boot.
    return sinceBoot - static_cast<double>(startTicks) * 1000.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
}

double peakResidentMiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;  // Linux reports KiB
}

int runProgram(const std::string& program, const std::vector<std::string>& args, const std::string& logPath)
{
    // The pointers borrow the strings of program and args, which outlive the call; the list must
    // end in a null.
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!logPath.empty()) {
        posix_spawn_file_actions_addopen(&actions, 1, logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // Follows the open, so both streams share one file offset and do not overwrite each other.
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
    }
    pid_t pid = 0;
    // The path is used as given, without a PATH search; failure comes back as a nonzero return
    // value.
    const int failed = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed)
        return -1;
    int status = 0;
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR)
            return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string executableDirectory()
{
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    // Falls back to the current directory when the link cannot be read.
    return error ? std::string(".") : self.parent_path().string();
}
