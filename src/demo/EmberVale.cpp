// The demo application: hands the framework the Ember Vale scene.
#include "demo/EmberVale.h"

#include "app/Log.h"
#include "demo/EmberValeScene.h"
#include "graphics/RendererInfo.h"

#include <cstdio>

namespace {
// Frame time per million pixels of the window on a software rasteriser: what the offline
// capture takes per frame at 640x360 on a two-core machine without a GPU (about 90 ms),
// scaled to a megapixel. The cost grows with the pixel count.
constexpr double kSoftwareMillisecondsPerMegapixel = 400.0;

// What to do instead of watching a slideshow. A checkout renders the film offline; the
// Windows package carries the demo alone, so there the way out is the card's own driver.
#ifdef _WIN32
constexpr const char* kSoftwareRendererAdvice =
    "For real-time playback, run it with the graphics card's own OpenGL 4.5 driver (from the card's maker)";
#else
constexpr const char* kSoftwareRendererAdvice =
    "To watch the film instead, render it: make run without a display, or "
    "build/ember_vale_capture --size 640x360 --fps 30 --out out/ember_vale.mp4";
#endif

// A viewer without a GPU should know before the slideshow starts, and what to do instead.
void noteSoftwareRenderer(const ev::app::Window& window) {
    const std::string renderer = ev::graphics::RendererInfo::name();
    if (!ev::graphics::RendererInfo::isSoftware(renderer)) {
        return;
    }
    const double megapixels = window.getWidth() * static_cast<double>(window.getHeight()) / 1e6;
    char rate[32];
    std::snprintf(rate, sizeof rate, "%.1f", 1000.0 / (kSoftwareMillisecondsPerMegapixel * megapixels));
    ev::log::warn("Software renderer (", renderer, "): expect about ", rate, " frames per second at ",
                  window.getWidth(), "x", window.getHeight(), ". ", kSoftwareRendererAdvice);
}
} // namespace

void EmberVale::onStart() {
    noteSoftwareRenderer(*getWindow());
    scene = std::make_shared<EmberValeScene>();
    setActiveScene(scene);
}

// Lets go of the scene while the GL context still exists, so that its GPU
// objects are deleted by a live context instead of after termination.
void EmberVale::onShutdown() {
    scene.reset();
}
