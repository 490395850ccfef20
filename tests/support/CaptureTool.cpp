// Runs build/ember_vale_capture out of process for tests.
#include "support/CaptureTool.h"

#include "common/ChildProcess.h"
#include "common/Files.h"

#include <filesystem>

namespace ev::test {

// Starts the capture program, waits for it within a time limit and hands back its status with both
// output streams, using -1 when the wait gave up; the two copy functions prepare asset folders for
// such runs.
ToolRun runCaptureTool(const std::vector<std::string>& args, const std::vector<std::string>& environment,
                       const std::string& workingDirectory, double timeoutSeconds) {
    std::vector<std::string> argv = {kCaptureTool};
    argv.insert(argv.end(), args.begin(), args.end());
    tools::ChildProcess tool(argv, environment, workingDirectory);
    const std::optional<int> status = tool.wait(timeoutSeconds);
    return {status ? *status : -1, tool.standardOutput(), tool.standardError()};
}

std::string copyAssets(const std::string& parent, bool soundtrack) {
    namespace fs = std::filesystem;
    const fs::path source = fs::path(EV_SOURCE_DIR) / "assets";
    const fs::path assets = fs::path(parent) / "assets";
    // Creates parent and assets along the way, and leaves audio in place even when no soundtrack
    // is copied into it.
    fs::create_directories(assets / "audio");
    for (const char* entry : {"shader", "models", "textures", "settings.ini"}) {
        // An entry already present at the target makes this throw, so each copy needs a fresh
        // parent.
        fs::copy(source / entry, assets / entry, fs::copy_options::recursive);
    }
    if (soundtrack) {
        fs::copy(source / "audio" / "ember_vale.wav", assets / "audio" / "ember_vale.wav");
    }
    return assets.string();
}

std::string copyAssetRoot(const std::string& parent) {
    const std::string root = parent + "/root";
    copyAssets(root, true);
    return root;
}

} // namespace ev::test
