// The demo library: its cues (style, tempo, key, instruments, catalogue words) and how every cue is
// laid out in bars and cut into blocks. The generator renders and describes them; the tests read
// the names from here.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace demo {

constexpr int kRate = 44100;  // the blocking counts samples at this rate, so the sound files use it

inline const char* const kLibraryName = "Tunara Demo";
inline const char* const kLibID = "DEMO";
inline const char* const kFileBase = "TunaraDemo";     // description, blocking and format base name
inline const char* const kFolderName = "Demo Library";  // in the program folder
inline const char* const kMovieName = "Demo Movie.mov";

/** The instruments a cue plays. */
enum Instrument : uint32_t {
    kDrums = 1u << 0,
    kBass = 1u << 1,
    kPad = 1u << 2,    // sustained strings
    kPiano = 1u << 3,
    kLead = 1u << 4,   // an FM lead synthesizer
    kBell = 1u << 5,
    kPluck = 1u << 6,  // a plucked guitar-like string
    kOrgan = 1u << 7,
    kBrass = 1u << 8,
};

enum class Groove { kNone, kRock, kDance, kSwing, kWaltz, kToms, kDrive };

struct Cue
{
    std::string name;
    std::string file;  // the sound file's title, also its "Filename"
    std::string style;
    int tempo;         // beats per minute
    int beatsPerBar;
    int root;          // MIDI note of the key's tonic
    bool minor;
    Groove groove;
    uint32_t instruments;
    int intensity;     // 1..1000
    std::vector<std::string> keywords;
    std::string description;
    int introBars;
    int aBars;
    int bBars;
    std::vector<int> aChords;  // scale degrees (0 = tonic), one per bar, repeated over the section
    std::vector<int> bChords;
};

inline const std::vector<Cue>& Cues()
{
    static const std::vector<Cue> cues = {
        {"Harbour Lights", "demo01", "Ambient", 76, 4, 50, false, Groove::kNone, kPad | kBell | kBass, 180,
         {"Calm", "Ocean", "Night", "Dreamy"}, "Slow shimmering pads and bells over a soft bass", 1, 2, 2, {0, 5}, {3, 4}},
        {"City Pulse", "demo02", "Electronic", 124, 4, 45, true, Groove::kDance, kDrums | kBass | kLead | kPad, 720,
         {"Urban", "Driving", "Pulse", "Night"}, "Four on the floor with a gliding synth lead", 2, 4, 4, {0, 0, 5, 6}, {3, 4, 0, 4}},
        {"Open Road", "demo03", "Rock", 132, 4, 52, false, Groove::kRock, kDrums | kBass | kOrgan | kLead, 820,
         {"Travel", "Driving", "Adventure", "Bright"}, "Straight rock beat, organ chords and a singing lead", 2, 4, 4, {0, 4, 5, 3}, {3, 0, 3, 4}},
        {"Small Hours", "demo04", "Jazz", 96, 4, 53, false, Groove::kSwing, kDrums | kBass | kPiano | kBell, 330,
         {"Night", "Warm", "City", "Nostalgic"}, "Brushed swing with walking bass and piano voicings", 1, 4, 4, {1, 4, 0, 5}, {3, 6, 2, 4}},
        {"Village Waltz", "demo05", "World", 144, 3, 55, false, Groove::kWaltz, kDrums | kBass | kOrgan | kPluck, 440,
         {"Happy", "Playful", "Festive", "Celebration"}, "A lilting waltz of reed organ and plucked strings", 2, 4, 4, {0, 4, 4, 0}, {3, 0, 4, 0}},
        {"Deep Current", "demo06", "Drama", 84, 4, 38, true, Groove::kToms, kDrums | kBass | kPad | kBell, 610,
         {"Tension", "Dark", "Mystery", "Suspense"}, "Low drones, pulsing bass and distant toms", 1, 2, 2, {0, 5}, {3, 4}},
        {"Bright Morning", "demo07", "Corporate", 112, 4, 48, false, Groove::kDance, kDrums | kBass | kPluck | kPiano, 520,
         {"Hopeful", "Bright", "Corporate", "Happy"}, "Plucked arpeggios and piano over a light beat", 2, 4, 4, {0, 4, 5, 3}, {5, 3, 0, 4}},
        {"Final Lap", "demo08", "Action", 150, 4, 40, true, Groove::kDrive, kDrums | kBass | kBrass | kLead, 950,
         {"Chase", "Sport", "Epic", "Fast"}, "Driving drums, octave bass and brass stabs", 2, 4, 4, {0, 5, 3, 4}, {5, 3, 6, 4}},
    };
    return cues;
}

/** The names of the instruments, in the order of the enum. */
inline std::vector<std::string> InstrumentNames(uint32_t instruments)
{
    static const char* const names[] = {"Drums", "Bass", "Strings", "Piano", "Synth", "Bells", "Guitar", "Organ", "Brass"};
    std::vector<std::string> out;
    for (int i = 0; i < 9; ++i)
        if (instruments & (1u << i))
            out.push_back(names[i]);
    return out;
}

/** The sections of a cue, in the order of the file. */
enum class Section { kIntro, kA, kB, kTag, kEnding };

struct Block
{
    std::string name;
    Section section;
    int firstBar;
    int bars;
    uint32_t flags;              // the layer's flag word
    std::vector<int> follows;    // 1-based blocks that may follow
};

constexpr uint32_t kMayStart = 0x40000000u;
constexpr uint32_t kMayEnd = 0x80000000u;

/** The samples of one bar. */
inline int32_t BarSamples(const Cue& cue)
{
    return static_cast<int32_t>((int64_t(kRate) * 60 * cue.beatsPerBar + cue.tempo / 2) / cue.tempo);
}

/** The blocks of a cue: intro, A, B, a one-bar tag and a two-bar ending, laid end to end. The intro
    or the A section may start; only the ending ends; A and B repeat and alternate, and the tag
    may repeat, so every whole number of bars from the intro and ending alone upwards is a path. */
inline std::vector<Block> Blocks(const Cue& cue)
{
    std::vector<Block> blocks = {
        {"Intro", Section::kIntro, 0, cue.introBars, kMayStart, {2, 3, 4, 5}},
        {"Theme A", Section::kA, 0, cue.aBars, kMayStart, {2, 3, 4, 5}},
        {"Theme B", Section::kB, 0, cue.bBars, 0, {2, 4, 5}},
        {"Tag", Section::kTag, 0, 1, 0, {2, 3, 4, 5}},
        {"Ending", Section::kEnding, 0, 2, kMayEnd, {}},
    };
    int bar = 0;
    for (Block& block : blocks) {
        block.firstBar = bar;
        bar += block.bars;
    }
    return blocks;
}

/** The slop of a cue's blocking: a bar and half a second, so any length is within reach. */
inline int32_t Slop(const Cue& cue)
{
    return BarSamples(cue) + kRate / 2;
}

} // namespace demo
