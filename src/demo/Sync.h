// Picture and music on one beat grid. The soundtrack is written on a grid of
// 110.26 beats a minute whose beat 0 falls at 0.324 s, when the first light
// switches on; the picture's fixed moments (the light switches, the camera cuts,
// the set change, the fade) are cues, each with the scene time at which the
// picture acts and the beat on which the music marks it. The light timeline, the
// frame's passes, the camera path and the synthesiser's score all read them here.
// Constants only: including this links nothing.
#pragma once

namespace ev::sync {

constexpr double kBeatsPerMinute = 110.26;
constexpr double kSecondsPerBeat = 0.54417; // 60 / 110.26, as the score has always used it
constexpr double kFirstDownbeat = 0.324;    // scene time of beat 0
constexpr int kBeatsPerBar = 4;

constexpr double beatTime(double beat) {
    return kFirstDownbeat + beat * kSecondsPerBeat;
}

// A moment of the picture: the scene time it happens at, as the picture compares it, and
// the beat the music puts it on. The two need not agree to the millisecond: the picture's
// times are fixed, the music lands on the nearest beat.
struct Cue {
    double seconds;
    double beat;
};

// The tubes switch on one after another from the far end: lights 3, 2, 1 and 0.
constexpr Cue kLight3On{0.324, 0};
constexpr Cue kLight2On{4.69, 8};
constexpr Cue kLight1On{9.049, 16};
constexpr Cue kLight0On{13.384, 24}; // the camera cuts up to the crane with it
// The camera's cuts to the pan and to the left side.
constexpr Cue kCutToPan{22.09, 40};
constexpr Cue kCutToSide{26.468, 48};
// Back to the far end, where the tubes begin to breathe and the groove starts.
constexpr Cue kCutToFarEnd{31.001, 56};
// The tubes shrink; the drums drop away ahead of it.
constexpr Cue kShrinkStart{60.0, 108};
// From the hall to the vale: another model, white tubes, the sky panel, then the sign.
constexpr Cue kSetChange{70.0, 128};
// Down to the road and the sign.
constexpr Cue kCutToRoad{88.0, 160};
// Everything fades.
constexpr Cue kFade{95.0, 174};

} // namespace ev::sync
