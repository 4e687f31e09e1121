/*
 * Forks an Xvfb child and learns its display number through a pipe: the constructor blocks until
 * the number arrives or the pipe closes, and the destructor ends and reaps the child.
 */
#include "tests/support/PrivateDisplay.h"

#include <csignal>
#include <fcntl.h>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

PrivateDisplay::PrivateDisplay(const std::string& screen)
{
    int ready[2];
    if (pipe(ready) != 0)
        throw std::runtime_error("PrivateDisplay: pipe failed");
    // Xvfb picks a free display number and writes it to this descriptor once it accepts clients.
    const std::string fd = std::to_string(ready[1]);
    server = fork();
    if (server < 0)
        throw std::runtime_error("PrivateDisplay: fork failed");
    if (server == 0) {
        close(ready[0]);
        const int quiet = open("/dev/null", O_WRONLY);
        dup2(quiet, STDOUT_FILENO);
        dup2(quiet, STDERR_FILENO);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp",
               static_cast<char*>(nullptr));
        _exit(127);
    }
    // With the parent's write end closed, a child that fails to start closes the pipe by exiting,
    // and the loop below ends with an empty number instead of blocking.
    close(ready[1]);
    std::string number;
    char c;
    while (read(ready[0], &c, 1) == 1 && c != '\n')
        number += c;
    close(ready[0]);
    if (number.empty()) {
        // The destructor does not run when a constructor throws, so the child is killed and reaped
        // here.
        kill(server, SIGKILL);
        waitpid(server, nullptr, 0);
        throw std::runtime_error("PrivateDisplay: Xvfb did not start");
    }
    display = ":" + number;
}

PrivateDisplay::~PrivateDisplay()
{
    kill(server, SIGTERM);
    waitpid(server, nullptr, 0);
}
