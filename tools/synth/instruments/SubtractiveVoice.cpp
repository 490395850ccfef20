// Subtractive synthesiser voice.
#include "instruments/SubtractiveVoice.h"

#include "dsp/Noise.h"
#include "dsp/SvFilter.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace ev::synth {

namespace {
// Builds a note from detuned oscillator pairs panned across the stereo field, adds a sine an
// octave below, then filters, saturates and fades each side. Oscillators, filters and envelopes
// advance every sample, while pitch and cut-off are refreshed at a slower control rate. All state
// is local to the call, and the seed sets the oscillators' random values, so equal requests give
// equal buffers.
constexpr double kTwoPi = 6.283185307179586;
constexpr size_t kControlInterval = 8; // samples between updates of pitch and cut-off

struct UnisonVoice {
    Oscillator first, second;
    double ratio; // detune as a frequency ratio
    double gainLeft, gainRight;
};
} // namespace

StereoBuffer SubtractiveVoice::render(const NoteRequest& note) const {
    Noise random(note.seed);
    const int count = std::max(patch.unison, 1);
    std::vector<UnisonVoice> voices;
    for (int u = 0; u < count; ++u) {
        // Spreads voices evenly from -1 to 1: three get -1, 0 and 1. A single voice sits at 0,
        // which also avoids dividing by zero.
        const double spread = count > 1 ? 2.0 * u / (count - 1) - 1.0 : 0.0;
        const double angle = (patch.width * spread + 1.0) * 0.25 * 3.141592653589793;
        // Braces evaluate left to right, so the random draws reach the same oscillators each time.
        // The outermost voices end up detuneCents apart.
        UnisonVoice v{Oscillator(rate, patch.wave1, random.unit()),
                      Oscillator(rate, patch.wave2, random.unit()),
                      std::pow(2.0, spread * patch.detuneCents / 2400.0), std::cos(angle), std::sin(angle)};
        v.first.setPulseWidth(patch.pulseWidth);
        v.second.setPulseWidth(patch.pulseWidth);
        voices.push_back(v);
    }
    Oscillator sub(rate, Waveform::Sine);
    SvFilter filters[2] = {{rate, FilterMode::LowPass}, {rate, FilterMode::LowPass}};
    for (SvFilter& f : filters) {
        f.setQ(patch.q);
    }
    Adsr amp(rate, patch.amp), filterEnv(rate, patch.filter);
    amp.gateOn();
    filterEnv.gateOn();

    const size_t gate = static_cast<size_t>(note.gate * rate);
    // The release reaches zero within its time from any level, so this always holds the whole note.
    const size_t limit = gate + static_cast<size_t>(patch.amp.release * rate) + 2;
    const double osc2Ratio = std::pow(2.0, patch.osc2Semitones / 12.0);
    // With tracking at 1, a 440 Hz note doubles the cut-off; at 0 pitch has no effect.
    const double keyFactor = std::pow(note.frequency / 220.0, patch.keyTrack);
    // Detuned voices add roughly in power, so four are scaled by 0.5 to hold the loudness.
    const double normal = 1.0 / std::sqrt(static_cast<double>(count));
    const double shaperNorm = patch.drive > 0.0 ? 1.0 / std::tanh(patch.drive) : 1.0;
    StereoBuffer out(limit);
    size_t i = 0;
    for (; i < limit; ++i) {
        if (i == gate) {
            amp.gateOff();
            filterEnv.gateOff();
        }
        const double envelope = amp.next();
        const double sweep = filterEnv.next();
        // Sample 0 qualifies, so pitch and cut-off are set before the first oscillator or filter
        // output.
        if (i % kControlInterval == 0) {
            const double t = static_cast<double>(i) / rate;
            // Vibrato waits out its delay, then deepens over half a second.
            const double fadeIn = std::clamp((t - patch.vibratoDelay) / 0.5, 0.0, 1.0);
            const double bend =
                std::pow(2.0, patch.vibratoCents * fadeIn * std::sin(kTwoPi * patch.vibratoHz * t) / 1200.0);
            for (UnisonVoice& v : voices) {
                v.first.setFrequency(note.frequency * bend * v.ratio);
                v.second.setFrequency(note.frequency * bend * v.ratio * osc2Ratio);
            }
            sub.setFrequency(note.frequency * bend * 0.5);
            // Summing in octaves makes envelope and velocity multiply the cut-off: 2 octaves in
            // total quadruple it.
            const double octaves = patch.envOctaves * sweep + patch.velocityOctaves * note.velocity;
            for (SvFilter& f : filters) {
                f.setCutoff(patch.cutoff * note.brightness * keyFactor * std::pow(2.0, octaves));
            }
        }
        double left = 0.0, right = 0.0;
        for (UnisonVoice& v : voices) {
            const double s = v.first.next() + patch.osc2Level * v.second.next();
            left += v.gainLeft * s;
            right += v.gainRight * s;
        }
        const double low = patch.subLevel * sub.next();
        double outs[2] = {filters[0].process(left * normal + low), filters[1].process(right * normal + low)};
        for (double& o : outs) {
            if (patch.drive > 0.0) {
                o = std::tanh(patch.drive * o) * shaperNorm;
            }
            // Level comes after the shaper, so the drive's colour does not thin out as the note
            // fades.
            o *= envelope * note.velocity;
        }
        out.left[i] = static_cast<float>(outs[0]);
        out.right[i] = static_cast<float>(outs[1]);
        if (i > gate && amp.finished()) {
            break;
        }
    }
    // After an early break, i is the last frame written, hence the extra one; after a full run i
    // equals limit, and the minimum stops the buffer growing.
    out.resize(std::min(i + 1, limit));
    return out;
}

} // namespace ev::synth
