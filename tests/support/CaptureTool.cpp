// Runs build/ember_vale_capture out of process for tests.
#include "support/CaptureTool.h"

#include "support/ChildProcess.h"

#include <filesystem>

namespace ev::test {

ToolRun runCaptureTool(const std::vector<std::string>& args, const std::vector<std::string>& environment,
                       const std::string& workingDirectory, double timeoutSeconds) {
    std::vector<std::string> argv = {kCaptureTool};
    argv.insert(argv.end(), args.begin(), args.end());
    ChildProcess tool(argv, environment, workingDirectory);
    const std::optional<int> status = tool.wait(timeoutSeconds);
    return {status ? *status : -1, tool.standardOutput(), tool.standardError()};
}

std::string makeAssetRoot(const std::string& parent) {
    namespace fs = std::filesystem;
    const fs::path root = fs::path(parent) / "root";
    fs::create_directories(root / "assets" / "audio");
    for (const char* entry : {"shader", "models", "textures", "settings.ini"}) {
        fs::create_symlink(fs::path(EV_SOURCE_DIR) / "assets" / entry, root / "assets" / entry);
    }
    return root.string();
}

std::string copyAssetRoot(const std::string& parent) {
    namespace fs = std::filesystem;
    const fs::path root = fs::path(parent) / "root";
    const fs::path source = fs::path(EV_SOURCE_DIR) / "assets";
    fs::create_directories(root / "assets" / "audio");
    for (const char* entry : {"shader", "models", "textures", "settings.ini"}) {
        fs::copy(source / entry, root / "assets" / entry, fs::copy_options::recursive);
    }
    fs::create_symlink(source / "audio" / "ember_vale.wav", root / "assets" / "audio" / "ember_vale.wav");
    return root.string();
}

} // namespace ev::test
