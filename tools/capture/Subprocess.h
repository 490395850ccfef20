// Starting and reaping the helper programs of the capture (Xvfb, ffmpeg). Linux only.
#pragma once

#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace ev::capture::subprocess {

struct Spawn {
    std::vector<std::string> argv; // argv[0] is looked up on PATH
    int standardInput = -1;        // -1: /dev/null
    int keepOpen = -1;             // a descriptor the child inherits under the same number
    bool quiet = false;            // standard error to /dev/null instead of ours
    int deathSignal = 9;           // sent to the child when this process dies
};

// The child's pid, or -1 when fork failed. A program that cannot be executed exits with status 127.
pid_t spawn(const Spawn& spawn);

// Waits for the child to end: its exit status, or 128 + the signal that ended it.
int wait(pid_t pid);

// As wait(), but gives up after `seconds`: nullopt while the child still runs.
std::optional<int> waitFor(pid_t pid, double seconds);

// True when `name` is an executable file in one of the PATH directories.
bool onPath(const std::string& name);

} // namespace ev::capture::subprocess
