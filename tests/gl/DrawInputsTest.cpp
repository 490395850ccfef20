// When a pass of the scene must be drawn again: any change of the model, a mesh's
// placement, a matrix, a GL name or a value, and after forget.
#include "demo/DrawInputs.h"
#include "graphics/Model.h"

#include "support/GlTestContext.h"

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

namespace {

using ev::graphics::Model;

// Runs one table of changes against a single DrawInputs and checks after each whether changeTo
// asks for a new drawing. Inputs holds what the pass would be drawn from; a row's function may
// alter it, a mesh or the DrawInputs itself, and changeTo then compares it with the values of the
// call before. The rows therefore depend on their order.
class DrawInputsTest : public ev::test::GlTest {
protected:
    void SetUp() override {
        GlTest::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        // Both models come from the same file, so the row for another model changes the object and
        // not its content.
        for (Model* model : {&sign, &other}) {
            testing::internal::CaptureStdout();
            model->loadModel("assets/models/neonsign.fbx", "assets/textures");
            testing::internal::GetCapturedStdout();
        }
        ASSERT_FALSE(sign.getMeshes().empty());
    }

    // The inputs of the last drawing, as the case leaves them.
    struct Inputs {
        Model* model;
        glm::mat4 lightSpace;
        GLuint program;
        GLuint target;
        float value;
    };

    Model sign, other;
    DrawInputs inputs;
};

struct Change {
    const char* what;
    bool drawAgain;
};

TEST_F(DrawInputsTest, OnlyAChangeOfWhatThePassShowsDrawsItAgain) {
    const glm::mat4 lightSpace = glm::ortho(-10.0f, 10.0f, -10.0f, 10.0f, 1.0f, 100.0f);
    Inputs now{&sign, lightSpace, 7, 9, 0.5f};
    auto changeTo = [&] {
        // The first matrix stays fixed and the second varies, so a change in a later list element
        // has to be noticed too.
        return inputs.changeTo(now.model, {lightSpace, now.lightSpace}, {now.program, now.target},
                               {now.value});
    };
    ASSERT_TRUE(changeTo()) << "nothing drawn yet";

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
             // Going back counts as a change because the comparison is with the last call, which
             // had the other model.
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
        {{"a value", true},
         [&] {
             now.value = 0.75f;
         }},
        {{"no model", true},
         [&] {
             now.model = nullptr;
         }},
        {{"still no model", false},
         [] {
         }},
        {{"the model back", true},
         [&] {
             now.model = &sign;
         }},
        {{"a mesh moved", true},
         [&] {
             // The model pointer stays the same here; the move shows only through the transform
             // shared with the mesh.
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
             inputs.forget();
         }},
        {{"a matrix that is not a number", true},
         [&] {
             // NaN is unequal to itself, so the following row expects another drawing although
             // nothing was altered.
             now.lightSpace[0][0] = std::nanf("");
         }},
        {{"the same matrix that is not a number", true},
         [] {
         }},
    };
    for (const auto& [change, apply] : cases) {
        apply();
        EXPECT_EQ(changeTo(), change.drawAgain) << change.what;
    }
}

} // namespace
