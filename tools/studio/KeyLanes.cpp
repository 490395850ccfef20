// The camera path's lanes under the timeline's waveform.
#include "KeyLanes.h"

#include "TimelineMarks.h"
#include "Transport.h"

#include <algorithm>
#include <cmath>

namespace ev::studio {

namespace {
// Paints the key and light lanes and turns the mouse into key selection, key drags and seeks. draw
// lays one invisible button over the lanes, lets handleMouse act on it and paints afterwards, so
// the picture is read from the state the mouse has just left. Both painting and picking take a
// key's x from marksOf, which keeps a key clickable where it is seen. The keys themselves belong
// to the editor; what lasts here from press to release is the state of the drag.
const ImU32 kLaneShades[] = {IM_COL32(24, 24, 32, 255), IM_COL32(30, 30, 40, 255)};
const ImU32 kLabel = IM_COL32(120, 120, 140, 255);
const ImU32 kBarLine = IM_COL32(60, 60, 72, 255);
// One colour per track: the e2e tests find a track's keys on screen by it.
const ImU32 kKeyColours[] = {IM_COL32(90, 200, 255, 255), IM_COL32(150, 230, 110, 255),
                             IM_COL32(230, 130, 255, 255)};
const ImU32 kCut = IM_COL32(255, 170, 40, 255);
const ImU32 kSelected = IM_COL32(255, 255, 255, 255);
const ImU32 kLight = IM_COL32(255, 225, 90, 255);
const ImU32 kHead = IM_COL32(255, 255, 255, 255);
constexpr float kKeySize = 4.0f;
constexpr float kPickPixels = 6.0f;
} // namespace

KeyLanes::KeyLanes(PathEditor& editor, const TimelineMarks& marks)
    : editor(editor), marks(marks), snap(marks, Transport::kFrameSeconds), lights(lightPhaseMarks()) {}

// Gives one mark per key in key order, so a key's index is also its mark's index; drawKeys relies
// on this to find a cut's partner.
std::vector<KeyLanes::Mark> KeyLanes::marksOf(PathTrack track, float left, float pixelsPerSecond) const {
    std::vector<Mark> out;
    const std::vector<PathKey>& keys = editor.getKeys().of(track);
    for (size_t i = 0; i < keys.size(); ++i) {
        const PathEditor::KeyRef key{track, i};
        float x = left + static_cast<float>(keys[i].time) * pixelsPerSecond;
        if (const std::optional<size_t> partner = editor.cutPartner(key)) {
            // The two keys of a cut are moved apart, the lower index to the left, so that each can
            // be seen and clicked.
            x += *partner > i ? -kCutSpread : kCutSpread;
        }
        out.push_back({key, x});
    }
    return out;
}

std::optional<PathEditor::KeyRef> KeyLanes::keyAt(ImVec2 point, ImVec2 origin, float pixelsPerSecond) const {
    // Rounded down, not towards zero: a point 0.2 of a lane above the top gives -1 and is
    // rejected, where a plain cast would give lane 0. The light lane comes after the tracks and
    // has no keys to pick.
    const int lane = static_cast<int>(std::floor((point.y - origin.y) / kLaneHeight));
    if (lane < 0 || lane >= CameraPathKeys::kTracks) {
        return std::nullopt;
    }
    std::optional<PathEditor::KeyRef> nearest;
    float best = kPickPixels;
    for (const Mark& mark : marksOf(static_cast<PathTrack>(lane), origin.x, pixelsPerSecond)) {
        // On a tie the later key wins, which is the one drawn on top.
        if (std::abs(mark.x - point.x) <= best) {
            best = std::abs(mark.x - point.x);
            nearest = mark.key;
        }
    }
    return nearest;
}

void KeyLanes::draw(Transport& transport, ImVec2 origin, float width) {
    const float pixelsPerSecond = width / static_cast<float>(marks.getLength());
    ImGui::SetCursorScreenPos(origin);
    // The button stays active while the mouse is held, even outside the lanes, so a drag can leave
    // them. handleMouse asks about the last item, so no other item may come between the two.
    ImGui::InvisibleButton("lanes", ImVec2(width, kHeight));
    handleMouse(transport, origin, width, pixelsPerSecond);

    ImDrawList& draw = *ImGui::GetWindowDrawList();
    const char* const names[kLanes] = {"position", "rotation", "field of view", "lights"};
    for (int lane = 0; lane < kLanes; ++lane) {
        const float top = origin.y + lane * kLaneHeight;
        draw.AddRectFilled(ImVec2(origin.x, top), ImVec2(origin.x + width, top + kLaneHeight),
                           kLaneShades[lane % 2]);
        draw.AddText(ImVec2(origin.x + width - ImGui::CalcTextSize(names[lane]).x - 4.0f, top + 2.0f), kLabel,
                     names[lane]);
    }
    for (long beat = marks.firstBeatFrom(0.0); marks.beatTime(beat) <= marks.getLength(); ++beat) {
        if (marks.startsBar(beat)) {
            const float x = origin.x + static_cast<float>(marks.beatTime(beat)) * pixelsPerSecond;
            draw.AddLine(ImVec2(x, origin.y), ImVec2(x, origin.y + kHeight), kBarLine);
        }
    }
    drawLights(draw, origin, pixelsPerSecond);
    drawKeys(draw, origin, pixelsPerSecond);
    // Read after handleMouse, so a seek made in this frame can already show.
    const float head = origin.x + static_cast<float>(transport.time()) * pixelsPerSecond;
    draw.AddLine(ImVec2(head, origin.y), ImVec2(head, origin.y + kHeight), kHead, 2.0f);
}

void KeyLanes::handleMouse(Transport& transport, ImVec2 origin, float width, float pixelsPerSecond) {
    const ImGuiIO& io = ImGui::GetIO();
    if (ImGui::IsItemActivated()) {
        const std::optional<PathEditor::KeyRef> key = keyAt(io.MouseClickedPos[0], origin, pixelsPerSecond);
        editor.select(key);
        dragFrom.reset();
        dragged = false;
        if (key && editor.isEditable()) {
            // Paired with endChange at the release; dragFrom being set is what records that the
            // call is owed.
            editor.beginChange();
            dragFrom = editor.selectedKey()->time;
            // Starts at the key's own time, so nothing is moved until the drag yields a different
            // one.
            lastDragTime = *dragFrom;
        }
        // A press on a key does not seek, even when the path cannot be edited and the key is
        // merely selected.
        seeking = !key;
    }
    // Also on the frame of the release: where the pointer is let go is where the key lands.
    if (ImGui::IsItemActive() || ImGui::IsItemDeactivated()) {
        // Measured from the press and not from the last frame, so snapping errors do not add up.
        const float dx = io.MousePos.x - io.MouseClickedPos[0].x;
        // Once a drag has begun it stays one, so the key can be brought back to within a pixel of
        // its start.
        if (dragFrom && (dragged || std::abs(dx) >= 1.0f)) {
            // A click without a move leaves the key where it is, on the grid or not.
            dragged = true;
            // At 100 pixels per second, a key at 10.0 s dragged 30 pixels to the right gives 10.3
            // s before snapping.
            const double raw = *dragFrom + dx / pixelsPerSecond;
            const double time = io.KeyShift ? KeySnap::unsnapped(raw) : snap.snap(raw, pixelsPerSecond);
            // Many pointer positions snap to the same time; the editor is told just when it
            // changes.
            if (time != lastDragTime) {
                editor.moveSelected(time);
                lastDragTime = time;
            }
        } else if (seeking) {
            // Clamped because the pointer may be beyond either end while the button is held.
            transport.seek(
                std::clamp(static_cast<double>((io.MousePos.x - origin.x) / width) * marks.getLength(), 0.0,
                           marks.getLength()));
        }
    }
    // Must follow the block above, so that the last move is made before the change is ended.
    if (ImGui::IsItemDeactivated()) {
        if (dragFrom) {
            editor.endChange();
        }
        dragFrom.reset();
        seeking = false;
    }
}

void KeyLanes::drawKeys(ImDrawList& draw, ImVec2 origin, float pixelsPerSecond) const {
    const std::optional<PathEditor::KeyRef> selected = editor.getSelected();
    for (int lane = 0; lane < CameraPathKeys::kTracks; ++lane) {
        const PathTrack track = static_cast<PathTrack>(lane);
        const float middle = origin.y + (lane + 0.5f) * kLaneHeight;
        const std::vector<Mark> marksHere = marksOf(track, origin.x, pixelsPerSecond);
        // Cuts are drawn in a pass of their own, before the keys, so that their strokes lie
        // underneath.
        for (const Mark& mark : marksHere) {
            const std::optional<size_t> partner = editor.cutPartner(mark.key);
            // Both keys name each other as partner; drawing from the lower index alone gives one
            // stroke per cut.
            if (partner && *partner > mark.key.index) {
                // The cut: a stroke at its time joining its two keys.
                const float x = (mark.x + marksHere[*partner].x) * 0.5f;
                draw.AddLine(ImVec2(x, middle - kLaneHeight * 0.5f + 1.0f),
                             ImVec2(x, middle + kLaneHeight * 0.5f - 1.0f), kCut, 2.0f);
                draw.AddLine(ImVec2(mark.x, middle), ImVec2(marksHere[*partner].x, middle), kCut, 2.0f);
            }
        }
        for (const Mark& mark : marksHere) {
            const float s = kKeySize;
            draw.AddQuadFilled(ImVec2(mark.x, middle - s), ImVec2(mark.x + s, middle),
                               ImVec2(mark.x, middle + s), ImVec2(mark.x - s, middle), kKeyColours[lane]);
            if (selected && *selected == mark.key) {
                draw.AddQuad(ImVec2(mark.x, middle - s - 2), ImVec2(mark.x + s + 2, middle),
                             ImVec2(mark.x, middle + s + 2), ImVec2(mark.x - s - 2, middle), kSelected, 1.5f);
            }
        }
    }
}

void KeyLanes::drawLights(ImDrawList& draw, ImVec2 origin, float pixelsPerSecond) const {
    const float top = origin.y + CameraPathKeys::kTracks * kLaneHeight;
    const ImVec2 mouse = ImGui::GetIO().MousePos;
    for (const LightPhaseMark& light : lights) {
        const float x = origin.x + static_cast<float>(light.time) * pixelsPerSecond;
        draw.AddLine(ImVec2(x, top + 2.0f), ImVec2(x, top + kLaneHeight - 2.0f), kLight, 2.0f);
        // The hover test on the window keeps the tooltip away when another window covers the lane.
        if (ImGui::IsWindowHovered() && std::abs(mouse.x - x) <= 3.0f && mouse.y >= top &&
            mouse.y < top + kLaneHeight) {
            ImGui::SetTooltip("%s at %.3f s (the light timeline's, not editable here)", light.name,
                              light.time);
        }
    }
}

} // namespace ev::studio
