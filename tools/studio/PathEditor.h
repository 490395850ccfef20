// The camera path as the studio edits it: the keys read from the path's source, the key
// selected, the edits (keys added from a pose, moved with their cut, changed, removed),
// their undo and redo, and saving into the source. Every change is played at once: the
// camera's three tracks are refilled from the keys, as the demo fills them. Without a
// source it can read, the keys are the camera's own and nothing can be edited.
#pragma once

#include "CameraPathKeys.h"
#include "CameraPathSource.h"
#include "EditHistory.h"

#include <array>
#include <functional>
#include <optional>
#include <string>

namespace ev::graphics {
class PerspectiveCamera;
}

namespace ev::studio {

class PathEditor {
public:
    struct KeyRef {
        PathTrack track = PathTrack::Position;
        size_t index = 0;
        bool operator==(const KeyRef& other) const { return track == other.track && index == other.index; }
    };
    struct Pose {
        glm::vec3 position{0.0f};
        glm::vec3 rotation{0.0f};
        float fieldOfView = 45.0f;
    };
    // Keys this close in one track are a cut: they move together.
    static constexpr double kCutGap = 0.02;

    // `sourcePath` is the path's source file; `changed` runs after every change of the keys.
    PathEditor(graphics::PerspectiveCamera& camera, const std::string& sourcePath,
               std::function<void()> changed = {});

    bool isEditable() const { return source.has_value(); }
    // The file being edited, or why there is none.
    const std::string& getStatus() const { return status; }
    const CameraPathKeys& getKeys() const { return keys; }
    std::int32_t getDefaultEasing() const;

    std::optional<KeyRef> getSelected() const { return selected; }
    const PathKey* selectedKey() const;
    void select(std::optional<KeyRef> key);
    // The other key of the cut `key` belongs to, if it is one.
    std::optional<size_t> cutPartner(KeyRef key) const;

    // Which tracks addKeys writes to.
    bool& addsTo(PathTrack track) { return keyTracks[static_cast<size_t>(track)]; }
    // Keys at `time` from `pose` in the chosen tracks (a key already at that time takes the value).
    bool addKeys(double time, const Pose& pose);
    bool removeSelected();

    // A change of the selected key in steps (a drag, a field being typed into): one undo step
    // from begin to end. moveSelected moves the key's cut with it; times are from the start.
    void beginChange();
    void moveSelected(double time);
    void setSelectedValue(const glm::vec3& value);
    void setSelectedEasing(std::int32_t easing);
    void endChange();

    bool undo();
    bool redo();
    bool canUndo() const { return history.canUndo(); }
    bool canRedo() const { return history.canRedo(); }
    bool save();

private:
    bool refuse(const char* what) const;
    void apply();
    size_t insert(PathTrack track, PathKey key);
    void edited(const CameraPathKeys& before);

    graphics::PerspectiveCamera& camera;
    std::function<void()> changed;
    std::optional<CameraPathSource> source;
    std::string status;
    CameraPathKeys keys;
    EditHistory<CameraPathKeys> history;
    std::optional<KeyRef> selected;
    std::array<bool, CameraPathKeys::kTracks> keyTracks{true, true, false};
    // While a change is under way: the keys before it, the key changed and its cut then.
    std::optional<CameraPathKeys> changeStart;
    KeyRef startKey;
    std::optional<size_t> startPartner;
};

} // namespace ev::studio
