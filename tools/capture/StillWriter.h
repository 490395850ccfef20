// Stills of chosen moments, DIR/<T with three decimals>.png (DIR/20.000.png), and
// optionally a contact sheet of them all.
#pragma once

#include "ContactSheet.h"
#include "FrameSchedule.h"
#include "FrameSink.h"

#include <string>

namespace ev::capture {

class StillWriter : public FrameSink {
public:
    // `sheetPath` empty: no contact sheet.
    StillWriter(std::string directory, const FrameSchedule& schedule, std::string sheetPath);

    bool write(const Frame& frame) override;
    bool finish() override;
    // Stills already written are complete images and stay; the sheet is not written.
    void abandon() override {}
    const std::string& error() const override { return message; }
    std::string describe() const override;

private:
    std::string directory;
    const FrameSchedule& schedule;
    std::string sheetPath;
    ContactSheet sheet;
    int written = 0;
    std::string message;
};

} // namespace ev::capture
