// The camera path's lanes under the timeline's waveform: one lane per track (position,
// rotation, field of view) with a mark per key, a cut's two keys drawn apart and joined,
// and a lane of the light timeline's phases, which are only shown. A click selects a key,
// a drag moves it (and its cut) in time, snapping to beats, half beats and frames unless
// Shift is held; a click or drag where there is no key seeks, as on the waveform.
#pragma once

#include "KeySnap.h"
#include "PathEditor.h"
#include "demo/LightTimeline.h"

#include <imgui.h>

#include <optional>
#include <vector>

namespace ev::studio {

class TimelineMarks;
class Transport;

class KeyLanes {
public:
    static constexpr float kLaneHeight = 18.0f;
    static constexpr int kLanes = CameraPathKeys::kTracks + 1;
    static constexpr float kHeight = kLaneHeight * kLanes;
    // The two keys of a cut are drawn this far either side of their time, so that each can be picked.
    static constexpr float kCutSpread = 4.0f;

    KeyLanes(PathEditor& editor, const TimelineMarks& marks);

    // Below `origin`, `width` wide, on the timeline's scale (the whole piece across).
    void draw(Transport& transport, ImVec2 origin, float width);

private:
    struct Mark {
        PathEditor::KeyRef key;
        float x = 0.0f;
    };
    std::vector<Mark> marksOf(PathTrack track, float left, float pixelsPerSecond) const;
    std::optional<PathEditor::KeyRef> keyAt(ImVec2 point, ImVec2 origin, float pixelsPerSecond) const;
    void handleMouse(Transport& transport, ImVec2 origin, float width, float pixelsPerSecond);
    void drawKeys(ImDrawList& draw, ImVec2 origin, float pixelsPerSecond) const;
    void drawLights(ImDrawList& draw, ImVec2 origin, float pixelsPerSecond) const;

    PathEditor& editor;
    const TimelineMarks& marks;
    KeySnap snap;
    std::vector<LightPhaseMark> lights;
    // The drag under way: the key's time when it was picked up.
    std::optional<double> dragFrom;
    double lastDragTime = 0.0;
    bool dragged = false;
    bool seeking = false; // a press where there is no key
};

} // namespace ev::studio
