// The sound engine on the web: Web Audio plays what the browser decodes (see web.js).
// Same interface and warning lines as the desktop's SDL engine; the mixing is the browser's.
#include "audio/SoundEngine.h"

#include "app/Log.h"

#include <emscripten/emscripten.h>

extern "C" {
// Passes playback requests to functions implemented on the browser side, which hold the sounds and
// do the mixing. The engine numbers each sound itself by counting up lastId, and every later query
// or change names the sound by that number. create() opens the audio and the destructor closes it,
// so the engine must outlive the use of its ids.
int ev_web_audio_open();
void ev_web_audio_close();
int ev_web_audio_play(unsigned id, const char* path, int looped, int paused);
void ev_web_audio_set_paused(unsigned id, int paused);
int ev_web_audio_is_paused(unsigned id);
double ev_web_audio_position(unsigned id);
void ev_web_audio_set_position(unsigned id, double seconds);
double ev_web_audio_length(unsigned id);
void ev_web_audio_set_all_paused(int paused);
void ev_web_audio_stop_all();
int ev_web_audio_playing_count();

// Decoding happens after play2D has returned: its failure comes back here.
EMSCRIPTEN_KEEPALIVE void ev_web_sound_failed(const char* path, const char* error) {
    // play2D may already have reported success for this path, so a decoding failure reaches the
    // log but cannot change that result.
    ev::log::warn("Could not play sound ", path, ": ", error);
}
}

namespace ev::audio {

namespace {
constexpr int kRate = 44100;
}

// Returns null when audio cannot be opened, so callers must be ready to run without an engine.
// Otherwise the caller owns the new object.
SoundEngine* SoundEngine::create() {
    if (!ev_web_audio_open()) {
        log::warn("No audio (this browser has no Web Audio): running without sound");
        return nullptr;
    }
    auto* engine = new SoundEngine();
    // The rate is only recorded here; it is not passed to the browser when audio is opened.
    engine->rate = kRate;
    return engine;
}

SoundEngine::~SoundEngine() {
    ev_web_audio_close();
}

bool SoundEngine::play2D(const char* path, bool playLooped, bool startPaused, bool track, StreamMode mode,
                         bool enableSoundEffects) {
    (void)track, (void)mode, (void)enableSoundEffects;
    if (!path) {
        log::warn("Could not play sound: no file given");
        return false;
    }
    // The id is taken before the attempt, so a failed start uses one up: if 5 fails, the next
    // sound gets 6.
    if (!ev_web_audio_play(++lastId, path, playLooped, startPaused)) {
        log::warn("Could not play sound ", path, ": Couldn't open ", path);
        return false;
    }
    return true;
}

// Relies on play2D leaving the new sound's id in lastId; 0 stands for failure.
SoundId SoundEngine::playTracked(const char* path, bool startPaused) {
    return play2D(path, false, startPaused) ? lastId : 0;
}

void SoundEngine::setPaused(SoundId sound, bool paused) {
    ev_web_audio_set_paused(sound, paused);
}

bool SoundEngine::isPaused(SoundId sound) const {
    return ev_web_audio_is_paused(sound) != 0;
}

double SoundEngine::getPlayPosition(SoundId sound) const {
    return ev_web_audio_position(sound);
}

void SoundEngine::setPlayPosition(SoundId sound, double seconds) {
    ev_web_audio_set_position(sound, seconds);
}

double SoundEngine::getPlayLength(SoundId sound) const {
    return ev_web_audio_length(sound);
}

void SoundEngine::setAllSoundsPaused(bool paused) {
    allPaused = paused;
    ev_web_audio_set_all_paused(paused);
}

void SoundEngine::stopAllSounds() {
    ev_web_audio_stop_all();
}

int SoundEngine::playingCount() const {
    return ev_web_audio_playing_count();
}

} // namespace ev::audio
