/*
 * Turns cues into mono float samples. RenderCue() walks the cue's blocks and hands CuePlayer one
 * bar-sized slice of the output at a time; the player picks the bar's chord, and its parts mix
 * their notes into the slice through Bar::Add(). A note's sound is a Voice, a function asked for
 * one sample after another, and some voices keep state between those calls. Random choices come
 * from Noise generators seeded from the caller's seed and the place in the cue, so equal input
 * gives equal samples. Mixing pays no heed to the total level; Normalize() sets it once all the
 * notes are in.
 */
#include "tools/demo/DemoSynth.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

namespace demo {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2 * kPi;

double NoteHz(int midi)
{
    // Twelve steps double the frequency, counted from note 69 at 440 Hz: note 81 gives 880 Hz and
    // note 60 about 261.6 Hz.
    return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

/** A small deterministic noise source (xorshift), so every build makes the same files. */
class Noise
{
public:
    // Xorshift can't leave a state of zero, so a zero seed becomes 1.
    explicit Noise(uint32_t seed) : m_state(seed ? seed : 1u) {}
    float Next()
    {
        m_state ^= m_state << 13;
        m_state ^= m_state >> 17;
        m_state ^= m_state << 5;
        return static_cast<float>(m_state) / 2147483648.0f - 1.0f;
    }
    // Advances the same state by a linear congruential step instead. The shift drops the low bits,
    // which repeat soonest, and leaves 24 bits, so the cast can't turn negative. n must be above
    // zero.
    int Below(int n) { return static_cast<int>((m_state = m_state * 1664525u + 1013904223u) >> 8) % n; }

private:
    uint32_t m_state;
};

using Voice = std::function<double(int32_t sample, double seconds)>;

/** One bar's samples. Notes are cut at the bar's end with a short release, so the bar starts and
    ends in silence of everything but what it plays itself. */
class Bar
{
public:
    // Borrows the buffer: out must hold length samples and outlive the Bar.
    Bar(float* out, int32_t length) : m_out(out), m_length(length) {}

    int32_t Length() const { return m_length; }

    // Mixes one note in, with position and duration in samples. A note starting outside the bar is
    // dropped, and one running past the end is shortened before the envelope is worked out, so it
    // still fades rather than clicks.
    void Add(int32_t at, int32_t duration, double gain, const Voice& voice) const
    {
        if (at < 0 || at >= m_length)
            return;
        duration = std::min(duration, m_length - at);
        // At 44100 Hz the attack is at most 110 samples and the release 735. The quarter and third
        // limits keep the two from overlapping in a short note, and a length of zero is never
        // divided by, because its branch is then not taken.
        const int32_t attack = std::min<int32_t>(kRate / 400, duration / 4);
        const int32_t release = std::min<int32_t>(kRate / 60, duration / 3);
        for (int32_t i = 0; i < duration; ++i) {
            double envelope = 1.0;
            if (i < attack)
                envelope = double(i) / attack;
            else if (i >= duration - release)
                envelope = double(duration - i) / release;
            // Adds to what is there, so parts can overlap. The voice is called once per sample in
            // rising order, which the noise and string voices depend on; give each note a Voice of
            // its own.
            m_out[at + i] += static_cast<float>(gain * envelope * voice(i, double(i) / kRate));
        }
    }

private:
    float* m_out;
    int32_t m_length;
};

// The voices: each answers one sample at a time from the note's start.

Voice Kick(double low)
{
    return [low](int32_t, double t) {
        // The phase is the integral of a falling frequency, low + 110 * exp(-30 t), so the pitch
        // glides without jumps: Kick(48) starts at 158 Hz and settles at 48.
        const double phase = kTwoPi * (low * t + 110.0 / 30.0 * (1 - std::exp(-30 * t)));
        return std::sin(phase) * std::exp(-7 * t);
    };
}

Voice Snare(uint32_t seed)
{
    // The generator sits behind a pointer because the lambda's own captures are const when it is
    // called, and copies of a std::function must go on from the same state.
    auto noise = std::make_shared<Noise>(seed);
    return [noise](int32_t, double t) {
        return 0.6 * noise->Next() * std::exp(-18 * t) + 0.4 * std::sin(kTwoPi * 185 * t) * std::exp(-16 * t);
    };
}

Voice Hat(uint32_t seed, double decay)
{
    auto noise = std::make_shared<Noise>(seed);
    auto last = std::make_shared<float>(0.0f);
    return [noise, last, decay](int32_t, double t) {
        const float n = noise->Next();
        const double high = n - *last;  // a first difference: only the hiss is left
        *last = n;
        // Two values from -1 to 1 can differ by up to 2, hence the half.
        return 0.5 * high * std::exp(-decay * t);
    };
}

Voice FmBass(double hz)
{
    return [hz](int32_t, double t) {
        // The modulation index falls from 2.4 to 0.4, so the note starts bright and turns mellow.
        // The modulator runs at the note's own frequency, which keeps the overtones harmonic.
        const double index = 0.4 + 2.0 * std::exp(-6 * t);
        return std::sin(kTwoPi * hz * t + index * std::sin(kTwoPi * hz * t)) * (0.6 + 0.4 * std::exp(-4 * t));
    };
}

Voice Pad(double hz)
{
    return [hz](int32_t, double t) {
        double sum = 0;
        for (int h = 1; h <= 5; ++h)
            sum += (std::sin(kTwoPi * hz * h * 1.003 * t) + std::sin(kTwoPi * hz * h * 0.997 * t)) / (2.0 * h);
        return sum * std::min(1.0, t / 0.25);
    };
}

Voice Piano(double hz)
{
    return [hz](int32_t, double t) {
        double sum = 0;
        for (int h = 1; h <= 6; ++h)
            sum += std::sin(kTwoPi * hz * h * t) * std::exp(-t * (1.2 + 0.8 * h)) / std::pow(h, 1.3);
        return sum;
    };
}

Voice Organ(double hz)
{
    return [hz](int32_t, double t) {
        // Pairs of harmonic number and weight.
        static const double harmonics[][2] = {{1, 1.0}, {2, 0.7}, {3, 0.4}, {4, 0.3}, {6, 0.2}, {8, 0.15}};
        double sum = 0;
        for (const auto& [h, weight] : harmonics)
            sum += weight * std::sin(kTwoPi * hz * h * t);
        return sum * (1 + 0.08 * std::sin(kTwoPi * 6 * t));
    };
}

Voice Lead(double hz)
{
    return [hz](int32_t, double t) {
        const double vibrato = 1 + 0.004 * std::sin(kTwoPi * 5.5 * t) * std::min(1.0, t / 0.3);
        const double carrier = kTwoPi * hz * vibrato * t;
        return std::sin(carrier + 1.3 * std::sin(carrier)) * std::min(1.0, t / 0.02);
    };
}

Voice Bell(double hz)
{
    return [hz](int32_t, double t) {
        // A modulator at 3.5 times the pitch puts partials between the harmonics, which makes the
        // sound metallic; the falling index lets them fade before the note does.
        const double index = 3.0 * std::exp(-3 * t);
        return std::sin(kTwoPi * hz * t + index * std::sin(kTwoPi * 3.5 * hz * t)) * std::exp(-2.2 * t);
    };
}

Voice Brass(double hz)
{
    return [hz](int32_t, double t) {
        // The brightness swells from 0 to 3.5 in the first 80 ms, then eases towards 2.5. Both
        // formulas give 3.5 at 0.08 s, so there is no step where they meet.
        const double index = t < 0.08 ? 3.5 * t / 0.08 : 2.5 + std::exp(-10 * (t - 0.08));
        return std::sin(kTwoPi * hz * t + index * std::sin(kTwoPi * hz * t)) * std::min(1.0, t / 0.03);
    };
}

/** A plucked string: a burst of noise in a delay line of one period, averaged as it circulates. */
Voice Pluck(double hz, uint32_t seed)
{
    // The line's length sets the pitch: 440 Hz at 44100 samples a second gives 100 samples. At
    // least two are needed for a slot to have a neighbour to average with.
    const size_t period = std::max<size_t>(2, static_cast<size_t>(kRate / hz));
    auto line = std::make_shared<std::vector<float>>(period);
    Noise noise(seed);
    for (float& v : *line)
        v = noise.Next();
    return [line, period](int32_t i, double) {
        std::vector<float>& l = *line;
        const size_t at = static_cast<size_t>(i) % period;
        const float out = l[at];
        // The two weights add up to 0.997, so the string loses a little on each round, and the
        // averaging wears down its high overtones first. Samples must be asked for one by one from
        // 0, since each call rewrites the slot it has read.
        l[at] = 0.4985f * (l[at] + l[(at + 1) % period]);
        return double(out);
    };
}

/** Plays one cue bar by bar. */
class CuePlayer
{
public:
    // Keeps a reference, so the cue must outlive the player. m_beat is computed from m_bar, which
    // must therefore stay declared before it.
    CuePlayer(const Cue& cue, uint32_t seed) : m_cue(cue), m_seed(seed), m_bar(BarSamples(cue)), m_beat(m_bar / cue.beatsPerBar) {}

    // Fills one bar of m_bar samples at out. barInSection, from 0, chooses the chord; bar, counted
    // over the whole cue, only varies the seeds.
    void Play(float* out, Section section, int barInSection, int bar)
    {
        const Bar b(out, m_bar);
        // Each bar gets its own stream for the melody, so its notes don't depend on which bars
        // were played before it.
        Noise random(m_seed * 7919u + static_cast<uint32_t>(bar) * 104729u + static_cast<uint32_t>(section) * 31u);
        // The ending's second bar is the last chord, which replaces all the usual parts.
        // RenderCue() tests for the same bar when it fades the end, so change both together.
        const bool final = section == Section::kEnding && barInSection == 1;
        const int degree = ChordOf(section, barInSection);
        const bool intro = section == Section::kIntro;
        const bool themed = section == Section::kA || section == Section::kB;

        if (final) {
            Final(b, bar);
            return;
        }
        if (Has(kDrums))
            Drums(b, section, intro, bar);
        // In an intro of more than one bar the bass waits for the second.
        if (Has(kBass) && !(intro && barInSection == 0 && m_cue.introBars > 1))
            Bass(b, degree);
        Chords(b, degree, intro);
        if (themed || section == Section::kTag)
            Melody(b, degree, random);
    }

private:
    bool Has(Instrument i) const { return (m_cue.instruments & i) != 0; }
    // Beats to samples, rounded down, for positions and lengths alike. Each is worked out from the
    // bar's start, so rounding errors don't add up.
    int32_t At(double beats) const { return static_cast<int32_t>(beats * m_beat); }
    uint32_t Seed(int bar, int k) const { return m_seed + static_cast<uint32_t>(bar * 97 + k); }

    int ChordOf(Section section, int barInSection) const
    {
        switch (section) {
        case Section::kIntro:
        // The chords repeat when the section is longer than the list, which must not be empty. The
        // intro borrows those of the A section.
        case Section::kA: return m_cue.aChords[size_t(barInSection) % m_cue.aChords.size()];
        case Section::kB: return m_cue.bChords[size_t(barInSection) % m_cue.bChords.size()];
        case Section::kTag:
        case Section::kEnding: return 4;  // the dominant leads back in, or home
        }
        return 0;
    }

    /** The MIDI note of a scale degree (0 the tonic, 7 an octave up) above the key's root. */
    int Degree(int degree) const
    {
        static const int major[] = {0, 2, 4, 5, 7, 9, 11};
        static const int minor[] = {0, 2, 3, 5, 7, 8, 10};
        const int* scale = m_cue.minor ? minor : major;
        // Rounds down for negative degrees too, where plain division would round towards zero:
        // degree -1 gives octave -1 and scale step 6, a semitone below the root in major. Degree 9
        // gives octave 1 and step 2.
        const int octave = degree >= 0 ? degree / 7 : (degree - 6) / 7;
        return m_cue.root + 12 * octave + scale[degree - 7 * octave];
    }
    // Folds the note into the octave from 28 to 39, so the bass stays low whatever the key: 60
    // becomes 36. This holds for notes from 28 up.
    int BassNote(int degree) const { return 28 + (Degree(degree) - 28) % 12; }

    void Drums(const Bar& b, Section section, bool intro, int bar)
    {
        const int beats = m_cue.beatsPerBar;
        const int32_t hatLength = m_beat / 2;
        auto kick = [&](double beat, double gain = 0.9) { b.Add(At(beat), m_beat, gain, Kick(48)); };
        // The seed follows the bar and the beat in eighths of a beat, so strokes differ from one
        // another but repeat on the next run. Hats add 1000 to stay apart from a snare on the same
        // beat.
        auto snare = [&](double beat, double gain = 0.5) { b.Add(At(beat), m_beat, gain, Snare(Seed(bar, int(beat * 8)))); };
        auto hat = [&](double beat, double gain = 0.18, double decay = 60) {
            b.Add(At(beat), hatLength, gain, Hat(Seed(bar, 1000 + int(beat * 8)), decay));
        };
        if (intro) {
            for (int i = 0; i < beats; ++i)
                hat(i, 0.12);
            return;
        }
        switch (m_cue.groove) {
        case Groove::kNone: break;
        case Groove::kRock:
            // Beats count from 0, so the snare on 1 and 3 is the usual backbeat. This pattern is
            // written out for four beats.
            kick(0), kick(2), kick(2.5, 0.6), snare(1), snare(3);
            for (int i = 0; i < 8; ++i)
                hat(i * 0.5);
            break;
        case Groove::kDance:
            for (int i = 0; i < beats; ++i)
                kick(i), hat(i + 0.5, 0.2);
            snare(1, 0.4), snare(3, 0.4);
            break;
        case Groove::kSwing:
            kick(0, 0.5);
            for (int i = 0; i < beats; ++i)
                hat(i, 0.14, 12);
            // The off-beats fall two thirds into the beat, on the last note of a triplet, which
            // gives the swing.
            hat(1 + 2.0 / 3, 0.1, 12), hat(3 + 2.0 / 3, 0.1, 12), snare(3 + 2.0 / 3, 0.15);
            break;
        case Groove::kWaltz:
            kick(0, 0.7), hat(1, 0.15), hat(2, 0.15);
            break;
        case Groove::kToms:
            // The toms are the kick voice settling at a higher pitch, 70 and 90 Hz.
            b.Add(At(0), m_beat * 2, 0.8, Kick(70)), b.Add(At(2.5), m_beat, 0.6, Kick(90));
            for (int i = 0; i < beats; ++i)
                hat(i, 0.08);
            break;
        case Groove::kDrive:
            kick(0), kick(1.5, 0.7), kick(2), kick(3.5, 0.7), snare(1), snare(3);
            for (int i = 0; i < 16; ++i)
                hat(i * 0.25, i % 2 ? 0.1 : 0.16, 80);
            break;
        }
        if (section == Section::kTag && m_cue.groove != Groove::kNone) {
            // A fill into what follows: snare eighths growing louder over the last two beats.
            for (int i = 0; i < 4; ++i)
                snare(beats - 2 + i * 0.5, 0.25 + 0.08 * i);
        }
    }

    void Bass(const Bar& b, int degree)
    {
        const int note = BassNote(degree);
        auto play = [&](double beat, double beats, int midi, double gain = 0.5) {
            b.Add(At(beat), At(beats), gain, FmBass(NoteHz(midi)));
        };
        switch (m_cue.groove) {
        case Groove::kNone:
        case Groove::kToms:
            play(0, m_cue.beatsPerBar, note, 0.45);
            if (m_cue.groove == Groove::kToms)
                for (int i = 1; i < 2 * m_cue.beatsPerBar; ++i)
                    play(i * 0.5, 0.4, note, 0.25);
            break;
        case Groove::kSwing: {
            // Walking: root, third, fifth, a step towards the next root.
            const int steps[] = {Degree(degree), Degree(degree + 2), Degree(degree + 4), Degree(degree + 5)};
            for (int i = 0; i < 4; ++i)
                play(i, 0.9, 28 + (steps[i] - 28) % 24, 0.45);
            break;
        }
        case Groove::kWaltz: play(0, 1, note), play(1.5, 0.5, note + 7, 0.3); break;
        case Groove::kDance:
            for (int i = 0; i < m_cue.beatsPerBar; ++i)
                play(i + 0.5, 0.45, note);
            break;
        case Groove::kRock:
            for (int i = 0; i < 8; ++i)
                play(i * 0.5, 0.45, note, 0.4);
            break;
        case Groove::kDrive:
            for (int i = 0; i < 8; ++i)
                play(i * 0.5, 0.45, note + (i % 2) * 12, 0.4);
            break;
        }
    }

    void Chords(const Bar& b, int degree, bool intro)
    {
        const int beats = m_cue.beatsPerBar;
        // Every other scale step makes a triad in the key. With a major root of 60, degree 4 gives
        // 79, 83 and 86.
        const int notes[] = {Degree(degree) + 12, Degree(degree + 2) + 12, Degree(degree + 4) + 12};
        for (const int n : notes) {
            const double hz = NoteHz(n);
            if (Has(kPad))
                b.Add(0, m_bar, 0.12, Pad(hz));
            if (Has(kOrgan)) {
                if (m_cue.groove == Groove::kWaltz) {
                    b.Add(At(1), At(0.8), 0.1, Organ(hz)), b.Add(At(2), At(0.8), 0.1, Organ(hz));
                } else {
                    b.Add(0, m_bar, 0.08, Organ(hz));
                }
            }
            if (Has(kPiano)) {
                b.Add(0, At(1.5), 0.16, Piano(hz));
                if (!intro)
                    b.Add(At(2.5), At(1.5), 0.12, Piano(hz));
            }
            if (Has(kBrass) && !intro)
                b.Add(0, At(0.4), 0.12, Brass(hz)), b.Add(At(2.5), At(0.4), 0.1, Brass(hz));
        }
        // Melody() gives the tune to the plucked string when there is neither lead nor bell.
        if (Has(kPluck) && (Has(kLead) || Has(kBell) || Has(kPiano))) {
            // Arpeggio in eighths when something else sings.
            for (int i = 0; i < 2 * beats; ++i)
                b.Add(At(i * 0.5), At(0.5), 0.25, Pluck(NoteHz(notes[i % 3] + 12), m_seed + uint32_t(i)));
        }
    }

    void Melody(const Bar& b, int degree, Noise& random)
    {
        const bool fast = m_cue.tempo >= 120;
        const double step = fast ? 0.5 : 1.0;
        // Half-beat slots from tempo 120 up, whole beats below: a bar of four beats has 8 or 4.
        const int slots = static_cast<int>(m_cue.beatsPerBar / step);
        int current = degree + 7;  // a degree in the octave above the chords
        for (int s = 0; s < slots; ++s) {
            const bool strong = std::fmod(s * step, 2.0) == 0.0;
            // A weak slot rests three times in ten. Strong slots skip the draw, and adding or
            // removing any draw changes the notes that follow in the bar.
            if (!strong && random.Below(10) < 3)
                continue;
            if (strong)
                current = degree + 7 + 2 * random.Below(3);  // a chord tone
            else
                current += random.Below(3) - 1;
            const double hz = NoteHz(Degree(current) + 12);
            int held = 1;
            // Each further slot is added with a chance of three in ten, up to the bar's end.
            while (s + held < slots && random.Below(10) < 3)
                ++held;
            const int32_t at = At(s * step);
            const int32_t length = At(held * step);
            // One instrument carries the tune: the lead first, then the bell, then the string.
            if (Has(kLead))
                b.Add(at, length, 0.22, Lead(hz));
            else if (Has(kBell))
                b.Add(at, length, 0.2, Bell(hz));
            else if (Has(kPluck))
                b.Add(at, length, 0.3, Pluck(hz, m_seed + uint32_t(s)));
            // Skips the slots the note covers, the loop adding the last step: a note at slot 2
            // held for 3 moves on to slot 5.
            s += held - 1;
        }
    }

    /** The last bar: the tonic struck once by everything and left to die away. */
    void Final(const Bar& b, int bar)
    {
        const int notes[] = {Degree(0) + 12, Degree(2) + 12, Degree(4) + 12, Degree(7) + 12};
        for (const int n : notes) {
            const double hz = NoteHz(n);
            if (Has(kPad))
                b.Add(0, m_bar, 0.12, Pad(hz));
            if (Has(kOrgan))
                b.Add(0, m_bar, 0.08, Organ(hz));
            if (Has(kPiano))
                b.Add(0, m_bar, 0.16, Piano(hz));
            if (Has(kBrass))
                b.Add(0, m_bar, 0.1, Brass(hz));
            if (Has(kPluck))
                b.Add(0, m_bar, 0.25, Pluck(hz, m_seed + uint32_t(n)));
            // A bell an octave up closes for the lead as well, since it dies away by itself.
            if (Has(kBell) || Has(kLead))
                b.Add(0, m_bar, 0.1, Bell(hz * 2));
        }
        if (Has(kBass))
            b.Add(0, m_bar, 0.5, FmBass(NoteHz(BassNote(0))));
        if (Has(kDrums) && m_cue.groove != Groove::kNone)
            b.Add(0, m_bar, 0.9, Kick(48)), b.Add(0, m_bar, 0.25, Hat(Seed(bar, 7), 3));
    }

    const Cue& m_cue;
    uint32_t m_seed;
    int32_t m_bar;
    int32_t m_beat;
};

void Normalize(std::vector<float>& samples, float peak)
{
    float highest = 0;
    for (const float s : samples)
        highest = std::max(highest, std::fabs(s));
    if (highest > 0)
        for (float& s : samples)
            s *= peak / highest;
}

} // namespace

std::vector<float> RenderCue(const Cue& cue, uint32_t seed)
{
    const std::vector<Block> blocks = Blocks(cue);
    const int32_t bar = BarSamples(cue);
    // The last block's end gives the length, so the list must not be empty and its last block must
    // end furthest.
    const int bars = blocks.back().firstBar + blocks.back().bars;
    std::vector<float> out(static_cast<size_t>(bars) * static_cast<size_t>(bar), 0.0f);
    CuePlayer player(cue, seed);
    for (const Block& block : blocks) {
        for (int i = 0; i < block.bars; ++i) {
            float* at = out.data() + static_cast<size_t>(block.firstBar + i) * static_cast<size_t>(bar);
            player.Play(at, block.section, i, block.firstBar + i);
            if (block.section == Section::kEnding && i == 1) {
                for (int32_t k = 0; k < bar; ++k) {
                    // Squaring makes the fade drop faster at first: halfway through the bar the
                    // level is a quarter.
                    const double left = 1.0 - double(k) / bar;
                    at[k] *= static_cast<float>(left * left);  // dies away to silence at the very end
                }
            }
        }
    }
    Normalize(out, 0.85f);
    return out;
}

std::vector<float> RenderChime(double seconds)
{
    const int32_t length = static_cast<int32_t>(seconds * kRate);
    std::vector<float> out(static_cast<size_t>(length), 0.0f);
    // The whole chime is treated as a single bar, so its notes are cut and faded at the end of the
    // sound.
    const Bar b(out.data(), length);
    for (const int n : {60, 64, 67})
        b.Add(0, length, 0.15, Pad(NoteHz(n)));
    for (int i = 0; i < 4; ++i)
        b.Add(static_cast<int32_t>(i * kRate * seconds / 4), kRate, 0.2, Bell(NoteHz(72 + 4 * (i % 2) + 3 * (i / 2))));
    Normalize(out, 0.7f);
    return out;
}

std::vector<float> RenderStartupSound()
{
    // About two seconds: a rising arpeggio of bells over a soft chord that fades in.
    const int32_t length = kRate * 2;
    std::vector<float> out(static_cast<size_t>(length), 0.0f);
    const Bar b(out.data(), length);
    for (const int n : {55, 62, 67})
        b.Add(0, length, 0.12, Pad(NoteHz(n)));
    const int notes[] = {67, 71, 74, 79};
    for (int i = 0; i < 4; ++i)
        b.Add(i * kRate / 4, length - i * kRate / 4, 0.25, Bell(NoteHz(notes[i])));
    Normalize(out, 0.6f);
    return out;
}

} // namespace demo
