// The studio's command line: window size, start time, paused start and the asset folder.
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
    // The divisor of the window's size the scene is drawn at while moving; unset: chosen
    // from the frame times.
    std::optional<int> drawDivisor;
    bool help = false;

    // nullopt with `error` set when the arguments make no sense.
    static std::optional<StudioOptions> parse(const std::vector<std::string>& args, std::string& error);
    static std::string usage();
};

} // namespace ev::studio
