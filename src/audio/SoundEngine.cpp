// A small process-wide sound engine on SDL2's audio subsystem.
#include "audio/SoundEngine.h"

#include "app/Log.h"
#include "audio/WavDecoder.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace ev::audio {

namespace {
// Mixes decoded WAV sounds in software. create opens one output device, play2D and playTracked
// decode a file and append it to the shared voices, and SDL's audio thread pulls blocks through
// mixCallback into mix, which sums the voices and advances their cursors. The other methods touch
// voices and allPaused only while they hold the device lock, which keeps the callback out. Cursors
// count single int16 values, so times in seconds are converted through the channel count and the
// rate.
constexpr int kRate = 44100;
constexpr int kChannels = 2;
constexpr Uint16 kFormat = AUDIO_S16SYS;
} // namespace

SoundEngine* SoundEngine::create() {
    // SDL would otherwise turn Ctrl-C and SIGTERM into quit events that nothing here reads.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log::warn("No audio (", SDL_GetError(), "): running without sound");
        return nullptr;
    }
    auto* engine = new SoundEngine();
    engine->rate = kRate;

    SDL_AudioSpec want{};
    want.freq = kRate;
    want.format = kFormat;
    want.channels = kChannels;
    want.samples = 1024;
    want.callback = &SoundEngine::mixCallback;
    want.userdata = engine;
    // No allowed changes: SDL converts to the hardware itself, so the mixer always works in 44.1 kHz s16
    // stereo.
    engine->device = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
    if (engine->device == 0) {
        log::warn("No audio device (", SDL_GetError(), "): running without sound");
        // The destructor skips closing device 0 but still quits the audio subsystem, which
        // balances the successful SDL_InitSubSystem above.
        delete engine;
        return nullptr;
    }
    return engine;
}

SoundEngine::~SoundEngine() {
    // The device goes first: voices and accumulator are destroyed after this body, when no
    // callback can be using them any more.
    if (device != 0) {
        SDL_CloseAudioDevice(device); // waits for a running callback to return
    }
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SoundEngine::play2D(const char* path, bool playLooped, bool startPaused, bool track, StreamMode mode,
                         bool enableSoundEffects) {
    (void)track, (void)mode, (void)enableSoundEffects;
    Voice voice;
    // Decoding runs before the device is locked, so a long file does not hold up the sounds
    // already playing.
    if (!decode(path, voice)) {
        return false;
    }
    voice.looped = playLooped;
    voice.paused = startPaused;
    addVoice(std::move(voice));
    return true;
}

SoundId SoundEngine::playTracked(const char* path, bool startPaused) {
    Voice voice;
    if (!decode(path, voice)) {
        return 0;
    }
    voice.paused = startPaused;
    // Ids start at 1, which leaves 0 to mean failure or an untracked voice.
    voice.id = ++lastId;
    const SoundId id = voice.id;
    addVoice(std::move(voice));
    return id;
}

bool SoundEngine::decode(const char* path, Voice& voice) const {
    if (!path) {
        log::warn("Could not play sound: no file given");
        return false;
    }
    std::string error;
    std::optional<std::vector<int16_t>> samples = WavDecoder::decodeFile(path, rate, error);
    if (!samples) {
        log::warn("Could not play sound ", path, ": ", error);
        return false;
    }

    voice.samples = std::move(*samples);
    return true;
}

void SoundEngine::addVoice(Voice voice) {
    // push_back may move every voice to new storage, so the callback must not be walking them
    // meanwhile.
    SDL_LockAudioDevice(device);
    voices.push_back(std::move(voice));
    SDL_UnlockAudioDevice(device);
    // SDL opens a device paused, so the first sound sets the callback going; later calls change
    // nothing.
    SDL_PauseAudioDevice(device, 0);
}

SoundEngine::Voice* SoundEngine::findTracked(SoundId sound) {
    for (Voice& voice : voices) {
        // Untracked voices all carry id 0; without the zero test, the 0 of a failed playTracked
        // would match one of them.
        if (sound != 0 && voice.id == sound) {
            return &voice;
        }
    }
    return nullptr;
}

const SoundEngine::Voice* SoundEngine::findTracked(SoundId sound) const {
    return const_cast<SoundEngine*>(this)->findTracked(sound);
}

void SoundEngine::setPaused(SoundId sound, bool paused) {
    SDL_LockAudioDevice(device);
    if (Voice* voice = findTracked(sound)) {
        voice->paused = paused;
    }
    SDL_UnlockAudioDevice(device);
}

bool SoundEngine::isPaused(SoundId sound) const {
    SDL_LockAudioDevice(device);
    const Voice* voice = findTracked(sound);
    // Reports only the sound's own flag; a pause set by setAllSoundsPaused does not show here.
    const bool paused = voice == nullptr || voice->paused;
    SDL_UnlockAudioDevice(device);
    return paused;
}

double SoundEngine::getPlayPosition(SoundId sound) const {
    SDL_LockAudioDevice(device);
    const Voice* voice = findTracked(sound);
    const size_t cursor = voice ? voice->cursor : 0;
    SDL_UnlockAudioDevice(device);
    // Cursor 88200 is frame 44100, or 1.0 s; an unknown id gives 0.
    return static_cast<double>(cursor / kChannels) / rate;
}

void SoundEngine::setPlayPosition(SoundId sound, double seconds) {
    const double frame = std::max(0.0, std::round(seconds * rate));
    SDL_LockAudioDevice(device);
    if (Voice* voice = findTracked(sound)) {
        const size_t frames = voice->samples.size() / kChannels;
        // Whole frames times the channel count keep the cursor on the first channel: 1.5 s is
        // frame 66150, cursor 132300. A time past the end stops at the end, where mix finds
        // nothing left to play.
        voice->cursor = std::min(static_cast<size_t>(frame), frames) * kChannels;
    }
    SDL_UnlockAudioDevice(device);
}

double SoundEngine::getPlayLength(SoundId sound) const {
    SDL_LockAudioDevice(device);
    const Voice* voice = findTracked(sound);
    const size_t samples = voice ? voice->samples.size() : 0;
    SDL_UnlockAudioDevice(device);
    return static_cast<double>(samples / kChannels) / rate;
}

void SoundEngine::setAllSoundsPaused(bool paused) {
    SDL_LockAudioDevice(device);
    allPaused = paused;
    SDL_UnlockAudioDevice(device);
}

void SoundEngine::stopAllSounds() {
    SDL_LockAudioDevice(device);
    voices.clear();
    SDL_UnlockAudioDevice(device);
}

int SoundEngine::playingCount() const {
    SDL_LockAudioDevice(device);
    // Tracked sounds stay after their end; they count only while they have something left to play.
    const int count = static_cast<int>(std::count_if(voices.begin(), voices.end(), [](const Voice& v) {
        return v.looped || v.cursor < v.samples.size();
    }));
    SDL_UnlockAudioDevice(device);
    return count;
}

void SoundEngine::mixCallback(void* userdata, uint8_t* stream, int length) {
    // SDL counts bytes, mix counts int16 values of both channels: 4096 bytes are 2048 values, or
    // 1024 frames.
    static_cast<SoundEngine*>(userdata)->mix(reinterpret_cast<int16_t*>(stream),
                                             static_cast<size_t>(length) / sizeof(int16_t));
}

// Runs on SDL's audio thread with the device locked.
void SoundEngine::mix(int16_t* out, size_t sampleCount) {
    accumulator.assign(sampleCount, 0); // keeps its capacity: no allocation after the first callback
    for (Voice& voice : voices) {
        // A skipped voice keeps its cursor, so it resumes at the sample where it stopped.
        if (voice.paused || allPaused) {
            continue;
        }
        for (size_t i = 0; i < sampleCount && voice.cursor < voice.samples.size(); ++i) {
            accumulator[i] += voice.samples[voice.cursor];
            // A looped voice wraps within the block, so its start follows its end without a gap.
            if (++voice.cursor == voice.samples.size() && voice.looped) {
                voice.cursor = 0;
            }
        }
    }
    for (size_t i = 0; i < sampleCount; ++i) {
        // The sum is held in 32 bits and clamped once at the end: 30000 + 10000 comes out as 32767
        // instead of wrapping to a negative value.
        out[i] = static_cast<int16_t>(std::clamp<int32_t>(accumulator[i], std::numeric_limits<int16_t>::min(),
                                                          std::numeric_limits<int16_t>::max()));
    }
    voices.erase(
        std::remove_if(voices.begin(), voices.end(),
                       [](const Voice& v) { return v.id == 0 && !v.looped && v.cursor >= v.samples.size(); }),
        voices.end());
}

} // namespace ev::audio
