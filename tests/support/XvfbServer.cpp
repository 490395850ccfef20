// A private X server (Xvfb) for one test.
#include "support/XvfbServer.h"

#include <chrono>
#include <thread>

namespace ev::test {

XvfbServer::XvfbServer(int width, int height) {
    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    // -displayfd 1: the server picks a free display and writes its number to standard output once it accepts
    // clients.
    server = std::make_unique<ChildProcess>(std::vector<std::string>{
        "Xvfb", "-displayfd", "1", "-screen", "0", screen, "-nolisten", "tcp", "-noreset"});
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < end && server->running()) {
        const std::string out = server->standardOutput();
        if (!out.empty() && out.back() == '\n') {
            name = ":" + out.substr(0, out.size() - 1);
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

} // namespace ev::test
