// Ember Vale Studio run on a private X server and driven from outside as a maker would:
// keys and mouse through xdotool, its time read from the title, its log from standard
// output, its frame from the F12 screenshot and the window's pixels from the X server.
#pragma once

#include "common/ChildProcess.h"
#include "common/PrivateDisplay.h"
#include "common/RgbImage.h"

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace ev::test {

class StudioSession {
public:
    // Shaders, models and a first frame on a shared software GL take a while; the machine is often loaded.
    static constexpr double kStartTimeout = 240;
    static constexpr double kPatience = 120;

    // The studio runs in `workingDirectory` (its screenshots go to out/shots below it).
    StudioSession(const tools::PrivateDisplay& display, std::string workingDirectory);
    ~StudioSession();

    // Starts it with `args` and waits for its window and a title with the time; "" or why not.
    std::string launch(const std::vector<std::string>& args);
    // Closes the window and waits for the exit status.
    std::optional<int> close();
    tools::ChildProcess& process() { return *studio; }

    std::string title();
    // The title's time and whether it says playing; nullopt when it does not read as it should.
    std::optional<std::pair<double, bool>> titleState();
    // Until the title's time is within a millisecond of `time`.
    bool waitForTime(double time);
    // How often `text` has appeared in the log so far.
    size_t countInLog(const std::string& text) const;
    // Until the log holds `text` at least `count` times.
    bool waitForLog(const std::string& text, size_t count = 1);

    bool key(const std::string& name);
    const std::string& windowId() const { return id; }
    bool xdotool(std::vector<std::string> args);
    // F12, then the PNG it writes for the time `name` ("45.000"); empty when none came.
    tools::RgbImage screenshot(const std::string& name);
    std::optional<tools::RgbImage> grab();

private:
    std::string display;
    std::vector<std::string> env;
    std::string directory;
    std::string id;
    std::unique_ptr<tools::ChildProcess> studio;
};

} // namespace ev::test
