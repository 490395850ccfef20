// How a film's range is split into segments, and where each one lives.
#include "SegmentPlan.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace ev::capture {

namespace {
// Divides a film's frames into consecutive segments and gives each a directory and a text
// description. firstFrame() sets the boundaries, and the counts, schedules and listing follow from
// it. A segment counts as rendered when its directory exists and the text stored there equals what
// description() gives now, so a changed size, rate, buffer or range makes it count as missing.
std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}
} // namespace

SegmentPlan::SegmentPlan(const CaptureOptions& options)
    : options(options), whole(FrameSchedule::range(options.fps, options.from, options.to)),
      segments(options.segments) {
    // The absolute path keeps the segments in place if the working directory changes later. A film
    // out/a.mp4 gets out/a.segments.
    std::filesystem::path film = std::filesystem::absolute(options.out);
    root = film.replace_extension(".segments").string();
}

long SegmentPlan::firstFrame(int k) const {
    // Multiplying before dividing spreads the remainder: 10 frames in 3 segments start at 0, 3 and
    // 6, and so hold 3, 3 and 4. k may equal the number of segments, which gives the total;
    // frameCount() needs that for the last segment.
    return whole.frameCount() * k / segments;
}

FrameSchedule SegmentPlan::schedule(int k) const {
    // Times of grid steps, which the schedule maps back onto the very same steps.
    const long first = whole.writtenSteps()[static_cast<size_t>(firstFrame(k))];
    // The end is the time of the step after the segment's last: 50 frames from step 100 on are
    // asked for as the times of steps 100 and 150.
    return FrameSchedule::range(whole.fps(), whole.timeOf(first), whole.timeOf(first + frameCount(k)));
}

std::string SegmentPlan::path(int k) const {
    char name[32];
    std::snprintf(name, sizeof name, "segment_%03d", k);
    return root + "/" + name;
}

std::string SegmentPlan::partialPath(int k) const {
    return path(k) + ".partial";
}

std::string SegmentPlan::descriptionFile(const std::string& segmentPath) {
    return segmentPath + "/segment.txt";
}

std::string SegmentPlan::description(int k) const {
    const FrameSchedule frames = schedule(k);
    std::ostringstream text;
    // isRendered() compares this text byte for byte, so a change to its format makes segments
    // already on disk count as missing.
    text << "size " << options.width << "x" << options.height << "\n"
         << "fps " << options.fps << "\n"
         << "buffer " << (options.buffer.empty() ? "(settings.ini)" : options.buffer) << "\n"
         << "steps " << frames.writtenSteps().front() << " to " << frames.lastStep() << "\n"
         << "frames " << frames.frameCount() << "\n";
    return text.str();
}

bool SegmentPlan::isRendered(int k) const {
    // A description file that cannot be opened reads as empty text, which never matches.
    return std::filesystem::is_directory(path(k)) && readText(descriptionFile(path(k))) == description(k);
}

std::string SegmentPlan::listing() const {
    char line[4200];
    std::snprintf(line, sizeof line, "%ld frames (%dx%d, %d fps) from %.3f s, %d segments in %s/\n",
                  whole.frameCount(), options.width, options.height, options.fps,
                  whole.timeOf(whole.writtenSteps().front()), segments, root.c_str());
    std::string text = line;
    for (int k = 0; k < segments; ++k) {
        const FrameSchedule frames = schedule(k);
        // The second time is where the last frame ends, not where it starts, so it meets the start
        // of the next segment.
        std::snprintf(line, sizeof line, "segment %d: frames %ld to %ld (%.3f s to %.3f s): %s\n", k,
                      firstFrame(k), firstFrame(k) + frameCount(k) - 1,
                      whole.timeOf(frames.writtenSteps().front()), whole.timeOf(frames.lastStep() + 1),
                      isRendered(k) ? "rendered" : "missing");
        text += line;
    }
    return text;
}

} // namespace ev::capture
