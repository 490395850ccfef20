// The camera path as the studio edits it.
#include "PathEditor.h"

#include "EasingNames.h"
#include "KeySnap.h"
#include "app/Log.h"
#include "graphics/PerspectiveCamera.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace ev::studio {

namespace {

// Keeps an editable copy of the camera's keys and pushes it whole into the camera's three
// animations after each edit. The keys start as those in the camera and are replaced by the source
// file's when that loads; without a source they can be selected but not changed. An edit takes a
// snapshot, changes the keys, records the snapshot for undo and applies the result. Edits that
// last several frames keep one snapshot from beginChange to endChange, and the setters apply each
// step in between without recording it.
CameraPathKeys keysOf(const graphics::PerspectiveCamera& camera) {
    CameraPathKeys keys;
    for (const auto& key : camera.getPositionAnimation()->getKeyframes()) {
        keys.of(PathTrack::Position).push_back({key.time, key.value, key.easing, {}, {}});
    }
    for (const auto& key : camera.getRotationAnimation()->getKeyframes()) {
        keys.of(PathTrack::Rotation).push_back({key.time, key.value, key.easing, {}, {}});
    }
    for (const auto& key : camera.getFovAnimation()->getKeyframes()) {
        keys.of(PathTrack::FieldOfView)
            .push_back({key.time, glm::vec3(key.value, 0.0f, 0.0f), key.easing, {}, {}});
    }
    return keys;
}

// A track refilled as the demo fills it, keeping the default value its owner set.
template <typename Track, typename Value>
void refill(Track& track, const std::vector<PathKey>& keys, Value (*valueOf)(const PathKey&)) {
    Track fresh;
    fresh.defaultValue = track.defaultValue;
    for (const PathKey& key : keys) {
        fresh.addKeyframe({key.time, valueOf(key), key.easing});
    }
    track = fresh;
}
glm::vec3 vectorOf(const PathKey& key) {
    return key.value;
}
// A field of view sits in x alone; y and z are filled with 0 where such keys are made here.
float floatOf(const PathKey& key) {
    return key.value.x;
}

std::string describe(PathTrack track, const PathKey& key) {
    std::string value = CameraPathSource::number(key.value.x);
    if (track != PathTrack::FieldOfView) {
        value = "{" + value + ", " + CameraPathSource::number(key.value.y) + ", " +
                CameraPathSource::number(key.value.z) + "}";
    }
    return std::string(CameraPathKeys::nameOf(track)) + " " + value + " at " +
           CameraPathSource::number(key.time) + " s";
}

} // namespace

PathEditor::PathEditor(graphics::PerspectiveCamera& camera, const std::string& sourcePath,
                       std::function<void()> changed)
    : camera(camera), changed(std::move(changed)), keys(keysOf(camera)) {
    if (!std::filesystem::exists(sourcePath)) {
        status = "no " + sourcePath + ": the keys can be looked at, not edited (--source names a checkout)";
        log::warn("Camera path: ", status);
        return;
    }
    std::string error;
    source = CameraPathSource::load(sourcePath, error);
    if (!source) {
        status = error;
        log::error("Camera path not editable: ", error);
        return;
    }
    status = sourcePath;
    // The camera's keys are kept for the comparison below, since the file's replace them; the
    // camera is refilled only when the two differ.
    const CameraPathKeys built = keys;
    keys = source->getKeys();
    log::info("Camera path keys from ", sourcePath, ": ", keys.of(PathTrack::Position).size(), " position, ",
              keys.of(PathTrack::Rotation).size(), " rotation, ", keys.of(PathTrack::FieldOfView).size(),
              " field-of-view keys");
    if (!keys.samePath(built)) {
        log::warn("Camera path: ", sourcePath,
                  " differs from the path this studio was built with; it plays the file's");
        apply();
    }
}

std::int32_t PathEditor::getDefaultEasing() const {
    return source ? source->getDefaultEasing() : 0;
}

// Null when nothing is selected or the index has run past the track's end. The pointer refers into
// the key list, so it must be fetched again after any edit.
const PathKey* PathEditor::selectedKey() const {
    if (!selected || selected->index >= keys.of(selected->track).size()) {
        return nullptr;
    }
    return &keys.of(selected->track)[selected->index];
}

void PathEditor::select(std::optional<KeyRef> key) {
    if (key && key->index >= keys.of(key->track).size()) {
        key.reset();
    }
    selected = key;
}

// Finds the nearer neighbour within kCutGap; at equal distance the later one wins, because the
// comparison allows equality and the later is tried second.
std::optional<size_t> PathEditor::cutPartner(KeyRef key) const {
    const std::vector<PathKey>& track = keys.of(key.track);
    std::optional<size_t> partner;
    double gap = kCutGap;
    // For index 0 the subtraction wraps to the largest size_t, which the bounds check below
    // rejects.
    for (size_t other : {key.index - 1, key.index + 1}) {
        if (other < track.size() && key.index < track.size() &&
            std::abs(track[other].time - track[key.index].time) <= gap) {
            gap = std::abs(track[other].time - track[key.index].time);
            partner = other;
        }
    }
    return partner;
}

// Having a source is the one condition for editing, so each editing method asks here first; the
// log then gives the reason held in status.
bool PathEditor::refuse(const char* what) const {
    if (source) {
        return false;
    }
    log::warn("Camera path: cannot ", what, ": ", status);
    return true;
}

bool PathEditor::addKeys(double time, const Pose& pose) {
    if (refuse("add keys")) {
        return false;
    }
    // Rounded before the search, so that the time compared is the same one a new key would store.
    time = KeySnap::unsnapped(std::max(time, 0.0));
    const CameraPathKeys before = keys;
    std::optional<KeyRef> first;
    for (int t = 0; t < CameraPathKeys::kTracks; ++t) {
        if (!keyTracks[static_cast<size_t>(t)]) {
            continue;
        }
        const PathTrack track = static_cast<PathTrack>(t);
        const glm::vec3 value = track == PathTrack::Position   ? pose.position
                                : track == PathTrack::Rotation ? pose.rotation
                                                               : glm::vec3(pose.fieldOfView, 0.0f, 0.0f);
        std::vector<PathKey>& list = keys.of(track);
        // Of keys at this very time (a cut made of one time) the last is the one in force.
        auto at = std::find_if(list.rbegin(), list.rend(),
                               [time](const PathKey& k) { return std::abs(k.time - time) < 1e-6; });
        size_t index = 0;
        if (at != list.rend()) {
            // A reverse iterator at index i is i + 1 steps from rend: a match at index 3 gives 4 -
            // 1 = 3.
            index = static_cast<size_t>(list.rend() - at) - 1;
            list[index].value = value;
        } else {
            PathKey key;
            key.time = time;
            key.value = value;
            key.easing = getDefaultEasing();
            index = insert(track, std::move(key));
        }
        log::info("Key set: ", describe(track, list[index]));
        // Keys may be set on several tracks, but the selection holds one, so the first track in
        // order gets it.
        if (!first) {
            first = KeyRef{track, index};
        }
    }
    if (!first) {
        log::warn("Camera path: no track is chosen for new keys");
        return false;
    }
    selected = first;
    edited(before);
    return true;
}

bool PathEditor::removeSelected() {
    if (refuse("remove a key") || !selectedKey()) {
        return false;
    }
    const CameraPathKeys before = keys;
    std::vector<PathKey>& list = keys.of(selected->track);
    const auto gone = list.begin() + static_cast<long>(selected->index);
    // Comments above the key stay for the key that follows it.
    if (gone + 1 != list.end()) {
        // The removed key's comments go in front of those the next key already has, which keeps
        // the order they have in the file.
        std::vector<std::string>& next = (gone + 1)->written.before;
        next.insert(next.begin(), gone->written.before.begin(), gone->written.before.end());
    }
    log::info("Key removed: ", describe(selected->track, *gone));
    list.erase(gone);
    selected.reset();
    edited(before);
    return true;
}

// A second call while a change is open does nothing, so the first snapshot stands. The key and its
// cut partner are remembered as indices into that snapshot, not into the keys as they change.
void PathEditor::beginChange() {
    if (!source || !selectedKey() || changeStart) {
        return;
    }
    changeStart = keys;
    startKey = *selected;
    startPartner = cutPartner(*selected);
}

void PathEditor::moveSelected(double time) {
    if (refuse("move a key") || !selectedKey()) {
        return;
    }
    // With no change open, as for a single call, the move opens and closes its own and so becomes
    // one undo step.
    const bool ownChange = !changeStart;
    beginChange();
    // From the keys as they were when the change began: a drag never accumulates, and a key
    // dragged past another never takes it along.
    keys = *changeStart;
    std::vector<PathKey>& list = keys.of(startKey.track);
    // The shift is measured from the key's time in the snapshot: a key at 4.0 dragged to 5.0 and
    // then 6.0 gets shifts of 1.0 and 2.0, both from 4.0.
    const double delta = KeySnap::unsnapped(std::max(time, 0.0)) - list[startKey.index].time;
    const size_t earlier = std::min(startKey.index, startPartner.value_or(startKey.index));
    const size_t later = std::max(startKey.index, startPartner.value_or(startKey.index));
    PathKey first = list[earlier];
    PathKey second = list[later];
    // The later one is erased first, so that the earlier index still points at its key.
    list.erase(list.begin() + static_cast<long>(later));
    if (startPartner) {
        list.erase(list.begin() + static_cast<long>(earlier));
    }
    first.time = KeySnap::unsnapped(std::max(first.time + delta, 0.0));
    second.time = KeySnap::unsnapped(std::max(second.time + delta, 0.0));
    // The earlier goes in first, and the later after it even at the same time: the pair keeps its order.
    const size_t firstAt = insert(startKey.track, std::move(first));
    const size_t secondAt = startPartner ? insert(startKey.track, std::move(second)) : firstAt;
    // Inserting may have changed the indices, so the selection follows whichever of the pair was
    // picked up. For a cut with both keys at 4.0 moved to 6.5, the shift of 2.5 puts both at 6.5
    // and the second stays second.
    selected = KeyRef{startKey.track, startKey.index == earlier ? firstAt : secondAt};
    if (ownChange) {
        endChange();
    } else {
        apply();
    }
}

void PathEditor::setSelectedValue(const glm::vec3& value) {
    // A NaN or infinite component is turned away before it can reach the camera or the history.
    if (refuse("change a key") || !selectedKey() || !std::isfinite(value.x) || !std::isfinite(value.y) ||
        !std::isfinite(value.z)) {
        return;
    }
    const bool ownChange = !changeStart;
    beginChange();
    keys.of(selected->track)[selected->index].value = value;
    ownChange ? endChange() : apply();
}

void PathEditor::setSelectedEasing(std::int32_t easing) {
    // An easing without a name is refused, so an unknown id never enters the keys.
    if (refuse("change a key") || !selectedKey() || EasingNames::nameOf(easing).empty()) {
        return;
    }
    const bool ownChange = !changeStart;
    beginChange();
    keys.of(selected->track)[selected->index].easing = easing;
    ownChange ? endChange() : apply();
}

void PathEditor::endChange() {
    if (!changeStart) {
        return;
    }
    // The snapshot is taken out and cleared first, which closes the change even when nothing
    // differs and nothing is recorded.
    const CameraPathKeys before = std::move(*changeStart);
    changeStart.reset();
    if (!keys.samePath(before)) {
        if (const PathKey* key = selectedKey()) {
            log::info("Key changed: ", describe(selected->track, *key));
        }
        edited(before);
    }
}

// Puts `key` where its time puts it among the others (after keys of the same time, as the
// demo adds a key); returns its index.
size_t PathEditor::insert(PathTrack track, PathKey key) {
    std::vector<PathKey>& list = keys.of(track);
    // upper_bound finds the first key that is strictly later: a key at 4 put into 2, 4, 4, 7 gets
    // index 3. It relies on the list being sorted by time.
    const auto at = std::upper_bound(list.begin(), list.end(), key.time,
                                     [](double time, const PathKey& other) { return time < other.time; });
    const size_t placed = static_cast<size_t>(at - list.begin());
    list.insert(at, std::move(key));
    return placed;
}

// The history is given the state before the edit, while `keys` already holds the new one.
void PathEditor::edited(const CameraPathKeys& before) {
    history.record(before);
    apply();
}

bool PathEditor::undo() {
    if (refuse("undo") || !history.undo(keys)) {
        log::info("Nothing to undo");
        return false;
    }
    // The restored track may be shorter than the one the selection was made in; selecting again
    // clears an index that no longer fits.
    select(selected);
    apply();
    log::info("Undone");
    return true;
}

bool PathEditor::redo() {
    if (refuse("redo") || !history.redo(keys)) {
        log::info("Nothing to redo");
        return false;
    }
    select(selected);
    apply();
    log::info("Redone");
    return true;
}

bool PathEditor::save() {
    if (refuse("save")) {
        return false;
    }
    std::string error;
    if (!source->save(keys, error)) {
        log::error("Camera path not saved: ", error);
        return false;
    }
    // Read back, so that further saves start from the file as it now is.
    std::optional<CameraPathSource> saved = CameraPathSource::load(source->getPath(), error);
    // The new file must load and give the same path before it replaces the source; otherwise the
    // editor keeps its present source and keys.
    if (!saved || !saved->getKeys().samePath(keys)) {
        log::error("Camera path saved to ", source->getPath(),
                   " but it does not read back as saved: ", error);
        return false;
    }
    source = std::move(saved);
    // The keys are taken from the reloaded source too, so that what they carry about their written
    // form matches the file just saved.
    keys = source->getKeys();
    log::info("Camera path saved to ", source->getPath());
    return true;
}

// All three tracks are refilled before the callback runs, so it sees the camera complete. The
// constructor may also come here, so the callback can run before the editor is fully built.
void PathEditor::apply() {
    refill(*camera.getPositionAnimation(), keys.of(PathTrack::Position), vectorOf);
    refill(*camera.getRotationAnimation(), keys.of(PathTrack::Rotation), vectorOf);
    refill(*camera.getFovAnimation(), keys.of(PathTrack::FieldOfView), floatOf);
    if (changed) {
        changed();
    }
}

} // namespace ev::studio
