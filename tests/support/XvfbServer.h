// A private X server (Xvfb) for one test, so that tests which drive a real
// program's window from outside never see each other's windows.
#pragma once

#include "support/ChildProcess.h"

#include <memory>
#include <string>

namespace ev::test {

class XvfbServer {
public:
    XvfbServer(int width, int height);
    // ":N", or empty when the server could not be started.
    const std::string& display() const { return name; }
    // Environment entries for a child that should use this server.
    std::vector<std::string> environment() const { return {"DISPLAY=" + name}; }

private:
    std::unique_ptr<ChildProcess> server;
    std::string name;
};

} // namespace ev::test
