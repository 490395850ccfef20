// One segment of a film as numbered PNG images (lossless, so that the join encodes the
// very pixels a single run would), rendered into FILM.segments/segment_K.partial/ and
// renamed to FILM.segments/segment_K/ only once every frame and its description are
// written: a segment under its final name is always complete.
#pragma once

#include "FrameSink.h"
#include "PngSequenceWriter.h"
#include "SegmentPlan.h"

#include <memory>
#include <string>

namespace ev::capture {

class SegmentWriter : public FrameSink {
public:
    SegmentWriter(SegmentPlan plan, int segment);

    // Clears what an earlier, unfinished run of this segment left and makes its directory.
    bool start();

    bool write(const Frame& frame) override;
    bool finish() override;
    void abandon() override;
    const std::string& error() const override { return message; }
    std::string describe() const override;

private:
    SegmentPlan plan;
    int segment;
    std::string partial;
    std::unique_ptr<PngSequenceWriter> frames;
    std::string message;
};

} // namespace ev::capture
