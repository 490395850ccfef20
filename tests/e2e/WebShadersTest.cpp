// The shaders under the Khronos reference front end (glslangValidator, stricter than Mesa),
// and scripts/web-shaders.sh from outside: every desktop shader translated to valid GLSL ES
// 3.00 with its uniforms' names, and bindings and locations lines that match the desktop's
// layout(binding = N) and layout(location = N) uniforms; a shader that does not translate
// fails the script, named.
#include "common/ChildProcess.h"
#include "common/Files.h"
#include "support/TestFiles.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using ev::test::TempDir;
using ev::tools::readFile;
using ev::tools::splitLines;
using testing::HasSubstr;
using testing::Not;

const std::string kShaderDir = EV_SOURCE_DIR "/assets/shader";
const std::string kScript = EV_SOURCE_DIR "/scripts/web-shaders.sh";

struct Outcome {
    int status = -1;
    std::string output; // standard output and error
    std::string error;  // standard error alone
};

Outcome run(const std::vector<std::string>& argv, const std::string& workingDirectory = {}) {
    ev::tools::ChildProcess child(argv, {}, workingDirectory);
    Outcome result;
    result.status = child.wait(300).value_or(-1);
    result.error = child.standardError();
    result.output = child.standardOutput() + result.error;
    return result;
}

// The desktop shaders' file names, sorted.
std::vector<std::string> desktopShaders() {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(kShaderDir)) {
        const std::string extension = entry.path().extension().string();
        if (extension == ".vert" || extension == ".frag") {
            names.push_back(entry.path().filename().string());
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::string withoutComments(const std::string& source) {
    static const std::regex comment(R"(//[^\n]*|/\*[\s\S]*?\*/)");
    return std::regex_replace(source, comment, " ");
}

// Every match of `pattern` in `text`: its capture groups 1 and 2.
std::vector<std::pair<std::string, std::string>> matches(const std::string& text, const std::regex& pattern) {
    std::vector<std::pair<std::string, std::string>> found;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), pattern); it != std::sregex_iterator();
         ++it) {
        found.emplace_back((*it)[1].str(), (*it)[2].length() ? (*it)[2].str() : std::string());
    }
    return found;
}

struct Uniforms {
    std::set<std::string> names;   // uniform TYPE NAME
    std::set<std::string> members; // of the structs the source defines
};

Uniforms uniformsOf(const std::string& source) {
    static const std::regex uniform(R"(\buniform\s+(?:\w+\s+)?\w+\s+(\w+)\s*[\[;=])");
    static const std::regex structBody(R"(\bstruct\s+\w+\s*\{([^}]*)\})");
    static const std::regex member(R"((\w+)\s*(\[[^\]]*\])?\s*;)");
    Uniforms uniforms;
    for (const auto& [name, unused] : matches(source, uniform)) {
        uniforms.names.insert(name);
    }
    for (const auto& [body, unused] : matches(source, structBody)) {
        for (const auto& [name, size] : matches(body, member)) {
            uniforms.members.insert(name);
        }
    }
    return uniforms;
}

// NAME -> UNIT of the desktop's layout(binding = UNIT) uniform TYPE NAME.
std::map<std::string, int> desktopBindings(const std::string& source) {
    static const std::regex bound(R"(layout\s*\(\s*binding\s*=\s*(\d+)\s*\)\s*uniform\s+\w+\s+(\w+))");
    std::map<std::string, int> bindings;
    for (const auto& [unit, name] : matches(source, bound)) {
        bindings[name] = std::stoi(unit);
    }
    return bindings;
}

// LOCATION -> NAME of the desktop's layout(location = LOCATION) uniform TYPE NAME.
std::map<int, std::string> desktopLocations(const std::string& source) {
    static const std::regex placed(R"(layout\s*\(\s*location\s*=\s*(\d+)\s*\)\s*uniform\s+\w+\s+(\w+))");
    std::map<int, std::string> locations;
    for (const auto& [location, name] : matches(source, placed)) {
        locations[std::stoi(location)] = name;
    }
    return locations;
}

// LOCATION -> NAME of an output's "// locations: LOCATION=NAME ..." line; a malformed word
// is kept under location -1.
std::map<int, std::string> locationsLine(const std::string& line) {
    static const std::regex entry(R"((\d+)=(\w+))");
    std::map<int, std::string> locations;
    std::istringstream words(line.substr(std::string("// locations:").size()));
    std::string word;
    while (words >> word) {
        std::smatch m;
        if (std::regex_match(word, m, entry)) {
            locations[std::stoi(m[1].str())] = m[2].str();
        } else {
            locations[-1] += word;
        }
    }
    return locations;
}

// (NAME, UNIT) of an output's "// bindings: NAME=UNIT ..." line in its order; UNIT -1 for a
// malformed word.
std::vector<std::pair<std::string, int>> bindingsLine(const std::string& line) {
    static const std::regex entry(R"((\w+)=(\d+))");
    std::vector<std::pair<std::string, int>> bindings;
    std::istringstream words(line.substr(std::string("// bindings:").size()));
    std::string word;
    while (words >> word) {
        std::smatch m;
        const bool wellFormed = std::regex_match(word, m, entry);
        bindings.emplace_back(wellFormed ? m[1].str() : word, wellFormed ? std::stoi(m[2].str()) : -1);
    }
    return bindings;
}

TEST(DesktopShaders, AreGlsl450ThatTheReferenceFrontEndAccepts) {
    const std::vector<std::string> names = desktopShaders();
    ASSERT_FALSE(names.empty());
    for (const std::string& name : names) {
        // The version line decides what the front end checks the file against.
        EXPECT_EQ(splitLines(readFile(kShaderDir + "/" + name)).at(0), "#version 450 core") << name;
    }
    std::vector<std::string> argv{"glslangValidator"};
    argv.insert(argv.end(), names.begin(), names.end());
    const Outcome check = run(argv, kShaderDir);
    EXPECT_EQ(check.status, 0) << check.output;
    EXPECT_THAT(check.output, Not(HasSubstr("WARNING"))) << check.output;
}

TEST(WebShaders, EveryShaderBecomesGlslEs300WithItsUniformNamesAndBindings) {
    TempDir out("ev-web-shaders");
    const Outcome translation = run({kScript, kShaderDir, out.path()});
    ASSERT_EQ(translation.status, 0) << translation.output;

    const std::vector<std::string> names = desktopShaders();
    std::vector<std::string> outputs;
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const std::string translated = readFile(out.file(name));
        const std::vector<std::string> lines = splitLines(translated);
        ASSERT_GE(lines.size(), 3u);
        outputs.push_back(name);
        EXPECT_EQ(lines[0], "#version 300 es");
        ASSERT_EQ(lines[1].rfind("// bindings:", 0), 0u) << lines[1];
        ASSERT_EQ(lines[2].rfind("// locations:", 0), 0u) << lines[2];

        const std::string desktop = withoutComments(readFile(kShaderDir + "/" + name));
        const auto bindings = bindingsLine(lines[1]);
        const std::map<std::string, int> units(bindings.begin(), bindings.end());
        EXPECT_EQ(units, desktopBindings(desktop)) << lines[1];
        EXPECT_TRUE(std::is_sorted(bindings.begin(), bindings.end(),
                                   [](const auto& a, const auto& b) { return a.second < b.second; }))
            << "not in the order of the units: " << lines[1];
        EXPECT_EQ(locationsLine(lines[2]), desktopLocations(desktop)) << lines[2];

        const std::string body = withoutComments(translated);
        EXPECT_EQ(body.find("binding"), std::string::npos) << "a binding qualifier is left";
        const Uniforms uniforms = uniformsOf(desktop);
        const Uniforms kept = uniformsOf(body);
        for (const std::string& uniform : uniforms.names) {
            EXPECT_EQ(kept.names.count(uniform), 1u) << "lost the uniform " << uniform;
        }
        for (const std::string& member : uniforms.members) {
            EXPECT_EQ(kept.members.count(member), 1u) << "lost the struct member " << member;
        }
    }
    // Names that the tools would otherwise lose: "noise" is reserved to spirv-cross, the
    // camera's matrices and the tint have fixed locations on the desktop, and the bloom
    // radius is a double there.
    const struct {
        const char* file;
        const char* declaration;
    } cases[] = {
        {"ssao.frag", R"(uniform highp vec3 noise\[4\];)"},
        {"ssao.frag", R"(uniform highp mat4 projection;)"},
        {"gBuffer.vert", R"(uniform (highp )?mat4 model;)"}, // highp is the vertex stage's default
        {"gBuffer.vert", R"(uniform (highp )?mat4 view;)"},
        {"gBuffer.frag", R"(uniform highp vec3 tint;)"},
        {"upsample.frag", R"(uniform highp float filterRadius;)"},
        {"quadRender.frag", R"(uniform highp vec3 quadColor;)"},
        {"area_light_ggx.frag", R"(uniform AreaLight areaLights\[5\];)"},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(std::regex_search(readFile(out.file(c.file)), std::regex(c.declaration)))
            << c.file << " has no " << c.declaration;
    }
    // The code sets the model matrix at location 5, which the light shapes' program names otherwise.
    EXPECT_EQ(splitLines(readFile(out.file("area_ligh_vis.vert"))).at(2),
              "// locations: 5=modelMatrix 6=projection 7=view");
    EXPECT_EQ(splitLines(readFile(out.file("gBuffer.vert"))).at(2),
              "// locations: 5=model 6=projection 7=view");
    const std::string lighting = readFile(out.file("area_light_ggx.frag"));
    EXPECT_THAT(lighting, Not(HasSubstr("textureGather")));
    // A lighting variant's "#define LIT_LIGHTS N" after the #version line still picks its lights.
    EXPECT_NE(lighting.find("\n#ifndef LIT_LIGHTS\n#define LIT_LIGHTS 31\n#endif\n"), std::string::npos);
    EXPECT_TRUE(std::regex_search(lighting, std::regex(R"(\(LIT_LIGHTS & \(1 << \w+\)\))")));

    // The script's own check aside: the reference front end takes every output as ES 3.00.
    std::vector<std::string> argv{"glslangValidator"};
    argv.insert(argv.end(), outputs.begin(), outputs.end());
    const Outcome check = run(argv, out.path());
    EXPECT_EQ(check.status, 0) << check.output;
}

TEST(WebShaders, AShaderThatDoesNotTranslateFailsTheScriptNamingIt) {
    const std::string good = readFile(kShaderDir + "/quadRender.vert");
    const struct {
        const char* name;
        const char* source;
    } cases[] = {
        // Refused by the front end.
        {"syntax.frag", "#version 450 core\nout vec4 c;\nvoid main() { c = vec4(1.0) }\n"},
        // Valid on the desktop, refused by spirv-cross: no ES 3.00 form.
        {"gather.frag", "#version 450 core\nuniform sampler2D s;\nin vec2 uv;\nout vec4 c;\n"
                        "void main() { c = textureGather(s, uv, 0); }\n"},
        // Translated, but not valid ES 3.00 (uniform initialisers): the check of the outputs.
        {"initialiser.frag", "#version 450 core\nuniform vec3 tone = vec3(1.0);\nout vec4 c;\n"
                             "void main() { c = vec4(tone, 1.0); }\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir src("ev-web-shaders-src"), out("ev-web-shaders-out");
        ev::test::writeTextFile(src.file("good.vert"), good);
        ev::test::writeTextFile(src.file(c.name), c.source);
        // A stale output of the broken file must not survive the failed run.
        ev::test::writeTextFile(out.file(c.name), "stale");
        const Outcome translation = run({kScript, src.path(), out.path()});
        EXPECT_EQ(translation.status, 1) << translation.output;
        EXPECT_THAT(translation.error, HasSubstr(src.file(c.name) + " does not translate"))
            << translation.output;
        EXPECT_THAT(translation.error, Not(HasSubstr("good.vert does not translate"))) << translation.output;
        EXPECT_THAT(translation.error, HasSubstr("1 of 2 shaders do not translate"));
        EXPECT_FALSE(std::filesystem::exists(out.file(c.name)));
        EXPECT_FALSE(std::filesystem::exists(out.file("good.vert"))) << "a failed run leaves a partial set";
    }
}

TEST(WebShaders, WrongArgumentsAreAUsageError) {
    TempDir out("ev-web-shaders");
    EXPECT_EQ(run({kScript}).status, 2);
    EXPECT_EQ(run({kScript, out.file("missing"), out.path()}).status, 2);
    const Outcome empty = run({kScript, out.path(), out.file("es")});
    EXPECT_EQ(empty.status, 1);
    EXPECT_THAT(empty.error, HasSubstr("no *.vert or *.frag"));
}

} // namespace
