// Runs a program of the project as a child process (Linux only).
#include "support/ChildProcess.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// Starts a program with its two output streams sent to files in a new temporary directory, and
// lets the caller poll it. The constructor prepares arguments and environment, then forks. After
// that, running() is the one place that collects the exit status, and wait(), kill(),
// waitForOutput() and the destructor go through it. Output is read back from the files, so it can
// be inspected while the child still runs.
extern char** environ;

namespace ev::test {

namespace {
int decode(int raw) {
    // Exit code 3 stays 3, while death by signal 9 becomes 137.
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
}
} // namespace

std::string makeTempDir(const std::string& prefix) {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/" + prefix + "-XXXXXX";
    // mkdtemp overwrites the X characters in place, so it needs a writable, null-terminated
    // buffer.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (!mkdtemp(buffer.data())) {
        return {};
    }
    return buffer.data();
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        out.push_back(line);
    }
    return out;
}

ChildProcess::ChildProcess(std::vector<std::string> argv, std::vector<std::string> environment,
                           std::string workingDirectory) {
    const std::string dir = makeTempDir("ev-child");
    outPath = dir + "/stdout";
    errPath = dir + "/stderr";

    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        env.emplace_back(*e);
    }
    for (const std::string& entry : environment) {
        const std::string name = entry.substr(0, entry.find('='));
        // Comparing with the equals sign included keeps longer names: an entry for PATH leaves
        // PATHEXT=x alone.
        env.erase(std::remove_if(
                      env.begin(), env.end(),
                      [&](const std::string& e) { return e.compare(0, name.size() + 1, name + "=") == 0; }),
                  env.end());
        if (entry.find('=') != std::string::npos) {
            env.push_back(entry);
        }
    }
    // These pointers borrow the strings in argv and env, which must not change or move before the
    // exec.
    std::vector<char*> args, envp;
    for (std::string& a : argv) {
        args.push_back(a.data());
    }
    args.push_back(nullptr);
    for (std::string& e : env) {
        envp.push_back(e.data());
    }
    envp.push_back(nullptr);

    child = fork();
    if (child == 0) {
        const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(out, STDOUT_FILENO);
        dup2(err, STDERR_FILENO);
        // Comes after opening the output files, so that relative paths to them still resolve from
        // the parent's directory.
        if (chdir(workingDirectory.c_str()) != 0) {
            _exit(126);
        }
        execvpe(args[0], args.data(), envp.data());
        // Reached only if the exec failed; _exit skips the exit handlers and stream buffers
        // inherited from the parent.
        _exit(127);
    }
}

ChildProcess::~ChildProcess() {
    if (running()) {
        kill();
        wait(5);
    }
}

bool ChildProcess::running() {
    // waitpid yields an ended child's status only once, so the stored value answers later calls.
    if (status || child <= 0) {
        return false;
    }
    int raw = 0;
    if (waitpid(child, &raw, WNOHANG) == child) {
        status = decode(raw);
        return false;
    }
    return true;
}

std::optional<int> ChildProcess::wait(double timeoutSeconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
    while (running()) {
        // A timeout leaves the child running; the caller may wait again or kill it.
        if (std::chrono::steady_clock::now() > end) {
            return std::nullopt;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return status;
}

void ChildProcess::kill(int signal) {
    // Once reaped, the process id may belong to another process, so it is not signalled.
    if (running()) {
        ::kill(child, signal);
    }
}

std::string ChildProcess::standardOutput() const {
    return readFile(outPath);
}
std::string ChildProcess::standardError() const {
    return readFile(errPath);
}

bool ChildProcess::waitForOutput(const std::string& text, double timeoutSeconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
    while (standardOutput().find(text) == std::string::npos) {
        if (std::chrono::steady_clock::now() > end || !running()) {
            // Reads once more, since the text may have arrived between the last check and the
            // child's end.
            return standardOutput().find(text) != std::string::npos;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

std::pair<int, std::string> runCommand(const std::vector<std::string>& argv, double timeoutSeconds,
                                       std::vector<std::string> environment) {
    ChildProcess process(argv, std::move(environment));
    // After a timeout, the destructor of process kills the child on return.
    const std::optional<int> status = process.wait(timeoutSeconds);
    return {status ? *status : -1, process.standardOutput()};
}

} // namespace ev::test
