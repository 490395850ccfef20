// A keyframe track: maps a time on the scene clock to a value. Between two keys the
// value follows the easing curve of the starting key, cross-fading in the second
// half of the segment to the curve of the next key. Tracks hold no clock of their own.
#pragma once

#include "animation/Easing.h"
#include "animation/Keyframe.h"
#include "app/Log.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace ev::animation {

template <typename T> class Animation {
public:
    virtual ~Animation() = default;

    // Keeps the list sorted by time; a key whose time equals existing ones goes after them,
    // which is how a track expresses a cut. Keys with an unknown easing id or a NaN time
    // have no defined shape or place and are refused.
    void addKeyframe(const Keyframe<T>& keyframe) {
        if (!easingById(keyframe.easing)) {
            log::error("Keyframe at ", keyframe.time, " s has no easing curve with id ", keyframe.easing,
                       "; the keyframe is ignored");
            return;
        }
        if (std::isnan(keyframe.time)) {
            log::error("Keyframe time is not a number; the keyframe is ignored");
            return;
        }
        const auto after =
            std::upper_bound(keyframes.begin(), keyframes.end(), keyframe.time,
                             [](double time, const Keyframe<T>& existing) { return time < existing.time; });
        keyframes.insert(after, keyframe);
    }

    virtual T evaluate(double time) const = 0;

    const std::vector<Keyframe<T>>& getKeyframes() const { return keyframes; }

protected:
    // Where a time falls: `from` is null before the first key (or with none), `to` is null
    // from the last key on; otherwise `weight` is the eased progress from `from` to `to`.
    struct Segment {
        const Keyframe<T>* from = nullptr;
        const Keyframe<T>* to = nullptr;
        float weight = 0.0f;
    };

    Segment locate(double time) const {
        Segment segment;
        std::size_t i = 0;
        // The last key at or before the time; among equal times the one added last.
        for (; i < keyframes.size() && keyframes[i].time <= time; ++i) {
            segment.from = &keyframes[i];
        }
        if (segment.from && i < keyframes.size()) {
            segment.to = &keyframes[i];
            segment.weight = easedWeight(*segment.from, *segment.to, time);
        }
        return segment;
    }

    // One component of from + (to - from) * weight, in double from the float operands.
    static float blend(float from, float to, float weight) {
        return static_cast<float>(static_cast<double>(from) +
                                  (static_cast<double>(to) - static_cast<double>(from)) * weight);
    }

    std::vector<Keyframe<T>> keyframes;

public:
    // Returned while the track is empty or before its first key; owners change it directly.
    T defaultValue{};

private:
    // Progress is taken in single precision from float-rounded times, and each curve's
    // result is rounded to float before the two are cross-faded in double.
    static float easedWeight(const Keyframe<T>& from, const Keyframe<T>& to, double time) {
        const float start = static_cast<float>(from.time);
        const float span = static_cast<float>(to.time) - start;
        // Keys closer than float resolution: the time cannot be told from the start key's.
        const float u = span > 0.0f ? (static_cast<float>(time) - start) / span : 0.0f;
        const float a = static_cast<float>(easingById(from.easing)(u));
        if (u < 0.5f) {
            return a;
        }
        const float b = static_cast<float>(easingById(to.easing)(u));
        return static_cast<float>(static_cast<double>(a) +
                                  (static_cast<double>(b) - static_cast<double>(a)) * u);
    }
};

} // namespace ev::animation
