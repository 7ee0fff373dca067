// The element list ('seqL'): written to atoms and read back byte for byte, and read safely when the
// list comes from a damaged or hostile project file.
#include "ModelTestFixtures.h"

#include "foundation/SAtomArray.h"
#include "foundation/SFourCharCode.h"
#include "model/SSeqElementFile.h"

#include <functional>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Gives the tests two sources that a list can name. The order in `core.listed` fixes the number
// stored in an item's Esrc atom: song is 1, cue is 2, and 0 stands for no source.
class ElementListTest : public ::testing::Test
{
protected:
    ElementListTest()
    {
        // A source's duration is that of its elements, so song needs a block over its full length
        // before file elements can take material from it.
        AddBlock(*song, song.get(), 0, 600000);
        core.listed = {song.get(), cue.get()};
    }

    // Declared first, so it is constructed before the two sequences and destroyed after them.
    ModelTestCore core;
    std::unique_ptr<SSequence> song = MakeSource(600000, "Song");
    std::unique_ptr<SSequence> cue = MakeSource(2'000'000, "Cue");
};

/** A list of one item made by `fill`. */
SAtomBytes OneItem(const std::function<void(SAtomParams&)>& fill)
{
    SAtomArray2 list;
    fill(list.Insert(1, nullptr, 0));
    return *list.GetContainer()->Flatten();
}

// Writes a block item whose parts can be made to disagree: Edur follows the material, not the
// place. Material (0, 999) gives a duration of 1000 whatever `place` says. Esrc and the fades are
// left out, so such an item reads back without a source unless the caller adds one. A caller that
// wants another Edur or Esmi removes the one written here first.
void BlockItem(SAtomParams& item, SRange place, SRange material)
{
    (void)item.AddInt(FourCC("Etyp"), int32_t(FourCC("eDBL")));
    (void)item.AddRange(FourCC("Erng"), place);
    (void)item.AddInt(FourCC("Edur"), material.GetLength());
    (void)item.AddInt(FourCC("Eflg"), 0);
    (void)item.AddString(FourCC("Enam"), "B");
    (void)item.AddRange(FourCC("Esrn"), material);
    (void)item.AddInt(FourCC("Esmi"), 0);
}

TEST_F(ElementListTest, WrittenListReadsBackByteForByte)
{
    SSequence soundtrack;
    soundtrack.SetComposed(true);
    SSeqElementBlock* block = AddBlock(soundtrack, cue.get(), 1000, 50000, 300000, "Verse");
    block->SetBlockIndex(3);
    // The qualified call picks the SBitFlags version of SetBits by name.
    block->SBitFlags::SetBits(0x10 | 0x400 | 0x100, true);
    block->SetRightFade(12345);
    std::unique_ptr<SSeqElementFile> file = SSeqElementFile::Create(300000, song.get());
    file->SetTrimStart(1000);
    file->SetCrossfadeLength(100000);
    file->SetLeftFade(777);
    // The insert takes ownership, so the file's settings are made before it. Position 80000 lies
    // past the block's last sample, 50999, so the two don't overlap.
    soundtrack.InsertElement(std::move(file), 80000);
    // Runs the work queued by the edits above, so the list is written from settled elements.
    core.DispatchAll();

    std::optional<SAtomBytes> written;
    ASSERT_EQ(soundtrack.WriteElementList(written), kAtomNoErr);
    ASSERT_TRUE(written);
    EXPECT_TRUE(soundtrack.IsStored());

    SSequence reread;
    reread.SetComposed(true);
    ASSERT_TRUE(reread.ReadElementList(*written));
    core.DispatchAll();
    EXPECT_TRUE(reread.IsComposed());
    ASSERT_EQ(reread.CountElements(), 2);
    // The cast is unchecked and relies on the order by place: the block at 1000 comes before the
    // file at 80000.
    auto* b = static_cast<SSeqElementBlock*>(reread.GetElement(1));
    // Ranges include their last sample: 1000 + 50000 - 1 = 50999.
    EXPECT_EQ(*b, SRange(1000, 50999));
    EXPECT_EQ(b->GetSource(), cue.get());
    EXPECT_EQ(b->GetSourceRange(), SRange(300000, 349999));
    EXPECT_EQ(b->GetBlockIndex(), 3);
    EXPECT_EQ(b->GetName(), "Verse");
    EXPECT_EQ(b->GetRightFade(), 12345);
    auto* f = static_cast<SSeqElementFile*>(reread.GetElement(2));
    EXPECT_EQ(f->GetSource(), song.get());
    EXPECT_EQ(f->GetTrimStart(), 1000);
    EXPECT_EQ(f->GetCrossfadeLength(), 100000);
    EXPECT_EQ(f->GetLeftFade(), 777);

    std::optional<SAtomBytes> rewritten;
    ASSERT_EQ(reread.WriteElementList(rewritten), kAtomNoErr);
    // Comparing the bytes also covers what the checks above leave out, such as the flags and the
    // file's name.
    EXPECT_EQ(rewritten, written);
}

TEST_F(ElementListTest, SourceListNamesNoSourceAndReadsBackAsItsOwn)
{
    SSequence blocks;  // a source's own blocks: their source is the sequence itself
    blocks.SetMovie(std::make_unique<FakeMovie>(600000));
    AddBlock(blocks, &blocks, 0, 1000, 0, "One");
    std::optional<SAtomBytes> bytes;
    ASSERT_EQ(blocks.WriteElementList(bytes), kAtomNoErr);
    const SAtomBytes written = *bytes;

    SAtomArray2 list;
    ASSERT_EQ(list.AttachFlattened(written), kAtomNoErr);
    // FindChild gives 0 when there is no such atom. A source's own list leaves Esrc out
    // altogether, unlike an element without a source in a soundtrack, which stores an Esrc of 0.
    EXPECT_EQ(list.SelectAt(1).FindChild(FourCC("Esrc"), 1), 0);

    SSequence reread;
    // Starting as composed gives the last check its meaning: the read itself has to turn the state
    // off once the element proves to be the sequence's own.
    reread.SetComposed(true);
    reread.SetMovie(std::make_unique<FakeMovie>(600000));
    ASSERT_TRUE(reread.ReadElementList(written));
    ASSERT_EQ(reread.CountElements(), 1);
    EXPECT_EQ(reread.GetElement(1)->GetSource(), &reread);
    EXPECT_FALSE(reread.IsComposed());
}

// A source the list cannot name fails the write and nothing is written; an element without a
// source is written as naming none and reads back without one.
TEST_F(ElementListTest, AnUnlistedSourceFailsTheWriteAndNoIndexIsMadeUp)
{
    SSequence soundtrack;
    soundtrack.SetComposed(true);
    AddBlock(soundtrack, cue.get(), 0, 1000, 0, "Listed");
    std::unique_ptr<SSequence> stray = MakeSource(600000, "Stray");
    AddBlock(soundtrack, stray.get(), 5000, 1000, 0, "Unlisted");
    AddBlock(soundtrack, nullptr, 9000, 1000, 0, "Sourceless");
    core.DispatchAll();

    // Filled beforehand, so that the empty result below shows the failed write clearing it rather
    // than leaving old bytes for a caller to save.
    std::optional<SAtomBytes> list = SAtomBytes{1, 2, 3};
    EXPECT_EQ(soundtrack.WriteElementList(list), kErrElementSourceUnlisted);
    EXPECT_FALSE(list);
    EXPECT_FALSE(soundtrack.IsStored());

    // Listing the stray source third lets the same soundtrack be written without any other change,
    // and gives its item the index 3.
    core.listed.push_back(stray.get());
    ASSERT_EQ(soundtrack.WriteElementList(list), kAtomNoErr);
    ASSERT_TRUE(list);
    EXPECT_TRUE(soundtrack.IsStored());
    SAtomArray2 items;
    ASSERT_EQ(items.AttachFlattened(*list), kAtomNoErr);
    EXPECT_EQ(items.SelectAt(2).GetInt(FourCC("Esrc")), 3);
    EXPECT_EQ(items.SelectAt(3).GetInt(FourCC("Esrc"), 1), 0);
    // Together with the line above, this tells a stored 0 from a missing atom.
    EXPECT_NE(items.SelectAt(3).FindChild(FourCC("Esrc"), 1), 0);

    SSequence reread;
    reread.SetComposed(true);
    ASSERT_TRUE(reread.ReadElementList(*list));
    core.DispatchAll();
    ASSERT_EQ(reread.CountElements(), 3);
    EXPECT_EQ(reread.GetElement(2)->GetSource(), stray.get());
    EXPECT_EQ(reread.GetElement(3)->GetSource(), nullptr);
}

TEST_F(ElementListTest, AnOverlappingListReadsAsInsertingItsItemsOneByOne)
{
    // Places out of order, overlapping, sharing a start and nested, as a hand-edited file may hold.
    const std::vector<std::pair<SRange, SRange>> items = {
        {SRange(1000, 1999), SRange(0, 999)},   {SRange(500, 1499), SRange(0, 999)},
        {SRange(1000, 1099), SRange(10, 109)},  {SRange(0, 99), SRange(0, 99)},
        {SRange(5000, 5099), SRange(0, 99)},    {SRange(1200, 1209), SRange(0, 9)},
        {SRange(4990, 6989), SRange(0, 1999)},  {SRange(0, 9), SRange(0, 9)},
    };
    SAtomArray2 list;
    for (size_t i = 0; i < items.size(); ++i)
        BlockItem(list.Insert(int32_t(i + 1), nullptr, 0), items[i].first, items[i].second);
    SSequence read;
    ASSERT_TRUE(read.ReadElementList(*list.GetContainer()->Flatten()));

    // The reference result: the same items in the same order, through InsertElement. It is given
    // just the start of each place, which loses nothing here because place and material have equal
    // lengths in every item.
    SSequence inserted;
    for (const auto& [place, material] : items)
        inserted.InsertElement(SSeqElementBlock::Create(cue.get(), material), place.first);
    ASSERT_EQ(read.CountElements(), int32_t(items.size()));
    ASSERT_EQ(inserted.CountElements(), read.CountElements());
    for (int32_t i = 1; i <= read.CountElements(); ++i) {
        // Compares places and material only. The sources differ by design, since BlockItem names
        // none while the inserted blocks use cue.
        EXPECT_EQ(SRange(*read.GetElement(i)), SRange(*inserted.GetElement(i))) << "element " << i;
        EXPECT_EQ(static_cast<SSeqElementBlock*>(read.GetElement(i))->GetSourceRange(),
                  static_cast<SSeqElementBlock*>(inserted.GetElement(i))->GetSourceRange()) << "element " << i;
    }
}

TEST_F(ElementListTest, MissingAtomsKeepTheKindsDefaults)
{
    SSequence soundtrack;
    ASSERT_TRUE(soundtrack.ReadElementList(OneItem([](SAtomParams& item) {
        (void)item.AddInt(FourCC("Etyp"), int32_t(FourCC("eFIL")));
        (void)item.AddRange(FourCC("Erng"), SRange(0, 99999));
        (void)item.AddInt(FourCC("Edur"), 100000);
        (void)item.AddInt(FourCC("Eflg"), 0);
        (void)item.AddInt(FourCC("Esrc"), 1);
    })));
    ASSERT_EQ(soundtrack.CountElements(), 1);
    const SElementBasic* e = soundtrack.GetElement(1);
    // The item stores an Eflg of 0, yet the flags read as 0x30, the value a new file element
    // starts with.
    EXPECT_EQ(e->GetFlags(), 0x30u);
    // No fade atoms were written, so both fades keep the 88200 that a new element has.
    EXPECT_EQ(e->GetRightFade(), 88200);
    EXPECT_EQ(e->GetLeftFade(), 88200);
    EXPECT_EQ(e->GetSource(), song.get());
}

TEST_F(ElementListTest, OutOfBoundsValuesAreRefusedNeverUsed)
{
    struct Case
    {
        const char* name;
        std::function<void(SAtomParams&)> fill;
        // How many elements the one item leaves behind: 0 when it is refused, 1 when it is kept,
        // in which case it must have no source.
        int32_t elements;
    };
    // Most cases spoil one value of an otherwise acceptable item, so that value alone decides. The
    // place running past the range shows why the place can't be checked by itself: it ends at
    // 2147483099, which fits, but 100000 samples of material from 2147483000 would end at
    // 2147582999, beyond the 32-bit limit of 2147483647.
    const Case cases[] = {
        {"unknown kind", [](SAtomParams& i) { (void)i.AddInt(FourCC("Etyp"), int32_t(FourCC("ePLC"))); }, 0},
        {"an adaptive element without a source stays a placeholder",
         [](SAtomParams& i) {
             (void)i.AddInt(FourCC("Etyp"), int32_t(FourCC("eFLX")));
             (void)i.AddRange(FourCC("Erng"), SRange(0, 1322999));
             (void)i.AddInt(FourCC("Edur"), 1323000);
         }, 1},
        {"a negative place", [](SAtomParams& i) { BlockItem(i, SRange(-100, 99), SRange(0, 199)); }, 0},
        {"a place ending before it starts", [](SAtomParams& i) { BlockItem(i, SRange(500, 100), SRange(0, 99)); }, 0},
        {"no material range", [](SAtomParams& i) { BlockItem(i, SRange(0, 99), SRange()); }, 0},
        {"material before the sound", [](SAtomParams& i) { BlockItem(i, SRange(0, 99), SRange(-50, 49)); }, 0},
        {"a place running past the sample range",
         [](SAtomParams& i) { BlockItem(i, SRange(2147483000, 2147483099), SRange(0, 99999)); }, 0},
        {"a negative duration",
         [](SAtomParams& i) {
             BlockItem(i, SRange(0, 99), SRange(0, 99));
             // BlockItem has already stored a duration of 100. It is removed so that the negative
             // one is the only Edur in the item.
             i.RemoveChild(FourCC("Edur"), 1);
             (void)i.AddInt(FourCC("Edur"), -5);
         }, 0},
        {"a negative fade",
         [](SAtomParams& i) {
             BlockItem(i, SRange(0, 99), SRange(0, 99));
             (void)i.AddInt(FourCC("Erfd"), -1);
         }, 0},
        {"a negative file trim",
         [](SAtomParams& i) {
             (void)i.AddInt(FourCC("Etyp"), int32_t(FourCC("eFIL")));
             (void)i.AddRange(FourCC("Erng"), SRange(0, 99999));
             (void)i.AddInt(FourCC("Edur"), 100000);
             (void)i.AddInt(FourCC("Esrc"), 1);
             (void)i.AddInt(FourCC("Etrs"), -44100);
         }, 0},
        {"no duration (it would be saved as an empty element and lost)",
         [](SAtomParams& i) {
             BlockItem(i, SRange(0, 99), SRange(0, 99));
             i.RemoveChild(FourCC("Edur"), 1);
         }, 0},
        {"an empty duration",
         [](SAtomParams& i) {
             BlockItem(i, SRange(0, 99), SRange(0, 99));
             i.RemoveChild(FourCC("Edur"), 1);
             (void)i.AddInt(FourCC("Edur"), 0);
         }, 0},
        {"file trims no file can hold, while the file is missing",
         [](SAtomParams& i) {
             (void)i.AddInt(FourCC("Etyp"), int32_t(FourCC("eFIL")));
             (void)i.AddRange(FourCC("Erng"), SRange(0, 99999));
             (void)i.AddInt(FourCC("Edur"), 100000);
             (void)i.AddInt(FourCC("Esrc"), 7);
             (void)i.AddInt(FourCC("Etrs"), 2147483647);
             (void)i.AddInt(FourCC("Etre"), 2147483647);
         }, 0},
        {"material ending at the last sample position",
         [](SAtomParams& i) { BlockItem(i, SRange(0, 99), SRange(2147483547, 2147483647)); }, 0},
        {"a sound index naming no listed source",
         [](SAtomParams& i) {
             // Two sources are listed, so 7 names nothing. The block is kept without a source,
             // because its own range and duration are still usable.
             BlockItem(i, SRange(0, 99), SRange(0, 99));
             (void)i.AddInt(FourCC("Esrc"), 7);
         }, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SSequence soundtrack;
        soundtrack.SetComposed(true);
        // A refused item does not fail the read: the list is sound, so the call returns true and
        // the item is skipped.
        ASSERT_TRUE(soundtrack.ReadElementList(OneItem(c.fill)));
        EXPECT_EQ(soundtrack.CountElements(), c.elements);
        EXPECT_TRUE(soundtrack.IsComposed());
        if (c.elements == 1) {
            EXPECT_EQ(soundtrack.GetElement(1)->GetSource(), nullptr);
        }
    }

    // A block index no layer can hold is dropped; the element stays.
    SSequence soundtrack;
    ASSERT_TRUE(soundtrack.ReadElementList(OneItem([](SAtomParams& i) {
        BlockItem(i, SRange(0, 99), SRange(0, 99));
        // Takes out the index of 0 that BlockItem wrote, leaving 225 as the only one.
        i.RemoveChild(FourCC("Esmi"), 1);
        (void)i.AddInt(FourCC("Esmi"), 225);
    })));
    ASSERT_EQ(soundtrack.CountElements(), 1);
    EXPECT_EQ(static_cast<SSeqElementBlock*>(soundtrack.GetElement(1))->GetBlockIndex(), 0);

    // Items that each fit, but that overlap fixing would push past the last sample position: those
    // that would are skipped, and the sequence ends within range.
    SAtomArray2 list;
    // All three items start at 1 << 30, and their material is (1 << 30) - 1 samples long although
    // the place claims 1000. The first then ends at 2147483646, which leaves no room to push
    // another behind it.
    for (int32_t n = 1; n <= 3; ++n)
        BlockItem(list.Insert(n, nullptr, 0), SRange(1 << 30, (1 << 30) + 999), SRange(0, (1 << 30) - 2));
    SSequence pushed;
    pushed.SetComposed(true);
    ASSERT_TRUE(pushed.ReadElementList(*list.GetContainer()->Flatten()));
    ASSERT_EQ(pushed.CountElements(), 1);
    EXPECT_EQ(pushed.GetElement(1)->last, 2147483646);

    // Items one after another that reach past the middle of the range push nothing: all are read,
    // and the list written from them reads back whole (none vanishes at the next save).
    SAtomArray2 along;
    // The second place alone is 1 << 30 samples long, and the third starts where it ends, at
    // 1073785924. Each item's material has the length of its place, so no element grows into the
    // next and no start has to move.
    const SRange places[] = {{0, 44099}, {44100, 44100 + (1 << 30) - 1}, {44100 + (1 << 30), 88199 + (1 << 30)}};
    for (int32_t n = 1; n <= 3; ++n)
        BlockItem(along.Insert(n, nullptr, 0), places[n - 1], SRange(0, places[n - 1].GetLength() - 1));
    SSequence read;
    read.SetComposed(true);
    ASSERT_TRUE(read.ReadElementList(*along.GetContainer()->Flatten()));
    ASSERT_EQ(read.CountElements(), 3);
    std::optional<SAtomBytes> written;
    ASSERT_EQ(read.WriteElementList(written), 0);
    ASSERT_TRUE(written);
    SSequence again;
    again.SetComposed(true);
    ASSERT_TRUE(again.ReadElementList(*written));
    ASSERT_EQ(again.CountElements(), 3);
    EXPECT_EQ(again.GetElement(3)->first, places[2].first);
    EXPECT_EQ(again.GetElement(3)->last, places[2].last);

    const uint8_t garbage[] = {0, 0, 0, 9, 'l', 'i', 's', 't', 1};
    // Bytes that form no list make the call itself return false, unlike a refused item. The
    // soundtrack still holds the block from the index check above, so a failed read leaves the
    // existing elements in place.
    EXPECT_FALSE(soundtrack.ReadElementList(garbage));
    EXPECT_EQ(soundtrack.CountElements(), 1);
}

} // namespace
