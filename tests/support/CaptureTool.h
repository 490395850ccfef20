// Runs build/ember_vale_capture out of process for tests, with its output captured.
#pragma once

#include <string>
#include <vector>

namespace ev::test {

struct ToolRun {
    int status = -1; // -1: did not end in time
    std::string out;
    std::string err;
};

inline const std::string kCaptureTool = EV_BINARY_DIR "/ember_vale_capture";

// `environment` as for ChildProcess ("NAME=value" sets, "NAME" removes).
ToolRun runCaptureTool(const std::vector<std::string>& args, const std::vector<std::string>& environment,
                       const std::string& workingDirectory = EV_SOURCE_DIR, double timeoutSeconds = 300);

// A directory that looks like the repository root to the demo: assets/ with links to the
// real shaders, models, textures and settings, and an empty assets/audio/ for a soundtrack.
std::string makeAssetRoot(const std::string& parent);

// A directory that looks like the repository root, with a copy of the real assets/ that a
// test may break file by file; the soundtrack is a link to the real one (replace it to break it).
std::string copyAssetRoot(const std::string& parent);

} // namespace ev::test
