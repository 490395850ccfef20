// Stills of chosen moments and their contact sheet.
#include "StillWriter.h"

#include "common/PngFile.h"

namespace ev::capture {

// Writes a PNG for each chosen moment that falls on a frame, named after the moment, and collects
// the same images for a contact sheet if a sheet path was given. finish() composes and writes that
// sheet. The schedule is held by reference and must outlive this object.
StillWriter::StillWriter(std::string directory, const FrameSchedule& schedule, std::string sheetPath)
    : directory(std::move(directory)), schedule(schedule), sheetPath(std::move(sheetPath)) {}

bool StillWriter::write(const Frame& frame) {
    // Two moments within one frame interval share the frame.
    for (const std::string& name : schedule.momentNames(frame.step)) {
        if (!message.empty() || !tools::png::write(directory + "/" + name + ".png", frame.image, message)) {
            return false;
        }
        // Counts files, not frames: a frame shared by two moments adds two.
        ++written;
        if (!sheetPath.empty()) {
            sheet.add(frame.image, ContactSheet::labelFor(name));
        }
    }
    return true;
}

bool StillWriter::finish() {
    if (!message.empty()) {
        return false;
    }
    return sheetPath.empty() || tools::png::write(sheetPath, sheet.compose(), message);
}

std::string StillWriter::describe() const {
    std::string text = std::to_string(written) + " images in " + directory + "/";
    if (!sheetPath.empty()) {
        text += " and the contact sheet " + sheetPath;
    }
    return text;
}

} // namespace ev::capture
