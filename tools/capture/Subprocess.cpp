// Starting and reaping the helper programs of the capture (Xvfb, ffmpeg).
#include "Subprocess.h"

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

namespace ev::capture::subprocess {

namespace {
// Starts helper programs with fork and exec and collects their exit status. spawn() returns the
// pid, or a negative value when the fork fails; becomeChild() sets up signals and descriptors
// before the exec; wait() or waitFor() then reaps the child. A child killed by a signal is
// reported as 128 plus the signal's number, so SIGKILL gives 137. 127 is returned for a failed
// exec and for a pid that cannot be waited for.
int decode(int raw) {
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
}

// Runs in the forked child: only async-signal-safe calls until exec.
[[noreturn]] void becomeChild(const Spawn& spawn, char* const* argv, pid_t parent) {
    prctl(PR_SET_PDEATHSIG, spawn.deathSignal);
    // The death signal covers only a parent that dies after prctl(), so one lost between the fork
    // and that call has to be noticed by its changed pid.
    if (getppid() != parent) {
        _exit(127); // the parent is already gone
    }
    const int null = open("/dev/null", O_RDWR);
    dup2(spawn.standardInput >= 0 ? spawn.standardInput : null, STDIN_FILENO);
    dup2(null, STDOUT_FILENO);
    if (spawn.quiet) {
        dup2(null, STDERR_FILENO);
    }
    if (spawn.keepOpen >= 0) {
        const int flags = fcntl(spawn.keepOpen, F_GETFD);
        // Descriptor flags belong to the process, so clearing close-on-exec here lets this program
        // inherit the descriptor while the parent's copy keeps the flag.
        fcntl(spawn.keepOpen, F_SETFD, flags & ~FD_CLOEXEC);
    }
    // An ignored signal stays ignored across exec, so the default is restored for the program.
    signal(SIGPIPE, SIG_DFL);
    execvp(argv[0], argv);
    _exit(127);
}
} // namespace

pid_t spawn(const Spawn& spawn) {
    std::vector<std::string> args = spawn.argv;
    std::vector<char*> argv;
    // argv points into the strings of args, which must not change from here on. Both are built
    // before the fork because allocating memory is not async-signal-safe.
    for (std::string& a : args) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid == 0) {
        becomeChild(spawn, argv.data(), parent);
    }
    return pid;
}

int wait(pid_t pid) {
    int raw = 0;
    while (waitpid(pid, &raw, 0) < 0) {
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
        // Tested after waitpid(), so a child that has already exited is reaped even when seconds
        // is zero.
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
        // An empty entry in PATH stands for the current directory.
        const std::string candidate = (dir.empty() ? "." : dir) + "/" + name;
        if (access(candidate.c_str(), X_OK) == 0) {
            return true;
        }
    }
    return false;
}

} // namespace ev::capture::subprocess
