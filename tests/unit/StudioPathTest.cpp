// The studio's camera path editing: the path's source read and written in its own form
// (on the real file and on small broken ones), where a dragged key lands, the edit history,
// and the editor's edits as the camera plays them and as they are saved.
#include "CameraPathSource.h"
#include "EasingNames.h"
#include "EditHistory.h"
#include "KeySnap.h"
#include "PathEditor.h"
#include "StudioOptions.h"
#include "TimelineMarks.h"

#include "common/Files.h"
#include "demo/CameraPath.h"
#include "demo/Sync.h"
#include "graphics/PerspectiveCamera.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <random>
#include <regex>

namespace {

namespace fs = std::filesystem;
using namespace ev::studio;

// These point into the checkout itself, so the tests read from them and write elsewhere: the
// editor tests save to a copy in a temporary folder.
const std::string kRealSource = EV_SOURCE_DIR "/src/demo/CameraPath.cpp";
const std::string kRealSync = EV_SOURCE_DIR "/src/demo/Sync.h";

// Parses the cue names and their seconds out of the header's text, while the tests also compile
// against the same header. A cue read from the text can therefore be checked against its compiled
// constant, as kLight3On is below.
std::map<std::string, double> realCues() {
    return CameraPathSource::parseCues(ev::tools::readFile(kRealSync));
}

// The keys as the demo's own code puts them into the camera.
CameraPathKeys builtKeys() {
    ev::graphics::PerspectiveCamera camera;
    // The last argument has to be the one the fixture's SetUp passes, since the editor's keys are
    // compared with the result of this function.
    addCameraPath(*camera.getPositionAnimation(), *camera.getRotationAnimation(), *camera.getFovAnimation(),
                  45.0f);
    CameraPathKeys keys;
    for (const auto& k : camera.getPositionAnimation()->getKeyframes()) {
        // The two empty fields stay so because these keys come from no source text. samePath must
        // look past them: a key read from the file may carry a cue name and still has to count as
        // equal to its built counterpart.
        keys.of(PathTrack::Position).push_back({k.time, k.value, k.easing, {}, {}});
    }
    for (const auto& k : camera.getRotationAnimation()->getKeyframes()) {
        keys.of(PathTrack::Rotation).push_back({k.time, k.value, k.easing, {}, {}});
    }
    for (const auto& k : camera.getFovAnimation()->getKeyframes()) {
        // A field of view is one number, kept in x with y and z zero, so that the three tracks can
        // share one key type. An edit of a field of view likewise goes to value.x.
        keys.of(PathTrack::FieldOfView).push_back({k.time, glm::vec3(k.value, 0, 0), k.easing, {}, {}});
    }
    return keys;
}

TEST(StudioPathSource, TheRealFileReadsAsTheDemoPlaysItAndWritesBackByteForByte) {
    std::string error;
    const std::optional<CameraPathSource> source = CameraPathSource::load(kRealSource, error);
    ASSERT_TRUE(source) << error;
    EXPECT_TRUE(source->getKeys().samePath(builtKeys())) << "the tables read are not the keys the demo adds";
    // Checked separately because samePath does not tell a key that lost its cue name from one that
    // kept it.
    EXPECT_EQ(source->getKeys().of(PathTrack::Position)[1].cue, "kLight0On");

    const std::string original = ev::tools::readFile(kRealSource);
    EXPECT_EQ(source->text(source->getKeys(), error), original) << error;
    // Every key line written afresh, as an edited key is: still the file's own text.
    CameraPathKeys fresh = source->getKeys();
    for (auto& track : fresh.tracks) {
        for (PathKey& key : track) {
            // With the stored line gone, the text must be formed from time, cue, value and easing.
            // The comparison before this loop could also be met by copying the stored lines back,
            // so it proves nothing about the formatting.
            key.written.line.clear();
        }
    }
    EXPECT_EQ(source->text(fresh, error), original) << error;
}

TEST(StudioPathSource, NumbersReadBackToTheSameValue) {
    // A whole number keeps its ".0", because the file puts an f after vector components and 31f is
    // no valid C++ literal, while 31.0f is. With an exponent, as in 1e+20, no point is needed.
    EXPECT_EQ(CameraPathSource::number(31.0), "31.0");
    EXPECT_EQ(CameraPathSource::number(13.385), "13.385");
    EXPECT_EQ(CameraPathSource::number(-4527.847f), "-4527.847");
    // The float must be formatted as a float: widened to double first, 0.1f would need the digits
    // 0.10000000149011612 to read back.
    EXPECT_EQ(CameraPathSource::number(0.1f), "0.1");
    EXPECT_EQ(CameraPathSource::number(1e20f), "1e+20");
    // A fixed seed makes a failure repeatable. Drawing bit patterns instead of values spreads the
    // floats over all exponents and both signs, tiny subnormal ones included.
    std::mt19937 random(7);
    std::uniform_int_distribution<std::uint32_t> bits;
    for (int i = 0; i < 10000; ++i) {
        std::uint32_t b = bits(random);
        float f = 0.0f;
        std::memcpy(&f, &b, sizeof f);
        // Infinities and NaNs have no literal to write, and a NaN would fail the comparison even
        // with itself. One pattern in 256 is of this kind, so about 39 of the 10000 are passed
        // over.
        if (!std::isfinite(f)) {
            continue;
        }
        const std::string text = CameraPathSource::number(f);
        EXPECT_EQ(std::strtof(text.c_str(), nullptr), f) << text;
        // The factor gives a double that usually lies between two floats, so it needs more digits
        // than a float would. It cannot overflow, as the largest float is far below a double's
        // limit.
        const double d = static_cast<double>(f) * 1.000001;
        EXPECT_EQ(std::strtod(CameraPathSource::number(d).c_str(), nullptr), d);
    }
}

const std::string kSmall = "// A path.\n"
                           "constexpr Easing pathEasing = ev::animation::InOutQuad;\n"
                           "const VectorKey positionKeys[] = {\n"
                           "    // the start\n"
                           "    {kLight3On.seconds, {1.0f, 2.0f, 3.0f}},\n"
                           "    {5.0, {4.0f, 5.0f, 6.0f}, Easing::OutBack}, // keep me\n"
                           "};\n"
                           "const VectorKey rotationKeys[] = {\n"
                           "};\n"
                           "const FloatKey fieldOfViewKeys[] = {\n"
                           "    {2.5, 45.0f},\n"
                           "    // after\n"
                           "};\n"
                           "int untouched = 1;\n";

TEST(StudioPathSource, EditedKeysAreWrittenInTheFilesFormAndTheRestStays) {
    std::string error;
    const std::optional<CameraPathSource> source =
        CameraPathSource::parse("small.cpp", kSmall, realCues(), error);
    ASSERT_TRUE(source) << error;
    const CameraPathKeys& read = source->getKeys();
    ASSERT_EQ(read.of(PathTrack::Position).size(), 2u);
    EXPECT_DOUBLE_EQ(read.of(PathTrack::Position)[0].time, ev::sync::kLight3On.seconds);
    EXPECT_EQ(read.of(PathTrack::Position)[1].easing, ev::animation::OutBack);
    // This key has no third field in the text, so it takes the curve that pathEasing names.
    EXPECT_EQ(read.of(PathTrack::Position)[0].easing, ev::animation::InOutQuad);
    EXPECT_EQ(source->text(read, error), kSmall);

    CameraPathKeys edited = read;
    // The key's cue name is left in place; only the time moves away from it. The writer has to
    // compare the two and put a number when they differ, which is also why the name can return
    // further down.
    edited.of(PathTrack::Position)[0].time = 0.5;                        // off its cue: a number
    edited.of(PathTrack::Position)[1].easing = ev::animation::InOutQuad; // the file's default: no third field
    edited.of(PathTrack::Position)[1].value.z = -0.25f;
    // Goes into a table that has no keys, so there is no neighbouring line whose form could be
    // followed. Its easing differs from the file's default and must be written out.
    PathKey added;
    added.time = 3.0;
    added.value = {0.0f, 60.0f, 0.0f};
    added.easing = ev::animation::InElastic;
    edited.of(PathTrack::Rotation).push_back(added);
    edited.of(PathTrack::FieldOfView)[0].value.x = 90.5f;
    const std::string expected = "// A path.\n"
                                 "constexpr Easing pathEasing = ev::animation::InOutQuad;\n"
                                 "const VectorKey positionKeys[] = {\n"
                                 "    // the start\n"
                                 "    {0.5, {1.0f, 2.0f, 3.0f}},\n"
                                 "    {5.0, {4.0f, 5.0f, -0.25f}}, // keep me\n"
                                 "};\n"
                                 "const VectorKey rotationKeys[] = {\n"
                                 "    {3.0, {0.0f, 60.0f, 0.0f}, Easing::InElastic},\n"
                                 "};\n"
                                 "const FloatKey fieldOfViewKeys[] = {\n"
                                 "    {2.5, 90.5f},\n"
                                 "    // after\n"
                                 "};\n"
                                 "int untouched = 1;\n";
    EXPECT_EQ(source->text(edited, error), expected) << error;
    // Back on the cue's time, the cue's name comes back.
    edited.of(PathTrack::Position)[0].time = ev::sync::kLight3On.seconds;
    // Searches for the one line instead of comparing the whole text, as the other edits are still
    // in force.
    EXPECT_NE(source->text(edited, error).find("{kLight3On.seconds, {1.0f, 2.0f, 3.0f}},"),
              std::string::npos);
}

TEST(StudioPathSource, AFileItCannotReadIsNamedWithTheLine) {
    const struct {
        const char* what;
        std::string from;
        std::string to;
        const char* says;
    } cases[] = {
        {"an expression for a time", "{5.0,", "{kCutToPan.seconds + 1.0,", "small.cpp:6: "},
        {"an unknown cue", "kLight3On", "kNoSuchCue", "small.cpp:5: no cue kNoSuchCue"},
        {"two numbers for a vector", "{4.0f, 5.0f, 6.0f}", "{4.0f, 5.0f}", "small.cpp:6: "},
        {"a word for a number", "45.0f", "wide", "small.cpp:11: "},
        {"an unknown easing", "Easing::OutBack", "Easing::Sideways", "small.cpp:6: no easing curve"},
        {"a statement in a table", "    // after\n", "    addMore();\n", "small.cpp:12: "},
        {"a missing table", "rotationKeys", "otherKeys", "small.cpp: no table rotationKeys"},
        {"an unknown default easing", "ev::animation::InOutQuad", "Wobbly", "small.cpp:2: pathEasing"},
        {"a table without an end", "};\nint", "int", "small.cpp:13: not a key"},
    };
    for (const auto& c : cases) {
        std::string text = kSmall;
        const size_t at = text.find(c.from);
        // Guards the replace below, which would throw on npos if the small file no longer held the
        // piece.
        ASSERT_NE(at, std::string::npos) << c.what;
        text.replace(at, c.from.size(), c.to);
        std::string error;
        EXPECT_FALSE(CameraPathSource::parse("small.cpp", text, realCues(), error)) << c.what;
        // rfind from position 0 can match at the very start only, so this tests for a prefix and
        // leaves the rest of the message free.
        EXPECT_EQ(error.rfind(c.says, 0), 0u) << c.what << ": " << error;
    }
    std::string error;
    EXPECT_FALSE(CameraPathSource::load("no/such/CameraPath.cpp", error));
    EXPECT_NE(error.find("no/such/CameraPath.cpp"), std::string::npos) << error;
}

// The names the studio shows and writes are the enumerators of Easing.h, with their ids.
TEST(StudioPathSource, EasingNamesAreTheEnumeratorsOfTheEasingHeader) {
    const std::string header = ev::tools::readFile(EV_SOURCE_DIR "/src/animation/Easing.h");
    // Matches lines of the form "Name = 3," and so relies on each enumerator having an explicit
    // number and a comma after it.
    const std::regex enumerator(R"((\w+) = ([0-9]+),)");
    int count = 0;
    for (auto it = std::sregex_iterator(header.begin(), header.end(), enumerator);
         it != std::sregex_iterator(); ++it, ++count) {
        const int id = std::stoi((*it)[2].str());
        EXPECT_EQ(EasingNames::nameOf(id), (*it)[1].str());
        EXPECT_EQ(EasingNames::idOf((*it)[1].str()), id);
    }
    // Without this, a header whose layout no longer matches the pattern would run the loop zero
    // times and pass.
    EXPECT_EQ(count, ev::animation::easingCount);
    EXPECT_EQ(EasingNames::nameOf(30), "");
    EXPECT_FALSE(EasingNames::idOf("inoutquad"));
}

TEST(StudioKeySnap, BeatsAndHalfBeatsWithinReachThenFrames) {
    // Reach is measured in pixels, so the same distance in time may or may not snap, depending on
    // the zoom. 10.36 is 0.11 s from the beat at 10.25: 11 px at 100 pixels per second, too far,
    // but 1.1 px at 10. Out of reach, the time goes to the nearest frame: 10.36 * 30 = 310.8, so
    // frame 311, at 10.366667.
    const TimelineMarks marks(0.5, 0.25, 4, 100.0); // beats at 0.25, 0.75, ...; half beats between
    const KeySnap snap(marks, 1.0 / 30.0);
    const struct {
        double time;
        double pixelsPerSecond;
        double lands;
    } cases[] = {
        {10.26, 100.0, 10.25},     // 1 px from a beat
        {10.49, 100.0, 10.5},      // 1 px from a half beat
        {10.36, 100.0, 10.366667}, // 11 px from the beat (the nearest half beat): a frame
        {10.36, 10.0, 10.25},      // zoomed out the beat is within reach
        {10.39, 10.0, 10.5},       // and the half beat nearer
        {10.375, 10.0, 10.25},     // halfway between: the beat wins
    };
    for (const auto& c : cases) {
        // The tolerance is half a microsecond, because results are rounded to whole microseconds:
        // 311 / 30 is 10.3666666..., which lands as 10.366667.
        EXPECT_NEAR(snap.snap(c.time, c.pixelsPerSecond), c.lands, 5e-7)
            << c.time << " at " << c.pixelsPerSecond;
    }
    EXPECT_DOUBLE_EQ(KeySnap::unsnapped(10.3612345678), 10.361235);
    // The demo's grid: one beat after kLight0On (beat 24) is beat 25, to the microsecond.
    const TimelineMarks demo(ev::sync::kSecondsPerBeat, ev::sync::kFirstDownbeat, 4, 100.0);
    // Compared exactly, since this number ends up in the source as text. 13.9 is 0.02825 s from
    // the beat, about a third of a pixel at this zoom.
    EXPECT_EQ(KeySnap(demo, 1.0 / 30.0).snap(13.9, 12.0), 13.92825);
}

TEST(StudioEditHistory, UndoAndRedoWalkTheRecordedStates) {
    // Holds at most three states. Recording a, b, c and d drops a, so from e the undos lead to d,
    // c and b and then stop.
    EditHistory<std::string> history(3);
    std::string state = "a";
    EXPECT_FALSE(history.undo(state));
    EXPECT_EQ(state, "a");
    for (const char* next : {"b", "c", "d", "e"}) {
        // The state is recorded before it changes; the history never sees the new one until undo
        // is called, which takes it in for a later redo.
        history.record(state);
        state = next;
    }
    EXPECT_EQ(history.undoCount(), 3u) << "the oldest beyond the limit is forgotten";
    EXPECT_TRUE(history.undo(state));
    EXPECT_EQ(state, "d");
    EXPECT_TRUE(history.undo(state));
    EXPECT_EQ(state, "c");
    EXPECT_TRUE(history.redo(state));
    EXPECT_EQ(state, "d");
    EXPECT_TRUE(history.undo(state));
    EXPECT_TRUE(history.undo(state));
    EXPECT_EQ(state, "b");
    // A refused undo returns false and must leave the caller's state as it was.
    EXPECT_FALSE(history.undo(state));
    EXPECT_EQ(state, "b");
    history.record(state); // a new edit: "c" and "d" cannot come back
    state = "x";
    EXPECT_FALSE(history.canRedo());
    EXPECT_FALSE(history.redo(state));
    EXPECT_TRUE(history.undo(state));
    EXPECT_EQ(state, "b");
    EXPECT_TRUE(history.redo(state));
    EXPECT_EQ(state, "x");
}

TEST(StudioPathOptions, SourceNamesTheCheckoutWhosePathIsEdited) {
    std::string error;
    EXPECT_EQ(StudioOptions::parse({}, error)->source, ".");
    const auto options = StudioOptions::parse({"--source", "other/checkout"}, error);
    ASSERT_TRUE(options) << error;
    EXPECT_EQ(CameraPathSource::pathIn(options->source), "other/checkout/src/demo/CameraPath.cpp");
    // An empty value and a missing one are separate errors with their own messages.
    EXPECT_FALSE(StudioOptions::parse({"--source", ""}, error));
    EXPECT_EQ(error, "--source wants a checkout's folder, not an empty name");
    EXPECT_FALSE(StudioOptions::parse({"--source"}, error));
    EXPECT_EQ(error, "--source needs a value");
}

// A checkout's copy of the path's source and its cues, and a camera with the demo's path.
class StudioPathEditor : public testing::Test {
protected:
    // Runs before each test body, which matters because the editor reads the source and takes the
    // camera when it is constructed.
    void SetUp() override {
        fs::create_directories(dir.file("src/demo"));
        fs::copy_file(kRealSource, source);
        // The editor is given just the path of the source, so the cue header has to lie in the
        // same place relative to it as in the checkout.
        fs::copy_file(kRealSync, dir.file("src/demo/Sync.h"));
        addCameraPath(*camera.getPositionAnimation(), *camera.getRotationAnimation(),
                      *camera.getFovAnimation(), 45.0f);
    }
    glm::vec3 positionAt(double t) const { return camera.getPositionAnimation()->evaluate(t); }

    // Declared ahead of source, whose initializer calls dir.file: members are initialized in the
    // order of declaration.
    ev::test::TempDir dir{"ev-studio-path"};
    std::string source = dir.file("src/demo/CameraPath.cpp");
    ev::graphics::PerspectiveCamera camera;
    // Counts the calls of the callback handed to the editor.
    int changes = 0;
};

TEST_F(StudioPathEditor, KeysFromAPosePlayAtOnceAndUndoRestoresThePath) {
    PathEditor editor(camera, source, [this] { ++changes; });
    ASSERT_TRUE(editor.isEditable()) << editor.getStatus();
    const glm::vec3 before = positionAt(45.0);
    const glm::vec3 beforeLater = positionAt(50.0);
    // One call adds a position and a rotation key but counts as one change and one undo step: the
    // single undo below brings back the whole built path.
    ASSERT_TRUE(editor.addKeys(45.0, {{1.0f, 2.0f, 3.0f}, {0.0f, 10.0f, 0.0f}, 60.0f}));
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(positionAt(45.0), glm::vec3(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(camera.getRotationAnimation()->evaluate(45.0), glm::vec3(0.0f, 10.0f, 0.0f));
    // The new key also starts the stretch that leads to the next one, so times after it change as
    // well.
    EXPECT_NE(positionAt(50.0), beforeLater);
    EXPECT_EQ(camera.getFovAnimation()->getKeyframes().size(), 4u) << "field of view not chosen";
    ASSERT_TRUE(editor.getSelected());
    EXPECT_EQ(editor.selectedKey()->time, 45.0);

    ASSERT_TRUE(editor.undo());
    EXPECT_EQ(positionAt(45.0), before);
    EXPECT_TRUE(editor.getKeys().samePath(builtKeys()));
    ASSERT_TRUE(editor.redo());
    EXPECT_EQ(positionAt(45.0), glm::vec3(1.0f, 2.0f, 3.0f));
    // Selects by index in time order. Only the position key goes; the rotation key added with it
    // stays.
    editor.select(PathEditor::KeyRef{PathTrack::Position, 9}); // the key at 45 s, after 31.001
    ASSERT_EQ(editor.selectedKey()->time, 45.0);
    ASSERT_TRUE(editor.removeSelected());
    EXPECT_EQ(positionAt(45.0), before);
    EXPECT_FALSE(editor.removeSelected()) << "nothing selected any more";
}

TEST_F(StudioPathEditor, ACutMovesWithEitherKeyAndSavesInTheSourcesForm) {
    PathEditor editor(camera, source, [this] { ++changes; });
    ASSERT_TRUE(editor.isEditable()) << editor.getStatus();
    // kLight0On's key and the key a millisecond later: a cut.
    editor.select(PathEditor::KeyRef{PathTrack::Position, 1});
    // Keys this close are treated as a pair, and the partner is given as an index in the same
    // track.
    ASSERT_EQ(editor.cutPartner(*editor.getSelected()), 2u);
    const glm::vec3 crane = positionAt(13.385);
    // The moves between beginChange and endChange make up one step in the history, which the
    // single undo near the end of this test depends on.
    editor.beginChange();
    editor.moveSelected(14.0); // a drag passes through times on its way
    editor.moveSelected(13.92825);
    editor.endChange();
    EXPECT_GT(changes, 0);
    const auto& keys = editor.getKeys().of(PathTrack::Position);
    EXPECT_EQ(keys[1].time, 13.92825);
    // kLight0On is at 13.384 s, so the move is by 0.54425 s and 13.385 becomes 13.92925. The stop
    // at 14.0 on the way must leave no trace in the gap of a millisecond.
    EXPECT_EQ(keys[2].time, 13.92925) << "the cut's second key moves by as much";
    EXPECT_EQ(positionAt(13.92925), crane) << "the camera lands where it did, a beat later";
    // 13.6 s was after the cut and now comes before it, so the camera is still on its way there.
    EXPECT_NE(positionAt(13.6), crane);

    ASSERT_TRUE(editor.save());
    std::string expected = ev::tools::readFile(kRealSource);
    for (const auto& [from, to] : {std::pair<std::string, std::string>{"{kLight0On.seconds, ", "{13.92825, "},
                                   {"{13.385, ", "{13.92925, "}}) {
        // Replaces the first occurrence alone, which must be the position key's; the same time in
        // another table keeps its text. Comparing the whole file then shows that nothing else was
        // touched.
        expected.replace(expected.find(from), from.size(), to);
    }
    EXPECT_EQ(ev::tools::readFile(source), expected);

    ASSERT_TRUE(editor.undo());
    ASSERT_TRUE(editor.save());
    EXPECT_EQ(ev::tools::readFile(source), ev::tools::readFile(kRealSource)) << "the cue's name comes back";
}

TEST_F(StudioPathEditor, AnUnreadableSourceLeavesThePathAsBuiltAndEditsNothing) {
    // Has to be written before the editor is constructed, as that is when the source is read.
    ev::test::writeTextFile(source, "const VectorKey positionKeys[] = {\n    {oops}\n};\n");
    const std::string broken = ev::tools::readFile(source);
    PathEditor editor(camera, source, [this] { ++changes; });
    EXPECT_FALSE(editor.isEditable());
    EXPECT_NE(editor.getStatus().find(source), std::string::npos) << editor.getStatus();
    EXPECT_TRUE(editor.getKeys().samePath(builtKeys())) << "the camera's own keys are shown";
    EXPECT_FALSE(editor.addKeys(45.0, {}));
    editor.select(PathEditor::KeyRef{PathTrack::Position, 0});
    EXPECT_FALSE(editor.removeSelected());
    // Returns nothing to check; the count of changes below shows that it had no effect.
    editor.moveSelected(1.0);
    EXPECT_FALSE(editor.save());
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(camera.getPositionAnimation()->getKeyframes().size(), 15u);
    // The refused save must leave the file's bytes alone, or someone's half-finished text would be
    // lost.
    EXPECT_EQ(ev::tools::readFile(source), broken);
}

} // namespace
