// Runs a program of the project as a child process (Linux only), with its
// standard output and error captured to files, so a test can watch it from outside.
#pragma once

#include <optional>
#include <string>
#include <sys/types.h>
#include <utility>
#include <vector>

namespace ev::test {

class ChildProcess {
public:
    // argv[0] is looked up on PATH unless it is a path.
    // Environment entries are "NAME=value" (added or replaced) or "NAME" (removed).
    ChildProcess(std::vector<std::string> argv, std::vector<std::string> environment = {},
                 std::string workingDirectory = EV_SOURCE_DIR);
    ~ChildProcess(); // kills the child if it still runs

    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Exit status once the child has ended (128 + signal when killed), nullopt on timeout.
    std::optional<int> wait(double timeoutSeconds);
    bool running();
    void kill(int signal = 9);

    std::string standardOutput() const;
    std::string standardError() const;
    // Polls standard output until it contains `text` or the time runs out.
    bool waitForOutput(const std::string& text, double timeoutSeconds);

    pid_t pid() const { return child; }

private:
    pid_t child = -1;
    std::optional<int> status;
    std::string outPath;
    std::string errPath;
};

// Runs a command to completion and returns (exit status, standard output); -1 on timeout.
std::pair<int, std::string> runCommand(const std::vector<std::string>& argv, double timeoutSeconds = 30,
                                       std::vector<std::string> environment = {});

// A fresh, empty directory under the system's temporary directory.
std::string makeTempDir(const std::string& prefix);
std::string readFile(const std::string& path);
// The lines of a program's output, without their line ends.
std::vector<std::string> splitLines(const std::string& text);

} // namespace ev::test
