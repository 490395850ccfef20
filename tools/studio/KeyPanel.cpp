// The camera keys' panel.
#include "KeyPanel.h"

#include "EasingNames.h"
#include "PathEditor.h"
#include "animation/Easing.h"

#include <imgui.h>

#include <string>

namespace ev::studio {

namespace {
// Draws the camera keys' window anew each frame from the PathEditor, which holds the keys, the
// selection and the undo history. Fields work on local copies, and what the user types goes back
// through the editor's setters. Text fields are wrapped in a begin and end of change, so typing
// that lasts many frames counts as one edit.
const ImVec4 kReadOnly(1.0f, 0.55f, 0.45f, 1.0f);

// One undo step per field: the change begins when the field is taken and ends when it is left.
void followField(PathEditor& editor) {
    // The setters called between these two join the open change instead of recording a change of
    // their own.
    if (ImGui::IsItemActivated()) {
        editor.beginChange();
    }
    if (ImGui::IsItemDeactivated()) {
        editor.endChange();
    }
}
} // namespace

KeyPanel::KeyPanel(PathEditor& editor, std::function<void()> addAtPlayHead)
    : editor(editor), addAtPlayHead(std::move(addAtPlayHead)) {}

void KeyPanel::draw(float stripTop) {
    // At the right, above the strip: the cost panel has the left and the view panel the top.
    ImGui::SetNextWindowPos(ImVec2(ImGui::GetIO().DisplaySize.x - 10.0f, stripTop - 10.0f),
                            ImGuiCond_FirstUseEver, ImVec2(1.0f, 1.0f));
    // FirstUseEver applies the size only when ImGui has no stored one, so a window the user has
    // resized keeps its size.
    ImGui::SetNextWindowSize(ImVec2(540.0f, 190.0f), ImGuiCond_FirstUseEver);
    if (ImGui::Begin("Camera keys")) {
        if (editor.isEditable()) {
            ImGui::TextDisabled("editing %s", editor.getStatus().c_str());
        } else {
            ImGui::PushStyleColor(ImGuiCol_Text, kReadOnly);
            ImGui::TextWrapped("read only: %s", editor.getStatus().c_str());
            ImGui::PopStyleColor();
        }
        ImGui::TextUnformatted("K adds to:");
        for (PathTrack track : {PathTrack::Position, PathTrack::Rotation, PathTrack::FieldOfView}) {
            ImGui::SameLine();
            // The checkbox writes straight into the editor's flag, which addKeys reads later.
            ImGui::Checkbox(CameraPathKeys::nameOf(track), &editor.addsTo(track));
        }
        ImGui::Separator();
        drawSelected();
        drawButtons();
    }
    // ImGui needs End even when Begin returned false for a collapsed window.
    ImGui::End();
}

void KeyPanel::drawSelected() {
    const PathKey* key = editor.selectedKey();
    if (!key) {
        ImGui::TextDisabled("no key selected: click one in the lanes");
        return;
    }
    const PathTrack track = editor.getSelected()->track;
    // The index counts from 0 and the label from 1, so index 2 of 5 keys reads "key 3 of 5".
    ImGui::Text("%s key %zu of %zu%s", CameraPathKeys::nameOf(track), editor.getSelected()->index + 1,
                editor.getKeys().of(track).size(),
                key->cue.empty() ? "" : (" (on " + key->cue + ")").c_str());
    if (!editor.isEditable()) {
        ImGui::BeginDisabled();
    }
    double time = key->time;
    const bool timeChanged = ImGui::InputDouble("time (s)", &time, 0.0, 0.0, "%.6f");
    // This comes before the move, so that the snapshot taken when the field is activated still
    // holds the old time.
    followField(editor);
    if (timeChanged) {
        editor.moveSelected(time);
    }
    // The move rebuilds the key list and may shift the selected index, so the old pointer must not
    // be used again.
    if (!(key = editor.selectedKey())) {
        return;
    }
    glm::vec3 value = key->value;
    const bool valueChanged =
        track == PathTrack::FieldOfView
            ? ImGui::InputFloat("degrees", &value.x, 0.0f, 0.0f, "%.3f")
            : ImGui::InputFloat3(track == PathTrack::Position ? "position" : "degrees", &value.x, "%.3f");
    followField(editor);
    if (valueChanged) {
        editor.setSelectedValue(value);
    }
    if (!(key = editor.selectedKey())) {
        return;
    }
    const std::string current = EasingNames::nameOf(key->easing);
    if (ImGui::BeginCombo("easing", current.c_str())) {
        for (std::int32_t id = 0; id < animation::easingCount; ++id) {
            if (ImGui::Selectable(EasingNames::nameOf(id).c_str(), id == key->easing)) {
                editor.setSelectedEasing(id);
            }
        }
        ImGui::EndCombo();
    }
    if (!editor.isEditable()) {
        ImGui::EndDisabled();
    }
}

// These buttons stay enabled in read-only mode; the editor's own methods turn down remove, undo,
// redo and save when there is no source.
void KeyPanel::drawButtons() {
    if (ImGui::Button("key here (K)")) {
        addAtPlayHead();
    }
    ImGui::SameLine();
    if (ImGui::Button("remove (Del)")) {
        editor.removeSelected();
    }
    ImGui::SameLine();
    if (ImGui::Button("undo (Ctrl+Z)")) {
        editor.undo();
    }
    ImGui::SameLine();
    if (ImGui::Button("redo")) {
        editor.redo();
    }
    ImGui::SameLine();
    if (ImGui::Button("save (Ctrl+S)")) {
        editor.save();
    }
}

} // namespace ev::studio
