// H.264 + AAC through the ffmpeg program, fed raw RGB frames on a pipe.
#include "VideoEncoder.h"

#include "common/InterruptCleanup.h"
#include "common/Subprocess.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <limits>
#include <unistd.h>

namespace ev::capture {

namespace {
constexpr double kEncoderExitTimeout = 10.0; // seconds ffmpeg gets to exit after its input has gone
constexpr int kEncoderThreads = 4;

std::string decimal(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.6f", value);
    return text;
}
} // namespace

VideoEncoder::VideoEncoder(std::string outPath, int width, int height, int fps,
                           std::optional<SoundtrackClip> audio)
    : target(std::move(outPath)), partial(partialPathFor(target)), width(width), height(height), fps(fps),
      audio(std::move(audio)) {}

VideoEncoder::~VideoEncoder() {
    if (pid > 0 && !completed) {
        abandon();
    }
}

std::string VideoEncoder::partialPathFor(const std::string& outPath) {
    const std::filesystem::path path(outPath);
    std::filesystem::path partialPath = path;
    partialPath.replace_filename(path.stem().string() + ".partial" + path.extension().string());
    return partialPath.string();
}

std::vector<std::string> VideoEncoder::commandLine() const {
    std::vector<std::string> args = {"ffmpeg", "-hide_banner", "-nostats", "-loglevel", "error", "-y",
                                     // frames: raw RGB on standard input
                                     "-f", "rawvideo", "-pixel_format", "rgb24", "-video_size",
                                     std::to_string(width) + "x" + std::to_string(height), "-framerate",
                                     std::to_string(fps), "-i", "pipe:0"};
    if (audio) {
        args.insert(args.end(), {"-ss", decimal(audio->offset), "-t", decimal(audio->duration), "-i",
                                 audio->path, "-map", "0:v:0", "-map", "1:a:0"});
    }
    // BT.709 matrix, tagged as such, so that players show the colours the renderer made.
    // x264's choices depend on its thread count, which by default follows the cores it may
    // use: a fixed count makes a film joined from segments on a cluster node encode exactly
    // as a single run on another machine (the renderer, not the encoder, sets the pace).
    args.insert(args.end(),
                {"-vf", "scale=out_color_matrix=bt709:out_range=tv", "-c:v", "libx264", "-preset", "veryfast",
                 "-crf", "18", "-threads", std::to_string(kEncoderThreads), "-pix_fmt", "yuv420p",
                 "-colorspace", "bt709", "-color_primaries", "bt709", "-color_trc", "bt709"});
    if (audio) {
        args.insert(args.end(), {"-c:a", "aac", "-b:a", "192k"});
    }
    args.insert(args.end(), {"-movflags", "+faststart", "-f", "mp4", partial});
    return args;
}

bool VideoEncoder::start() {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) {
        fail("cannot create a pipe to ffmpeg");
        return false;
    }
    std::error_code ignored;
    std::filesystem::remove(partial, ignored); // a leftover from an earlier, killed run
    tools::InterruptCleanup::addFile(partial);
    tools::subprocess::Spawn spawn;
    spawn.argv = commandLine();
    spawn.standardInput = fds[0];
    pid = tools::subprocess::spawn(spawn);
    close(fds[0]);
    if (pid < 0) {
        close(fds[1]);
        fail("cannot start ffmpeg");
        return false;
    }
    tools::InterruptCleanup::addChild(pid, SIGKILL);
    pipeFd = fds[1];
    return true;
}

bool VideoEncoder::write(const Frame& frame) {
    if (pipeFd < 0 || !message.empty()) {
        return false;
    }
    const auto* data = frame.image.pixels.data();
    size_t left = frame.image.pixels.size();
    while (left > 0) {
        const ssize_t n = ::write(pipeFd, data, left);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            brokenPipe = errno == EPIPE;
            fail(brokenPipe ? "ffmpeg stopped reading frames (broken pipe)"
                            : std::string("cannot send frames to ffmpeg: ") + std::strerror(errno));
            return false;
        }
        data += n;
        left -= static_cast<size_t>(n);
    }
    return true;
}

int VideoEncoder::stopEncoder(bool kill, double graceSeconds) {
    if (pipeFd >= 0) {
        close(pipeFd); // end of input: ffmpeg finishes the file
        pipeFd = -1;
    }
    if (pid <= 0) {
        return 127;
    }
    if (kill) {
        ::kill(pid, SIGKILL);
    }
    std::optional<int> status = tools::subprocess::waitFor(pid, graceSeconds);
    if (!status) {
        ::kill(pid, SIGKILL);
        status = tools::subprocess::wait(pid);
    }
    tools::InterruptCleanup::removeChild(pid);
    pid = -1;
    return *status;
}

bool VideoEncoder::finish() {
    if (!message.empty()) {
        abandon();
        return false;
    }
    // Encoding the frames still in ffmpeg's queue may take a while: no time limit.
    const int status = stopEncoder(false, std::numeric_limits<double>::infinity());
    std::error_code failure;
    if (status == 0 && std::filesystem::is_regular_file(partial)) {
        std::filesystem::rename(partial, target, failure);
        if (!failure) {
            tools::InterruptCleanup::removeFile(partial);
            completed = true;
            return true;
        }
        fail("cannot rename " + partial + " to " + target + ": " + failure.message());
    } else if (status == 127) {
        fail("could not run ffmpeg");
    } else {
        fail("ffmpeg failed (exit status " + std::to_string(status) + ")");
    }
    std::filesystem::remove(partial, failure);
    tools::InterruptCleanup::removeFile(partial);
    return false;
}

void VideoEncoder::abandon() {
    // After a broken pipe ffmpeg is on its way out: let it say why before it is reaped.
    const int status = stopEncoder(!brokenPipe, kEncoderExitTimeout);
    if (brokenPipe && !message.empty()) {
        message += status == 127 ? "; ffmpeg could not be run"
                                 : "; ffmpeg exited with status " + std::to_string(status);
    }
    std::error_code ignored;
    std::filesystem::remove(partial, ignored);
    tools::InterruptCleanup::removeFile(partial);
}

void VideoEncoder::fail(const std::string& text) {
    if (message.empty()) {
        message = text;
    }
}

} // namespace ev::capture
