// A private X server (Xvfb) for a capture started without a display.
#include "PrivateDisplay.h"

#include "InterruptCleanup.h"
#include "Subprocess.h"

#include <algorithm>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace ev::capture {

namespace {
// Runs an Xvfb child process for the lifetime of one object. start() hands Xvfb the write end of a
// pipe through -displayfd and waits on the read end for the display number, which becomes the name
// ":N". The pid is registered with InterruptCleanup once the spawn has succeeded, and removed only
// after the child has been waited for. The destructor ends the child, by force if need be.
constexpr int kStartTimeoutMs = 30000;
constexpr double kStopTimeout = 10.0;

// Xvfb writes its display number followed by a newline once it accepts clients.
std::string readDisplayNumber(int fd) {
    // The timeout applies to each byte, not to the whole number. A timeout or an early end of file
    // drops the digits read so far and returns an empty string, which start() takes as failure.
    std::string number;
    for (;;) {
        pollfd wait{fd, POLLIN, 0};
        if (poll(&wait, 1, kStartTimeoutMs) <= 0) {
            return {};
        }
        char c = 0;
        const ssize_t n = read(fd, &c, 1);
        if (n <= 0) {
            return {};
        }
        if (c == '\n') {
            return number;
        }
        number += c;
    }
}
} // namespace

std::unique_ptr<PrivateDisplay> PrivateDisplay::start(int width, int height, std::string& error) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) {
        error = "cannot create a pipe for Xvfb";
        return nullptr;
    }
    const std::string screen =
        std::to_string(std::max(width, 640)) + "x" + std::to_string(std::max(height, 480)) + "x24";
    subprocess::Spawn spawn;
    spawn.argv = {"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", screen, "-nolisten", "tcp"};
    spawn.keepOpen = fds[1];
    spawn.quiet = true;
    spawn.deathSignal = SIGTERM; // lets Xvfb remove its socket and lock file
    const pid_t pid = subprocess::spawn(spawn);
    // The parent's copy of the write end has to go before the read: while it is open, an Xvfb that
    // exits early would not show as end of file, and the wait would run to its timeout.
    close(fds[1]);
    if (pid < 0) {
        close(fds[0]);
        error = "cannot start Xvfb";
        return nullptr;
    }
    InterruptCleanup::addChild(pid, SIGTERM);
    const std::string number = readDisplayNumber(fds[0]);
    close(fds[0]);
    if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos) {
        kill(pid, SIGTERM);
        subprocess::wait(pid);
        InterruptCleanup::removeChild(pid);
        error = "Xvfb did not start";
        return nullptr;
    }
    return std::unique_ptr<PrivateDisplay>(new PrivateDisplay(pid, ":" + number));
}

PrivateDisplay::~PrivateDisplay() {
    kill(pid, SIGTERM);
    if (!subprocess::waitFor(pid, kStopTimeout)) {
        // SIGKILL cannot be caught or ignored, so the wait without a limit may follow it.
        kill(pid, SIGKILL);
        subprocess::wait(pid);
    }
    InterruptCleanup::removeChild(pid);
}

} // namespace ev::capture
