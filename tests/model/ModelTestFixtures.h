// Stand-ins for the model's tests: a source movie of a given length with optional track edits, a
// movie build that records every sound insert and volume ramp, and a core that lists sources the
// way the sequence manager does.
#pragma once

#include "fakes/TestCore.h"
#include "media/SMovieController.h"
#include "media/SMovieEngine.h"
#include "media/SSoundPackage.h"
#include "model/SModelMovie.h"
#include "model/SSeqElementBlock.h"
#include "model/SSequence.h"
#include "platform/audio/CAudioOutput.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class FakeMovie : public SModelMovie
{
public:
    explicit FakeMovie(int32_t duration, std::vector<int32_t> editStarts = {})
        : m_duration(duration), m_edits(std::move(editStarts)) {}

    int32_t GetDuration() const override { return m_duration; }
    /** Every sample of channel 1 is `level`, of channel 2 -`level`. */
    int32_t ReadSoundSamples(const SRange& range, SSoundPackage& package) override
    {
        ++reads;
        if (!range.IsValid() || range.first >= m_duration)
            return 0;
        const int32_t n = std::min(range.GetLength(), m_duration - range.first);
        auto* bytes = new SHandleBytes(size_t(n) * 4);
        auto* frames = reinterpret_cast<int16_t*>(bytes->data());
        for (int32_t i = 0; i < n; ++i) {
            frames[2 * i] = level;
            frames[2 * i + 1] = int16_t(-level);
        }
        package.Buffer().SetHandle(bytes, true);
        package.SetByteOffset(0);
        package.SetFrameCount(n);
        return n;
    }
    void SetEnvelopeTracksEnabled(bool enabled) override { envelopeSwitches.push_back(enabled); }

    int16_t level = 16384;
    int reads = 0;
    std::vector<bool> envelopeSwitches;  // every SetEnvelopeTracksEnabled, in order

    SRange GetEditRangeAt(int32_t t) const override
    {
        for (size_t i = 0; i < m_edits.size(); ++i) {
            const int32_t end = i + 1 < m_edits.size() ? m_edits[i + 1] : m_duration;
            if (t >= m_edits[i] && t < end)
                return SRange(m_edits[i], end - 1);
        }
        return SRange();
    }

private:
    int32_t m_duration;
    std::vector<int32_t> m_edits;  // start of each edit, ascending
};

/** A source sequence whose movie is `duration` samples long. */
inline std::unique_ptr<SSequence> MakeSource(int32_t duration, const std::string& name = "Source",
                                             std::vector<int32_t> edits = {})
{
    auto source = std::make_unique<SSequence>();
    source->SetName(name);
    source->SetMovie(std::make_unique<FakeMovie>(duration, std::move(edits)));
    return source;
}

/** A block of the source playing `length` samples from `from`, inserted into `sequence` at `at`. */
inline SSeqElementBlock* AddBlock(SSequenceBasic& sequence, SSequence* source, int32_t at, int32_t length,
                                  int32_t from = 0, const std::string& name = "")
{
    std::unique_ptr<SSeqElementBlock> e = SSeqElementBlock::Create(source, SRange(from, from + length - 1));
    e->SetName(name);
    SSeqElementBlock* raw = e.get();
    sequence.InsertElement(std::move(e), at);
    return raw;
}

class RecordingBuild : public SMovieBuild
{
public:
    struct Insert
    {
        SRange clip;
        int32_t time;
        int32_t track;
    };
    struct Ramp
    {
        int32_t track;
        SRange range;
        int16_t from;
        int16_t to;
    };

    int16_t InsertSound(const SSegmentClip& clip, int32_t time, int32_t& track) override
    {
        if (!clip.movie)
            return 1;
        if (track < 0) {
            // A track of the same format that ends before the time, else a new one.
            track = -1;
            for (size_t i = 0; i < ends.size(); ++i)
                if (ends[i] <= time) {
                    track = int32_t(i) + 1;
                    break;
                }
            if (track < 0) {
                ends.push_back(0);
                track = int32_t(ends.size());
            }
        }
        ends[size_t(track - 1)] = time + clip.GetLength();
        inserts.push_back({SRange(clip.first, clip.last), time, track});
        return 0;
    }
    int16_t SetVolumeRamp(int32_t track, const SRange& range, int16_t from, int16_t to) override
    {
        ramps.push_back({track, SRange(range.first, range.last), from, to});
        return 0;
    }

    std::vector<Insert> inserts;
    std::vector<Ramp> ramps;
    std::vector<int32_t> ends;  // where each track's sound ends (track id = index + 1)
};

/** A core whose listed sources are the given sequences, in order. */
class ModelTestCore : public TestCore, public SSourceDirectory
{
public:
    ModelTestCore() { Provide<SSourceDirectory>(*this); }
    SSequence* GetListedSource(int32_t n) const override
    {
        return n >= 1 && n <= int32_t(listed.size()) ? listed[size_t(n - 1)] : nullptr;
    }
    int32_t IndexOfListedSource(const SSequence* source) const override
    {
        for (size_t i = 0; i < listed.size(); ++i)
            if (listed[i] == source)
                return int32_t(i) + 1;
        return 0;
    }

    std::vector<SSequence*> listed;
};

/** A controller of the engine showing the file and playing 0 to 1000 while the output has taken
    2500 frames: it plays on until a service step notices the end (none when the file does not
    open). */
inline SMovieController* PlayingPastItsEnd(SMovieEngineCore& playback, SWindowRef window, const SFileSpec& file,
                                           CVirtualAudioOutput& output)
{
    SMovieController* controller = playback.GetMovieEngine()->GetController(window, SMovieEngine::kNoEditing);
    SMovie shown;
    if (shown.OpenFromFile(file) != 0)
        return nullptr;
    controller->AdoptMovie(shown, true);
    controller->Play(0, 1000);
    output.Advance(2500);
    return controller;
}
