// Score, orchestra and mix settings to the finished 16-bit stereo file.
#include "score/Soundtrack.h"

#include "dsp/Biquad.h"
#include "dsp/LoudnessMeter.h"
#include "dsp/PingPongDelay.h"
#include "dsp/Reverb.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace ev::synth {

namespace {
// Runs the chain from score to samples, with render calling the steps in order. The arranged
// events are used twice, once to fill the buses and once to build the ducking curve, and all of
// these share one frame count so that a single index fits them. The fade comes before loudness is
// measured, so the measurement includes it. Problems are collected in the result's errors while
// rendering carries on, so audio is returned even then.
constexpr double kPi = 3.141592653589793;

// Decibels to an amplitude factor: 20 dB gives 10, -6 dB about 0.5.
double fromDb(double db) {
    return std::pow(10.0, db / 20.0);
}

size_t frameAt(double seconds, double sampleRate) {
    // Negative times are clamped to frame 0 before the cast, which would otherwise wrap them to a
    // huge index.
    return static_cast<size_t>(std::max<long>(0, std::lround(seconds * sampleRate)));
}
} // namespace

Soundtrack::Buses Soundtrack::renderNotes(const std::vector<NoteEvent>& events, const Orchestra& orchestra,
                                          size_t frames) {
    Buses buses{StereoBuffer(frames), StereoBuffer(frames), StereoBuffer(frames), StereoBuffer(frames)};
    for (const NoteEvent& event : events) {
        const Instrument* instrument = orchestra.find(event.instrument);
        if (!instrument) {
            continue;
        }
        const StereoBuffer note = orchestra.render(event);
        const size_t offset = frameAt(event.start, orchestra.sampleRate());
        // Adding decibels multiplies the factors: -6 and -6 give about 0.25. Velocity is not
        // included here because it was already passed to the voice.
        const double gain = fromDb(instrument->gainDb + event.gainDb);
        (instrument->ducked ? buses.ducked : buses.dry).mixIn(note, offset, gain, instrument->pan);
        // Sends are scaled by the instrument's gain but bypass the ducking curve, so the effects
        // of a ducked instrument are not pulled down with it.
        if (instrument->reverbSend > 0.0) {
            buses.reverb.mixIn(note, offset, gain * instrument->reverbSend, instrument->pan);
        }
        if (instrument->delaySend > 0.0) {
            buses.delay.mixIn(note, offset, gain * instrument->delaySend, instrument->pan);
        }
    }
    return buses;
}

// Gain curve of the side-chained bus: every driving hit pulls it down within a
// few milliseconds and lets it recover exponentially; overlapping hits take the deeper dip.
std::vector<float> Soundtrack::sideChain(const std::vector<NoteEvent>& events, const Orchestra& orchestra,
                                         const MixSettings& mix, size_t frames) {
    const double rate = orchestra.sampleRate();
    const size_t attack = static_cast<size_t>(0.004 * rate);
    // After six time constants the dip has decayed to about 0.25% of its depth, so the curve can
    // stop there. With a release of 0.16 s that is 0.96 s.
    const size_t span = static_cast<size_t>(6.0 * mix.duckRelease * rate);
    std::vector<float> duck(frames, 1.0f);
    for (const NoteEvent& event : events) {
        const Instrument* instrument = orchestra.find(event.instrument);
        if (!instrument || !instrument->ducks) {
            continue;
        }
        const size_t offset = frameAt(event.start, rate);
        // A loud hit cannot exceed the configured depth. Velocity 0.8 at 0 dB with depth 0.5 gives
        // 0.4, so the gain falls to 0.6.
        const double depth = mix.duckDepth * std::min(event.velocity * fromDb(event.gainDb), 1.0);
        for (size_t k = 0; k < attack + span && offset + k < frames; ++k) {
            // The linear attack climbs towards 1 and the exponential starts at exactly 1, so the
            // two join without a step. If attack is 0 frames, the division is never reached.
            const double shape = k < attack
                                     ? static_cast<double>(k) / static_cast<double>(attack)
                                     : std::exp(-static_cast<double>(k - attack) / (mix.duckRelease * rate));
            duck[offset + k] = std::min(duck[offset + k], static_cast<float>(1.0 - depth * shape));
        }
    }
    return duck;
}

StereoBuffer Soundtrack::mixDown(Buses& buses, const std::vector<float>& duck, const Score& score,
                                 const MixSettings& mix, double rate) {
    // The dry bus is moved out and becomes the output, so it must not be read from buses
    // afterwards.
    StereoBuffer master = std::move(buses.dry);
    // The delay time follows the tempo: 0.75 beats at 0.5 s per beat is 0.375 s.
    PingPongDelay delay(rate, mix.delayBeats * score.secondsPerBeat, mix.delayFeedback, mix.delayDampingHz);
    Reverb reverb(rate, mix.reverbSeconds, mix.reverbDampingHz, mix.reverbPreDelay);
    // One filter per channel, since each carries its own state from sample to sample.
    Biquad highPass[2] = {Biquad(Biquad::highPass(rate, mix.highPassHz, 0.7071)),
                          Biquad(Biquad::highPass(rate, mix.highPassHz, 0.7071))};
    for (size_t i = 0; i < master.frames(); ++i) {
        float echoLeft = 0.0f, echoRight = 0.0f, wetLeft = 0.0f, wetRight = 0.0f;
        // The delay runs before the reverb because this frame's echoes are part of the reverb
        // input.
        delay.process(buses.delay.left[i], buses.delay.right[i], echoLeft, echoRight);
        const float toReverb = static_cast<float>(mix.delayToReverb);
        reverb.process(buses.reverb.left[i] + toReverb * echoLeft,
                       buses.reverb.right[i] + toReverb * echoRight, wetLeft, wetRight);
        const double left = master.left[i] + duck[i] * buses.ducked.left[i] + echoLeft + wetLeft;
        const double right = master.right[i] + duck[i] * buses.ducked.right[i] + echoRight + wetRight;
        master.left[i] = static_cast<float>(highPass[0].process(left));
        master.right[i] = static_cast<float>(highPass[1].process(right));
    }
    return master;
}

// Raised-cosine fade to silence between the score's fade beats; silence after it.
void Soundtrack::applyFade(StereoBuffer& master, const Score& score, double rate) {
    const size_t start = frameAt(score.beatTime(score.fadeStartBeat), rate);
    // Keeping the end at least one frame past the start avoids dividing by zero. With equal fade
    // beats the gain is 1 at the start frame and 0 from the next.
    const size_t end = std::max(frameAt(score.beatTime(score.fadeEndBeat), rate), start + 1);
    // A fade starting beyond the buffer leaves the loop empty, so i - start never goes below zero.
    for (size_t i = std::min(start, master.frames()); i < master.frames(); ++i) {
        const double x = std::min(static_cast<double>(i - start) / static_cast<double>(end - start), 1.0);
        const float gain = static_cast<float>(0.5 + 0.5 * std::cos(kPi * x));
        master.left[i] *= gain;
        master.right[i] *= gain;
    }
}

// The limiter takes a little loudness off, so gain and limiting are repeated
// until the limited signal measures at the target.
void Soundtrack::normaliseAndLimit(StereoBuffer& master, const MixSettings& mix, double rate,
                                   RenderResult& result) {
    const LoudnessMeter meter(rate);
    const Limiter limiter(rate, fromDb(mix.ceilingDb), mix.lookahead, mix.limiterRelease);
    const double raw = meter.integrated(master.left.data(), master.right.data(), master.frames());
    // NaN is tested first because the finiteness check below would also catch it and report
    // silence. Both early returns leave the master without gain or limiting.
    if (std::isnan(raw)) {
        result.errors.push_back("cannot measure loudness at " + std::to_string(std::lround(rate)) + " Hz");
        return;
    }
    if (!std::isfinite(raw)) {
        result.errors.push_back("the mix is silent");
        return;
    }
    // A mix measured at -20 with a target of -14 starts with +6 dB.
    double gainDb = mix.targetLufs - raw;
    StereoBuffer limited;
    for (int attempt = 0; attempt < 6; ++attempt) {
        // Each attempt starts again from the unlimited mix, so limiting does not pile up across
        // attempts.
        limited = master;
        const float gain = static_cast<float>(fromDb(gainDb));
        for (size_t i = 0; i < limited.frames(); ++i) {
            limited.left[i] *= gain;
            limited.right[i] *= gain;
        }
        result.limiter = limiter.process(limited.left, limited.right);
        result.loudness = meter.integrated(limited.left.data(), limited.right.data(), limited.frames());
        result.gainDb = gainDb;
        if (std::abs(result.loudness - mix.targetLufs) < 0.05) {
            break;
        }
        // The remaining error corrects the gain: at +6 dB, a reading of -14.4 against -14 makes
        // the next try +6.4 dB. After six attempts the last one is kept, even if it is still
        // outside the tolerance.
        gainDb += mix.targetLufs - result.loudness;
    }
    master = std::move(limited);
}

PcmAudio Soundtrack::quantise(const StereoBuffer& master, double rate) {
    PcmAudio audio;
    audio.sampleRate = static_cast<uint32_t>(rate);
    audio.channels = 2;
    audio.samples.resize(master.frames() * 2);
    for (size_t i = 0; i < master.frames(); ++i) {
        const float sides[2] = {master.left[i], master.right[i]};
        for (int c = 0; c < 2; ++c) {
            // Full scale maps to 32767 on both sides. Clamping happens before the narrowing cast,
            // so samples beyond full scale saturate instead of wrapping.
            const long value = std::lround(static_cast<double>(sides[c]) * 32767.0);
            // Samples are interleaved, left at even indices and right at odd ones.
            audio.samples[2 * i + static_cast<size_t>(c)] =
                static_cast<int16_t>(std::clamp(value, -32767L, 32767L));
        }
    }
    return audio;
}

RenderResult Soundtrack::render(const Score& score, const Orchestra& orchestra, const MixSettings& mix) {
    RenderResult result;
    const double rate = orchestra.sampleRate();
    const std::vector<NoteEvent> events = Arranger::arrange(score, orchestra.voicings(), result.errors);
    result.notes = events.size();
    const size_t frames = frameAt(score.lengthSeconds, rate);
    Buses buses = renderNotes(events, orchestra, frames);
    const std::vector<float> duck = sideChain(events, orchestra, mix, frames);
    StereoBuffer master = mixDown(buses, duck, score, mix, rate);
    applyFade(master, score, rate);
    normaliseAndLimit(master, mix, rate, result);
    result.audio = quantise(master, rate);
    int peak = 0;
    for (int16_t s : result.audio.samples) {
        peak = std::max(peak, std::abs(static_cast<int>(s)));
    }
    // Measured after rounding, so it describes the stored samples: a peak of 16384 gives about
    // -6.02 dB. An all-zero result gets -200 instead of the logarithm of zero.
    result.peakDb = peak > 0 ? 20.0 * std::log10(peak / 32768.0) : -200.0;
    return result;
}

} // namespace ev::synth
