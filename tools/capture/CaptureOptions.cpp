// Command line of ember_vale_capture.
#include "CaptureOptions.h"

#include "FrameSchedule.h"
#include "demo/SceneSettings.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <sstream>

namespace ev::capture {

namespace {

constexpr int kMaxSide = 8192;
constexpr int kMaxFps = 240;
constexpr int kMaxSegments = 1000000;
constexpr double kMaxSeconds = 86400.0; // a day of scene time keeps every step count in range

// strtod would skip leading white space, so it is refused here first. `value` is written even when
// the text is rejected, so callers must use it only after a true result.
bool parseSeconds(const std::string& text, double& value) {
    if (text.empty() || std::isspace(static_cast<unsigned char>(text.front()))) {
        return false;
    }
    char* end = nullptr;
    errno = 0;
    value = std::strtod(text.c_str(), &end);
    // The number must use up the whole text: "12s" stops at the s, and "abc" never moves past the
    // a. errno catches values out of double's range such as "1e999", and isfinite catches "inf"
    // and "nan", which strtod accepts.
    return errno == 0 && *end == '\0' && std::isfinite(value) && value >= 0.0 && value <= kMaxSeconds;
}

// Requiring a digit first shuts out the signs and white space that strtol would accept, so "+5"
// and "-5" both fail. Both limits are inclusive, and `value` stays untouched on failure.
bool parseInt(const std::string& text, int low, int high, int& value) {
    if (text.empty() || !std::isdigit(static_cast<unsigned char>(text.front()))) {
        return false;
    }
    char* end = nullptr;
    errno = 0;
    const long v = std::strtol(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || v < low || v > high) {
        return false;
    }
    value = static_cast<int>(v);
    return true;
}

// Splits at the first x, so "640x360" gives 640 and 360, while "640x360x2" fails because "360x2"
// is not a whole number. The width may already be stored when the height is refused.
bool parseSize(const std::string& text, int& width, int& height) {
    const size_t x = text.find('x');
    return x != std::string::npos && parseInt(text.substr(0, x), 2, kMaxSide, width) &&
           parseInt(text.substr(x + 1), 2, kMaxSide, height);
}

// Adds the moments to the list, then leaves it ascending and without duplicates: "20,5,20" becomes
// 5, 20. An empty item, as in "1,,2", fails in parseSeconds.
bool parseMoments(const std::string& text, std::vector<double>& moments) {
    std::istringstream in(text);
    for (std::string item; std::getline(in, item, ',');) {
        double t = 0.0;
        if (!parseSeconds(item, t)) {
            return false;
        }
        moments.push_back(t);
    }
    // getline yields no item after a final comma, so "1,2," has to be caught here. The emptiness
    // test comes first because back() must not be called on an empty string.
    if (moments.empty() || text.back() == ',') {
        return false;
    }
    std::sort(moments.begin(), moments.end());
    // unique only drops equal neighbours, which is why the sort has to come before it.
    moments.erase(std::unique(moments.begin(), moments.end()), moments.end());
    return true;
}

bool endsWith(const std::string& text, const std::string& suffix) {
    // The length test must come first: the sizes are unsigned, and the subtraction would wrap for
    // a text shorter than the suffix.
    return text.size() >= suffix.size() &&
           text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// The film's frames are split, so that each segment can be rendered on a machine of its
// own: exactly one of --segment, --join and --plan says what this run does with them.
bool validateSegments(CaptureOptions& o, bool video, int parts, std::string& error) {
    // The parser accepts only 1 or more for --segments, so 0 means that the option was not given.
    if (o.segments == 0) {
        if (parts > 0) {
            error = "--segment, --join and --plan need --segments N";
            return false;
        }
        return true;
    }
    // `parts` counts occurrences, not distinct options, so giving --plan twice is refused as well
    // as mixing --plan with --join.
    if (parts != 1) {
        error = "--segments needs one of --segment K, --join or --plan";
        return false;
    }
    if (!video) {
        error = "--segments splits a film: give --out a .mp4 file";
        return false;
    }
    // With no more segments than frames, there is at least one frame for every segment.
    const long frames = FrameSchedule::range(o.fps, o.from, o.to).frameCount();
    if (o.segments > frames) {
        error = "--segments " + std::to_string(o.segments) + " is more than the " + std::to_string(frames) +
                " frames between --from and --to";
        return false;
    }
    // This has to wait until all arguments are read, since --segment may come before --segments.
    // With --segments 4, the numbers 0 to 3 pass and 4 is refused.
    if (o.segment >= o.segments) {
        error = "--segment " + std::to_string(o.segment) +
                " does not exist: the segments are numbered 0 to " + std::to_string(o.segments - 1);
        return false;
    }
    // parse sets the part itself for --join and --plan, but stores only the number for --segment.
    // A number of 0 or more therefore marks a segment run, and a negative one means that none was
    // asked for.
    if (o.segment >= 0) {
        o.part = CaptureOptions::Part::Segment;
    }
    return true;
}

// Checks that only make sense once every option has been read.
bool validate(CaptureOptions& o, bool rangeGiven, int parts, std::string& error) {
    if (o.out.empty()) {
        error = "--out is required";
        return false;
    }
    // The ending alone decides between a film and a directory. The comparison is case-sensitive,
    // so "film.MP4" counts as a directory.
    const bool video = endsWith(o.out, ".mp4");
    // parseMoments refuses an empty list, so a non-empty `at` means that --at was given. This
    // branch returns early: stills skip the range and even-size checks below.
    if (!o.at.empty()) {
        if (rangeGiven) {
            error = "--at cannot be combined with --from or --to";
            return false;
        }
        if (o.segments > 0 || parts > 0) {
            error = "--at writes stills, which are not split into segments";
            return false;
        }
        if (video) {
            error = "--at writes still images: give --out a directory, not a .mp4 file";
            return false;
        }
        o.output = CaptureOptions::Output::Stills;
        return true;
    }
    // Only reached without --at, so a sheet would have no moments to show.
    if (!o.sheet.empty()) {
        error = "--sheet needs --at (the moments to put on the sheet)";
        return false;
    }
    if (o.to <= o.from) {
        error = "--to must be later than --from";
        return false;
    }
    // A range can be valid and still fall between two frames. At 30 fps the frames lie at 0, 0.033
    // and so on, so 0.01 to 0.02 holds none.
    if (FrameSchedule::range(o.fps, o.from, o.to).frameCount() == 0) {
        error = "no frame of the " + std::to_string(o.fps) + " fps clock lies between --from and --to";
        return false;
    }
    // yuv420p stores one colour sample for each 2 x 2 block of pixels. PNG images have no such
    // limit, so 641x360 is refused only for a film.
    if (video && (o.width % 2 != 0 || o.height % 2 != 0)) {
        error = "H.264 video in yuv420p needs an even width and height";
        return false;
    }
    o.output = video ? CaptureOptions::Output::Video : CaptureOptions::Output::PngSequence;
    // Comes last because it relies on a range already known to hold at least one frame.
    return validateSegments(o, video, parts, error);
}

} // namespace

// Returns nullopt with `error` filled in when the arguments are refused. With --help or --version
// the result has not been through validate, so callers must look at those two flags before using
// any other field. A repeated valued option is parsed again and its last value counts.
std::optional<CaptureOptions> CaptureOptions::parse(const std::vector<std::string>& args,
                                                    std::string& error) {
    CaptureOptions o;
    bool rangeGiven = false;
    int parts = 0; // --segment, --join, --plan
    for (size_t i = 0; i < args.size(); ++i) {
        std::string name = args[i];
        std::string value;
        bool hasValue = false;
        // Only names starting with "--" are split, and only at the first equals sign, so
        // "--out=a=b.mp4" yields the name --out and the value a=b.mp4.
        if (const size_t eq = name.find('='); name.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = name.substr(eq + 1);
            name = name.substr(0, eq);
            hasValue = true;
        }
        // Returns at once, so later arguments are not read, but a mistake earlier on the line has
        // already been reported.
        if (name == "--help" || name == "-h") {
            o.help = true;
            return o;
        }
        if (name == "--version") {
            o.version = true;
            return o;
        }
        // These two take no value. "--join=1" skips this branch, is not among the valued options
        // either, and ends as an unknown argument.
        if (!hasValue && (name == "--join" || name == "--plan")) {
            o.part = name == "--join" ? Part::Join : Part::Plan;
            ++parts;
            continue;
        }
        static const char* const kValued[] = {"--size",     "--fps",     "--from",  "--to",
                                              "--at",       "--buffer",  "--out",   "--sheet",
                                              "--segments", "--segment", "--assets"};
        // Checked before a value is fetched, so an unknown name is reported as such and not as
        // lacking a value.
        if (std::find(std::begin(kValued), std::end(kValued), name) == std::end(kValued)) {
            error = "unknown argument '" + args[i] + "'";
            return std::nullopt;
        }
        if (!hasValue) {
            if (i + 1 >= args.size()) {
                error = name + " needs a value";
                return std::nullopt;
            }
            // Advancing i here keeps the loop from reading the value as an option of its own.
            value = args[++i];
        }

        bool ok = true;
        if (name == "--size") {
            ok = parseSize(value, o.width, o.height);
        } else if (name == "--fps") {
            ok = parseInt(value, 1, kMaxFps, o.fps);
        } else if (name == "--from") {
            ok = parseSeconds(value, o.from);
            // Records that the option was given, whatever its value, so that --at with "--from 0"
            // is still refused although 0 is the default.
            rangeGiven = true;
        } else if (name == "--to") {
            ok = parseSeconds(value, o.to);
            rangeGiven = true;
        } else if (name == "--at") {
            // parseMoments appends, so without this a second --at would add to the first list
            // instead of replacing it.
            o.at.clear();
            ok = parseMoments(value, o.at);
        } else if (name == "--buffer") {
            ok = SceneSettings::isOutputBufferName(value);
            o.buffer = value;
        } else if (name == "--segments") {
            ok = parseInt(value, 1, kMaxSegments, o.segments);
        } else if (name == "--segment") {
            // Only the general limit applies here; validateSegments compares the number with the
            // actual segment count.
            ok = parseInt(value, 0, kMaxSegments - 1, o.segment);
            ++parts;
        } else if (name == "--out") {
            ok = !value.empty();
            o.out = value;
        } else if (name == "--assets") {
            ok = !value.empty();
            o.assets = value;
        } else {
            // What remains is --sheet, because the name has already passed the kValued check. An
            // option added to that list needs its own branch above, or its value would land here.
            ok = endsWith(value, ".png");
            o.sheet = value;
        }
        if (!ok) {
            error = "invalid value '" + value + "' for " + name;
            return std::nullopt;
        }
    }
    // The checks across options run after the loop, so the order of the arguments does not matter
    // to them.
    if (!validate(o, rangeGiven, parts, error)) {
        return std::nullopt;
    }
    return o;
}

// Only the end of the demo is inserted from its constant. The other defaults and limits are plain
// text, so a change to kMaxFps, for instance, must be repeated in the "1-240" here.
std::string CaptureOptions::usage() {
    std::ostringstream text;
    text << "usage: ember_vale_capture [--size WxH] [--fps N] [--from S] [--to S] [--buffer NAME] "
            "[--assets DIR] --out FILE.mp4|DIR\n"
            "       ember_vale_capture [range and size as above] --segments N --segment K|--join|--plan "
            "--out FILE.mp4\n"
            "       ember_vale_capture [--size WxH] [--fps N] [--buffer NAME] [--assets DIR] --at T1,T2,... "
            "--out DIR [--sheet FILE.png]\n"
            "\n"
            "Renders the Ember Vale demo offline, frame by frame, on a fixed clock: frame k shows scene\n"
            "time k/fps, so the same command always gives the same frames. Run it from the repository\n"
            "root (it reads assets/ like the demo), or name the asset folder with --assets.\n"
            "\n"
            "  --size WxH     image size in pixels (default 640x360)\n"
            "  --fps N        frames per second of scene time, 1-240 (default 30)\n"
            "  --from S       first second to write (default 0)\n"
            "  --to S         end of the capture in seconds, exclusive (default "
         << kDemoEnd
         << ", the end of the demo)\n"
            "  --buffer NAME  image to show: final, tonemapped, diffuse, normal, position or ssao\n"
            "                 (default: outputBuffer from assets/settings.ini)\n"
            "  --out FILE.mp4 H.264 video (yuv420p, CRF 18) with the soundtrack as AAC, encoded by the\n"
            "                 ffmpeg program; the file appears only once it is complete\n"
            "  --out DIR      numbered PNG images DIR/frame_00000.png, ... (or, with --at, DIR/<T>.png)\n"
            "  --at T1,...    write only the frames at (or just after) these seconds, as DIR/<T>.png\n"
            "                 with T written with three decimals, e.g. DIR/20.000.png\n"
            "  --sheet FILE   with --at: also a contact sheet of those frames, each labelled with its time\n"
            "  --assets DIR   the folder with the shaders, models, textures, settings.ini and soundtrack\n"
            "                 (default assets, under the working directory)\n"
            "  --version      print the version and exit\n"
            "\n"
            "A film can be rendered in pieces, on as many machines (scripts/capture-cluster.sh does\n"
            "this on a Slurm cluster). With the same range, size and --out FILE.mp4 each time:\n"
            "  --segments N   the range is split into N segments of whole frames (at most one per frame)\n"
            "  --segment K    render segment K (0 to N-1) as PNG images into FILE.segments/segment_K/,\n"
            "                 which appears only once complete; a segment already there is kept\n"
            "  --join         encode the N segments into FILE.mp4, with the soundtrack, exactly as a\n"
            "                 single run over the range would\n"
            "  --plan         list the segments, their frames and whether each is rendered\n"
            "\n"
            "Uses $DISPLAY for its hidden window; without one it starts a private Xvfb. Sound is sent to\n"
            "SDL's dummy driver unless SDL_AUDIODRIVER is set. Progress goes to standard error.\n"
            "Exit status: 0 done, 1 failure, 2 bad arguments.\n";
    return text.str();
}

} // namespace ev::capture
