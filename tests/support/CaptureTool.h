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

// A copy of the real asset folder as `parent`/assets, for the capture's --assets or to run
// it in `parent`: shaders, models, textures and settings, and audio/ with a copy of the
// soundtrack or, without `soundtrack`, empty for one of the test's own.
std::string copyAssets(const std::string& parent, bool soundtrack = false);

// A directory that looks like the repository root, with a copy of the real assets/ (the
// soundtrack too) that a test may break file by file.
std::string copyAssetRoot(const std::string& parent);

} // namespace ev::test
