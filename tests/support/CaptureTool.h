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

// A copy of the real asset folder as `parent`/assets, for the capture's --assets: shaders,
// models, textures and settings, and an empty audio/ for a soundtrack of the test's own.
std::string copyAssets(const std::string& parent);

} // namespace ev::test
