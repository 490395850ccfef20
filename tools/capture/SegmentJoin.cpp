// Joins the rendered segments of a film into one sink.
#include "SegmentJoin.h"

#include "FrameWriter.h"
#include "PngSequenceWriter.h"
#include "common/PngFile.h"

#include <chrono>

namespace ev::capture {

namespace {
// Decoding the next PNGs overlaps encoding the ones before.
constexpr size_t kWriterQueue = 4;
} // namespace

// Keeps a reference to the plan, which must outlive this object. The size given here is the one
// readFrames() demands of each image.
SegmentJoin::SegmentJoin(const SegmentPlan& plan, int width, int height)
    : plan(plan), width(width), height(height) {}

bool SegmentJoin::check(std::string& error) const {
    // Stops at the first segment that is not rendered. The frame numbers in the message count from
    // the start of the film and include the last one: 50 frames from 100 on read as "100 to 149".
    for (int k = 0; k < plan.count(); ++k) {
        if (!plan.isRendered(k)) {
            const long first = plan.firstFrame(k);
            error = "segment " + std::to_string(k) + " of " + std::to_string(plan.count()) + " (frames " +
                    std::to_string(first) + " to " + std::to_string(first + plan.frameCount(k) - 1) +
                    ") is not rendered: no complete " + plan.path(k);
            return false;
        }
    }
    return true;
}

bool SegmentJoin::readFrames(FrameWriter& writer, ProgressBar& progress, std::string& error) const {
    long ordinal = 0;
    for (int k = 0; k < plan.count(); ++k) {
        const FrameSchedule schedule = plan.schedule(k);
        for (long i = 0; i < schedule.frameCount(); ++i) {
            Frame frame;
            frame.step = schedule.writtenSteps()[static_cast<size_t>(i)];
            // The ordinal runs on across the segments, while the file names start again at zero in
            // each, which is why the name below is made from i.
            frame.ordinal = ordinal;
            const std::string file = plan.path(k) + "/" + PngSequenceWriter::fileName(i);
            if (!tools::png::read(file, frame.image, error)) {
                return false;
            }
            if (frame.image.width != width || frame.image.height != height) {
                error = file + " is " + std::to_string(frame.image.width) + "x" +
                        std::to_string(frame.image.height) + ", not the film's " + std::to_string(width) +
                        "x" + std::to_string(height);
                return false;
            }
            // error stays empty here, and that is how run() knows to ask the sink for the reason.
            if (!writer.push(std::move(frame))) {
                return false; // the sink says why
            }
            progress.update(++ordinal);
        }
    }
    return true;
}

bool SegmentJoin::run(FrameSink& sink, ProgressBar& progress, std::string& error) {
    const auto start = std::chrono::steady_clock::now();
    bool ok = true;
    {
        // The enclosing block destroys the writer before the sink is abandoned below.
        FrameWriter writer(sink, kWriterQueue);
        progress.begin();
        ok = readFrames(writer, progress, error);
        // The order of the operands matters: drain() runs even when reading has failed, so that
        // the writer is done with the frames already pushed, while finish() is reached only if
        // both reading and draining succeeded.
        ok = writer.drain() && ok;
        ok = ok && sink.finish();
    }
    if (!ok) {
        sink.abandon();
        // A message from reading a PNG is kept, since it names the file.
        if (error.empty()) {
            error = sink.error();
        }
    }
    elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return ok;
}

} // namespace ev::capture
