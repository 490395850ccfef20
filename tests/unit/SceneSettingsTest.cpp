// The scene's tuning values: the shipped file, the built-in defaults, and what happens
// when the file, a key or a number is missing or broken.
#include "demo/SceneSettings.h"
#include "common/ChildProcess.h"
#include "common/Files.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>

namespace {

// Checks how SceneSettings::load turns the bytes of a settings file into member values and log
// lines. Most tests build the file's text, let the fixture write it to a temporary directory and
// load it, then compare both the members and the exact text captured from standard output. The
// helper below gives a file with all ten keys, so a load of it logs nothing except what the
// exposure text causes. The shipped file is loaded through a relative path, so that test needs the
// source tree as its working directory.
std::string fullFile(const std::string& exposureText) {
    return "[ember_vale]\n"
           "outputBuffer = ssao\n"
           "exposure = " +
           exposureText +
           "\n"
           "roughnessStrength = 0.7\n"
           "specularStrength = 0.6\n"
           "bloomStrength = 0.05\n"
           "dirtMaskIntensity = 0.25\n"
           "ssao_radius = 55\n"
           "ssao_bias = 3\n"
           "ssao_magnitude = 1.2\n"
           "ssao_contrast = 1.3\n";
}

// The search resumes one character after the start of the last match, so overlapping matches count
// too: "aa" is found twice in "aaa".
int count(const std::string& text, const std::string& needle) {
    int n = 0;
    for (std::size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) {
        ++n;
    }
    return n;
}

class SceneSettingsFile : public testing::Test {
protected:
    // Loads the bytes through a temporary file; returns what the load logged.
    std::string load(SceneSettings& settings, const std::string& bytes, bool expectRead = true) {
        // The stream is a temporary that is destroyed at the end of this statement, which flushes
        // and closes the file before load() opens it. Truncating matters because tests call this
        // helper repeatedly with the same path, and a shorter text must not keep the tail of a
        // longer one.
        std::ofstream(path(), std::ios::binary | std::ios::trunc) << bytes;
        testing::internal::CaptureStdout();
        // This has to be a non-fatal check: gtest's ASSERT macros cannot be used in a function
        // that returns a value, and the capture started above must be ended before the next one
        // can begin.
        EXPECT_EQ(settings.load(path()), expectRead);
        return testing::internal::GetCapturedStdout();
    }
    std::string path() const { return directory + "/settings.ini"; }
    void TearDown() override { std::filesystem::remove_all(directory); }

    // gtest builds a new fixture object for each test, so each test gets its own directory, which
    // TearDown removes with whatever was written into it.
    std::string directory = ev::tools::makeTempDir("ev-scene-settings");
};

// Compares the nine numbers exactly, without a tolerance. The output buffer is left out on
// purpose: the shipped file says "final", while settings whose file could not be read hold an
// empty name.
void expectSameValues(const SceneSettings& a, const SceneSettings& b) {
    EXPECT_EQ(a.exposure, b.exposure);
    EXPECT_EQ(a.specularStrength, b.specularStrength);
    EXPECT_EQ(a.roughnessStrength, b.roughnessStrength);
    EXPECT_EQ(a.bloomStrength, b.bloomStrength);
    EXPECT_EQ(a.dirtMaskIntensity, b.dirtMaskIntensity);
    EXPECT_EQ(a.ssaoRadius, b.ssaoRadius);
    EXPECT_EQ(a.ssaoBias, b.ssaoBias);
    EXPECT_EQ(a.ssaoMagnitude, b.ssaoMagnitude);
    EXPECT_EQ(a.ssaoContrast, b.ssaoContrast);
}

// The defaults stand in for the file when it cannot be read, so they must not drift from it.
TEST(SceneSettings, ShippedFileMatchesTheDefaults) {
    SceneSettings shipped;
    testing::internal::CaptureStdout();
    ASSERT_TRUE(shipped.load("assets/settings.ini"));
    // An empty log says more than that the load worked: a missing key, an unusable number or a
    // value outside its usual range would each have printed a warning.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(shipped.outputBuffer, "final");
    expectSameValues(shipped, SceneSettings());
}

TEST_F(SceneSettingsFile, ReadsEveryKeyIntoItsMember) {
    SceneSettings s;
    // The nine numbers in the file all differ, so a key stored in the wrong member shows up below.
    // Exact comparison with float literals works because the text and the literal round to the
    // same float.
    EXPECT_EQ(load(s, fullFile("1.5")), "");
    EXPECT_EQ(s.outputBuffer, "ssao");
    EXPECT_EQ(s.exposure, 1.5f);
    EXPECT_EQ(s.roughnessStrength, 0.7f);
    EXPECT_EQ(s.specularStrength, 0.6f);
    EXPECT_EQ(s.bloomStrength, 0.05f);
    EXPECT_EQ(s.dirtMaskIntensity, 0.25f);
    EXPECT_EQ(s.ssaoRadius, 55.0f);
    EXPECT_EQ(s.ssaoBias, 3.0f);
    EXPECT_EQ(s.ssaoMagnitude, 1.2f);
    EXPECT_EQ(s.ssaoContrast, 1.3f);
}

TEST_F(SceneSettingsFile, NumbersConvertLikeStofAndBadOnesKeepTheValue) {
    // None of the texts below converts to 7, so finding 7 afterwards can only mean that the text
    // was refused.
    const float kept = 7.0f;
    struct Case {
        std::string text;
        float expected; // `kept` where the text is refused
        bool warns;
    };
    // Conversion takes the longest numeric prefix and ignores the rest: "1,5" stops at the comma
    // and gives 1, "5e" has no exponent digits and gives 5, and "0x1p-2" is hexadecimal for 1 *
    // 2^-2 = 0.25. Infinity and NaN are refused although they parse. 1e40 exceeds the largest
    // float (about 3.4e38) and 1e-50 lies below the smallest (about 1.4e-45); both are refused
    // instead of becoming infinity or zero.
    const Case cases[] = {
        {"1.5 ; note", 1.5f, false}, {"  2.5", 2.5f, false},    {"+3", 3.0f, false},
        {".5x", 0.5f, false},        {"5e", 5.0f, false},       {"0x1p-2", 0.25f, false},
        {"INF", kept, true},         {"-infinity", kept, true}, {"nan", kept, true},
        {"nan(1)", kept, true},      {"abc", kept, true},       {"", kept, true},
        {"1,5", 1.0f, false},        {"1e40", kept, true},      {"-1e40", kept, true},
        {"1e-50", kept, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("exposure = " + c.text);
        // New settings for each case, so that a value accepted earlier cannot pass for one that
        // was kept.
        SceneSettings s;
        s.exposure = kept;
        const std::string log = load(s, fullFile(c.text));
        EXPECT_EQ(s.exposure, c.expected);
        EXPECT_EQ(s.ssaoContrast, 1.3f); // later keys are still read
        if (c.warns) {
            EXPECT_EQ(log, "[Ember Vale][WARN]: Setting \"exposure\" in " + path() +
                               " is not a usable number: \"" + c.text + "\"; keeping 7\n");
        } else {
            EXPECT_EQ(log, "");
        }
    }
}

// A finite value outside a setting's usual range is the user's choice: it is used, with one
// warning that names the key, the value and the range. Only zero or less is refused, and only
// where it makes no picture (exposure, SSAO radius); the bounds themselves pass silently.
TEST_F(SceneSettingsFile, ValuesOutsideTheUsualRangeAreUsedWithAWarning) {
    enum class Outcome { Used, UsedWithWarning, Refused };
    struct Case {
        const char* key;
        // The pointer to member lets one loop read whichever setting the key should have changed.
        float SceneSettings::*member;
        const char* text;
        Outcome outcome;
        const char* range; // as the warning prints it
    };
    // The refusal test is "not greater than 0", which is why "-0" is refused along with "0" for
    // exposure. Strengths accept 0 silently because it is the lower bound of their range, and
    // negative strengths are used with a warning.
    const Case cases[] = {
        {"exposure", &SceneSettings::exposure, "-1", Outcome::Refused, ""},
        {"exposure", &SceneSettings::exposure, "0", Outcome::Refused, ""},
        {"exposure", &SceneSettings::exposure, "-0", Outcome::Refused, ""},
        {"exposure", &SceneSettings::exposure, "0.0005", Outcome::UsedWithWarning, "[0.001, 10000]"},
        {"exposure", &SceneSettings::exposure, "1e30", Outcome::UsedWithWarning, "[0.001, 10000]"},
        {"exposure", &SceneSettings::exposure, "10000", Outcome::Used, ""},
        {"exposure", &SceneSettings::exposure, "0.001", Outcome::Used, ""},
        {"specularStrength", &SceneSettings::specularStrength, "-0.5", Outcome::UsedWithWarning, "[0, 10]"},
        {"specularStrength", &SceneSettings::specularStrength, "0", Outcome::Used, ""},
        {"roughnessStrength", &SceneSettings::roughnessStrength, "25", Outcome::UsedWithWarning, "[0, 10]"},
        {"roughnessStrength", &SceneSettings::roughnessStrength, "10", Outcome::Used, ""},
        {"bloomStrength", &SceneSettings::bloomStrength, "1.5", Outcome::UsedWithWarning, "[0, 1]"},
        {"bloomStrength", &SceneSettings::bloomStrength, "0", Outcome::Used, ""},
        {"dirtMaskIntensity", &SceneSettings::dirtMaskIntensity, "-1", Outcome::UsedWithWarning, "[0, 10]"},
        {"ssao_radius", &SceneSettings::ssaoRadius, "-5", Outcome::Refused, ""},
        {"ssao_radius", &SceneSettings::ssaoRadius, "0", Outcome::Refused, ""},
        {"ssao_radius", &SceneSettings::ssaoRadius, "0.05", Outcome::UsedWithWarning, "[0.1, 1000]"},
        {"ssao_radius", &SceneSettings::ssaoRadius, "5000", Outcome::UsedWithWarning, "[0.1, 1000]"},
        {"ssao_radius", &SceneSettings::ssaoRadius, "1000", Outcome::Used, ""},
        {"ssao_bias", &SceneSettings::ssaoBias, "-1", Outcome::UsedWithWarning, "[0, 100]"},
        {"ssao_magnitude", &SceneSettings::ssaoMagnitude, "12", Outcome::UsedWithWarning, "[0, 10]"},
        {"ssao_contrast", &SceneSettings::ssaoContrast, "-2", Outcome::UsedWithWarning, "[0, 10]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " = " + c.text);
        SceneSettings s;
        // Read before loading, because a refused value must leave the member exactly as it was,
        // and the warning prints that number.
        const float before = s.*c.member;
        // The file first gives all ten keys usable values, so nothing is reported as missing, and
        // then repeats the key under test at its end. The later line is the one that counts, so
        // any warning can come only from the case's own text.
        const std::string log = load(s, "[ember_vale]\noutputBuffer = final\nexposure = 40\n"
                                        "specularStrength = 1\nroughnessStrength = 1\nbloomStrength = 0.04\n"
                                        "dirtMaskIntensity = 0.35\nssao_radius = 60\nssao_bias = 2\n"
                                        "ssao_magnitude = 1\nssao_contrast = 1\n" +
                                            std::string(c.key) + " = " + c.text + "\n");
        const std::string start = "[Ember Vale][WARN]: Setting \"" + std::string(c.key) + "\" in " + path();
        std::ostringstream shown;
        switch (c.outcome) {
        case Outcome::Used:
            EXPECT_EQ(s.*c.member, std::stof(c.text));
            EXPECT_EQ(log, "");
            break;
        case Outcome::UsedWithWarning:
            EXPECT_EQ(s.*c.member, std::stof(c.text));
            // The warning quotes the text as typed but prints the number in use as a stream
            // formats it. For "1e30" it therefore ends in "using 1e+30".
            shown << std::stof(c.text);
            EXPECT_EQ(log, start + " is outside its usual range " + c.range + ": \"" + c.text + "\"; using " +
                               shown.str() + "\n");
            break;
        case Outcome::Refused:
            EXPECT_EQ(s.*c.member, before);
            shown << before;
            EXPECT_EQ(log,
                      start + " must be greater than 0: \"" + c.text + "\"; keeping " + shown.str() + "\n");
            break;
        }
    }
}

TEST_F(SceneSettingsFile, UnknownOutputBufferIsKeptWithAWarningListingTheNames) {
    SceneSettings s;
    std::string file = fullFile("1.5");
    // The first "ssao" followed directly by a line feed is the outputBuffer value, since the ssao_
    // keys continue with an underscore. Five characters are replaced, so the line feed goes too
    // and the new text has to bring its own.
    file.replace(file.find("ssao\n"), 5, "depth\n");
    EXPECT_EQ(load(s, file),
              "[Ember Vale][WARN]: Setting \"outputBuffer\" in " + path() +
                  " names no image: \"depth\"; showing the finished image. The names are: final, "
                  "tonemapped, diffuse, normal, position, ssao\n");
    // The unknown name is stored as written; the settings do not replace it with "final".
    EXPECT_EQ(s.outputBuffer, "depth");
    EXPECT_EQ(s.exposure, 1.5f) << "the other keys are still read";

    // Ties the list of names to the loader: a name in the list that the loader did not accept
    // would log a warning here.
    for (const char* name : SceneSettings::kOutputBufferNames) {
        SCOPED_TRACE(name);
        std::string named = fullFile("1.5");
        named.replace(named.find("ssao\n"), 5, std::string(name) + "\n");
        EXPECT_EQ(load(s, named), "");
        EXPECT_EQ(s.outputBuffer, name);
    }
}

TEST_F(SceneSettingsFile, MissingKeysKeepTheirValues) {
    SceneSettings s;
    // Set before loading to show that a missing number keeps whatever the member held, not the
    // built-in default. The output buffer behaves differently: "normal" is cleared.
    s.ssaoBias = 9.0f;
    s.outputBuffer = "normal";
    const std::string log = load(s, "[EMBER_VALE]\nExposure = 2\n");
    EXPECT_EQ(s.exposure, 2.0f); // the section and key are found in any case
    EXPECT_EQ(s.ssaoBias, 9.0f);
    EXPECT_EQ(s.bloomStrength, SceneSettings().bloomStrength);
    EXPECT_EQ(s.outputBuffer, ""); // a missing output name means the finished image
    // Of the ten keys only exposure is present. The eight other numbers warn once each, and the
    // missing output buffer adds no warning.
    EXPECT_EQ(count(log, "[Ember Vale][WARN]: "), 8) << log;
    EXPECT_NE(log.find("[Ember Vale][WARN]: Setting \"ssao_bias\" is missing in " + path() + "; keeping 9\n"),
              std::string::npos)
        << log;
}

TEST_F(SceneSettingsFile, UnreadableFileKeepsEverything) {
    SceneSettings s;
    testing::internal::CaptureStdout();
    // The directory exists but the file was never written, so opening it fails. The load then
    // returns false and logs one error line, with no warnings for the individual keys.
    EXPECT_FALSE(s.load(directory + "/nothing-here.ini"));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "[Ember Vale][ERROR]: Could not load settings.ini!\n");
    EXPECT_EQ(s.outputBuffer, "");
    expectSameValues(s, SceneSettings());
}

} // namespace
