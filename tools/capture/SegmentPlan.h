// How a film's range is split into segments that separate runs (on separate machines)
// render, and where each one lives: FILM.segments/segment_K/ beside FILM.mp4, holding the
// segment's frames as numbered PNGs and a description of them. Every segment is a run of
// whole frames on the film's own grid (steps of 1/fps from --from of the whole film), so
// the joined frames are the very frames of a single run over the range.
#pragma once

#include "CaptureOptions.h"
#include "FrameSchedule.h"

#include <string>

namespace ev::capture {

class SegmentPlan {
public:
    explicit SegmentPlan(const CaptureOptions& options);

    int count() const { return segments; }
    // All frames of the film, as a single run would write them.
    const FrameSchedule& film() const { return whole; }
    // The frames of segment k (0 to count() - 1): consecutive, as even in number as they can be.
    FrameSchedule schedule(int k) const;
    // Index of segment k's first frame among the film's frames.
    long firstFrame(int k) const;
    long frameCount(int k) const { return firstFrame(k + 1) - firstFrame(k); }

    // FILM.segments, beside FILM.mp4
    const std::string& directory() const { return root; }
    // FILM.segments/segment_007: the complete segment
    std::string path(int k) const;
    // FILM.segments/segment_007.partial: where it is rendered before it is complete
    std::string partialPath(int k) const;
    // The file in a segment's directory that says which frames it holds.
    static std::string descriptionFile(const std::string& segmentPath);
    // What that file holds for segment k: everything that decides its pixels.
    std::string description(int k) const;
    // True when segment k is complete and holds the frames this plan asks for.
    bool isRendered(int k) const;

    // The film, then one line per segment: its frames, their times, rendered or missing.
    std::string listing() const;

private:
    CaptureOptions options;
    FrameSchedule whole;
    int segments;
    std::string root;
};

} // namespace ev::capture
