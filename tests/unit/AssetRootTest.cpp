// The asset root: the demo's own paths stay exactly as they were, another folder
// takes their place, and one subfolder can be read from elsewhere.
#include "app/AssetRoot.h"

#include <gtest/gtest.h>

namespace {

using ev::app::AssetRoot;

TEST(AssetRoot, PathsAreTheFolderASlashAndThePathInside) {
    struct Case {
        AssetRoot root;
        const char* relative;
        const char* path;
    };
    const AssetRoot flatShaders = AssetRoot("/tmp/x/assets").withFolder("shader", "/tmp/flat/");
    const Case cases[] = {
        {AssetRoot(), "shader/gBuffer.vert", "assets/shader/gBuffer.vert"},
        {AssetRoot(), "textures/white.png", "assets/textures/white.png"},
        {AssetRoot("copy/assets/"), "settings.ini", "copy/assets/settings.ini"},
        {AssetRoot("/"), "models/test2.fbx", "//models/test2.fbx"},
        {flatShaders, "shader/ssao.frag", "/tmp/flat/ssao.frag"},
        {flatShaders, "shaders/ssao.frag", "/tmp/x/assets/shaders/ssao.frag"}, // only the whole name
        {flatShaders, "textures/lut.png", "/tmp/x/assets/textures/lut.png"},
        {flatShaders.withFolder("shader", "other"), "shader/a.vert", "other/a.vert"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.root.path(c.relative), c.path) << c.root.folder() << " " << c.relative;
    }
    EXPECT_EQ(AssetRoot().folder(), "assets");
}

} // namespace
