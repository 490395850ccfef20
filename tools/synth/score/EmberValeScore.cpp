// The Ember Vale soundtrack. The picture's fixed moments sit on its beat grid
// (110.26 BPM, beat 0 at 0.324 s; grid and cues come from demo/Sync.h, which the
// picture reads too): the lights switch on at beats 0, 8, 16 and 24, the camera
// cuts at beats 40 and 48, the set changes at beat 128 (70 s) and everything
// fades from beat 174 (95 s). Bars have four beats, so bar n starts at beat 4n.
//
// Form (bars):
//   0-5    intro      A minor, pads in the dark; a hit on every light switch
//   6-13   build      crane and pan: kick, bass and arpeggio come in, hits on both cuts
//   14-26  groove     the hall at full tilt; the lead enters at bar 18; bar 26 turns on E
//   27-31  breakdown  drums out while the panels shrink; a riser into the set change
//   32-39  vale       new key (D flat major) and a new theme on FM glass, half-time drums
//   40-43  finale     the vale theme over the full groove; the last hit on beat 174
//   44-47  outro      the fade to silence
#include "score/EmberValeScore.h"

#include "demo/Sync.h"

namespace ev::synth {

namespace {
std::map<std::string, std::string> patterns() {
    return {
        // Drums: one character per sixteenth.
        {"kick.four", "x...x...x...x..."},
        {"kick.half", "x.......x......."},
        {"kick.vale", "x.........x....."},
        {"kick.stop", "x..............."},
        {"clap.back", "....x.......x..."},
        {"clap.half", "........x......."},
        {"snare.fill", "............gxXX"},
        {"snare.roll", "ggggxxxxxxxxXXXX"},
        {"snare.lift", "....gxxX........"},
        {"hat.ticks", "x...x...x...x..."},
        {"hat.off", "..x...x...x...x."},
        {"hat.eighths", "x.x.x.x.x.x.x.x."},
        {"hat.sixteens", "xgXgxgXgxgXgxgXg"},
        {"ohat.off", "..x...x...x...x."},

        // Chord parts: numbers are chord tones counted up from the instrument's register.
        {"hold", "x---------------"},
        {"bass.pulse", "0 . 0 . 0 . 0 . 0 . 0 . 0 . 0 ."},
        {"bass.groove", "0 - . 0 . . 0^ . 0 - . 0 . 2 0^ ."},
        {"bass.long", "0 - - - - - - - - - - - - - - -"},
        {"bass.vale", "0 - - - - - - . 0 - - . 2 - - ."},
        {"bass.stop", "0 - - - - - - - . . . . . . . ."},
        {"arp.eighths", "0 . 1 . 2 . 3 . 4 . 3 . 2 . 1 ."},
        {"arp.rise", "0 1 2 3 1 2 3 4 2 3 4 5 3 4 5 6"},
        {"arp.main", "0 2 3 2 4 3 2 3 0 2 3 2 5 4 3 2"},

        // The hall's lead over Am F C G, two four-bar phrases.
        {"lead.hall", "E5 - - - - - D5 - C5 - - - D5 - E5 -   F5 - - - - - E5 - C5 - - - A4 - - - "
                      "G5 - - - - - E5 - C5 - - - D5 - E5 -   D5 - - - - - - - B4 - - - . . . . "
                      "E5 - - - - - D5 - C5 - - - D5 - E5 -   A5 - - - - - G5 - F5 - - - E5 - - - "
                      "G5 - - - - - A5 - G5 - - - E5 - D5 -   B4 - - - - - - - - - - - . . . ."},
        // The vale's theme over Db Ab/C Bbm Gb, first heard as a hint in the breakdown.
        {"bell.hint", "F5 - - - - - Ab5 - - - - - C6 - - -"},
        {"bell.vale", "F5 - - - - - Ab5 - - - - - Db6 - - -   C6 - - - - - - - Bb5 - Ab5 - - - - - "
                      "Db6 - - - - - F5 - - - - - Bb5 - - -   Bb5 - - - - - - - Ab5 - - - Gb5 - - - "
                      "F5 - - - - - Ab5 - - - - - Eb6 - Db6 -   C6 - - - - - - - Eb6 - - - Ab5 - - - "
                      "Db6 - - - - - - - F6 - - - Eb6 - Db6 -   Bb5 - - - - - - - - - - - . . . ."},
        {"lead.vale", "F4 - - - - - Ab4 - - - - - Db5 - - -   C5 - - - - - - - Bb4 - Ab4 - - - - - "
                      "Db5 - - - - - F4 - - - - - Bb4 - - -   Bb4 - - - - - - - . . . . . . . ."},
        {"bell.outro", "F5 - - - - - Ab5 - - - - - Db6 - - -   Eb6 - - - - - - - Db6 - - - - - - - "
                       ". . . . . . . . . . . . . . . .   Ab5 - - - - - - - Db6 - - - - - - -"},
    };
}

Section intro() {
    return {"intro",
            0,
            6,
            "Am Am F F Dm E",
            {
                {"pad", "hold", "x", -6.0, -2.0, 0.35, 0.8},
                {"arp", "arp.eighths", "..xxxx", -9.0, -5.0, 0.3, 0.7},
                {"hat", "hat.ticks", "....xx", -10.0},
                {"bass", "bass.long", "....xx", -6.0, NAN, 0.5},
            }};
}

Section build() {
    return {"build",
            6,
            8,
            "Am F C G",
            {
                {"kick", "kick.half", "xxxx...."},
                {"kick", "kick.four", "....xxxx"},
                {"clap", "clap.back", "....xxxx"},
                {"snare", "snare.fill", "...x...."},
                {"snare", "snare.roll", ".......x", -3.0},
                {"hat", "hat.off", "..xxxxxx"},
                {"hat", "hat.sixteens", "......xx", -4.0},
                {"bass", "bass.pulse", "x", -3.0, NAN, 0.5, 1.1},
                {"pad", "hold", "x", -3.0, NAN, 0.7, 1.0},
                {"arp", "arp.rise", "x", -5.0, -2.0, 0.5, 1.3},
            }};
}

Section groove() {
    return {"groove",
            14,
            13,
            "Am F C G Am F C G Am F C G E",
            {
                {"kick", "kick.four"},
                {"clap", "clap.back"},
                {"snare", "snare.fill", "...x...x...x."},
                {"snare", "snare.roll", "............x"},
                {"hat", "hat.sixteens", "x", -5.0},
                {"ohat", "ohat.off", "xxxxxxxxxxxx.", -3.0},
                {"bass", "bass.groove", "xxxxxxxxxxxx."},
                {"bass", "bass.long", "............x"},
                {"pad", "hold", "x", -4.0},
                {"arp", "arp.main", "x", -4.0, NAN, 1.0, 1.4},
                {"lead", "lead.hall", "....xxxxxxxx.", -1.0},
            }};
}

Section breakdown() {
    return {"breakdown",
            27,
            5,
            "Fmaj7 Dm7 Bbmaj7 Fm Ab",
            {
                {"pad", "hold", "x", -2.0, NAN, 0.6, 1.3},
                {"arp", "arp.eighths", "x", -7.0, NAN, 0.5, 1.0},
                {"bell", "bell.hint", "...x.", -4.0},
                {"hat", "hat.eighths", "...xx", -12.0, -6.0},
                {"snare", "snare.roll", "....x", -3.0},
            }};
}

Section vale() {
    return {"vale",
            32,
            8,
            "Db Ab/C Bbm Gb",
            {
                {"airpad", "hold", "x", -2.0},
                {"bell", "bell.vale"},
                {"bass", "bass.vale", "x", -3.0},
                {"kick", "kick.vale", "..xxxxxx", -2.0},
                {"clap", "clap.half", "..xxxxxx", -2.0},
                {"hat", "hat.off", "....xxxx", -8.0},
                {"pluck", "arp.eighths", "....xxxx", -6.0},
            }};
}

Section finale() {
    return {"finale",
            40,
            4,
            "Db Ab/C Bbm Gb",
            {
                {"kick", "kick.four", "xxx."},
                {"kick", "kick.stop", "...x"},
                {"clap", "clap.back", "xxx."},
                {"snare", "snare.lift", "...x"},
                {"hat", "hat.sixteens", "xxx.", -5.0},
                {"ohat", "ohat.off", "xxx.", -3.0},
                {"bass", "bass.groove", "xxx."},
                {"bass", "bass.stop", "...x"},
                {"airpad", "hold", "x", -3.0},
                {"pad", "hold", "x", -6.0},
                {"arp", "arp.main", "xxx.", -4.0, NAN, 1.3},
                {"lead", "lead.vale", "x", -1.0},
                {"bell", "bell.vale", "x", -3.0},
            }};
}

Section outro() {
    return {"outro",
            44,
            4,
            "Db Db Gb Db",
            {
                {"airpad", "hold", "x", -2.0},
                {"bell", "bell.outro", "x", -3.0},
                {"pluck", "arp.eighths", "x", -6.0, NAN, 1.0, 0.5},
                {"bass", "bass.long", "x", -6.0, NAN, 0.6},
            }};
}

// A hit is a boom with a crash: the light switches, the cuts, the set change, the last chord.
void hit(std::vector<Cue>& cues, double beat, double levelDb = 0.0) {
    cues.push_back({beat, "boom", levelDb});
    cues.push_back({beat, "crash", levelDb});
}

// A riser that swells into `toBeat`.
void rise(std::vector<Cue>& cues, double fromBeat, double toBeat, double levelDb = 0.0) {
    cues.push_back({fromBeat, "riser", levelDb, toBeat - fromBeat});
}

std::vector<Cue> cues() {
    namespace picture = ev::sync;
    std::vector<Cue> c;
    // Lights 3, 2, 1 and 0 switch on; each hit is a little bigger than the last.
    hit(c, picture::kLight3On.beat, -4.0);
    rise(c, 4, picture::kLight2On.beat, -10.0);
    hit(c, picture::kLight2On.beat, -3.0);
    rise(c, 12, picture::kLight1On.beat, -8.0);
    hit(c, picture::kLight1On.beat, -2.0);
    rise(c, 20, picture::kLight0On.beat, -6.0);
    hit(c, picture::kLight0On.beat, -1.0);
    // The cuts to the pan and to the left side, then the groove.
    rise(c, 32, picture::kCutToPan.beat, -4.0);
    hit(c, picture::kCutToPan.beat);
    hit(c, picture::kCutToSide.beat);
    rise(c, picture::kCutToSide.beat, picture::kCutToFarEnd.beat, -2.0);
    c.push_back({picture::kCutToFarEnd.beat, "crash"});
    c.push_back({72, "crash", -4.0});
    c.push_back({88, "crash", -4.0});
    // The panels start to shrink: the drums drop away.
    hit(c, picture::kShrinkStart.beat, -2.0);
    // The set change.
    rise(c, 116, picture::kSetChange.beat);
    hit(c, picture::kSetChange.beat);
    c.push_back({144, "crash", -5.0});
    rise(c, 152, picture::kCutToRoad.beat, -3.0);
    hit(c, picture::kCutToRoad.beat);
    // The fade.
    hit(c, picture::kFade.beat);
    return c;
}
} // namespace

Score EmberValeScore::score() {
    Score s;
    s.secondsPerBeat = ev::sync::kSecondsPerBeat;
    s.firstBeatSeconds = ev::sync::kFirstDownbeat;
    s.beatsPerBar = ev::sync::kBeatsPerBar;
    s.swing = 0.12;
    s.lengthSeconds = 108.0;
    s.fadeStartBeat = ev::sync::kFade.beat;
    s.fadeEndBeat = 192.0;
    s.patterns = patterns();
    s.sections = {intro(), build(), groove(), breakdown(), vale(), finale(), outro()};
    s.cues = cues();
    return s;
}

MixSettings EmberValeScore::mix() {
    return MixSettings{};
}

} // namespace ev::synth
