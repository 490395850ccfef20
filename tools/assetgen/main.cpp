// assetgen <asset root>: generates the demo's models and textures into
// <asset root>/models and <asset root>/textures.
#include "AssetGenerator.h"

#include <iostream>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: assetgen <asset root>\n";
        return 2;
    }
    ev::assetgen::AssetGenerator generator(argv[1]);
    if (!generator.run()) {
        return 1;
    }
    std::cout << "assetgen: wrote " << ev::assetgen::AssetGenerator::outputs().size() << " files under "
              << argv[1] << "\n";
    return 0;
}
