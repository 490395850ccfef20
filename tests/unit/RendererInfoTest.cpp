// Which GL_RENDERER strings count as a software rasteriser.
#include "graphics/RendererInfo.h"

#include <gtest/gtest.h>

namespace {

using ev::graphics::RendererInfo;

// Checks isSoftware against a table of renderer strings. Case does not matter, as LLVMPIPE shows,
// and a mention of LLVM alone is not enough, because a hardware driver's string can contain it
// too. An empty string counts as not software.
TEST(RendererInfo, KnowsMesasSoftwareRasterisersAndNothingElse) {
    const std::pair<const char*, bool> cases[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
        {"softpipe", true},
        {"Mesa X11 swrast", true},
        {"Software Rasterizer", true},
        {"LLVMPIPE", true},
        {"AMD Radeon RX 6700 XT (navi22, LLVM 15.0.6, DRM 3.49, 6.1.0-13-amd64)", false},
        {"NVIDIA GeForce RTX 3060/PCIe/SSE2", false},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
        {"", false},
    };
    for (const auto& [renderer, software] : cases) {
        EXPECT_EQ(RendererInfo::isSoftware(renderer), software) << renderer;
    }
}

} // namespace
