// Numbered PNG images, DIR/frame_00000.png, DIR/frame_00001.png, ..., one per captured frame.
#pragma once

#include "FrameSink.h"

#include <string>

namespace ev::capture {

class PngSequenceWriter : public FrameSink {
public:
    explicit PngSequenceWriter(std::string directory) : directory(std::move(directory)) {}

    bool write(const Frame& frame) override;
    bool finish() override { return message.empty(); }
    // Frames already written are complete images and stay.
    void abandon() override {}
    const std::string& error() const override { return message; }
    std::string describe() const override;

    static std::string fileName(long ordinal);

private:
    std::string directory;
    long written = 0;
    std::string message;
};

} // namespace ev::capture
