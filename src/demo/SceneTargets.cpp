// The scene's render targets and the table they are made and resized from.
#include "demo/SceneTargets.h"

#include <algorithm>
#include <iterator>

using ev::graphics::Framebuffer;

namespace {

// Creates, resizes and looks up the render targets through one table that ties each member to a
// name, a size class and a place in the resize. create has to run first, because resize works on
// the existing objects. A full resize takes two calls, BeforeBloom and then AfterBloom, so that
// the caller can resize its bloom chain in between.
enum class Size { Frame, Occlusion };

struct TargetSetup {
    SceneTargets::Target SceneTargets::*member;
    const char* name;
    Size size;
    SceneTargets::ResizeStep step;
    int resizeRank; // the order within a resize, which differs from the order of creation for one spare
};

// In the order attach creates them.
const TargetSetup kTargets[] = {
    {&SceneTargets::lighting, "lighting", Size::Frame, SceneTargets::ResizeStep::BeforeBloom, 0},
    {&SceneTargets::tonemap, "tonemap", Size::Frame, SceneTargets::ResizeStep::BeforeBloom, 1},
    {&SceneTargets::chromatic, "chromatic", Size::Frame, SceneTargets::ResizeStep::AfterBloom, 2},
    {&SceneTargets::spare1, "spare1", Size::Frame, SceneTargets::ResizeStep::AfterBloom, 3},
    {&SceneTargets::grain, "grain", Size::Frame, SceneTargets::ResizeStep::AfterBloom, 4},
    {&SceneTargets::spare2, "spare2", Size::Frame, SceneTargets::ResizeStep::AfterBloom, 5},
    {&SceneTargets::spare3, "spare3", Size::Frame, SceneTargets::ResizeStep::AfterBloom, 8},
    {&SceneTargets::ssao, "ssao", Size::Occlusion, SceneTargets::ResizeStep::AfterBloom, 6},
    {&SceneTargets::ssaoBlur, "ssaoBlur", Size::Occlusion, SceneTargets::ResizeStep::AfterBloom, 7},
};

// Occlusion sizes round up: a 1281 × 721 window gives 641 × 361, and a side of 1 pixel stays 1
// instead of becoming 0.
glm::ivec2 sizeOf(const TargetSetup& setup, int width, int height) {
    return setup.size == Size::Occlusion ? SceneTargets::occlusionSize(width, height)
                                         : glm::ivec2(width, height);
}

} // namespace

void SceneTargets::create(int shadowMapSize, int width, int height) {
    shadowMap = std::make_unique<ev::graphics::ShadowMap>(shadowMapSize);
    for (const TargetSetup& setup : kTargets) {
        const glm::ivec2 size = sizeOf(setup, width, height);
        this->*setup.member = std::make_unique<Framebuffer>(size.x, size.y);
    }
    gBuffer = std::make_unique<ev::graphics::GBuffer>(width, height);
}

void SceneTargets::resize(ResizeStep step, int width, int height) {
    for (int rank = 0; rank < static_cast<int>(std::size(kTargets)); ++rank) {
        // The ranks must run from 0 to 8 without a gap or duplicate, since the row found is used
        // without a check for the end. Rank 6 finds ssao although spare3, with rank 8, stands
        // before it in the table.
        const auto setup = std::find_if(std::begin(kTargets), std::end(kTargets),
                                        [rank](const TargetSetup& t) { return t.resizeRank == rank; });
        if (setup->step == step) {
            const glm::ivec2 size = sizeOf(*setup, width, height);
            (this->*setup->member)->resize(size.x, size.y);
        }
    }
    if (step == ResizeStep::AfterBloom) {
        gBuffer->resize(width, height);
    }
}

// The table still owns nothing: the pointer belongs to the member and dangles once create replaces
// that target. The shadow map and the G-buffer have no row, so their names give null.
const Framebuffer* SceneTargets::find(const std::string& name) const {
    for (const TargetSetup& setup : kTargets) {
        if (name == setup.name) {
            return (this->*setup.member).get();
        }
    }
    return nullptr;
}
