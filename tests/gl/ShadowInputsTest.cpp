// When the scene's shadow map must be drawn again: any change of the model, a mesh's
// placement, the light's matrix, the depth program or the target, and after forget.
#include "demo/ShadowInputs.h"
#include "graphics/Model.h"

#include "support/GlTestContext.h"

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

namespace {

using ev::graphics::Model;

// Checks that changeTo compares its arguments and the mesh placements with those of the previous
// call and says whether they differ. A real context is needed because the models are loaded from
// files.
class ShadowInputsTest : public ev::test::GlTest {
protected:
    void SetUp() override {
        GlTest::SetUp();
        // A fatal failure in the base SetUp returns from that function alone, so without this
        // check the models would be loaded with no usable context.
        if (HasFatalFailure()) {
            return;
        }
        for (Model* model : {&sign, &other}) {
            testing::internal::CaptureStdout();
            model->loadModel("assets/models/neonsign.fbx", "assets/textures");
            testing::internal::GetCapturedStdout();
        }
        // The test takes the front mesh, which must exist.
        ASSERT_FALSE(sign.getMeshes().empty());
    }

    // The inputs of the last drawing, as the case leaves them.
    struct Inputs {
        Model* model;
        glm::mat4 lightSpace;
        GLuint program;
        GLuint target;
    };

    // Both are loaded from the same file, so switching between them changes the object and not its
    // content.
    Model sign, other;
    ShadowInputs inputs;
};

struct Change {
    const char* what;
    bool drawAgain;
};

TEST_F(ShadowInputsTest, OnlyAChangeOfWhatTheMapShowsDrawsItAgain) {
    const glm::mat4 lightSpace = glm::ortho(-10.0f, 10.0f, -10.0f, 10.0f, 1.0f, 100.0f);
    // 7 and 9 name no GL objects made here; they serve as values to compare.
    Inputs now{&sign, lightSpace, 7, 9};
    auto changeTo = [&] {
        return inputs.changeTo(*now.model, now.lightSpace, now.program, now.target);
    };
    // Also records the inputs, which is why the first case, "nothing", expects false.
    ASSERT_TRUE(changeTo()) << "nothing drawn yet";

    // Shared with the mesh, so moving it changes the model without any call to inputs.
    const std::shared_ptr<ev::graphics::Transform> placement = sign.getMeshes().front().getTransform();
    const std::pair<Change, std::function<void()>> cases[] = {
        {{"nothing", false},
         [] {
         }},
        {{"another model", true},
         [&] {
             now.model = &other;
         }},
        {{"the first model again", true},
         [&] {
             now.model = &sign;
         }},
        {{"the light's matrix", true},
         [&] {
             now.lightSpace[3][0] += 1.0f;
         }},
        {{"the depth program", true},
         [&] {
             now.program = 8;
         }},
        {{"the target", true},
         [&] {
             now.target = 10;
         }},
        {{"a mesh moved", true},
         [&] {
             placement->translate({0.0f, 1.0f, 0.0f});
         }},
        {{"a mesh moved back", true},
         [&] {
             placement->translate({0.0f, -1.0f, 0.0f});
         }},
        {{"nothing again", false},
         [] {
         }},
        {{"forgotten", true},
         [&] {
             // The inputs are those of the case before, so only forget() can make the answer true.
             inputs.forget();
         }},
        {{"a matrix that is not a number", true},
         [&] {
             // NaN is unequal to itself, so the unchanged matrix counts as a change again in the
             // next case. It stays in the inputs, so cases expecting false must come earlier.
             now.lightSpace[0][0] = std::nanf("");
         }},
        {{"the same matrix that is not a number", true},
         [] {
         }},
    };
    // The cases build on each other: every one starts from the inputs the previous one left, so
    // their order matters.
    for (const auto& [change, apply] : cases) {
        apply();
        EXPECT_EQ(changeTo(), change.drawAgain) << change.what;
    }
}

} // namespace
