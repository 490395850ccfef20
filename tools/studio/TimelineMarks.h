// What the timeline strip marks and the transport snaps to: the soundtrack's beat
// grid (bars of four beats) and sections, the camera's cut points, the set change
// and the length of the piece. Built from the score and from the camera's tracks,
// so that it never disagrees with what plays.
#pragma once

#include <string>
#include <vector>

namespace ev::synth {
struct Score;
}
namespace ev::graphics {
class PerspectiveCamera;
}

namespace ev::studio {

class TimelineMarks {
public:
    struct Section {
        std::string name;
        double start = 0.0;
        double end = 0.0;
    };

    TimelineMarks(double secondsPerBeat, double firstBeat, int beatsPerBar, double length);
    // The demo's marks: the score's grid and sections, the cuts of the camera's tracks.
    static TimelineMarks forDemo(const synth::Score& score, const graphics::PerspectiveCamera& camera,
                                 double length);

    double beatTime(long beat) const { return firstBeat + static_cast<double>(beat) * secondsPerBeat; }
    // The first beat after `time` and the last one before it (a time on a beat moves a whole beat).
    double nextBeat(double time) const;
    double previousBeat(double time) const;
    // Beat numbers from the first at or after `from` to the last at or before `to`.
    long firstBeatFrom(double from) const;
    bool startsBar(long beat) const { return beat % beatsPerBar == 0; }

    double getLength() const { return length; }
    double getSecondsPerBeat() const { return secondsPerBeat; }
    const std::vector<double>& getCuts() const { return cuts; }
    const std::vector<Section>& getSections() const { return sections; }
    static constexpr double kSetChange = 70.0;

    void addCut(double time);
    // The cuts anew from the camera's position and rotation tracks (after they were edited).
    void updateCuts(const graphics::PerspectiveCamera& camera);
    void addSection(Section section) { sections.push_back(std::move(section)); }

private:
    double secondsPerBeat;
    double firstBeat;
    int beatsPerBar;
    double length;
    std::vector<double> cuts;
    std::vector<Section> sections;
};

} // namespace ev::studio
