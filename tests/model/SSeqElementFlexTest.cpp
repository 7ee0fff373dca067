/*
 * Exercises an adaptive element that plays a path of blocks from its source's layer, cut or
 * repeated to fit the element's length. Tests bind a layer to the shared source, create an element
 * of some length and commit it. The commit searches the layer for versions, picks one and may
 * refit the element's duration to it. From there the tests check what drops the versions, which
 * part of a version plays, and how the choice survives cloning and an element list round trip. The
 * last tests draw the element into a recording context to check its label.
 */
#include "FlexTestLayers.h"
#include "ModelTestFixtures.h"
#include "fakes/FakeClockService.h"
#include "foundation/SDrawing.h"
#include "model/SQueryStruct.h"
#include "model/SSeqElementFlex.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

namespace {

using Path = std::vector<int32_t>;
// The flags an element has straight after Create: it plays both the start and the end of its
// version. Tests clear one or both to get end-only, start-only or middle playback.
constexpr uint32_t kWhole = SElementBasic::kKeepsStart | SElementBasic::kKeepsEnd;

// Members are destroyed in reverse order, so the clock outlives the object that installs it. Tests
// keep their elements in locals, which go before the source and layer that those elements use.
class FlexElementTest : public ::testing::Test
{
protected:
    /** Binds a layer to the source (its blocks laid end to end in the source's sound). */
    void Bind(std::unique_ptr<SFlexLayer> made)
    {
        // The fixture takes ownership first because both links below are plain pointers. A later
        // Bind destroys the previous layer, so elements built on that one should be gone by then.
        layer = std::move(made);
        layer->SetSource(source.get());
        source->SetFlexLayer(layer.get());
    }
    /** An element of the length on the source, committed once (its versions built). */
    std::unique_ptr<SSeqElementFlex> Committed(int32_t length, uint32_t clear = 0)
    {
        auto e = SSeqElementFlex::Create(length, source.get());
        // Flags are cleared before the commit because they decide which length is searched and
        // because some flag changes drop versions already built.
        if (clear)
            e->SetBits(clear, false);
        e->CommitNow();
        return e;
    }

    FakeClockService clock;
    StFakeClock installed{clock};
    ModelTestCore core;
    std::unique_ptr<SSequence> source = MakeSource(600 * kSecond, "Cue");
    std::unique_ptr<SFlexLayer> layer;
};

TEST_F(FlexElementTest, CreateGivesLengthsNamesAndFlags)
{
    struct Case { int32_t length; bool withSource; int32_t duration; const char* name; };
    // Lengths under one second (0 and 44099) become the default 30 seconds, 1323000 samples. A
    // length of 50000 is over a second but is raised to 70560, which is 1.6 seconds, and 10
    // seconds stays as asked. The name depends only on whether there is a source.
    const Case cases[] = {
        {0, true, 1323000, "Flex Block"},
        {44099, false, 1323000, "< placeholder >"},
        {50000, true, 70560, "Flex Block"},
        {10 * kSecond, false, 10 * kSecond, "< placeholder >"},
    };
    for (const Case& c : cases) {
        auto e = SSeqElementFlex::Create(c.length, c.withSource ? source.get() : nullptr);
        EXPECT_EQ(e->GetDuration(), c.duration) << c.length;
        EXPECT_EQ(e->GetName(), c.name) << c.length;
        EXPECT_EQ(e->GetFlags(), kWhole);
        EXPECT_EQ(e->GetTypeCode(), SElementBasic::kTypeFlex);
    }
    // A placeholder builds nothing and plays nothing.
    auto placeholder = SSeqElementFlex::Create(0, nullptr);
    placeholder->CommitNow();
    EXPECT_FALSE(placeholder->HasVersions());
    EXPECT_EQ(placeholder->GetSegmentCount(), 0);
    EXPECT_EQ(placeholder->BuildVersions(), 0);
}

TEST_F(FlexElementTest, RefitsItselfWhenItsLengthChanges)
{
    // 1 (10 s, may repeat) -> 2 (5 s) -> 2 or 3; 3 (10 s) ends: 20 s + 5 s per repeat of 2.
    Bind(MakeLayer(2 * kSecond, {{10 * kSecond, kStart | kRepeats, {2}}, {5 * kSecond, 0, {2, 3}}, {10 * kSecond, kEnd, {}}}));
    SSequence soundtrack;
    soundtrack.SetComposed(true);
    auto made = SSeqElementFlex::Create(30 * kSecond, source.get());
    // The plain pointer is taken before the move, since the sequence owns the element afterwards
    // and made is empty.
    SSeqElementFlex* e = made.get();
    soundtrack.InsertElement(std::move(made), 0);
    e->CommitNow();
    ASSERT_TRUE(e->HasVersions());
    // 10 + 5 + 5 + 10 seconds fill the 30 exactly, so block 2 plays twice.
    EXPECT_EQ(e->GetChosenVersion()->GetPath(), (Path{1, 2, 2, 3}));
    EXPECT_EQ(e->GetName(), "B1");
    EXPECT_EQ(e->GetVersionMovie()->GetDuration(), 30 * kSecond);

    e->AdjustDuration(10 * kSecond);   // the versions go with the old length...
    EXPECT_FALSE(e->HasVersions());
    e->CommitNow();                    // ...and the commit fits the new one
    ASSERT_TRUE(e->HasVersions());
    // AdjustDuration takes a difference: 30 + 10 asks for 40 seconds, and block 2 now plays four
    // times, 10 + 4 * 5 + 10.
    EXPECT_EQ(e->GetChosenVersion()->GetPath(), (Path{1, 2, 2, 2, 2, 3}));
    EXPECT_EQ(e->GetDuration(), 40 * kSecond);
    EXPECT_EQ(e->GetLength(), 40 * kSecond);  // refitted in its sequence
    EXPECT_EQ(e->GetVersionMovie()->GetDuration(), 40 * kSecond);

    // A length no path fits.
    e->AdjustDuration(-37 * kSecond);
    // 40 - 37 leaves 3 seconds, while the shortest path, 1, 2, 3, already takes 25. The commit
    // then leaves a telling name, index 0 and no segments instead of keeping the earlier version.
    e->CommitNow();
    EXPECT_EQ(e->GetName(), "< no variations at this length >");
    EXPECT_EQ(e->GetVersionIndex(), 0);
    EXPECT_EQ(e->GetSegmentCount(), 0);
}

TEST_F(FlexElementTest, WhichChangesDropTheVersions)
{
    // One 10 s block that may follow itself: any multiple of 10 s fits.
    Bind(MakeLayer(2 * kSecond, {{10 * kSecond, kStart | kEnd | kRepeats, {1}}}));
    struct Case { const char* name; uint32_t startFlags; uint32_t mask; bool on; bool dropped; };
    // Clearing the start flag while the end flag is set makes an end-only element, which needs a
    // longer search, so the versions go. Setting it while the end flag is clear keeps them, as
    // does a fade out, which leaves the choice of blocks alone.
    const Case cases[] = {
        {"loop on", kWhole, SElementBasic::kLoop, true, true},
        {"0x10 off while 0x20 is set", kWhole, SElementBasic::kKeepsStart, false, true},
        {"0x10 on while 0x20 is clear", 0, SElementBasic::kKeepsStart, true, false},
        {"fade out", kWhole, SElementBasic::kFadeOut, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Turns the wanted starting flags into the ones to clear: kWhole clears nothing, 0 clears
        // both.
        auto e = Committed(30 * kSecond, kWhole & ~c.startFlags);
        ASSERT_TRUE(e->HasVersions());
        e->SetBits(c.mask, c.on);
        EXPECT_EQ(e->HasVersions(), !c.dropped);
        // The list is checked apart from HasVersions because the two can differ: a clone or a
        // reread element has a chosen version and an empty list.
        EXPECT_EQ(e->GetVersions().GetCount() == 0, c.dropped);
    }
    auto e = Committed(30 * kSecond);
    e->SetDuration(30 * kSecond);  // unchanged: kept
    EXPECT_TRUE(e->HasVersions());
    e->SetDuration(31 * kSecond);
    EXPECT_FALSE(e->HasVersions());
}

TEST_F(FlexElementTest, AWholeVersionGivesItsLengthUpToAFrameOrSoMore)
{
    struct Case { int32_t version; int32_t duration; };
    // An element may grow by at most 30869 samples, about 0.7 seconds. The 31 second version would
    // need 44100 more, so it is held at the limit. Half a second, 22050, fits whole, and a shorter
    // version simply shortens the element.
    const Case cases[] = {
        {31 * kSecond, 30 * kSecond + 30869},
        {30 * kSecond + kSecond / 2, 30 * kSecond + kSecond / 2},
        {29 * kSecond, 29 * kSecond},
    };
    for (const Case& c : cases) {
        // Each round binds a new layer with a single version and commits a new 30 second element,
        // so no fitted length carries over to the next case.
        Bind(MakeLayer(4 * kSecond, {{c.version, kStart | kEnd, {}}}));
        auto e = Committed(30 * kSecond);
        EXPECT_EQ(e->GetDuration(), c.duration) << c.version;
    }
}

TEST_F(FlexElementTest, AnEndOnlyElementPlaysTheLastPartOfItsVersion)
{
    // A 20 s element that plays its end is searched 10 s longer: 1 (15 s) then 2 (15 s).
    Bind(MakeLayer(2 * kSecond, {{15 * kSecond, kStart, {2}}, {15 * kSecond, kEnd, {}}}));
    auto e = Committed(20 * kSecond, SElementBasic::kKeepsStart);
    ASSERT_TRUE(e->HasVersions());
    // The version lasts 30 seconds and the element 20, so playback starts 30 - 20 = 10 seconds
    // into it.
    EXPECT_EQ(e->GetVersionOffset(), 10 * kSecond);
    SSegmentClip clip;
    // GetSegment returns the segment's length and puts its place within the version in clip.
    EXPECT_EQ(e->GetSegment(1, clip), 20 * kSecond);
    EXPECT_EQ(clip.first, 10 * kSecond);
    EXPECT_EQ(e->GetSegment(-1, clip), 10 * kSecond);  // the pre-roll: the first 10 s
    EXPECT_EQ(clip.first, 0);

    // Laid into a movie, the element's sound is the sources' sound the version holds.
    RecordingBuild build;
    EXPECT_EQ(e->InsertIntoMovie(build, 1000), 0);
    ASSERT_EQ(build.inserts.size(), 2u);
    // Block 1 covers seconds 0 to 15 of the source and playback starts at 10, so only its last 5
    // seconds are laid in. Block 2 follows whole, 5 seconds after the insertion time, on the same
    // track. Ranges include their last sample, hence the - 1.
    EXPECT_EQ(build.inserts[0].clip, SRange(10 * kSecond, 15 * kSecond - 1));
    EXPECT_EQ(build.inserts[0].time, 1000);
    EXPECT_EQ(build.inserts[1].clip, SRange(15 * kSecond, 30 * kSecond - 1));
    EXPECT_EQ(build.inserts[1].time, 1000 + 5 * kSecond);
    EXPECT_EQ(build.inserts[1].track, build.inserts[0].track);

    // Offsets of the other flag settings.
    struct Case { uint32_t clear; uint32_t set; int32_t offset; };
    const Case offsets[] = {
        {0, 0, 0},                                               // whole
        {SElementBasic::kKeepsEnd, 0, 0},                        // start only
        {kWhole, 0, SSeqElementFlex::kPlayFrom},                 // neither
        {SElementBasic::kKeepsStart, SElementBasic::kLoop, 0},   // loop
    };
    for (const Case& c : offsets) {
        // These elements are never committed, so the offset here follows from the flags without a
        // version. The last row shows that looping gives 0 even with the start flag cleared.
        auto other = SSeqElementFlex::Create(20 * kSecond, source.get());
        other->SetBits(c.clear, false);
        other->SetBits(c.set, true);
        EXPECT_EQ(other->GetVersionOffset(), c.offset) << c.clear << " " << c.set;
    }
}

TEST_F(FlexElementTest, ChosenVersionIsClampedButTheStoredIndexKept)
{
    // Each block is both a start and an end and fills 30 seconds alone, so the search gives twenty
    // versions of one block each, in block order.
    std::vector<TestBlock> starts(20, TestBlock{30 * kSecond, kStart | kEnd, {}});
    Bind(MakeLayer(2 * kSecond, starts));
    auto e = Committed(30 * kSecond);
    ASSERT_EQ(e->GetVersions().GetCount(), 20);
    EXPECT_EQ(e->GetChosenVersion()->GetBlockAt(1), 1);
    // An index past the last version is stored as given, but setting it drops the versions. The
    // next commit plays version 20, and a longer list could later honour the 25.
    e->SetVersionIndex(25);
    EXPECT_FALSE(e->HasVersions());
    e->CommitNow();
    EXPECT_EQ(e->GetChosenVersion()->GetBlockAt(1), 20);
    EXPECT_EQ(e->GetVersionIndex(), 25);
    EXPECT_EQ(e->GetName(), "B20");

    SQueryStruct query;
    EXPECT_EQ(e->GetVersionChoices(query), 20);
    // The pairs count from 0 while versions and blocks count from 1, so entry 1 describes B2.
    EXPECT_EQ(query.GetPairs()[1].second, "B2 is 00:00:30:00 in length.");

    // A copy shares the rendered movie and keeps its own chosen version.
    std::unique_ptr<SElementBasic> copy(e->Clone());
    auto* flexCopy = static_cast<SSeqElementFlex*>(copy.get());
    EXPECT_EQ(flexCopy->GetVersionMovie(), e->GetVersionMovie());
    EXPECT_EQ(flexCopy->GetVersionIndex(), 25);
    // The clone does not take over the search results. It carries the chosen version itself, so it
    // can play block 20 without a new search.
    EXPECT_EQ(flexCopy->GetVersions().GetCount(), 0);
    ASSERT_TRUE(flexCopy->HasVersions());
    EXPECT_EQ(flexCopy->GetChosenVersion()->GetBlockAt(1), 20);
}

TEST_F(FlexElementTest, SplitsKeepTwoAndAHalfSecondsFromEitherEdge)
{
    auto e = SSeqElementFlex::Create(30 * kSecond, source.get());
    // The limit is 2.5 seconds, 110250 samples, and is inclusive at both ends. An offset of 28
    // seconds fails because it leaves only 2 seconds after the split.
    const struct { int32_t offset; bool allowed; } cases[] = {
        {2 * kSecond, false}, {110250, true}, {28 * kSecond, false}, {30 * kSecond - 110250, true}};
    for (const auto& c : cases)
        EXPECT_EQ(e->CanSplitAt(c.offset), c.allowed) << c.offset;
}

TEST_F(FlexElementTest, ContentSequenceHoldsTheVersionBlocks)
{
    // 1 (10 s) -> 2 (10 s) -> 3 (10 s, may be cut): 25 s cuts block 3 to 5 s.
    Bind(MakeLayer(2 * kSecond, {{10 * kSecond, kStart, {2}}, {10 * kSecond, 0, {3}}, {10 * kSecond, kTrim, {}}}));
    auto e = Committed(25 * kSecond);
    ASSERT_TRUE(e->HasVersions());
    // Cutting the last block turns on the fade out, so the shortened block does not stop abruptly.
    // The flag must also reach that block in the content sequence.
    EXPECT_TRUE(e->HasFadeOut());
    EXPECT_EQ(e->GetFadeOutLength(), 5 * kSecond);
    std::unique_ptr<SSequenceBasic> content(e->MakeContentSequence());
    ASSERT_NE(content, nullptr);
    ASSERT_EQ(content->CountElements(), 3);
    EXPECT_EQ(content->GetDuration(), 25 * kSecond);
    // Elements count from 1, so 3 is the last one. It keeps its block index although it plays only
    // 5 of the block's 10 seconds.
    const SElementBasic* last = content->GetElement(3);
    EXPECT_EQ(last->GetDuration(), 5 * kSecond);
    EXPECT_TRUE(last->HasBits(SElementBasic::kFadeOut));
    EXPECT_EQ(static_cast<const SSeqElementBlock*>(last)->GetBlockIndex(), 3);
}

TEST_F(FlexElementTest, VersionIndexTravelsInTheElementList)
{
    Bind(MakeLayer(2 * kSecond, {{30 * kSecond, kStart | kEnd, {}}}));
    // The reread element must point to this same source object, so the source is listed before
    // anything is written or read.
    core.listed = {source.get()};
    SSequence soundtrack;
    soundtrack.SetComposed(true);
    auto e = SSeqElementFlex::Create(30 * kSecond, source.get());
    // The layer offers a single version at this length, yet 3 must come back: the list stores the
    // index as set, not clamped.
    e->SetVersionIndex(3);
    soundtrack.InsertElement(std::move(e), 0);
    std::optional<SAtomBytes> bytes;
    ASSERT_EQ(soundtrack.WriteElementList(bytes), kAtomNoErr);
    ASSERT_TRUE(bytes.has_value());
    SSequence reread;
    reread.SetComposed(true);
    ASSERT_TRUE(reread.ReadElementList(*bytes));
    ASSERT_EQ(reread.CountElements(), 1);
    auto* flex = dynamic_cast<SSeqElementFlex*>(reread.GetElement(1));
    ASSERT_NE(flex, nullptr);
    EXPECT_EQ(flex->GetVersionIndex(), 3);
    EXPECT_EQ(flex->GetSource(), source.get());
}

TEST_F(FlexElementTest, TheChosenPathTravelsInTheElementListAndIsPlayedAgainWithoutASearch)
{
    // 1 (10 s) -> 2 (5 s) -> 2 or 3 (12 s, only ends cut): every version cuts its last block.
    Bind(MakeLayer(kSecond, {{10 * kSecond, kStart | kRepeats, {2}}, {5 * kSecond, 0, {2, 3}}, {12 * kSecond, kTrim, {}}}));
    core.listed = {source.get()};
    // The local sequence takes over the element and destroys it on return. Callers therefore pass
    // a released pointer or a fresh clone and must not use it afterwards.
    auto write = [&](SSeqElementFlex* element) {
        SSequence soundtrack;
        soundtrack.SetComposed(true);
        soundtrack.InsertElement(element, 0);
        std::optional<SAtomBytes> bytes;
        EXPECT_EQ(soundtrack.WriteElementList(bytes), kAtomNoErr);
        return bytes.value_or(SAtomBytes());
    };
    // The returned pointer belongs to the sequence passed in, which has to outlive it. The check
    // is an EXPECT because ASSERT macros need a function that returns void.
    auto read = [](const SAtomBytes& bytes, SSequence& into) {
        into.SetComposed(true);
        EXPECT_TRUE(into.ReadElementList(bytes));
        return dynamic_cast<SSeqElementFlex*>(into.GetElement(1));
    };
    auto made = SSeqElementFlex::Create(30 * kSecond, source.get());
    made->CommitNow();
    ASSERT_TRUE(made->HasVersions());
    // Path, cut and duration are copied now because the element is gone once write returns.
    const Path path = made->GetChosenVersion()->GetPath();
    const int32_t trimmed = made->GetChosenVersion()->GetTrimmedLength();
    const int32_t duration = made->GetDuration();
    // Without a cut, the later comparison would be 0 with 0 and prove nothing about the stored
    // cut.
    ASSERT_NE(trimmed, 0);
    const SAtomBytes bytes = write(made.release());

    SSequence reread;
    SSeqElementFlex* flex = read(bytes, reread);
    ASSERT_NE(flex, nullptr);
    ASSERT_TRUE(flex->HasVersions());
    EXPECT_EQ(flex->GetChosenVersion()->GetPath(), path);
    EXPECT_EQ(flex->GetChosenVersion()->GetTrimmedLength(), trimmed);
    EXPECT_EQ(flex->GetDuration(), duration);
    EXPECT_EQ(flex->GetVersions().GetCount(), 0);  // played as saved: no search ran
    // Written again without a commit in between, the path stays.
    SSequence again;
    EXPECT_EQ(read(write(static_cast<SSeqElementFlex*>(flex->Clone())), again)->GetChosenVersion()->GetPath(), path);

    // A stored path the layer cannot play (a cut longer than its block, a block it lacks) is
    // searched anew.
    const uint8_t tag[] = {'E', 'p', 't', 'h'};
    const auto type = std::search(bytes.begin(), bytes.end(), std::begin(tag), std::end(tag));
    ASSERT_NE(type, bytes.end());
    const size_t data = size_t(type - bytes.begin()) + 16;  // past the atom's header
    // Each round damages one byte in a fresh copy, at the start of the data or 4 bytes in, so the
    // two kinds of bad path are tested apart. The failure text shows which, 0 or 4.
    for (const size_t damagedByte : {data, data + 4}) {
        SAtomBytes changed = bytes;
        changed[damagedByte] = 0x7F;
        SSequence fallback;
        SSeqElementFlex* searched = read(changed, fallback);
        ASSERT_NE(searched, nullptr);
        // A filled list is the sign that a search ran, the opposite of the undamaged case. The
        // layer and length are the same, so it arrives at the same path.
        EXPECT_GT(searched->GetVersions().GetCount(), 0) << damagedByte - data;
        EXPECT_EQ(searched->GetChosenVersion()->GetPath(), path);
    }
}

// A whole element takes its version's length, up to 30869 samples more than it had; the list keeps
// the length it came to, and reading it back (and committing) does not fit it again.
TEST_F(FlexElementTest, AnElementListRoundTripKeepsTheFittedLength)
{
    core.listed = {source.get()};
    Bind(MakeLayer(4 * kSecond, {{31 * kSecond, kStart | kEnd, {}}}));
    auto made = SSeqElementFlex::Create(30 * kSecond, source.get());
    made->CommitNow();
    ASSERT_TRUE(made->HasVersions());
    ASSERT_EQ(made->GetDuration(), 30 * kSecond + 30869);
    SSequence soundtrack;
    soundtrack.SetComposed(true);
    soundtrack.InsertElement(std::move(made), 0);
    std::optional<SAtomBytes> written;
    ASSERT_EQ(soundtrack.WriteElementList(written), kAtomNoErr);

    SSequence reread;
    reread.SetComposed(true);
    ASSERT_TRUE(reread.ReadElementList(*written));
    core.DispatchAll();
    auto* flex = dynamic_cast<SSeqElementFlex*>(reread.GetElement(1));
    ASSERT_NE(flex, nullptr);
    // A second fit would show here: the element is now only 44100 - 30869 = 13231 samples short of
    // the version, within the limit, and would grow to the full 31 seconds.
    EXPECT_EQ(flex->GetDuration(), 30 * kSecond + 30869);
    EXPECT_EQ(flex->GetVersions().GetCount(), 0);
    std::optional<SAtomBytes> rewritten;
    ASSERT_EQ(reread.WriteElementList(rewritten), kAtomNoErr);
    EXPECT_EQ(rewritten, written);
}

// Records the texts and strip cells drawn, in call order, and ignores all other drawing.
class LabelContext : public SDrawContext
{
public:
    void SetPen(SColor, bool) override {}
    void SetTextColor(SColor) override {}
    void MoveTo(int, int) override {}
    void LineTo(int, int) override {}
    void SetFont(const std::string&, int) override {}
    void DrawText(const std::string& text, const SRect&, Align) override { texts.push_back(text); }
    void FillRect(const SRect&, SColor) override {}
    void RoundRect(const SRect&, int, SColor, int) override {}
    void FrameRect(const SRect&, SColor) override {}
    void InvertFrame(const SRect&) override {}
    // Turns a position in the strip into a cell number, with cells 10 wide and 50 high, 20 to a
    // row. For example, x 100 and y 150 give 3 * 20 + 10 = 70.
    void DrawStripCell(int sx, int sy, const SRect&, bool) override { cells.push_back((sy / 50) * 20 + sx / 10); }

    std::vector<std::string> texts;
    std::vector<int> cells;
};

TEST_F(FlexElementTest, DrawsTheAdaptiveMarkAndTheLayerNameFrom121Pixels)
{
    Bind(MakeLayer(2 * kSecond, {{30 * kSecond, kStart | kEnd, {}}}, "Chase"));
    auto e = Committed(30 * kSecond);
    LabelContext context;
    SCrossDrawingMagic pass(&context);
    // At 120 pixels the label is the version's alone; one pixel more puts the layer's name in
    // front. Each draw adds exactly one text.
    e->Draw(SRect{0, 0, 120, 30}, false);
    e->Draw(SRect{0, 0, 121, 30}, false);
    EXPECT_EQ(context.texts, (std::vector<std::string>{"B1", "Chase / B1"}));
    ASSERT_FALSE(context.cells.empty());
    EXPECT_EQ(context.cells.front(), 70);
}

TEST_F(FlexElementTest, TheLabelNamesEveryBlockOfTheChosenVersion)
{
    // 1 -> 2 (repeats) -> 3: 30 seconds play B1, B2 twice and B3; the name stays the first block's.
    Bind(MakeLayer(2 * kSecond, {{10 * kSecond, kStart | kRepeats, {2}}, {5 * kSecond, 0, {2, 3}}, {10 * kSecond, kEnd, {}}},
                   "Waltz"));
    auto e = Committed(30 * kSecond);
    ASSERT_TRUE(e->HasVersions());
    ASSERT_EQ(e->GetChosenVersion()->GetPath(), (Path{1, 2, 2, 3}));
    EXPECT_EQ(e->GetName(), "B1");
    LabelContext context;
    SCrossDrawingMagic pass(&context);
    e->Draw(SRect{0, 0, 120, 30}, false);
    e->Draw(SRect{0, 0, 300, 30}, false);
    // The label is built from the whole path, 1, 2, 2, 3: neighbouring repeats fold into one entry
    // with a count, so block 2 appears once as x2. GetName still gives just the first block.
    EXPECT_EQ(context.texts, (std::vector<std::string>{"B1 - B2 x2 - B3", "Waltz / B1 - B2 x2 - B3"}));
}

} // namespace
