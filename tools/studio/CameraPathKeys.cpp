// The camera path's keys as the studio edits them.
#include "CameraPathKeys.h"

namespace ev::studio {

// Compares exactly, without a tolerance, so the smallest change of a time or value counts. Keys
// are matched by position, and the size test keeps the index valid in both tracks.
bool CameraPathKeys::samePath(const CameraPathKeys& other) const {
    for (size_t t = 0; t < tracks.size(); ++t) {
        if (tracks[t].size() != other.tracks[t].size()) {
            return false;
        }
        for (size_t i = 0; i < tracks[t].size(); ++i) {
            const PathKey& a = tracks[t][i];
            const PathKey& b = other.tracks[t][i];
            if (a.time != b.time || a.value != b.value || a.easing != b.easing) {
                return false;
            }
        }
    }
    return true;
}

const char* CameraPathKeys::nameOf(PathTrack track) {
    switch (track) {
    case PathTrack::Position:
        return "position";
    case PathTrack::Rotation:
        return "rotation";
    case PathTrack::FieldOfView:
        return "field of view";
    }
    // Reached only by a value outside the enum.
    return "";
}

} // namespace ev::studio
