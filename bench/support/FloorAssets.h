// A throwaway assets/ folder for the floor of the frame benchmark: its shader/
// holds a trivial stand-in for every shader file of the real folder (same file
// name, same vertex inputs and fixed uniform locations, constant results), and
// every other entry links to the real asset. A scene built from it runs the
// same pass graph with next to no shading work.
#pragma once

#include <filesystem>
#include <string>

namespace ev::bench {

class FloorAssets {
public:
    // `realAssets` is the real assets/ folder. On failure ok() is false and error() says why.
    explicit FloorAssets(const std::filesystem::path& realAssets);
    // Removes the folder.
    ~FloorAssets();

    FloorAssets(const FloorAssets&) = delete;
    FloorAssets& operator=(const FloorAssets&) = delete;

    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }
    // The folder that contains assets/: the working directory to build the floor scene in.
    const std::filesystem::path& root() const { return root_; }

    // The trivial stand-in for a shader file name; empty when there is none.
    static std::string standIn(const std::string& fileName);

private:
    void populate(const std::filesystem::path& realAssets);

    std::filesystem::path root_;
    std::string error_;
};

} // namespace ev::bench
