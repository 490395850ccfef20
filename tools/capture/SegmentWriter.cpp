// One segment of a film as numbered PNG images, complete under its final name or absent.
#include "SegmentWriter.h"

#include <filesystem>
#include <fstream>
#include <utility>

namespace ev::capture {

namespace fs = std::filesystem;

// Collects a segment's frames in its partial directory and publishes them with a rename. start()
// has to succeed first, since it creates the PngSequenceWriter that write() passes frames to.
// finish() adds the description, removes any directory under the final name and renames the
// partial one. The first failure stays in message; after it, write() and finish() return false,
// and finish() also removes the partial directory.
SegmentWriter::SegmentWriter(SegmentPlan plan, int segment)
    : plan(std::move(plan)), segment(segment), partial(this->plan.partialPath(segment)) {}

bool SegmentWriter::start() {
    std::error_code failure;
    // Removing a directory that does not exist is no error, so a first run passes too.
    fs::remove_all(partial, failure);
    if (!failure) {
        fs::create_directories(partial, failure);
    }
    if (failure) {
        message = "cannot create " + partial + ": " + failure.message();
        return false;
    }
    frames = std::make_unique<PngSequenceWriter>(partial);
    return true;
}

bool SegmentWriter::write(const Frame& frame) {
    if (!frames || !message.empty()) {
        return false;
    }
    if (!frames->write(frame)) {
        message = frames->error();
        return false;
    }
    return true;
}

bool SegmentWriter::finish() {
    if (!frames || !message.empty()) {
        abandon();
        return false;
    }
    {
        std::ofstream description(SegmentPlan::descriptionFile(partial), std::ios::binary);
        description << plan.description(segment);
        // Flushing brings a write error to light while the segment can still be abandoned; the
        // block then closes the file before the directory is renamed.
        if (!description.flush()) {
            message = "cannot write " + SegmentPlan::descriptionFile(partial);
        }
    }
    const std::string target = plan.path(segment);
    std::error_code failure;
    if (message.empty()) {
        // A segment of other frames (an earlier film under the same name) gives way.
        fs::remove_all(target, failure);
        if (!failure) {
            // A rename does not replace a directory that has files in it, hence the removal before
            // it.
            fs::rename(partial, target, failure);
        }
        if (failure) {
            message = "cannot rename " + partial + " to " + target + ": " + failure.message();
        }
    }
    if (!message.empty()) {
        abandon();
        return false;
    }
    return true;
}

void SegmentWriter::abandon() {
    std::error_code ignored;
    // Errors are ignored so that message keeps the failure that led here.
    fs::remove_all(partial, ignored);
}

std::string SegmentWriter::describe() const {
    return "segment " + std::to_string(segment) + " of " + std::to_string(plan.count()) + " in " +
           plan.path(segment) + "/";
}

} // namespace ev::capture
