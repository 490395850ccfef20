// Starting and reaping helper programs (Xvfb, ffmpeg, the programs under test).
// A child is started with fork and exec; it gets the death signal when this
// process dies, so that no helper outlives the program that started it. Linux only.
#pragma once

#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace ev::tools::subprocess {

struct Spawn {
    std::vector<std::string> argv;        // argv[0] is looked up on PATH unless it is a path
    std::vector<std::string> environment; // changes to ours: "NAME=value" sets, "NAME" removes
    std::string workingDirectory;         // empty: ours
    int standardInput = -1;               // -1: /dev/null
    std::string standardOutput;           // a file to write it to; empty: /dev/null
    std::string standardError;            // a file to write it to; empty: ours, or /dev/null when quiet
    bool quiet = false;
    int keepOpen = -1;   // a descriptor the child inherits under the same number
    int deathSignal = 9; // sent to the child when this process dies
};

// The child's pid, or -1 when fork failed. A program that cannot be executed exits with
// status 127, one that cannot enter its working directory with 126.
pid_t spawn(const Spawn& spawn);

// Waits for the child to end: its exit status, or 128 + the signal that ended it.
int wait(pid_t pid);

// As wait(), but gives up after `seconds`: nullopt while the child still runs.
std::optional<int> waitFor(pid_t pid, double seconds);

// True when `name` is an executable file in one of the PATH directories.
bool onPath(const std::string& name);

} // namespace ev::tools::subprocess
