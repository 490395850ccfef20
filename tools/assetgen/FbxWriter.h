// Writes a generated scene as an ASCII FBX file through Assimp's exporter
// (format "fbxa"; the binary writer of Assimp 5.2 produces files its own importer
// rejects). The exporter stamps the wall-clock time into the header; the stamp is
// replaced by a fixed date so that the same scene always gives the same bytes.
#pragma once

#include "SceneData.h"

#include <string>

struct aiScene;

namespace ev::assetgen {

class FbxWriter {
public:
    // The FBX text of the scene, or an empty string (with `error` set) on failure.
    static std::string toText(const GenScene& scene, std::string& error);
    static bool write(const GenScene& scene, const std::string& path, std::string& error);

    // Replaces the values of the CreationTimeStamp block with a fixed date.
    static std::string normaliseTimestamp(std::string text);

private:
    static aiScene* buildScene(const GenScene& scene);
};

} // namespace ev::assetgen
