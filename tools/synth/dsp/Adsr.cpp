// Exponential-segment ADSR after the classic analogue RC envelope: each stage is
// a one-pole approach y = base + y * coefficient towards an overshooting target.
#include "dsp/Adsr.h"

#include <algorithm>
#include <cmath>

namespace ev::synth {

namespace {
// How far past the end point each stage aims, relative to the full range: a
// large overshoot makes the attack nearly linear, a small one makes the decays
// exponential while still ending in finite time.
constexpr double kAttackOvershoot = 0.3;
constexpr double kDecayOvershoot = 0.001;
} // namespace

Adsr::Segment Adsr::segment(double seconds, double sampleRate, double from, double to, double overshoot) {
    const double samples = std::max(seconds * sampleRate, 1.0);
    const double span = std::abs(to - from);
    // Chosen so that a run over the full range from `from` lands on `to` after `samples` steps.
    const double coefficient = std::exp(-std::log((span + overshoot) / overshoot) / samples);
    const double target = to + (to > from ? overshoot : -overshoot);
    return {coefficient, target * (1.0 - coefficient)};
}

Adsr::Adsr(double sampleRate, const AdsrParams& p) : params(p) {
    params.sustain = std::clamp(params.sustain, 0.0, 1.0);
    attack = segment(params.attack, sampleRate, 0.0, 1.0, kAttackOvershoot);
    decay = segment(params.decay, sampleRate, 1.0, 0.0, kDecayOvershoot);
    release = segment(params.release, sampleRate, 1.0, 0.0, kDecayOvershoot);
    // The decay aims below the sustain level by the same overshoot.
    decay.base = (params.sustain - kDecayOvershoot) * (1.0 - decay.coefficient);
}

void Adsr::gateOn() {
    current = Stage::Attack;
}

void Adsr::gateOff() {
    if (current != Stage::Idle) {
        current = Stage::Release;
    }
}

double Adsr::next() {
    switch (current) {
    case Stage::Idle:
        level = 0.0;
        break;
    case Stage::Attack:
        level = attack.base + level * attack.coefficient;
        if (level >= 1.0) {
            level = 1.0;
            current = Stage::Decay;
        }
        break;
    case Stage::Decay:
        level = decay.base + level * decay.coefficient;
        if (level <= params.sustain) {
            level = params.sustain;
            current = Stage::Sustain;
        }
        break;
    case Stage::Sustain:
        level = params.sustain;
        break;
    case Stage::Release:
        level = release.base + level * release.coefficient;
        if (level <= 0.0) {
            level = 0.0;
            current = Stage::Idle;
        }
        break;
    }
    return level;
}

} // namespace ev::synth
