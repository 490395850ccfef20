// The camera path's keys as the studio edits them: the position, rotation and field-of-view
// tracks in the order the demo adds their keys, each key with how its source line reads, so
// that what was not edited is written back word for word.
#pragma once

#include <glm/vec3.hpp>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace ev::studio {

enum class PathTrack { Position = 0, Rotation = 1, FieldOfView = 2 };

struct PathKey {
    double time = 0.0;
    glm::vec3 value{0.0f}; // the field of view's degrees in x
    std::int32_t easing = 0;
    // The cue of Sync.h the source names for the time; written by name while the time is the cue's.
    std::string cue;

    // How the source wrote the key. `line` is written again as it was while the four fields
    // above still hold what it said; `before` are the comment and blank lines above it.
    struct Written {
        std::string line;
        std::string indent = "    ";
        std::string comment; // "// ..." at the end of the line, if any
        std::vector<std::string> before;
        double time = 0.0;
        glm::vec3 value{0.0f};
        std::int32_t easing = 0;
        std::string cue;
    } written;

    bool unchanged() const {
        return !written.line.empty() && time == written.time && value == written.value &&
               easing == written.easing && cue == written.cue;
    }
};

struct CameraPathKeys {
    static constexpr int kTracks = 3;
    std::array<std::vector<PathKey>, kTracks> tracks;

    std::vector<PathKey>& of(PathTrack track) { return tracks[static_cast<size_t>(track)]; }
    const std::vector<PathKey>& of(PathTrack track) const { return tracks[static_cast<size_t>(track)]; }
    // The values the scene plays (times, values, easings), regardless of how they are written.
    bool samePath(const CameraPathKeys& other) const;
    static const char* nameOf(PathTrack track);
};

} // namespace ev::studio
