// The studio's music and picture in step, on SDL's dummy audio device (which plays in
// real time): while the music plays the picture takes its time from the sound's
// position, not from a wall clock that runs ahead, and never steps back; a seek moves
// the music to the picture, and so does a stalled device; paused, the music is silent.
#include "SoundFollower.h"
#include "TimelineMarks.h"
#include "Transport.h"

#include "dsp/WavFile.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace {

using ev::studio::SoundFollower;
using ev::studio::TimelineMarks;
using ev::studio::Transport;

void sleepSeconds(double seconds) {
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

class StudioSoundFollower : public testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        ev::synth::PcmAudio audio;
        audio.samples.assign(44100 * 2 * 20, 1000); // 20 s
        std::string error;
        ASSERT_TRUE(ev::synth::WavFile::write(path, audio, error)) << error;
        engine = ev::audio::SoundEngine::create();
        ASSERT_NE(engine, nullptr) << "no dummy audio device";
    }
    void TearDown() override {
        if (engine) {
            engine->drop();
        }
    }

    ev::test::TempDir dir{"ev-follow"};
    const std::string path = dir.file("music.wav");
    ev::audio::SoundEngine* engine = nullptr;
    const TimelineMarks marks{0.5, 0.25, 4, 100.0};
};

TEST_F(StudioSoundFollower, ThePictureTakesItsTimeFromTheMusicWhileItPlays) {
    SoundFollower follower(engine, path);
    ASSERT_TRUE(follower.hasSound());
    Transport transport(marks, 2.0, true, 0.0);
    follower.follow(transport);
    EXPECT_NEAR(follower.getPosition(), 2.0, 0.05) << "the music starts at the picture's time";
    sleepSeconds(0.4);
    // A wall clock 0.3 s ahead of the device: the picture keeps to the music.
    transport.beginFrame(0.7);
    ASSERT_NEAR(transport.time(), 2.7, 1e-9);
    follower.follow(transport);
    const double followed = transport.time();
    const double after = follower.getPosition();
    EXPECT_LT(followed, 2.65) << "the picture ran on with the wall clock";
    EXPECT_GT(followed, 2.1);
    EXPECT_LE(followed, after);
    EXPECT_LT(after - followed, 0.1);

    // A wall clock that has hardly moved: the picture does not go back, and plays on from there.
    transport.beginFrame(0.71);
    follower.follow(transport);
    EXPECT_GE(transport.time(), followed);
    sleepSeconds(0.2);
    transport.beginFrame(0.91);
    follower.follow(transport);
    EXPECT_GT(transport.time(), followed + 0.1);
    EXPECT_NEAR(transport.time(), follower.getPosition(), 0.1);
}

TEST_F(StudioSoundFollower, ASeekMovesTheMusicAndPauseSilencesIt) {
    SoundFollower follower(engine, path);
    Transport transport(marks, 2.0, true, 0.0);
    follower.follow(transport);
    sleepSeconds(0.1);
    transport.beginFrame(0.1);
    transport.seek(12.0);
    follower.follow(transport);
    EXPECT_DOUBLE_EQ(transport.time(), 12.0) << "a seek is the picture's, the music follows it";
    EXPECT_NEAR(follower.getPosition(), 12.0, 0.05);

    // Far behind but moving (a device starved by a slow frame): the picture waits for the music.
    sleepSeconds(0.1);
    transport.beginFrame(2.0); // 1.9 s on for the wall clock, 0.1 s for the music
    follower.follow(transport);
    EXPECT_NEAR(transport.time(), 12.1, 0.05);
    EXPECT_NEAR(follower.getPosition(), transport.time(), 0.05);

    // Far behind and standing (a stalled device): the music is moved, the wall clock leads.
    engine->setAllSoundsPaused(true);
    sleepSeconds(0.1);
    transport.beginFrame(2.1);
    follower.follow(transport);
    const double stalledAt = transport.time();
    sleepSeconds(0.1);
    transport.beginFrame(3.0);
    follower.follow(transport);
    EXPECT_NEAR(transport.time(), stalledAt + 0.9, 1e-9);
    EXPECT_NEAR(follower.getPosition(), transport.time(), 1e-3);
    engine->setAllSoundsPaused(false);

    transport.pause();
    follower.follow(transport);
    const double paused = follower.getPosition();
    sleepSeconds(0.2);
    EXPECT_NEAR(follower.getPosition(), paused, 0.03) << "paused, the music stands";
}

} // namespace
