// Where captured frames go (a video encoder, numbered PNGs, stills). Frames arrive in
// order on the writer thread; a sink that fails keeps its first error message.
#pragma once

#include "Frame.h"

#include <string>

namespace ev::capture {

class FrameSink {
public:
    virtual ~FrameSink() = default;

    // False on failure; error() says why, and no further frames are sent.
    virtual bool write(const Frame& frame) = 0;
    // After the last frame: completes the output. False on failure, leaving nothing partial behind.
    virtual bool finish() = 0;
    // The capture failed elsewhere or was stopped: removes unfinished output.
    virtual void abandon() = 0;

    virtual const std::string& error() const = 0;
    // What was written, for the summary line ("out/ember_vale.mp4", "12 images in out/").
    virtual std::string describe() const = 0;
};

} // namespace ev::capture
