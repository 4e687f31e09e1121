#pragma once
// What the benchmark learns about processes: its own age and memory, and other programs run
// to the end.
#include <string>
#include <vector>

// Milliseconds from this process's start (as the kernel recorded it) to now; the kernel counts
// in clock ticks, so this is good to about 10 ms.
double millisecondsSinceLaunch();

// The most memory this process has had resident, MiB.
double peakResidentMiB();

// Runs `program` with `args` (no shell: nothing in them is interpreted) with its standard
// output and error sent to `logPath` (or inherited when empty), waits for it, and returns its
// exit status (-1 when it could not be started or was killed).
int runProgram(const std::string& program, const std::vector<std::string>& args, const std::string& logPath = "");

// The directory this executable lives in.
std::string executableDirectory();
