// A private X server (Xvfb).
#include "common/PrivateDisplay.h"

#include "common/InterruptCleanup.h"
#include "common/Subprocess.h"

#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace ev::tools {

namespace {
constexpr int kStartTimeoutMs = 30000;
constexpr double kStopTimeout = 10.0;

// Xvfb writes its display number followed by a newline once it accepts clients.
std::string readDisplayNumber(int fd) {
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

PrivateDisplay::PrivateDisplay(int width, int height) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) {
        failure = "cannot create a pipe for Xvfb";
        return;
    }
    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    subprocess::Spawn spawn;
    // -displayfd: Xvfb picks a free display and says which once it accepts clients. -noreset:
    // without it the server resets whenever its last client leaves, and a client that
    // connects during that moment finds no display.
    spawn.argv = {"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", screen, "-nolisten",
                  "tcp",  "-noreset"};
    spawn.keepOpen = fds[1];
    spawn.quiet = true;
    spawn.deathSignal = SIGTERM; // lets Xvfb remove its socket and lock file
    pid = subprocess::spawn(spawn);
    close(fds[1]);
    if (pid < 0) {
        close(fds[0]);
        failure = "cannot start Xvfb";
        return;
    }
    InterruptCleanup::addChild(pid, SIGTERM);
    const std::string number = readDisplayNumber(fds[0]);
    close(fds[0]);
    if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos) {
        stop();
        failure = "Xvfb did not start";
        return;
    }
    display = ":" + number;
}

PrivateDisplay::~PrivateDisplay() {
    stop();
}

void PrivateDisplay::stop() {
    if (pid <= 0) {
        return;
    }
    kill(pid, SIGTERM);
    if (!subprocess::waitFor(pid, kStopTimeout)) {
        kill(pid, SIGKILL);
        subprocess::wait(pid);
    }
    InterruptCleanup::removeChild(pid);
    pid = -1;
}

} // namespace ev::tools
