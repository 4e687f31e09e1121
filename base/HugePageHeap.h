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
// (including "off") stands, and a program started again by the call below does not loop.
std::optional<std::string> tunablesWithHugePageHeap(const char* current);

// Replaces this process with the same program and arguments, the heap on huge pages. Returns only
// when that is not needed (already so, or the system has no transparent huge pages) or not possible.
void restartWithHugePageHeap(char** argv);
