// 16-bit PCM RIFF/WAVE writer and reader; bytes are assembled explicitly in
// little-endian order so the files are the same on every host.
#include "dsp/WavFile.h"

#include <fstream>
#include <iterator>

namespace ev::synth {

namespace {
void put16(std::string& out, uint32_t value) {
    out.push_back(static_cast<char>(value & 0xFF));
    out.push_back(static_cast<char>((value >> 8) & 0xFF));
}

void put32(std::string& out, uint32_t value) {
    put16(out, value & 0xFFFF);
    put16(out, value >> 16);
}

uint32_t get16(const std::string& in, size_t at) {
    return static_cast<uint8_t>(in[at]) | (static_cast<uint32_t>(static_cast<uint8_t>(in[at + 1])) << 8);
}

uint32_t get32(const std::string& in, size_t at) {
    return get16(in, at) | (get16(in, at + 2) << 16);
}
} // namespace

bool WavFile::write(const std::string& path, const PcmAudio& audio, std::string& error) {
    const uint32_t dataBytes = static_cast<uint32_t>(audio.samples.size() * 2);
    std::string bytes = "RIFF";
    put32(bytes, 36 + dataBytes);
    bytes += "WAVEfmt ";
    put32(bytes, 16);
    put16(bytes, 1); // PCM
    put16(bytes, audio.channels);
    put32(bytes, audio.sampleRate);
    put32(bytes, audio.sampleRate * audio.channels * 2);
    put16(bytes, audio.channels * 2u);
    put16(bytes, 16);
    bytes += "data";
    put32(bytes, dataBytes);
    bytes.reserve(bytes.size() + dataBytes);
    for (int16_t sample : audio.samples) {
        put16(bytes, static_cast<uint16_t>(sample));
    }
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!file) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

std::optional<PcmAudio> WavFile::read(const std::string& path, std::string& error) {
    std::ifstream file(path, std::ios::binary);
    const std::string in((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (in.size() < 12 || in.compare(0, 4, "RIFF") != 0 || in.compare(8, 4, "WAVE") != 0) {
        error = path + " is not a RIFF/WAVE file";
        return std::nullopt;
    }
    PcmAudio audio;
    bool haveFormat = false;
    for (size_t at = 12; at + 8 <= in.size();) {
        const std::string id = in.substr(at, 4);
        const size_t size = get32(in, at + 4);
        const size_t body = at + 8;
        if (body + size > in.size()) {
            break;
        }
        if (id == "fmt " && size >= 16) {
            if (get16(in, body) != 1 || get16(in, body + 14) != 16) {
                error = path + " is not 16-bit PCM";
                return std::nullopt;
            }
            audio.channels = static_cast<uint16_t>(get16(in, body + 2));
            audio.sampleRate = get32(in, body + 4);
            haveFormat = true;
        } else if (id == "data" && haveFormat) {
            audio.samples.resize(size / 2);
            for (size_t i = 0; i < audio.samples.size(); ++i) {
                audio.samples[i] = static_cast<int16_t>(get16(in, body + 2 * i));
            }
            return audio;
        }
        at = body + size + (size & 1); // chunks are padded to even sizes
    }
    error = path + " has no format or data chunk";
    return std::nullopt;
}

} // namespace ev::synth
