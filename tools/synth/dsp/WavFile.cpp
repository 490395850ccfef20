// WAVE reading and writing through libsndfile. Only 16-bit PCM is read: the
// samples then come back exactly as stored, where a conversion from another
// format would hide a change of the file behind a silent rescaling.
#include "dsp/WavFile.h"

#include <sndfile.h>

#include <memory>

namespace ev::synth {

namespace {
struct SndfileClose {
    void operator()(SNDFILE* file) const { sf_close(file); }
};
using Sndfile = std::unique_ptr<SNDFILE, SndfileClose>;
} // namespace

bool WavFile::write(const std::string& path, const PcmAudio& audio, std::string& error) {
    SF_INFO info{};
    info.samplerate = static_cast<int>(audio.sampleRate);
    info.channels = audio.channels;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    if (!sf_format_check(&info)) {
        error = "cannot write " + path + ": no 16-bit WAVE has " + std::to_string(audio.channels) +
                " channels at " + std::to_string(audio.sampleRate) + " Hz";
        return false;
    }
    SNDFILE* opened = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!opened) {
        error = "cannot write " + path + ": " + sf_strerror(nullptr);
        return false;
    }
    Sndfile file(opened);
    const sf_count_t frames = static_cast<sf_count_t>(audio.frames());
    if (sf_writef_short(file.get(), audio.samples.data(), frames) != frames) {
        error = "cannot write " + path + ": " + sf_strerror(file.get());
        return false;
    }
    // Closing writes the final chunk sizes into the header: its failure is a failed write.
    if (sf_close(file.release()) != 0) {
        error = "cannot write " + path + ": the header could not be completed";
        return false;
    }
    return true;
}

std::optional<PcmAudio> WavFile::read(const std::string& path, std::string& error) {
    SF_INFO info{};
    const Sndfile file(sf_open(path.c_str(), SFM_READ, &info));
    if (!file) {
        error = "cannot read " + path + ": " + sf_strerror(nullptr);
        return std::nullopt;
    }
    const int container = info.format & SF_FORMAT_TYPEMASK;
    if (container != SF_FORMAT_WAV && container != SF_FORMAT_WAVEX) {
        error = path + " is not a RIFF/WAVE file";
        return std::nullopt;
    }
    if ((info.format & SF_FORMAT_SUBMASK) != SF_FORMAT_PCM_16) {
        error = path + " is not 16-bit PCM";
        return std::nullopt;
    }
    PcmAudio audio;
    audio.sampleRate = static_cast<uint32_t>(info.samplerate);
    audio.channels = static_cast<uint16_t>(info.channels);
    audio.samples.resize(static_cast<size_t>(info.frames) * audio.channels);
    const sf_count_t read = sf_readf_short(file.get(), audio.samples.data(), info.frames);
    if (read != info.frames) {
        error =
            path + " ends early: " + std::to_string(read) + " of " + std::to_string(info.frames) + " frames";
        return std::nullopt;
    }
    return audio;
}

} // namespace ev::synth
