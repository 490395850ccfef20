// The timeline along the bottom of the window: the soundtrack's waveform, the beat
// grid with its bars, the camera's cuts, the set change, the sections and the loop
// region, with the play head; a click or a drag seeks. Above it the transport's
// buttons, the time, the loop and the speed; below it, when given, the camera path's lanes.
#pragma once

namespace ev::studio {

class KeyLanes;
class TimelineMarks;
class Transport;
class Waveform;

class TimelineStrip {
public:
    static constexpr float kHeight = 118.0f;

    TimelineStrip(const TimelineMarks& marks, const Waveform& waveform);
    void setLanes(KeyLanes* keyLanes) { lanes = keyLanes; }
    // The strip's height with the lanes.
    float height() const;
    void draw(Transport& transport, int windowWidth, int windowHeight);

private:
    void drawControls(Transport& transport);
    void drawStrip(Transport& transport);

    const TimelineMarks& marks;
    const Waveform& waveform;
    KeyLanes* lanes = nullptr;
};

} // namespace ev::studio
