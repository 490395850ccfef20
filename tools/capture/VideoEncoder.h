// H.264 video (with the soundtrack as AAC) by piping raw RGB frames into the ffmpeg
// program. ffmpeg writes NAME.partial.mp4 next to the target, which is renamed to the
// target only when ffmpeg has finished successfully; on any failure it is removed.
#pragma once

#include "FrameSink.h"

#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace ev::capture {

struct SoundtrackClip {
    std::string path;
    double offset = 0.0;   // seconds into the file where the video starts
    double duration = 0.0; // seconds of video
};

class VideoEncoder : public FrameSink {
public:
    VideoEncoder(std::string outPath, int width, int height, int fps, std::optional<SoundtrackClip> audio);
    ~VideoEncoder() override;

    // Starts ffmpeg. False (with error()) when it cannot be started.
    bool start();

    bool write(const Frame& frame) override;
    bool finish() override;
    void abandon() override;
    const std::string& error() const override { return message; }
    std::string describe() const override { return target; }

    // "dir/name.mp4" -> "dir/name.partial.mp4"
    static std::string partialPathFor(const std::string& outPath);
    std::vector<std::string> commandLine() const;

private:
    // Closes the pipe and collects ffmpeg's status, killing it first when `kill` is set
    // or when it has not ended within `graceSeconds`.
    int stopEncoder(bool kill, double graceSeconds);
    void fail(const std::string& text);

    std::string target;
    std::string partial;
    int width;
    int height;
    int fps;
    std::optional<SoundtrackClip> audio;
    int pipeFd = -1;
    pid_t pid = -1;
    bool brokenPipe = false;
    bool completed = false;
    std::string message;
};

} // namespace ev::capture
