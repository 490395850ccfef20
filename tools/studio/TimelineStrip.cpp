// The timeline strip: waveform, beats, bars, cuts, sections, loop and play head.
#include "TimelineStrip.h"

#include "KeyLanes.h"
#include "TimelineMarks.h"
#include "Transport.h"
#include "Waveform.h"

#include <imgui.h>

#include <algorithm>
#include <cstdio>

namespace ev::studio {

namespace {
// Draws the timeline window with ImGui and turns clicks on it into calls on the transport. draw
// places the window and runs the controls row first, then the strip, which takes the space left
// below it. Times become pixels through one linear mapping over the length from the marks, and the
// mouse goes back through its inverse. Nothing is kept between frames apart from the references
// and the optional lanes, so edited cuts show at the next draw. The marks and the waveform must
// outlive the strip.
const ImU32 kBackground = IM_COL32(18, 18, 24, 255);
const ImU32 kWave = IM_COL32(90, 140, 200, 255);
const ImU32 kBeat = IM_COL32(70, 70, 80, 255);
const ImU32 kBar = IM_COL32(235, 235, 245, 150);
const ImU32 kCut = IM_COL32(255, 170, 40, 255);
const ImU32 kSetChange = IM_COL32(255, 60, 60, 255);
const ImU32 kLoop = IM_COL32(80, 200, 120, 60);
const ImU32 kHead = IM_COL32(255, 255, 255, 255);
const ImU32 kSectionShades[] = {IM_COL32(40, 40, 60, 255), IM_COL32(55, 45, 60, 255)};
constexpr float kSectionBand = 16.0f;
constexpr float kMinBeatSpacing = 4.0f; // pixels; closer beats are not drawn, bars still are
constexpr float kLanesGap = 2.0f;
} // namespace

TimelineStrip::TimelineStrip(const TimelineMarks& marks, const Waveform& waveform)
    : marks(marks), waveform(waveform) {}

float TimelineStrip::height() const {
    return kHeight + (lanes ? KeyLanes::kHeight + kLanesGap : 0.0f);
}

void TimelineStrip::draw(Transport& transport, int windowWidth, int windowHeight) {
    // Anchored by its bottom edge: when lanes are set, height() grows and the window reaches
    // further up.
    ImGui::SetNextWindowPos(ImVec2(0.0f, static_cast<float>(windowHeight) - height()));
    ImGui::SetNextWindowSize(ImVec2(static_cast<float>(windowWidth), height()));
    const ImGuiWindowFlags flags = ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize |
                                   ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoScrollbar |
                                   ImGuiWindowFlags_NoSavedSettings;
    ImGui::SetNextWindowBgAlpha(0.85f);
    if (ImGui::Begin("Timeline", nullptr, flags)) {
        drawControls(transport);
        drawStrip(transport);
    }
    // ImGui wants End after every Begin, even one that returned false, so this stays outside the
    // if.
    ImGui::End();
}

void TimelineStrip::drawControls(Transport& transport) {
    if (ImGui::Button(transport.isPlaying() ? "Pause" : "Play")) {
        transport.togglePlay();
    }
    ImGui::SameLine();
    ImGui::Text("t = %8.3f s", transport.time());
    ImGui::SameLine();
    ImGui::SetNextItemWidth(90.0f);
    char speed[16];
    std::snprintf(speed, sizeof speed, "%gx", transport.getSpeed());
    if (ImGui::BeginCombo("speed", speed)) {
        for (double factor : Transport::kSpeeds) {
            std::snprintf(speed, sizeof speed, "%gx", factor);
            // The exact comparison marks the current entry as long as the speed is one of the
            // kSpeeds values.
            if (ImGui::Selectable(speed, factor == transport.getSpeed())) {
                transport.setSpeed(factor);
            }
        }
        ImGui::EndCombo();
    }
    ImGui::SameLine();
    if (transport.hasLoop()) {
        // hasLoop() has just shown that both ends are set, which makes the dereferences valid.
        ImGui::Text("loop %.3f - %.3f s", *transport.getLoopIn(), *transport.getLoopOut());
        ImGui::SameLine();
        if (ImGui::SmallButton("no loop")) {
            transport.clearLoop();
        }
    } else {
        ImGui::TextUnformatted("loop: I / O");
    }
    ImGui::SameLine();
    ImGui::TextDisabled("(beat %.3f s, cuts orange, set change red)", marks.getSecondsPerBeat());
}

void TimelineStrip::drawStrip(Transport& transport) {
    const ImVec2 origin = ImGui::GetCursorScreenPos();
    // The same amount that height() adds for the lanes; the two must change together or the lanes
    // no longer fit.
    const float below = lanes ? KeyLanes::kHeight + kLanesGap : 0.0f;
    const ImVec2 size(ImGui::GetContentRegionAvail().x,
                      std::max(ImGui::GetContentRegionAvail().y - below, 20.0f));
    // Makes the whole strip one item for the mouse. It stays active while the button is held, even
    // when the pointer leaves it, so a drag goes on past the edges.
    ImGui::InvisibleButton("strip", size);
    const double length = marks.getLength();
    // Needs a length above zero. With a length of 100 s and a strip 1000 pixels wide, 25 s lies
    // 250 pixels from the left edge.
    const auto xOf = [&](double t) {
        return origin.x + static_cast<float>(t / length) * size.x;
    };
    if (ImGui::IsItemActive()) {
        const double t = (ImGui::GetIO().MousePos.x - origin.x) / size.x * length;
        // A drag past either edge gives a time outside the piece, hence the clamp. Seeking before
        // anything is drawn puts the play head under the pointer in this same frame.
        transport.seek(std::clamp(t, 0.0, length));
    }

    ImDrawList* draw = ImGui::GetWindowDrawList();
    const float bottom = origin.y + size.y;
    // Later shapes cover earlier ones, so the order from here on is the stacking order.
    draw->AddRectFilled(origin, ImVec2(origin.x + size.x, bottom), kBackground);
    for (size_t i = 0; i < marks.getSections().size(); ++i) {
        const TimelineMarks::Section& section = marks.getSections()[i];
        draw->AddRectFilled(ImVec2(xOf(section.start), origin.y),
                            ImVec2(xOf(section.end), origin.y + kSectionBand), kSectionShades[i % 2]);
        draw->AddText(ImVec2(xOf(section.start) + 3.0f, origin.y + 1.0f), IM_COL32(210, 210, 220, 255),
                      section.name.c_str());
    }
    const float waveTop = origin.y + kSectionBand;
    const float middle = (waveTop + bottom) * 0.5f;
    const float half = (bottom - waveTop) * 0.5f;
    if (!waveform.empty()) {
        for (int px = 0; px < static_cast<int>(size.x); ++px) {
            const int slice = waveform.sliceAt(px / size.x * length);
            // Screen y grows downwards, so the levels are subtracted: a high of 1 reaches the top
            // of the wave area. The extra pixel keeps a silent slice visible as a thin line.
            draw->AddLine(ImVec2(origin.x + px, middle - waveform.getHigh(slice) * half),
                          ImVec2(origin.x + px, middle - waveform.getLow(slice) * half + 1.0f), kWave);
        }
    }
    // Pixels per second times seconds per beat. At 1000 pixels, 100 s and 0.5 s a beat, the
    // spacing is 5 pixels and beats are drawn; at 200 s it is 2.5 and only bars remain.
    const bool beatsVisible = size.x / length * marks.getSecondsPerBeat() >= kMinBeatSpacing;
    for (long beat = marks.firstBeatFrom(0.0); marks.beatTime(beat) <= length; ++beat) {
        if (marks.startsBar(beat) || beatsVisible) {
            const float x = xOf(marks.beatTime(beat));
            draw->AddLine(ImVec2(x, waveTop), ImVec2(x, waveTop + (marks.startsBar(beat) ? 14.0f : 8.0f)),
                          marks.startsBar(beat) ? kBar : kBeat);
        }
    }
    for (double cut : marks.getCuts()) {
        draw->AddLine(ImVec2(xOf(cut), waveTop), ImVec2(xOf(cut), bottom), kCut, 2.0f);
    }
    draw->AddLine(ImVec2(xOf(TimelineMarks::kSetChange), origin.y),
                  ImVec2(xOf(TimelineMarks::kSetChange), bottom), kSetChange, 2.0f);
    // The fill is mostly transparent, so the wave and the marks beneath it stay readable.
    if (transport.hasLoop()) {
        draw->AddRectFilled(ImVec2(xOf(*transport.getLoopIn()), origin.y),
                            ImVec2(xOf(*transport.getLoopOut()), bottom), kLoop);
    }
    // Drawn after the other marks so that none of them hides the play head.
    draw->AddLine(ImVec2(xOf(transport.time()), origin.y), ImVec2(xOf(transport.time()), bottom), kHead,
                  2.0f);
    if (lanes) {
        // Handed the strip's own left edge and width, to share its time axis.
        lanes->draw(transport, ImVec2(origin.x, bottom + kLanesGap), size.x);
    }
}

} // namespace ev::studio
