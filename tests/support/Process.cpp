/*
 * Runs a child with its output sent to two temporary files, which the parent rereads whenever it
 * needs the text, so the child cannot block on a full pipe. waitForOutput() and wait() both poll
 * with waitpid() and share status and exited: whichever reaps the child records it for the other
 * and for the destructor. The free functions at the end go through a shell instead, to drive a
 * process's window with xdotool.
 */
#include "tests/support/Process.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace {

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string tempPath()
{
    // mkstemp() creates the file as well as naming it, so reading it before the child has opened
    // it gives empty text.
    char pattern[] = "/tmp/quillmere-proc-XXXXXX";
    const int fd = mkstemp(pattern);
    if (fd < 0)
        throw std::runtime_error("Process: mkstemp failed");
    close(fd);
    return pattern;
}

} // namespace

Process::Process(const std::string& program, const std::vector<std::string>& args, const std::string& workingDir,
                 const std::vector<std::string>& extraEnv)
    : outPath(tempPath()), errPath(tempPath())
{
    // Everything the child needs is built before the fork: tests may start programs from
    // several threads, and a child of a threaded parent must not allocate.
    std::vector<std::string> environment;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        // The name keeps its '=', so an extra "PATH=/x" replaces "PATH=/bin" but leaves
        // "PATHEXT=a" alone.
        const std::string name = entry.substr(0, entry.find('=') + 1);
        bool replaced = false;
        for (const std::string& extra : extraEnv)
            replaced = replaced || extra.rfind(name, 0) == 0;
        if (!replaced)
            environment.push_back(entry);
    }
    environment.insert(environment.end(), extraEnv.begin(), extraEnv.end());
    std::vector<char*> envp;
    for (std::string& e : environment)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    child = fork();
    if (child < 0)
        throw std::runtime_error("Process: fork failed");
    if (child == 0) {
        // These descriptors close on exec but the copies dup2() makes do not, so the program sees
        // the files just as its standard output and error.
        const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        dup2(out, STDOUT_FILENO);
        dup2(err, STDERR_FILENO);
        if (chdir(workingDir.c_str()) != 0)
            _exit(127);
        // execve() does not search PATH, and a relative program path counts from workingDir
        // because chdir() came first. A failure here shows up as exit status 127.
        execve(program.c_str(), argv.data(), envp.data());
        _exit(127);
    }
}

Process::~Process()
{
    if (!exited && child > 0) {
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
    }
    std::remove(outPath.c_str());
    std::remove(errPath.c_str());
}

bool Process::waitForOutput(const std::string& text, double timeoutSeconds)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
    while (std::chrono::steady_clock::now() < end) {
        if (readFile(outPath).find(text) != std::string::npos)
            return true;
        if (!exited && waitpid(child, &status, WNOHANG) == child)
            exited = true;
        // The child may have written the text between the read above and its exit, so the finished
        // file is read once more.
        if (exited)
            return readFile(outPath).find(text) != std::string::npos;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

int Process::wait(double timeoutSeconds)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
    while (!exited && std::chrono::steady_clock::now() < end) {
        if (waitpid(child, &status, WNOHANG) == child)
            exited = true;
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (!exited) {
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
        exited = true;
        return -1;
    }
    // A child ended by a signal reports 128 plus the signal's number, as shells do: SIGSEGV (11)
    // gives 139.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

std::string Process::stdoutText() const { return readFile(outPath); }

std::string Process::stderrText() const { return readFile(errPath); }

std::string runCommand(const std::string& commandLine)
{
    std::string result;
    FILE* pipe = popen(commandLine.c_str(), "r");
    if (!pipe)
        return result;
    char buffer[512];
    size_t n;
    // Reading goes on until the command closes its output, so the caller blocks for as long as
    // that takes.
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        result.append(buffer, n);
    pclose(pipe);
    return result;
}

namespace {

std::string onDisplay(const std::string& display)
{
    // For ":3" the command line starts with "DISPLAY=:3 ", which the shell sets for that one
    // command.
    return display.empty() ? "" : "DISPLAY=" + display + " ";
}

} // namespace

std::string windowOfProcess(pid_t pid, const std::string& display)
{
    // With --sync xdotool waits for a matching window; of several ids the first is kept, and no
    // output leaves id empty.
    std::istringstream ids(runCommand(onDisplay(display) + "xdotool search --sync --onlyvisible --pid " + std::to_string(pid) + " 2>/dev/null"));
    std::string id;
    ids >> id;
    return id;
}

void pressEscapeIn(pid_t pid, const std::string& display)
{
    runCommand(onDisplay(display) + "xdotool windowfocus " + windowOfProcess(pid, display) + " key Escape 2>/dev/null");
}
