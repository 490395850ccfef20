// A program run as a child process with its standard output and error captured to
// files, so that its caller (a test, a benchmark) can watch it from outside while
// it runs. Linux only.
#pragma once

#include <optional>
#include <string>
#include <sys/types.h>
#include <utility>
#include <vector>

namespace ev::tools {

class ChildProcess {
public:
    // argv[0] is looked up on PATH unless it is a path. Environment entries are
    // "NAME=value" (added or replaced) or "NAME" (removed); an empty working directory is ours.
    explicit ChildProcess(std::vector<std::string> argv, std::vector<std::string> environment = {},
                          std::string workingDirectory = {});
    ~ChildProcess(); // kills the child if it still runs, removes the captured output

    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Exit status once the child has ended (128 + signal when killed), nullopt on timeout.
    std::optional<int> wait(double timeoutSeconds);
    bool running();
    void kill(int signal = 9);

    std::string standardOutput() const;
    std::string standardError() const;
    // Polls standard output until it contains `text`, the child ends or the time runs out.
    bool waitForOutput(const std::string& text, double timeoutSeconds);

    pid_t pid() const { return child; }

private:
    pid_t child = -1;
    std::optional<int> status;
    std::string outputDir;
};

// Runs a command to completion and returns (exit status, standard output); -1 on timeout.
std::pair<int, std::string> runCommand(const std::vector<std::string>& argv, double timeoutSeconds = 30,
                                       std::vector<std::string> environment = {},
                                       std::string workingDirectory = {});

} // namespace ev::tools
