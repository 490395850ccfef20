// Starting and reaping helper programs.
#include "common/Subprocess.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <sstream>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// Launches child processes and collects their exit status. spawn prepares the argument and
// environment arrays, then forks; the child goes through becomeChild, which ends in exec or _exit,
// while the parent gets the pid back. The caller hands that pid to wait or waitFor, which report
// through the same status encoding.
extern char** environ;

namespace ev::tools::subprocess {

namespace {

// A child ended by SIGKILL (9) gives 137, one that called exit(3) gives 3.
int decode(int raw) {
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
}

// Our environment with the spawn's changes applied.
std::vector<std::string> childEnvironment(const std::vector<std::string>& changes) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        env.emplace_back(*e);
    }
    for (const std::string& entry : changes) {
        // The '=' belongs to the prefix so that "DISPLAY" removes "DISPLAY=:5" but leaves
        // "DISPLAYS=1" alone.
        const std::string prefix = entry.substr(0, entry.find('=')) + "=";
        env.erase(
            std::remove_if(env.begin(), env.end(),
                           [&](const std::string& e) { return e.compare(0, prefix.size(), prefix) == 0; }),
            env.end());
        if (entry.find('=') != std::string::npos) {
            env.push_back(entry);
        }
    }
    return env;
}

// The pointers borrow from the strings, which must outlive them unchanged; exec needs the closing
// null.
std::vector<char*> pointers(std::vector<std::string>& strings) {
    std::vector<char*> out;
    for (std::string& s : strings) {
        out.push_back(s.data());
    }
    out.push_back(nullptr);
    return out;
}

int openOutput(const std::string& path, int fallback) {
    return path.empty() ? fallback : open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
}

// Runs in the forked child: only async-signal-safe calls until exec.
[[noreturn]] void becomeChild(const Spawn& spawn, char* const* argv, char* const* envp, pid_t parent) {
    prctl(PR_SET_PDEATHSIG, spawn.deathSignal);
    // If the parent died before prctl took effect, no death signal would come, but the child has a
    // new parent by then.
    if (getppid() != parent) {
        _exit(127); // the parent is already gone
    }
    const int null = open("/dev/null", O_RDWR);
    dup2(spawn.standardInput >= 0 ? spawn.standardInput : null, STDIN_FILENO);
    dup2(openOutput(spawn.standardOutput, null), STDOUT_FILENO);
    if (!spawn.standardError.empty() || spawn.quiet) {
        dup2(openOutput(spawn.standardError, null), STDERR_FILENO);
    }
    if (spawn.keepOpen >= 0) {
        const int flags = fcntl(spawn.keepOpen, F_GETFD);
        // Cleared only in the child, so the parent's copy still closes on its other execs.
        fcntl(spawn.keepOpen, F_SETFD, flags & ~FD_CLOEXEC);
    }
    if (!spawn.workingDirectory.empty() && chdir(spawn.workingDirectory.c_str()) != 0) {
        _exit(126);
    }
    // An ignored signal stays ignored across exec, so the helper would otherwise inherit that from
    // us.
    signal(SIGPIPE, SIG_DFL);
    execvpe(argv[0], argv, envp);
    _exit(127);
}

} // namespace

pid_t spawn(const Spawn& spawn) {
    // Everything that allocates happens before fork: another thread may hold the heap lock at that
    // moment, and the child would then wait for it forever.
    std::vector<std::string> args = spawn.argv;
    std::vector<std::string> env = childEnvironment(spawn.environment);
    const std::vector<char*> argv = pointers(args);
    const std::vector<char*> envp = pointers(env);
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid == 0) {
        becomeChild(spawn, argv.data(), envp.data(), parent);
    }
    return pid;
}

int wait(pid_t pid) {
    int raw = 0;
    while (waitpid(pid, &raw, 0) < 0) {
        // A signal handler may interrupt the wait; other errors mean there is no such child to
        // reap.
        if (errno != EINTR) {
            return 127;
        }
    }
    return decode(raw);
}

std::optional<int> waitFor(pid_t pid, double seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    for (;;) {
        int raw = 0;
        const pid_t done = waitpid(pid, &raw, WNOHANG);
        if (done == pid) {
            return decode(raw);
        }
        if (done < 0 && errno != EINTR) {
            return 127; // not (or no longer) our child
        }
        // Tested after the poll, so even a zero timeout checks once. On nullopt the child is not
        // reaped and still has to be waited for.
        if (std::chrono::steady_clock::now() > end) {
            return std::nullopt;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

bool onPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::istringstream dirs(path ? path : "");
    for (std::string dir; std::getline(dirs, dir, ':');) {
        // An empty PATH entry means the current directory.
        const std::string candidate = (dir.empty() ? "." : dir) + "/" + name;
        if (access(candidate.c_str(), X_OK) == 0) {
            return true;
        }
    }
    return false;
}

} // namespace ev::tools::subprocess
