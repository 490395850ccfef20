// The scene's render targets and the table they are made and resized from.
#include "demo/SceneTargets.h"

#include <algorithm>
#include <iterator>

using ev::graphics::Framebuffer;

namespace {

struct TargetSetup {
    SceneTargets::Target SceneTargets::*member;
    const char* name;
    SceneTargets::ResizeStep step;
    int resizeRank; // the order within a resize, which differs from the order of creation for one spare
};

// In the order attach creates them.
const TargetSetup kTargets[] = {
    {&SceneTargets::lighting, "lighting", SceneTargets::ResizeStep::BeforeBloom, 0},
    {&SceneTargets::tonemap, "tonemap", SceneTargets::ResizeStep::BeforeBloom, 1},
    {&SceneTargets::chromatic, "chromatic", SceneTargets::ResizeStep::AfterBloom, 2},
    {&SceneTargets::spare1, "spare1", SceneTargets::ResizeStep::AfterBloom, 3},
    {&SceneTargets::grain, "grain", SceneTargets::ResizeStep::AfterBloom, 4},
    {&SceneTargets::spare2, "spare2", SceneTargets::ResizeStep::AfterBloom, 5},
    {&SceneTargets::spare3, "spare3", SceneTargets::ResizeStep::AfterBloom, 8},
    {&SceneTargets::ssao, "ssao", SceneTargets::ResizeStep::AfterBloom, 6},
    {&SceneTargets::ssaoBlur, "ssaoBlur", SceneTargets::ResizeStep::AfterBloom, 7},
};

} // namespace

void SceneTargets::create(int shadowMapSize, int width, int height) {
    shadowMap = std::make_unique<ev::graphics::ShadowMap>(shadowMapSize);
    for (const TargetSetup& setup : kTargets) {
        this->*setup.member = std::make_unique<Framebuffer>(width, height);
    }
    gBuffer = std::make_unique<ev::graphics::GBuffer>(width, height);
}

void SceneTargets::resize(ResizeStep step, int width, int height) {
    for (int rank = 0; rank < static_cast<int>(std::size(kTargets)); ++rank) {
        const auto setup = std::find_if(std::begin(kTargets), std::end(kTargets),
                                        [rank](const TargetSetup& t) { return t.resizeRank == rank; });
        if (setup->step == step) {
            (this->*setup->member)->resize(width, height);
        }
    }
    if (step == ResizeStep::AfterBloom) {
        gBuffer->resize(width, height);
    }
}

const Framebuffer* SceneTargets::find(const std::string& name) const {
    for (const TargetSetup& setup : kTargets) {
        if (name == setup.name) {
            return (this->*setup.member).get();
        }
    }
    return nullptr;
}
