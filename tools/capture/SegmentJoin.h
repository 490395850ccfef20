// Joins the rendered segments of a film: their PNG frames, in order, go into one sink
// (the capture's own video encoder), so that the film is encoded once, as a single run
// over the whole range would encode it. A missing or foreign segment stops the join
// before anything is encoded.
#pragma once

#include "FrameSink.h"
#include "ProgressBar.h"
#include "SegmentPlan.h"

#include <string>

namespace ev::capture {

class FrameWriter;

class SegmentJoin {
public:
    SegmentJoin(const SegmentPlan& plan, int width, int height);

    // Every segment is complete and holds the frames the plan asks for; otherwise false,
    // with `error` naming the first that does not.
    bool check(std::string& error) const;
    // Sends every frame to `sink` and finishes it; on failure the sink is abandoned.
    bool run(FrameSink& sink, ProgressBar& progress, std::string& error);

    long frames() const { return plan.film().frameCount(); }
    double seconds() const { return elapsed; }

private:
    bool readFrames(FrameWriter& writer, ProgressBar& progress, std::string& error) const;

    const SegmentPlan& plan;
    int width;
    int height;
    double elapsed = 0.0;
};

} // namespace ev::capture
