// Drives the set builders, the FBX writer and the texture synthesis. Texture
// sets are independent of each other, so they are made on two threads; every
// result depends only on fixed seeds, never on timing.
#include "AssetGenerator.h"

#include "FbxWriter.h"
#include "HallSet.h"
#include "MaterialTextures.h"
#include "NeonSign.h"
#include "NightSky.h"
#include "ScreenTextures.h"
#include "ValeSet.h"

#include <atomic>
#include <filesystem>
#include <iostream>
#include <thread>

namespace ev::assetgen {

AssetGenerator::AssetGenerator(std::string assetRoot) : root(std::move(assetRoot)) {}

std::vector<std::string> AssetGenerator::outputs() {
    std::vector<std::string> files = {"models/test2.fbx",   "models/test3.fbx",      "models/neonsign.fbx",
                                      "textures/white.png", "textures/lensDirt.png", "textures/lut.png"};
    for (const MaterialTextures::Set& set : MaterialTextures::all()) {
        for (const char* suffix : {"_basecolor.png", "_roughness.png", "_normal.png"}) {
            files.push_back("textures/" + set.name + suffix);
        }
    }
    return files;
}

bool AssetGenerator::writeModels() {
    struct Job {
        const char* file;
        GenScene scene;
    };
    const ValeSet vale;
    // Everything that glows unlit after the set change shares the sign's file, the one
    // the demo draws with its emissive program: the sign, the lamps' glass, the sky.
    GenScene glowing = NeonSign::build();
    glowing.append(vale.lampGlass());
    glowing.append(NightSky::build());
    Job jobs[] = {{"test2.fbx", HallSet::build()}, {"test3.fbx", vale.build()}, {"neonsign.fbx", glowing}};
    bool ok = true;
    for (const Job& job : jobs) {
        std::string error;
        std::string path = root + "/models/" + job.file;
        if (!FbxWriter::write(job.scene, path, error)) {
            std::cerr << "assetgen: could not write " << path << ": " << error << "\n";
            ok = false;
        }
    }
    return ok;
}

bool AssetGenerator::writeTextures() {
    const std::string dir = root + "/textures";
    const auto& sets = MaterialTextures::all();
    std::atomic<size_t> next{0};
    std::atomic<bool> ok{true};
    auto worker = [&] {
        for (size_t i = next++; i < sets.size(); i = next++) {
            if (!MaterialTextures::write(sets[i], dir)) {
                std::cerr << "assetgen: could not write the " << sets[i].name << " textures\n";
                ok = false;
            }
        }
    };
    std::thread helper(worker);
    worker();
    helper.join();
    if (!ScreenTextures::write(dir)) {
        std::cerr << "assetgen: could not write the screen textures\n";
        ok = false;
    }
    return ok;
}

bool AssetGenerator::run() {
    std::error_code error;
    for (const char* sub : {"/models", "/textures"}) {
        std::filesystem::create_directories(root + sub, error);
        if (error) {
            std::cerr << "assetgen: cannot create " << root << sub << ": " << error.message() << "\n";
            return false;
        }
    }
    bool models = writeModels();
    bool textures = writeTextures();
    return models && textures;
}

} // namespace ev::assetgen
