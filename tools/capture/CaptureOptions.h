// Command line of ember_vale_capture: what to render, how big, how fast and where to,
// and, for a film rendered in pieces on several machines, which piece.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace ev::capture {

struct CaptureOptions {
    enum class Output { Video, PngSequence, Stills };
    // With --segments: render one segment of the film, join the segments into it, or list them.
    enum class Part { Whole, Segment, Join, Plan };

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
    std::string sheet;             // --sheet: contact sheet of the --at moments
    std::string assets = "assets"; // --assets: the folder the scene reads
    Output output = Output::Video;
    int segments = 0; // --segments: the film's range is split into this many segments (0: not split)
    int segment = -1; // --segment: the one to render, from 0
    Part part = Part::Whole;
    bool help = false;
    bool version = false; // --version: print the version and stop

    // Parses the arguments after the program name. On a usage error returns
    // nullopt and describes the problem in `error`.
    static std::optional<CaptureOptions> parse(const std::vector<std::string>& args, std::string& error);
    static std::string usage();
};

} // namespace ev::capture
