// Command line of ember_vale_capture: what to render, how big, how fast and where to.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace ev::capture {

struct CaptureOptions {
    enum class Output { Video, PngSequence, Stills };

    // The demo fades out from 95 s and its soundtrack ends at about 105 s.
    static constexpr double kDemoEnd = 105.0;

    int width = 640;
    int height = 360;
    int fps = 30;
    double from = 0.0;
    double to = kDemoEnd;
    std::vector<double> at; // --at: the moments to write as stills, ascending
    std::string buffer;     // empty: the image settings.ini selects
    std::string out;
    std::string sheet; // --sheet: contact sheet of the --at moments
    Output output = Output::Video;
    bool help = false;

    // Parses the arguments after the program name. On a usage error returns
    // nullopt and describes the problem in `error`.
    static std::optional<CaptureOptions> parse(const std::vector<std::string>& args, std::string& error);
    static std::string usage();
};

} // namespace ev::capture
