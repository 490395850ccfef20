// The console log line format.
#include "app/Log.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Captures standard output around four calls and compares the whole text, so order, separators and
// newlines must match exactly. The last two calls show that a std::string or an int argument is
// appended directly to the text before it.
TEST(Log, WritesTagLevelAndMessageAsOneFlushedLine) {
    testing::internal::CaptureStdout();
    ev::log::info("Creating Window...");
    ev::log::warn("The given Scene was null!");
    ev::log::error("Could not load Model from path: ", std::string("a.fbx"));
    ev::log::debug("value ", 42);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "[Ember Vale][INFO]: Creating Window...\n"
              "[Ember Vale][WARN]: The given Scene was null!\n"
              "[Ember Vale][ERROR]: Could not load Model from path: a.fbx\n"
              "[Ember Vale][DEBUG]: value 42\n");
}

} // namespace
