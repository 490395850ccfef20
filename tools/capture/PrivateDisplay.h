// A private X server (Xvfb) for a capture started without a display. It is stopped
// when this object goes, when the capture is interrupted, and (through the parent-
// death signal) when the capture dies any other way. Linux only.
#pragma once

#include <memory>
#include <string>
#include <sys/types.h>

namespace ev::capture {

class PrivateDisplay {
public:
    // Starts Xvfb with a screen of at least width × height. Null on failure, with `error` set.
    static std::unique_ptr<PrivateDisplay> start(int width, int height, std::string& error);
    ~PrivateDisplay();
    PrivateDisplay(const PrivateDisplay&) = delete;
    PrivateDisplay& operator=(const PrivateDisplay&) = delete;

    // ":N"
    const std::string& name() const { return display; }

private:
    PrivateDisplay(pid_t pid, std::string display) : pid(pid), display(std::move(display)) {}

    pid_t pid;
    std::string display;
};

} // namespace ev::capture
