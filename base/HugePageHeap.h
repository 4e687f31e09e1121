#pragma once
// Start-up writes some 400 MiB of fresh memory (decoded images, texture storage, grass meshes,
// G-buffers). With 4 KiB pages every first touch is a page fault, and on the virtual machines we
// render on those faults were a fifth of the start. glibc can back its heap and large blocks with
// transparent huge pages, but it reads that wish (a tunable) only when a process starts: so the
// program starts itself again, once, with the tunable set. What it draws and prints is unchanged.
#include <optional>
#include <string>

// The GLIBC_TUNABLES value that adds the huge-page heap to `current` (the variable's value, null
// when unset). Nothing when `current` already says how the heap uses huge pages: the user's word
// (including "off") stands.
std::optional<std::string> tunablesWithHugePageHeap(const char* current);

// What the decision to start again rests on, read from the running process.
struct LaunchFacts {
    // This process is already the second start: never a third, whatever the environment says
    // (a loader in secure-execution mode drops the tunable on the way).
    bool restarted = false;
    // setuid or setgid: the loader ignores the tunable and a restart could only loop.
    bool secureExecution = false;
    // /proc/self/exe is the file this code runs from. Under valgrind it is the tool, under
    // "ld.so ./quillmere" the loader: executing either would not start this program.
    bool exeIsThisProgram = true;
    bool hugePagesAvailable = true;
    const char* tunables = nullptr;  // GLIBC_TUNABLES; null when unset
};

// The GLIBC_TUNABLES value to start again with; nothing when the program goes on as it is.
std::optional<std::string> hugePageRestartTunables(const LaunchFacts& facts);

// Replaces this process with the same program and arguments, the heap on huge pages. Returns only
// when that is not wanted or not possible; the program then starts as it would without it.
void restartWithHugePageHeap(char** argv);
