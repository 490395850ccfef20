// ember_vale_capture: renders the demo offline to an H.264 video, numbered PNGs or
// stills of chosen moments, on a fixed clock so that every run gives the same frames;
// or one segment of a film, or the film joined from its segments. Run from the
// repository root; see --help.
#include "CaptureOptions.h"
#include "CaptureSession.h"
#include "FrameSchedule.h"
#include "PngSequenceWriter.h"
#include "SegmentJoin.h"
#include "SegmentPlan.h"
#include "SegmentWriter.h"
#include "StillWriter.h"
#include "VideoEncoder.h"
#include "app/AssetRoot.h"
#include "audio/WavDecoder.h"
#include "common/InterruptCleanup.h"
#include "common/PrivateDisplay.h"
#include "common/Subprocess.h"

#include "Version.h"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <unistd.h>

namespace {

using namespace ev::capture;
namespace tools = ev::tools;

constexpr int kUsageStatus = 2;
// Xvfb's screen is never smaller than this: the capture's hidden window is made at its own size.
constexpr int kMinScreenWidth = 640;
constexpr int kMinScreenHeight = 480;
// Any rate will do to find out whether the file decodes; this one needs no resampling.
constexpr int kSoundCheckRate = 44100;

int fail(const std::string& message) {
    std::fprintf(stderr, "ember_vale_capture: error: %s\n", message.c_str());
    return EXIT_FAILURE;
}

// The directory the output goes into, created when missing.
bool prepareOutput(const CaptureOptions& options, std::string& error) {
    namespace fs = std::filesystem;
    const fs::path dir = options.output == CaptureOptions::Output::Video
                             ? fs::absolute(options.out).parent_path()
                             : fs::path(options.out);
    std::error_code failure;
    fs::create_directories(dir, failure);
    if (!fs::is_directory(dir)) {
        error = "cannot create the output directory " + dir.string();
        return false;
    }
    if (!options.sheet.empty()) {
        fs::create_directories(fs::absolute(options.sheet).parent_path(), failure);
    }
    return true;
}

// The scene plays this file at attach; the video carries the same file as its sound. A
// soundtrack that is there but cannot be decoded is left out like a missing one: ffmpeg
// would otherwise stop at it and the capture would end in a broken pipe.
std::optional<SoundtrackClip> soundtrackFor(const CaptureOptions& options, const FrameSchedule& schedule) {
    const std::string path = ev::app::AssetRoot(options.assets).path("audio/ember_vale.wav");
    if (!std::filesystem::exists(path)) {
        std::fprintf(stderr, "ember_vale_capture: warning: no soundtrack at %s: the video has no sound\n",
                     path.c_str());
        return std::nullopt;
    }
    std::string error;
    if (!ev::audio::WavDecoder::decodeFile(path, kSoundCheckRate, error)) {
        std::fprintf(
            stderr,
            "ember_vale_capture: warning: the soundtrack %s cannot be read (%s): the video has no sound\n",
            path.c_str(), error.c_str());
        return std::nullopt;
    }
    SoundtrackClip clip;
    clip.path = path;
    clip.offset = schedule.timeOf(schedule.writtenSteps().front());
    clip.duration = static_cast<double>(schedule.frameCount()) / schedule.fps();
    return clip;
}

std::unique_ptr<VideoEncoder> makeEncoder(const CaptureOptions& options, const FrameSchedule& film,
                                          std::string& error) {
    auto encoder = std::make_unique<VideoEncoder>(options.out, options.width, options.height, options.fps,
                                                  soundtrackFor(options, film));
    if (!encoder->start()) {
        error = encoder->error();
        return nullptr;
    }
    return encoder;
}

std::unique_ptr<FrameSink> makeSink(const CaptureOptions& options, const FrameSchedule& schedule,
                                    std::string& error) {
    if (options.part == CaptureOptions::Part::Segment) {
        auto segment = std::make_unique<SegmentWriter>(SegmentPlan(options), options.segment);
        if (!segment->start()) {
            error = segment->error();
            return nullptr;
        }
        return segment;
    }
    switch (options.output) {
    case CaptureOptions::Output::Video:
        return makeEncoder(options, schedule, error);
    case CaptureOptions::Output::PngSequence:
        return std::make_unique<PngSequenceWriter>(options.out);
    case CaptureOptions::Output::Stills:
        break;
    }
    return std::make_unique<StillWriter>(options.out, schedule, options.sheet);
}

std::string summary(const CaptureOptions& options, const CaptureTimings& t, const std::string& written,
                    bool privateDisplay) {
    const double wall = t.loop + t.finish;
    const double share = wall > 0.0 ? 100.0 / wall : 0.0;
    char text[512];
    std::snprintf(text, sizeof text,
                  "ember_vale_capture: %ld frames (%dx%d, %d fps) in %.1f s, %.2f frames/s%s -> %s; "
                  "outside rendering %.1f %% (read-back %.1f %%, writer wait %.1f %%, finish %.1f %%); "
                  "set-up %.1f s",
                  t.frames, options.width, options.height, options.fps, wall,
                  wall > 0.0 ? t.frames / wall : 0.0, privateDisplay ? " on a private Xvfb" : "",
                  written.c_str(), 100.0 * t.outsideRenderingShare(), t.readBack * share,
                  t.writerWait * share, t.finish * share, t.setUp);
    return text;
}

FrameSchedule scheduleFor(const CaptureOptions& options) {
    if (options.output == CaptureOptions::Output::Stills) {
        return FrameSchedule::moments(options.fps, options.at);
    }
    if (options.part == CaptureOptions::Part::Segment) {
        return SegmentPlan(options).schedule(options.segment);
    }
    return FrameSchedule::range(options.fps, options.from, options.to);
}

int joinSegments(const CaptureOptions& options) {
    const SegmentPlan plan(options);
    SegmentJoin join(plan, options.width, options.height);
    std::string error;
    if (!join.check(error)) {
        return fail(error);
    }
    std::unique_ptr<VideoEncoder> encoder = makeEncoder(options, plan.film(), error);
    if (!encoder) {
        return fail(error);
    }
    ProgressBar progress(join.frames(), isatty(STDERR_FILENO) != 0);
    if (!join.run(*encoder, progress, error)) {
        progress.clear();
        return fail(error);
    }
    char text[512];
    std::snprintf(text, sizeof text,
                  "ember_vale_capture: %ld frames (%dx%d, %d fps) of %d segments in %.1f s -> %s",
                  join.frames(), options.width, options.height, options.fps, plan.count(), join.seconds(),
                  encoder->describe().c_str());
    progress.finish(text);
    return EXIT_SUCCESS;
}

int capture(const CaptureOptions& options) {
    using Part = CaptureOptions::Part;
    if (options.part == Part::Plan) {
        std::fputs(SegmentPlan(options).listing().c_str(), stdout);
        return EXIT_SUCCESS;
    }
    if (!std::filesystem::is_directory(options.assets)) {
        return fail(options.assets == "assets"
                        ? "no assets/ here: run from the repository root (or give --assets)"
                        : "no asset folder at " + options.assets);
    }
    if (options.part == Part::Segment && SegmentPlan(options).isRendered(options.segment)) {
        std::fprintf(stderr, "ember_vale_capture: segment %d is already rendered in %s/\n", options.segment,
                     SegmentPlan(options).path(options.segment).c_str());
        return EXIT_SUCCESS;
    }
    const bool encodes = options.output == CaptureOptions::Output::Video && options.part != Part::Segment;
    if (encodes && !tools::subprocess::onPath("ffmpeg")) {
        return fail("the ffmpeg program is not installed (Debian package ffmpeg); it encodes the video. "
                    "Give --out a directory to write PNG images instead.");
    }
    const char* current = std::getenv("DISPLAY");
    const bool needDisplay = options.part != Part::Join && (!current || !*current);
    if (needDisplay && !tools::subprocess::onPath("Xvfb")) {
        return fail("DISPLAY is not set and Xvfb is not installed (Debian package xvfb): "
                    "there is nowhere to open the OpenGL context");
    }
    std::string error;
    if (options.part == Part::Join) {
        if (!prepareOutput(options, error)) {
            return fail(error);
        }
        return joinSegments(options);
    }

    std::unique_ptr<tools::PrivateDisplay> display;
    if (needDisplay) {
        display = std::make_unique<tools::PrivateDisplay>(std::max(options.width, kMinScreenWidth),
                                                          std::max(options.height, kMinScreenHeight));
        if (display->name().empty()) {
            return fail(display->error());
        }
        setenv("DISPLAY", display->name().c_str(), 1);
    }

    const FrameSchedule schedule = scheduleFor(options);
    CaptureSession session(options, schedule);
    // The scene is loaded before anything is written: a film of a scene that did not load is no film.
    if (!session.attach(error) || !prepareOutput(options, error)) {
        return fail(error);
    }
    std::unique_ptr<FrameSink> sink = makeSink(options, schedule, error);
    if (!sink) {
        return fail(error);
    }
    ProgressBar progress(schedule.frameCount(), isatty(STDERR_FILENO) != 0);
    if (!session.run(*sink, progress, error)) {
        progress.clear();
        return fail(error);
    }
    progress.finish(summary(options, session.timings(), sink->describe(), display != nullptr));
    return EXIT_SUCCESS;
}

} // namespace

int main(int argc, char** argv) {
    std::string error;
    const std::optional<CaptureOptions> options =
        CaptureOptions::parse(std::vector<std::string>(argv + 1, argv + argc), error);
    if (!options) {
        std::fprintf(stderr, "ember_vale_capture: %s\n\n%s", error.c_str(), CaptureOptions::usage().c_str());
        return kUsageStatus;
    }
    if (options->help) {
        std::fputs(CaptureOptions::usage().c_str(), stdout);
        return EXIT_SUCCESS;
    }
    if (options->version) {
        std::puts("ember_vale_capture " EV_VERSION);
        return EXIT_SUCCESS;
    }
    // An offline render must not play the soundtrack on the machine's speakers.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    // A dead encoder shows up as a failed write, not as a silent death of the capture.
    std::signal(SIGPIPE, SIG_IGN);
    tools::InterruptCleanup::install();
    return capture(*options);
}
