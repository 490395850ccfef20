// The studio's command line.
#include "StudioOptions.h"

#include "DrawScale.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace ev::studio {

namespace {

// Turns the argument list into a StudioOptions, reading it once from left to right. The text
// helpers return false and leave their output alone when they refuse a value, so a default stays
// until its replacement has passed the checks. parse stops at the first argument it can't use,
// puts a message in error and returns nullopt. Help and version are only recorded as flags;
// nothing is printed here. When an option is repeated, the last one wins.
bool parseSize(const std::string& text, int& width, int& height) {
    int w = 0, h = 0;
    char rest = 0;
    // The trailing %c catches leftovers: "1280x720" fills two fields and passes, while "1280x720p"
    // fills three and is refused. The sizes are checked before width and height are written.
    if (std::sscanf(text.c_str(), "%dx%d%c", &w, &h, &rest) != 2 || w < 64 || h < 64 || w > 16384 ||
        h > 16384) {
        return false;
    }
    width = w;
    height = h;
    return true;
}

// "auto", or a fraction of the window: "1", "1/2", "1/3" or "1/4".
bool parseDrawScale(const std::string& text, std::optional<int>& divisor) {
    if (text == "auto") {
        // Unset means the divisor is chosen from the frame times; this also undoes an earlier
        // --draw-scale on the same command line.
        divisor.reset();
        return true;
    }
    for (int d : DrawScale::kDivisors) {
        // Compares the spelling, not the value: "1/2" gives divisor 2, but "0.5", "2/4" and "1/1"
        // match nothing.
        if (text == (d == 1 ? std::string("1") : "1/" + std::to_string(d))) {
            divisor = d;
            return true;
        }
    }
    return false;
}

bool parseSeconds(const std::string& text, double& seconds) {
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    // Refuses text without a number, text after the number ("5s"), infinities and NaN, and
    // negative times. An empty text stops at the first test, because strtod then leaves end at the
    // start.
    if (end == text.c_str() || *end != '\0' || !std::isfinite(value) || value < 0.0) {
        return false;
    }
    seconds = value;
    return true;
}

} // namespace

std::optional<StudioOptions> StudioOptions::parse(const std::vector<std::string>& args, std::string& error) {
    StudioOptions options;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        const bool hasValue = i + 1 < args.size();
        if (arg == "--version") {
            options.version = true;
        } else if (arg == "--help" || arg == "-h") {
            options.help = true;
        } else if (arg == "--paused") {
            options.paused = true;
        } else if (arg == "--size" && hasValue) {
            // The increment steps onto the value, so args[i] in the message below is the refused
            // text, and the loop goes on after it.
            if (!parseSize(args[++i], options.width, options.height)) {
                error = "--size wants WIDTHxHEIGHT (64 to 16384 each), not " + args[i];
                return std::nullopt;
            }
        } else if (arg == "--at" && hasValue) {
            if (!parseSeconds(args[++i], options.at)) {
                error = "--at wants a time in seconds (0 or more), not " + args[i];
                return std::nullopt;
            }
        } else if (arg == "--assets" && hasValue) {
            options.assets = args[++i];
        } else if (arg == "--source" && hasValue) {
            options.source = args[++i];
            if (options.source.empty()) {
                error = "--source wants a checkout's folder, not an empty name";
                return std::nullopt;
            }
        } else if (arg == "--draw-scale" && hasValue) {
            if (!parseDrawScale(args[++i], options.drawDivisor)) {
                error = "--draw-scale wants auto, 1, 1/2, 1/3 or 1/4, not " + args[i];
                return std::nullopt;
            }
        } else {
            // An option that takes a value also lands here when it comes last, since hasValue is
            // then false: a closing --size gives "--size needs a value".
            error = hasValue || arg.rfind("--", 0) != 0 ? "unknown argument " + arg : arg + " needs a value";
            return std::nullopt;
        }
    }
    return options;
}

// The defaults and the list of fractions are written out by hand, so a change to the initial
// values in StudioOptions or to DrawScale::kDivisors has to be repeated here.
std::string StudioOptions::usage() {
    return "usage: ember_vale_studio [--size WxH] [--at SECONDS] [--paused] [--assets DIR]\n"
           "                         [--source DIR] [--draw-scale auto|1|1/2|1/3|1/4]\n"
           "       ember_vale_studio --version\n"
           "  --size WxH     window size (default 1280x720)\n"
           "  --at SECONDS   start at this scene time (default 0)\n"
           "  --paused       start paused\n"
           "  --assets DIR   the folder with shader/, textures/, models/, audio/ and settings.ini\n"
           "                 (default assets)\n"
           "  --source DIR   the checkout whose src/demo/CameraPath.cpp Ctrl+S writes the camera keys\n"
           "                 into (default: the working directory)\n"
           "  --draw-scale S the size the scene is drawn at while playing or scrubbing, as a\n"
           "                 fraction of the window (default auto: from the frame times, to\n"
           "                 hold 12 frames a second); paused, it is always the window's size\n"
           "Keys: Space play/pause, Left/Right one beat, Shift+Left/Right one frame, Home/End,\n"
           "I/O loop in/out, L loop off, Tab free camera (WASD, Q/E, drag, scroll), C copy the pose,\n"
           "K key the camera at the play head, Delete remove the selected key, Ctrl+Z undo,\n"
           "Ctrl+Shift+Z redo, Ctrl+S save the camera keys,\n"
           "F5 reload models and textures, F12 screenshot of the scene to out/shots/<t>.png\n"
           "(Ctrl+F12: of the whole window, to out/shots/<t>-studio.png).\n";
}

} // namespace ev::studio
