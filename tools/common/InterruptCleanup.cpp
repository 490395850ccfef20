// Cleans up after an interrupted program. The handler only makes async-signal-safe calls.
#include "common/InterruptCleanup.h"

#include <atomic>
#include <csignal>
#include <cstring>
#include <iterator>
#include <sys/wait.h>
#include <unistd.h>

namespace ev::tools {

namespace {

struct Child {
    std::atomic<pid_t> pid{0};
    int stopSignal = SIGTERM;
};

struct File {
    std::atomic<bool> used{false};
    char path[4096] = {};
};

Child children[4];
File files[4];

std::atomic_flag handling = ATOMIC_FLAG_INIT;

void onSignal(int signal) {
    if (handling.test_and_set()) {
        return; // another thread is already cleaning up and will end the process
    }
    // Newest first: the encoder goes before the X server it may depend on. Each child is
    // reaped, so that none can still write a file once the files have been removed.
    for (int i = static_cast<int>(std::size(children)) - 1; i >= 0; --i) {
        const pid_t pid = children[i].pid.load();
        if (pid > 0) {
            kill(pid, children[i].stopSignal);
            waitpid(pid, nullptr, 0);
        }
    }
    for (File& file : files) {
        if (file.used.load()) {
            unlink(file.path);
        }
    }
    _exit(128 + signal);
}

} // namespace

void InterruptCleanup::install() {
    static const bool installed = [] {
        struct sigaction action {};
        action.sa_handler = onSignal;
        sigemptyset(&action.sa_mask);
        sigaddset(&action.sa_mask, SIGINT);
        sigaddset(&action.sa_mask, SIGTERM);
        sigaction(SIGINT, &action, nullptr);
        sigaction(SIGTERM, &action, nullptr);
        return true;
    }();
    (void)installed;
}

void InterruptCleanup::addChild(pid_t pid, int stopSignal) {
    for (Child& child : children) {
        if (child.pid.load() == 0) {
            child.stopSignal = stopSignal;
            child.pid.store(pid);
            return;
        }
    }
}

void InterruptCleanup::removeChild(pid_t pid) {
    for (Child& child : children) {
        if (child.pid.load() == pid) {
            child.pid.store(0);
        }
    }
}

void InterruptCleanup::addFile(const std::string& path) {
    if (path.size() >= sizeof(File::path)) {
        return;
    }
    for (File& file : files) {
        if (!file.used.load()) {
            std::memcpy(file.path, path.c_str(), path.size() + 1);
            file.used.store(true);
            return;
        }
    }
}

void InterruptCleanup::removeFile(const std::string& path) {
    for (File& file : files) {
        if (file.used.load() && path == file.path) {
            file.used.store(false);
        }
    }
}

} // namespace ev::tools
