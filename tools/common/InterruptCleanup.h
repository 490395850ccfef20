// What an interrupted program (SIGINT, SIGTERM) leaves behind: nothing. Once installed
// (the capture does), the signal handler stops the helper programs registered here
// (a private X server, the encoder) and removes the unfinished files registered here,
// then ends the process with status 128 + signal. Linux only.
#pragma once

#include <string>
#include <sys/types.h>

namespace ev::tools {

class InterruptCleanup {
public:
    // Installs the handler for SIGINT and SIGTERM (once; later calls do nothing).
    static void install();

    // A child to stop with `stopSignal` and wait for. Children are stopped newest first.
    static void addChild(pid_t pid, int stopSignal);
    static void removeChild(pid_t pid);

    // At most a few files at a time; paths longer than 4095 bytes are not tracked.
    static void addFile(const std::string& path);
    static void removeFile(const std::string& path);
};

} // namespace ev::tools
