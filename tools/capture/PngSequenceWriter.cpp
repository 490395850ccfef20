// Numbered PNG images, one per captured frame.
#include "PngSequenceWriter.h"

#include "common/PngFile.h"

#include <cstdio>

namespace ev::capture {

// Stores each frame as a PNG of its own, named by its ordinal padded to five digits, so that 7
// gives frame_00007.png; once a write has failed, message is set and later writes return false at
// once.
std::string PngSequenceWriter::fileName(long ordinal) {
    char name[32];
    std::snprintf(name, sizeof name, "frame_%05ld.png", ordinal);
    return name;
}

bool PngSequenceWriter::write(const Frame& frame) {
    if (!message.empty() ||
        !tools::png::write(directory + "/" + fileName(frame.ordinal), frame.image, message)) {
        return false;
    }
    ++written;
    return true;
}

std::string PngSequenceWriter::describe() const {
    return std::to_string(written) + " images in " + directory + "/";
}

} // namespace ev::capture
