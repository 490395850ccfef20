// A small process-wide sound engine on SDL2's audio subsystem: plays WAV files
// in 2D, mixed in SDL's audio thread, reference counted like the engine it stands in for.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace ev::audio {

enum StreamMode { ESM_AUTO_DETECT = 0, ESM_STREAMING = 1, ESM_NO_STREAMING = 2 };

using SoundId = std::uint32_t;

class SoundEngine {
public:
    // Opens the default output device. Returns null (after one warning line) when
    // SDL's audio subsystem or the device cannot be opened: callers then run silently.
    static SoundEngine* create();

    // Decodes the whole file and starts it from its beginning. Streaming and sound
    // effects are not offered: the file is small enough to mix from memory. Returns
    // false, with one warning line, when the file cannot be read.
    bool play2D(const char* path, bool playLooped = false, bool startPaused = false, bool track = false,
                StreamMode mode = ESM_AUTO_DETECT, bool enableSoundEffects = false);

    // A sound its caller keeps control of: started like play2D, but it stays with the
    // engine when it reaches its end, so that it can be moved back and played again.
    // Returns its id, or 0 (after one warning line) when the file cannot be read.
    SoundId playTracked(const char* path, bool startPaused);
    // Pause and resume one tracked sound; unknown ids are ignored (and read as paused).
    void setPaused(SoundId sound, bool paused);
    bool isPaused(SoundId sound) const;
    // Where a tracked sound stands, in seconds from its start; seeking clamps to its length.
    double getPlayPosition(SoundId sound) const;
    void setPlayPosition(SoundId sound, double seconds);
    double getPlayLength(SoundId sound) const;

    // Everything the engine mixes stands still (silence) while set; each sound's own pause stays.
    void setAllSoundsPaused(bool paused);
    // Ends every sound, tracked or not.
    void stopAllSounds();

    // Reference counting: the creator holds one reference; the engine closes the
    // device and stops every sound when the last one is dropped.
    void grab() { ++references; }
    // True when this call destroyed the engine.
    bool drop() {
        if (--references > 0) {
            return false;
        }
        delete this;
        return true;
    }

    // Sounds that have not yet reached their end (paused ones included).
    int playingCount() const;
    int sampleRate() const { return rate; }

    SoundEngine(const SoundEngine&) = delete;
    SoundEngine& operator=(const SoundEngine&) = delete;

private:
    struct Voice {
        std::vector<int16_t> samples; // interleaved stereo at the device rate
        size_t cursor = 0;
        bool looped = false;
        bool paused = false;
        SoundId id = 0; // 0: not tracked, dropped at its end
    };

    SoundEngine() = default;
    ~SoundEngine();

    // Decodes a file into a voice at the device's format; false (warning logged) when it cannot.
    bool decode(const char* path, Voice& voice) const;
    void addVoice(Voice voice);
    // The tracked voice with this id; call with the device locked. Null when there is none.
    Voice* findTracked(SoundId sound);
    const Voice* findTracked(SoundId sound) const;

    static void mixCallback(void* userdata, uint8_t* stream, int length);
    void mix(int16_t* out, size_t sampleCount);

    uint32_t device = 0;
    int rate = 0;
    int references = 1;
    SoundId lastId = 0;
    bool allPaused = false; // read by the mixer under the device lock
    // Shared with SDL's audio thread; touched only under SDL_LockAudioDevice.
    std::vector<Voice> voices;
    std::vector<int32_t> accumulator;
};

} // namespace ev::audio
