// The fuzz targets: each takes one input of arbitrary bytes and drives a reader of
// untrusted files with it, aborting when a result breaks what the reader promises.
// libFuzzer programs call them (fuzz/FuzzerMain.cpp), and the unit tests replay the
// seed corpus of each (fuzz/corpus/<name>/) through them in every build, comparing
// each seed's verdict (what the reader made of it) with the one the test expects.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace ev::fuzz {

using TargetFunction = int (*)(const std::uint8_t* data, std::size_t size);
// The same run, returning what the reader made of the input: "WxH" for an image, "N frames"
// for a sound, the values taken for settings, or "refused: <the reader's reason>".
using VerdictFunction = std::string (*)(const std::uint8_t* data, std::size_t size);

struct Target {
    const char* name; // also the name of its corpus folder and of its fuzzer, fuzz_<name>
    TargetFunction run;
    VerdictFunction verdict;
};

// assets/settings.ini through SceneSettings (the reader, the conversions, the ranges).
int settingsTarget(const std::uint8_t* data, std::size_t size);
std::string settingsVerdict(const std::uint8_t* data, std::size_t size);
// An image file through the texture loader's decoding: header check, size bound, decode.
int imageTarget(const std::uint8_t* data, std::size_t size);
std::string imageVerdict(const std::uint8_t* data, std::size_t size);
// A WAV file through the sound engine's decoder and conversion to the mixer's format.
int wavTarget(const std::uint8_t* data, std::size_t size);
std::string wavVerdict(const std::uint8_t* data, std::size_t size);

const std::vector<Target>& targets();
const Target* findTarget(const char* name);

} // namespace ev::fuzz
