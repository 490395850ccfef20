// A private X server (Xvfb) for a program or a test that must not share its display
// with anybody: it picks a free display number itself, accepts clients before the
// constructor returns, and is stopped when this object goes, when an interrupted
// program cleans up (InterruptCleanup), and (through the parent-death signal) when
// the program dies any other way. Linux only.
#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

namespace ev::tools {

class PrivateDisplay {
public:
    // Starts Xvfb with one screen of width × height at 24 bits. When it cannot, name() is
    // empty and error() says why.
    PrivateDisplay(int width, int height);
    ~PrivateDisplay();
    PrivateDisplay(const PrivateDisplay&) = delete;
    PrivateDisplay& operator=(const PrivateDisplay&) = delete;

    // ":N"
    const std::string& name() const { return display; }
    const std::string& error() const { return failure; }
    // Environment entries for a child that should use this server.
    std::vector<std::string> environment() const { return {"DISPLAY=" + display}; }

private:
    void stop();

    pid_t pid = -1;
    std::string display;
    std::string failure;
};

} // namespace ev::tools
