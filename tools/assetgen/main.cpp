// assetgen <asset root>: generates the demo's models and textures into
// <asset root>/models and <asset root>/textures.
//   assetgen --version
#include "AssetGenerator.h"
#include "Version.h"

#include <iostream>
#include <string>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: assetgen <asset root> | --version\n";
        return 2;
    }
    if (std::string(argv[1]) == "--version") {
        std::cout << "assetgen " EV_VERSION "\n";
        return 0;
    }
    ev::assetgen::AssetGenerator generator(argv[1]);
    if (!generator.run()) {
        return 1;
    }
    std::cout << "assetgen: wrote " << ev::assetgen::AssetGenerator::outputs().size() << " files under "
              << argv[1] << "\n";
    return 0;
}
