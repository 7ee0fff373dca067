// Elements: the base's defaults, block and file elements' material rules, and how an element is
// laid into a movie (crossfades, fades, volume envelope).
#include "ModelTestFixtures.h"

#include "foundation/SFourCharCode.h"
#include "model/SFlexLayer.h"
#include "model/SMarkers.h"
#include "model/SSeqElementFile.h"

#include <gtest/gtest.h>

namespace {

using Insert = RecordingBuild::Insert;
using Ramp = RecordingBuild::Ramp;

// Puts all inserts into one string, so a single comparison covers their number, order and values,
// and a mismatch prints the whole sequence. A clip of 0 to 99999 laid at 0 on track 1 becomes "(0,
// 99999)@0 t1; ". The separator also follows the last entry, so expected strings end in a space.
std::string Text(const std::vector<Insert>& inserts)
{
    std::string text;
    for (const Insert& i : inserts)
        text += "(" + std::to_string(i.clip.first) + ", " + std::to_string(i.clip.last) + ")@"
              + std::to_string(i.time) + " t" + std::to_string(i.track) + "; ";
    return text;
}

// Does the same for volume ramps: track, movie range, then start and end level, as in "t1 (55900,
// 99999) 255>0; ".
std::string Text(const std::vector<Ramp>& ramps)
{
    std::string text;
    for (const Ramp& r : ramps)
        text += "t" + std::to_string(r.track) + " (" + std::to_string(r.range.first) + ", "
              + std::to_string(r.range.last) + ") " + std::to_string(r.from) + ">" + std::to_string(r.to) + "; ";
    return text;
}

class ElementTest : public ::testing::Test
{
protected:
    // Outlives everything a test body creates. Its DispatchAll runs the queued commits and
    // rebuilds, which the tests call when they need an element's settled state.
    ModelTestCore core;
};

TEST_F(ElementTest, NewElementsStartWithTheirDefaults)
{
    SSeqElementBlock block;
    EXPECT_EQ(block.GetRightFade(), 88200);
    EXPECT_EQ(block.GetLeftFade(), 88200);
    EXPECT_EQ(block.GetLevel(), 255);
    EXPECT_FALSE(block.IsValid());
    EXPECT_EQ(block.GetFlags(), 0u);
    EXPECT_EQ(SSeqElementFile().GetFlags(), 0x30u);

    SSeqElementFile file;
    file.SetRightFade(88200);
    auto source = MakeSource(1'000'000);
    file.SetSource(source.get());
    file.SetDuration(100000);
    // The fade asks for 88200 samples, but its effective length stops at half the duration: 100000
    // / 2 = 50000.
    EXPECT_EQ(file.GetFadeOutLength(), 50000);

    EXPECT_EQ(SElementBasic::CreateByType(FourCC("eDBL"))->GetTypeCode(), FourCC("eDBL"));
    EXPECT_EQ(SElementBasic::CreateByType(FourCC("eFIL"))->GetTypeCode(), FourCC("eFIL"));
    EXPECT_EQ(SElementBasic::CreateByType(FourCC("ePLC")), nullptr);
    // Set beforehand to show that a kind without a name leaves the caller's string untouched.
    std::string name = "kept";
    SElementBasic::GetKindName(FourCC("BLNK"), name);
    EXPECT_EQ(name, "kept");
    SElementBasic::GetKindName(FourCC("eFIL"), name);
    EXPECT_EQ(name, "File Block");
}

TEST_F(ElementTest, BlockKeepsAtLeastTwoSamplesWithinItsMaterial)
{
    auto source = MakeSource(500000);
    struct Case
    {
        const char* name;
        SRange range;
        int32_t duration;  // -1: not set
        int32_t trim;      // 0: no trim
        SRange expected;
    };
    // The limits in numbers: 50000 samples from 490000 would end at 539999, so the end is held at
    // 499999. Trimming (50, 80) by 100 would start at 150 and is held at 79, which leaves two
    // samples. Trimming by -100 would start at -50 and is held at 0.
    const Case cases[] = {
        {"a duration of 1 keeps two samples", {1000, 1005}, 1, 0, {1000, 1001}},
        {"a duration of 0 keeps two samples", {1000, 1005}, 0, 0, {1000, 1001}},
        {"never past the material's last sample", {490000, 490010}, 50000, 0, {490000, 499999}},
        {"trim forward stops one before the last", {50, 80}, -1, 100, {79, 80}},
        {"trim back stops at the start", {50, 80}, -1, -100, {0, 80}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<SSeqElementBlock> e = SSeqElementBlock::Create(source.get(), c.range);
        ASSERT_EQ(e->GetSourceRange(), c.range);
        if (c.duration >= 0)
            e->SetDuration(c.duration);
        if (c.trim != 0)
            e->TrimStart(c.trim);
        EXPECT_EQ(e->GetSourceRange(), c.expected);
        // The duration has to follow the range that was really kept, not the one asked for:
        // (490000, 499999) gives 10000.
        EXPECT_EQ(e->GetDuration(), c.expected.GetLength());
    }

    SSegmentClip clip;
    EXPECT_EQ(SSeqElementBlock::Create(source.get(), SRange(0, 99))->GetSegment(-1, clip), 0);
    // The segment is the material before the block's own: a block starting at 300 has 300 samples
    // there, 0 to 299, while the one starting at 0 has none. Crossfades use this stretch as
    // pre-roll.
    EXPECT_EQ(SSeqElementBlock::Create(source.get(), SRange(300, 399))->GetSegment(-1, clip), 300);
    EXPECT_EQ(clip, SRange(0, 299));
}

TEST_F(ElementTest, LayerBlocksCarryStartAndEndFlags)
{
    auto source = MakeSource(10 * 44100);
    std::vector<SFlexLayer::BlockData> blocks(3);
    blocks[0] = {"Open", 0, 44100, SFlexblock::kMayStart, {}};
    blocks[1] = {"Cut", 44100, 44100, SFlexblock::kTrimmableEnd, {}};
    blocks[2] = {"End", 88200, 44100, SFlexblock::kMayEnd, {}};
    std::unique_ptr<SFlexLayer> layer = SFlexLayer::Build("Cue", 0, blocks, source.get());
    ASSERT_TRUE(layer);
    source->SetFlexLayer(layer.get());

    // Layer blocks count from 1, so with three blocks both 0 and 4 are out of range and give no
    // element.
    EXPECT_EQ(SSeqElementBlock::CreateFromLayer(*layer, 0), nullptr);
    EXPECT_EQ(SSeqElementBlock::CreateFromLayer(*layer, 4), nullptr);
    // The layer's block flags are translated into element flags: kMayStart becomes 0x10, and
    // kTrimmableEnd becomes 0x20.
    EXPECT_EQ(SSeqElementBlock::CreateFromLayer(*layer, 1)->GetFlags(), 0x10u);
    EXPECT_EQ(SSeqElementBlock::CreateFromLayer(*layer, 2)->GetFlags(), 0x20u);

    source->BuildFromFlexLayer();
    ASSERT_EQ(source->CountElements(), 3);
    auto* cut = static_cast<SSeqElementBlock*>(source->GetElement(2));
    EXPECT_EQ(cut->GetSourceRange(), SRange(44100, 88199));
    // In a source's own list a block lies where its material lies, so place and source range
    // agree.
    EXPECT_EQ(*cut, SRange(44100, 88199));
    EXPECT_EQ(cut->GetBlockIndex(), 2);
    std::string name;
    cut->GetDisplayName(name, true);
    EXPECT_EQ(name, "Cue / Cut");
    // The layer is declared after the source and so destroyed first; the source must let go of the
    // pointer before that.
    source->SetFlexLayer(nullptr);
}

TEST_F(ElementTest, FileElementHoldsTrimsAndCrossfadeToItsMaterial)
{
    auto ten = MakeSource(441000, "Ten");
    AddBlock(*ten, ten.get(), 0, 441000);  // a source's duration is its elements'
    // A duration of 0 asks for the whole file, and the crossfade point starts in its middle.
    std::unique_ptr<SSeqElementFile> e = SSeqElementFile::Create(0, ten.get());
    EXPECT_EQ(e->GetDuration(), 441000);
    EXPECT_EQ(e->GetCrossfadePoint(), 220500);
    EXPECT_EQ(e->GetName(), "Ten");
    e->RebuildContent();
    // At full length nothing is cut out, so the head alone covers the material.
    EXPECT_FALSE(e->HasTwoParts());
    EXPECT_EQ(e->GetHead().GetSourceRange(), SRange(0, 440999));

    e->SetCrossfadeLength(500000);
    EXPECT_EQ(e->GetCrossfadeLength(), 441000);
    // Settles the pending change from the call above. Without this, the IsPending check below
    // could not tell whether the repeated value had marked the element again.
    core.DispatchAll();
    e->SetCrossfadeLength(441000);
    EXPECT_FALSE(e->IsPending());  // the same value changes and marks nothing

    e->SetTrimStart(400000);
    EXPECT_EQ(e->GetTrimStart(), 396900);  // one second remains
    EXPECT_EQ(e->GetDuration(), 44100);
    e->SetTrimStart(0);
    e->SetTrimEnd(100000);
    // Both trims count towards the second that must remain: 441000 - 100000 - 44100 = 296900.
    e->SetTrimStart(400000);
    EXPECT_EQ(e->GetTrimStart(), 296900);

    // A file shorter than one second allows no trim; nothing goes negative.
    auto shortFile = MakeSource(30000, "Short");
    AddBlock(*shortFile, shortFile.get(), 0, 30000);
    std::unique_ptr<SSeqElementFile> s = SSeqElementFile::Create(0, shortFile.get());
    s->SetTrimStart(1000);
    s->SetTrimEnd(1000);
    EXPECT_EQ(s->GetTrimStart(), 0);
    EXPECT_EQ(s->GetTrimEnd(), 0);
    EXPECT_EQ(s->GetDuration(), 30000);
}

TEST_F(ElementTest, FileElementPlaysHeadAndTailOrOnePart)
{
    auto song = MakeSource(600000, "Song");
    AddBlock(*song, song.get(), 0, 600000);
    std::unique_ptr<SSeqElementFile> e = SSeqElementFile::Create(600000, song.get());
    e->SetDuration(300000);
    e->SetCrossfadePoint(100000);
    // Head and tail are derived from the duration, point and flags, so they are rebuilt by hand
    // after changes when no dispatch runs.
    e->RebuildContent();
    ASSERT_TRUE(e->HasTwoParts());
    EXPECT_EQ(e->GetHead().GetSourceRange(), SRange(0, 99999));
    // The head takes the 100000 samples before the crossfade point from the file's start. The tail
    // takes the other 200000 from its end, so it starts at 600000 - 200000 = 400000.
    EXPECT_EQ(e->GetTail().GetSourceRange(), SRange(400000, 599999));
    EXPECT_EQ(e->GetHead().GetDuration() + e->GetTail().GetDuration(), 300000);
    EXPECT_TRUE(e->GetHead().HasBits(0x100 | 0x400));
    EXPECT_EQ(e->GetHead().GetRightFade(), 220500);
    EXPECT_EQ(e->GetTail().GetName(), "Song 2");

    // With both 0x30 bits off, neither the file's start nor its end is held. One part is cut from
    // the middle, starting at (600000 - 300000) / 2 = 150000.
    e->SBitFlags::ClearBits(0x30);
    e->RebuildContent();
    EXPECT_EQ(e->GetHead().GetSourceRange(), SRange(150000, 449999));  // the middle of the file

    e->SetDuration(100000);
    e->SetCrossfadePoint(80000);
    e->SetDuration(100000 - 1);
    // Shortening the element also moves the crossfade point, which must stay 44100 samples before
    // the end: here 55899.
    EXPECT_EQ(e->GetCrossfadePoint(), 100000 - 1 - 44100);
}

TEST_F(ElementTest, SmoothNeighbourCrossfadesThroughThePreRoll)
{
    struct Case
    {
        const char* name;
        int32_t length;     // of both blocks
        int32_t rightFade;  // of the smooth neighbour
        int32_t from;       // where the second block's material starts
        const char* inserts;
        const char* ramps;
    };
    // In the first case the second block's material starts at 100000 and the fade is 44100 long,
    // so the pre-roll is 55900 to 99999, laid on track 2 under the first block's fade-out. Track 2
    // is silenced from 6000 samples before that. In the second case the 88200 fade is cut to half
    // of 10000, and the silence, which would start at -1001, starts at 0.
    const Case cases[] = {
        {"a 44100 fade-out over a long pre-roll", 100000, 44100, 100000,
         "(0, 99999)@0 t1; (55900, 99999)@55900 t2; (100000, 199999)@100000 t2; ",
         "t1 (0, 55899) 255>255; t1 (55900, 99999) 255>0; "
         "t2 (49899, 55899) 0>0; t2 (55900, 99999) 0>255; t2 (100000, 199999) 255>255; "},
        {"a short neighbour: the silence starts at 0, never before", 10000, 88200, 500000,
         "(0, 9999)@0 t1; (495000, 499999)@5000 t2; (500000, 509999)@10000 t2; ",
         "t1 (0, 4999) 255>255; t1 (5000, 9999) 255>0; "
         "t2 (0, 4999) 0>0; t2 (5000, 9999) 0>255; t2 (10000, 19999) 255>255; "},
    };
    auto source = MakeSource(1'000'000);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SSequence soundtrack;
        SSeqElementBlock* a = AddBlock(soundtrack, source.get(), 0, c.length, 0);
        // Both bits are needed for the crossfade: 0x400 makes the block a smooth neighbour and
        // 0x100 gives it the fade-out.
        a->SBitFlags::SetBits(0x400 | 0x100, true);
        a->SetRightFade(c.rightFade);
        AddBlock(soundtrack, source.get(), c.length, c.length, c.from);

        RecordingBuild build;
        ASSERT_EQ(soundtrack.InsertIntoMovie(build, 0), 0);
        EXPECT_EQ(Text(build.inserts), c.inserts);
        EXPECT_EQ(Text(build.ramps), c.ramps);

        // Without a fade-out on the neighbour there is no crossfade.
        a->SBitFlags::ClearBits(0x100);
        RecordingBuild plain;
        ASSERT_EQ(soundtrack.InsertIntoMovie(plain, 0), 0);
        ASSERT_EQ(plain.inserts.size(), 2u);
        // With no pre-roll insert, the second block follows directly and stays on the first
        // block's track.
        EXPECT_EQ(plain.inserts[1].track, 1);
    }
}

TEST_F(ElementTest, FadesAndVolumePointsShapeTheEnvelope)
{
    auto source = MakeSource(1'000'000);
    SSequence soundtrack;
    SSeqElementBlock* e = AddBlock(soundtrack, source.get(), 100000, 100000, 0);
    e->SBitFlags::SetBits(0x200 | 0x100, true);
    e->SetLeftFade(10000);
    e->SetRightFade(20000);

    SMarkers points;
    points.SetVolumePoints(true);
    // Between the two points the envelope rises from 100 to 200. At 110000, where the fade-in
    // ends, it has reached 100 + 100 * 109999 / 149999, or 173 as a whole number. After the last
    // point it stays at 200, which is where the fade-out begins.
    points.SetMarker(FourCC("OrMk"), 1, nullptr)->SetValues(100, -1);
    points.SetMarker(FourCC("OrMk"), 150000, nullptr)->SetValues(200, -1);
    RecordingBuild build;
    build.SetVolumePoints(&points);
    ASSERT_EQ(soundtrack.InsertIntoMovie(build, 0), 0);
    // Fade in to the envelope, one ramp per stretch between points, fade out from the envelope;
    // every sample of the element is covered exactly once.
    EXPECT_EQ(Text(build.ramps), "t1 (100000, 109999) 0>173; t1 (110000, 149999) 173>200; "
                                 "t1 (150000, 179999) 200>200; t1 (180000, 199999) 200>0; ");
}

TEST_F(ElementTest, FileElementWithTwoPartsLaysHeadAndCrossfadedTail)
{
    auto song = MakeSource(600000, "Song");
    AddBlock(*song, song.get(), 0, 600000);
    SSequence soundtrack;
    std::unique_ptr<SSeqElementFile> e = SSeqElementFile::Create(600000, song.get());
    e->SetDuration(300000);
    e->SetCrossfadePoint(100000);
    e->SetCrossfadeLength(44100);
    soundtrack.InsertElement(std::move(e), 0);
    core.DispatchAll();  // the commit builds head and tail

    RecordingBuild build;
    ASSERT_EQ(soundtrack.InsertIntoMovie(build, 0), 0);
    // The tail's own material starts at 400000 and is laid at the crossfade point. The 44100
    // samples before it, from 355900, are laid at 100000 - 44100 = 55900 on the second track.
    EXPECT_EQ(Text(build.inserts), "(0, 99999)@0 t1; (355900, 399999)@55900 t2; (400000, 599999)@100000 t2; ");
}

TEST_F(ElementTest, OverviewComesFromTheSourceOrIsBuiltFromTheSoundtrack)
{
    // A source's block draws from the source's overview, offset to where it lies.
    auto source = MakeSource(44100, "Song", {0, 22050});
    source->BuildFromTrackEdits();
    SElementBasic* second = source->GetElement(2);
    EXPECT_EQ(second->GetWaveDisplay(), nullptr);
    // A new element has no overview until a rebuild is requested and the dispatch has run.
    second->RequestRebuild();
    core.DispatchAll();
    ASSERT_NE(source->GetOverview(), nullptr);
    EXPECT_EQ(second->GetWaveDisplay(), source->GetOverview());
    EXPECT_EQ(source->GetOverview()->GetFrameOffset(), 220);
    EXPECT_FLOAT_EQ(source->GetOverview()->GetFrame(10).ch1Max, 0.5f);

    // A soundtrack element gets its own overview of the soundtrack's sound, built with the
    // envelopes left out and brought back afterwards.
    SSequence soundtrack;
    soundtrack.SetComposed(true);
    auto movie = std::make_unique<FakeMovie>(300000);
    // The sequence takes ownership of the movie, so a plain pointer is kept to look at it
    // afterwards; it stays valid while the soundtrack holds the movie.
    FakeMovie* soundtrackMovie = movie.get();
    soundtrackMovie->level = -16384;
    soundtrack.SetMovie(std::move(movie));
    SSeqElementBlock* e = AddBlock(soundtrack, source.get(), 1000, 20000, 0);
    e->RequestRebuild();
    core.DispatchAll();
    SWaveDisplayPackage* own = e->GetWaveDisplay();
    ASSERT_NE(own, nullptr);
    EXPECT_NE(own, source->GetOverview());
    EXPECT_EQ(own->GetFrameCount(), 201);
    // The movie's level of -16384 is half of the 16-bit range, 32768, hence -0.5.
    EXPECT_FLOAT_EQ(own->GetFrame(0).ch1Min, -0.5f);
    EXPECT_EQ(soundtrackMovie->envelopeSwitches, (std::vector<bool>{false, true}));

    // Copies share it; a committed change lets go of it.
    std::unique_ptr<SElementBasic> copy(e->Clone());
    EXPECT_EQ(copy->GetWaveDisplay(), own);
    // This bit changes the element's sound, so the commit drops its overview. The copy still
    // shares the old one, which keeps `own` valid for the last check.
    e->SetBits(0x100, true);
    core.DispatchAll();
    EXPECT_EQ(e->GetWaveDisplay(), nullptr);
    EXPECT_EQ(copy->GetWaveDisplay(), own);
}

} // namespace
