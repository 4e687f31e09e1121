#pragma once
// Starts a program as a user would (own working folder, arguments, extra environment),
// collects its standard output and error, and waits for it with a time limit.
#include <string>
#include <sys/types.h>
#include <vector>

class Process {
public:
    Process(const std::string& program, const std::vector<std::string>& args, const std::string& workingDir,
            const std::vector<std::string>& extraEnv = {});
    ~Process();
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    // Waits until standard output contains the text; false after the timeout or on exit.
    bool waitForOutput(const std::string& text, double timeoutSeconds);
    // Waits for the exit; the exit status, or -1 after the timeout (the process is killed).
    int wait(double timeoutSeconds);

    std::string stdoutText() const;
    std::string stderrText() const;
    pid_t pid() const { return child; }

private:
    pid_t child = -1;
    int status = -1;
    bool exited = false;
    std::string outPath;
    std::string errPath;
};

// Runs a shell command line and returns its standard output (for xdotool and xwininfo).
std::string runCommand(const std::string& commandLine);

// The X window the process has mapped (waiting until it is visible); empty if none. An empty
// display means the current one.
std::string windowOfProcess(pid_t pid, const std::string& display = "");

// A real Escape press through the X server into the process's window, as a person gives it.
void pressEscapeIn(pid_t pid, const std::string& display = "");
