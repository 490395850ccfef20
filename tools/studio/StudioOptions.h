// The studio's command line: window size, start time, paused start, the asset folder and the
// checkout whose camera path it edits.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace ev::studio {

struct StudioOptions {
    int width = 1280;
    int height = 720;
    double at = 0.0;
    bool paused = false;
    std::string assets = "assets";
    std::string source = "."; // the checkout whose src/demo/CameraPath.cpp the keys are saved into
    // The divisor of the window's size the scene is drawn at while moving; unset: chosen
    // from the frame times.
    std::optional<int> drawDivisor;
    bool help = false;
    bool version = false; // --version: print the version and stop

    // nullopt with `error` set when the arguments make no sense.
    static std::optional<StudioOptions> parse(const std::vector<std::string>& args, std::string& error);
    static std::string usage();
};

} // namespace ev::studio
