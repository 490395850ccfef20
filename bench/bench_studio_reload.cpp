// The studio's reloads at 1280×720, paused at 45 s (the full size, its slowest frame):
// - from saving a shader to the end of the first frame that shows it: the tone mapping's
//   exposure is changed and changed back, each save at a random moment of the frame loop
//   (as a maker saves, not in step with the frames), and the frame is known by the
//   tone-mapped image's centre pixel;
// - the resident memory (VmRSS) after the first and after the twentieth reload of the
//   models and textures (F5), which should not grow by more than a reload's worth.
// On a copy of assets/shader and settings.ini (models, textures and the soundtrack are
// linked), so that the repository's shaders are never touched.
// Run from the repository root, with a display (Xvfb will do):
//   bench_studio_reload [saves] [reloads]
#include "Statistics.h"
#include "Target.h"

#include "Studio.h"
#include "common/Files.h"
#include "demo/EmberValeScene.h"

#include <GL/glew.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr ev::bench::Target kLatency{"studio-shader-reload-s", "<", 1.0};
constexpr ev::bench::Target kGrowth{"studio-reload-growth-mb", "<=", 8.0};
constexpr const char* kExposure = "color * exposure";
constexpr const char* kHalved = "color * exposure * 0.5";

double now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The repository's assets with their own shaders and settings.
std::string copyAssets(const std::string& parent) {
    const fs::path source = fs::absolute("assets");
    const fs::path assets = fs::path(parent) / "assets";
    fs::create_directories(assets);
    fs::copy(source / "shader", assets / "shader", fs::copy_options::recursive);
    fs::copy_file(source / "settings.ini", assets / "settings.ini");
    for (const char* linked : {"models", "textures", "audio"}) {
        fs::create_symlink(source / linked, assets / linked);
    }
    return assets.string();
}

double residentMegabytes() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmRSS:", 0) == 0) {
            return std::atof(line.c_str() + 6) / 1024.0;
        }
    }
    return -1.0;
}

// The centre pixel of the tone-mapped image.
float centre(const EmberValeScene& scene) {
    const ev::graphics::Framebuffer& target = scene.getTarget("tonemap");
    float rgba[4] = {};
    glBindFramebuffer(GL_READ_FRAMEBUFFER, target.id());
    glReadPixels(target.width() / 2, target.height() / 2, 1, 1, GL_RGBA, GL_FLOAT, rgba);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    return rgba[0] + rgba[1] + rgba[2];
}

// Seconds from the save of `text` into `file`, at a random moment of the frame loop, to the
// end of the first frame whose centre pixel differs from before; negative when none did.
double saveAndWait(ev::studio::Studio& studio, const std::string& file, const std::string& text,
                   std::mt19937& random) {
    const float before = centre(*studio.getScene());
    std::uniform_real_distribution<double> delay(0.0, 0.5);
    std::atomic<double> savedAt{-1.0};
    std::thread saver([&, wait = delay(random)] {
        std::this_thread::sleep_for(std::chrono::duration<double>(wait));
        std::ofstream(file, std::ios::trunc) << text;
        savedAt = now();
    });
    const double giveUp = now() + 30.0;
    double latency = -1.0;
    while (now() < giveUp) {
        studio.frame(true);
        if (savedAt >= 0.0 && centre(*studio.getScene()) != before) {
            latency = now() - savedAt;
            break;
        }
    }
    saver.join();
    return latency;
}

} // namespace

int main(int argc, char** argv) {
    const int saves = std::max(1, argc > 1 ? std::atoi(argv[1]) : 8);
    const int reloads = std::max(1, argc > 2 ? std::atoi(argv[2]) : 20);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    const std::string root = ev::tools::makeTempDir("ev-bench-reload");
    ev::studio::StudioOptions options;
    options.width = 1280;
    options.height = 720;
    options.at = 45.0;
    options.paused = true;
    options.assets = copyAssets(root);
    ev::studio::Studio studio(options);
    std::string error;
    if (!studio.start(error)) {
        std::fprintf(stderr, "bench_studio_reload: %s\n", error.c_str());
        return EXIT_FAILURE;
    }
    for (int i = 0; i < 3; ++i) {
        studio.frame(true); // shaders and caches warm up
    }

    const std::string shader = options.assets + "/shader/tonemap.frag";
    const std::string original = ev::tools::readFile(shader);
    std::string halved = original;
    halved.replace(halved.find(kExposure), std::string(kExposure).size(), kHalved);
    std::mt19937 random(29);
    std::vector<double> latencies;
    for (int i = 0; i < saves; ++i) {
        latencies.push_back(saveAndWait(studio, shader, i % 2 == 0 ? halved : original, random));
    }
    const double worst = *std::max_element(latencies.begin(), latencies.end());
    const bool allSeen = *std::min_element(latencies.begin(), latencies.end()) >= 0.0;

    const double before = residentMegabytes();
    studio.reloadModelsAndTextures();
    studio.frame(true);
    const double first = residentMegabytes();
    for (int i = 1; i < reloads; ++i) {
        studio.reloadModelsAndTextures();
        studio.frame(true);
    }
    const double last = residentMegabytes();

    std::printf("studio reloads at 1280x720, paused at 45 s\n");
    std::printf("  %-40s", "shader save to the frame that shows it");
    for (double latency : latencies) {
        std::printf(" %.2f", latency);
    }
    std::printf(" s\n  %-40s %.2f s median, %.2f s worst%s\n", "", ev::bench::median(latencies), worst,
                allSeen ? "" : " (a save was never seen)");
    std::printf("  %-40s %.1f MB\n", "resident before the first reload", before);
    std::printf("  %-40s %.1f MB\n", "after the first reload", first);
    std::printf("  %-40s %.1f MB (%+.1f MB since the first)\n",
                ("after reload " + std::to_string(reloads)).c_str(), last, last - first);
    fs::remove_all(root);
    const double growth = last - first;
    ev::bench::printTarget(kLatency, "1280x720", allSeen ? worst : 99.0, 2);
    ev::bench::printTarget(kGrowth, "1280x720", growth, 1);
    return allSeen && worst < kLatency.limit && growth <= kGrowth.limit ? EXIT_SUCCESS : EXIT_FAILURE;
}
