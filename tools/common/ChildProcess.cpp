// A program run as a child process with its output captured to files.
#include "common/ChildProcess.h"

#include "common/Files.h"
#include "common/Subprocess.h"

#include <chrono>
#include <csignal>
#include <filesystem>
#include <thread>

namespace ev::tools {

ChildProcess::ChildProcess(std::vector<std::string> argv, std::vector<std::string> environment,
                           std::string workingDirectory)
    : outputDir(makeTempDir("ev-child")) {
    subprocess::Spawn spawn;
    spawn.argv = std::move(argv);
    spawn.environment = std::move(environment);
    spawn.workingDirectory = std::move(workingDirectory);
    spawn.standardOutput = outputDir + "/stdout";
    spawn.standardError = outputDir + "/stderr";
    child = subprocess::spawn(spawn);
}

// A kill alone would leave a zombie, so the child is also waited for, up to 5 seconds, before its
// output files go.
ChildProcess::~ChildProcess() {
    if (running()) {
        kill();
        wait(5);
    }
    std::error_code ignored;
    std::filesystem::remove_all(outputDir, ignored);
}

// Polls with a zero timeout. A child can be reaped only once, so the first status seen is kept and
// answers later calls; a pid that is not positive counts as not running.
bool ChildProcess::running() {
    if (status || child <= 0) {
        return false;
    }
    if (std::optional<int> ended = subprocess::waitFor(child, 0.0)) {
        status = ended;
        return false;
    }
    return true;
}

std::optional<int> ChildProcess::wait(double timeoutSeconds) {
    // running() may itself reap the child and fill status. On a timeout status stays empty, so a
    // later call can wait again.
    if (running()) {
        status = subprocess::waitFor(child, timeoutSeconds);
    }
    return status;
}

void ChildProcess::kill(int signal) {
    // Once a child is reaped its pid may be reused, so a finished one is not signalled.
    if (running()) {
        ::kill(child, signal);
    }
}

std::string ChildProcess::standardOutput() const {
    return readFile(outputDir + "/stdout");
}

std::string ChildProcess::standardError() const {
    return readFile(outputDir + "/stderr");
}

bool ChildProcess::waitForOutput(const std::string& text, double timeoutSeconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
    while (standardOutput().find(text) == std::string::npos) {
        if (std::chrono::steady_clock::now() > end || !running()) {
            // The text may have arrived between the last read and the child's end, so one more
            // read decides.
            return standardOutput().find(text) != std::string::npos;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

std::pair<int, std::string> runCommand(const std::vector<std::string>& argv, double timeoutSeconds,
                                       std::vector<std::string> environment, std::string workingDirectory) {
    ChildProcess process(argv, std::move(environment), std::move(workingDirectory));
    const std::optional<int> status = process.wait(timeoutSeconds);
    // The output is read before the destructor deletes the files; after a timeout that destructor
    // also kills the command.
    return {status ? *status : -1, process.standardOutput()};
}

} // namespace ev::tools
