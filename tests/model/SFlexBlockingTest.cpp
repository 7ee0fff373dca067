/*
 * Reads a small cue document and checks the layer that SFlexLayer::ReadBlocking makes of it, given
 * either a cue node or an SBlockingInfo record. The fixture writes the XML to a temporary folder
 * and loads it afresh for each test, so a test only has to pick its cue by UID. Cues 1 and 5 hold
 * blocks with sound, 2 and 3 hold no blocks, and 4 has one block without values. The last test
 * passes cues to an SFlexsManager and follows the number of layers it holds.
 */
#include "fakes/FakeMessageDialog.h"
#include "fakes/TempFolder.h"
#include "foundation/xml/DUZODatabase.h"
#include "library/SBlockingInfo.h"
#include "model/SFlexsManagerCore.h"

#include <gtest/gtest.h>

namespace {

const char* const kBlocking = R"(<Cues>
  <Cue UID="1">
    <Blocking slop="88200">
      <B n="Intro" S="0" L="441000.9"><F>1073741824</F><C>2</C></B>
      <B n="Ending" S="441000" L="220500"><F>-2147483644</F></B>
    </Blocking>
    <Blocking slop="1">
      <B n="Late" S="1.9" L="100.5"><F>0</F><C>1</C><C>0</C><C>0</C><C>0</C><C>0</C><C>0</C><C>0</C><C>1</C></B>
    </Blocking>
  </Cue>
  <Cue UID="2"><Blocking slop="44100"/></Cue>
  <Cue UID="3"><Other/></Cue>
  <Cue UID="4"><Blocking slop=" 12 samples"><B/></Blocking></Cue>
  <Cue UID="5"><Blocking slop="88200"><B n="a" S="0" L="44100"/><B n="b" S="44100" L="88200.5"/></Blocking></Cue>
</Cues>
)";

class FlexBlockingTest : public ::testing::Test
{
protected:
    // A failed load ends the test here, because the cue lookups need the parsed document.
    void SetUp() override { ASSERT_TRUE(db.Load(SFileSpec(folder.Write("blocking.xml", kBlocking)))); }

    DUZOBase Cue(const char* uid)
    {
        return DUZOBase(&db, db.SelectSingleNode("Cues/Cue[@UID=\"%s\"]", uid));
    }

    TempFolder folder;
    FakeDialogCore core;
    DUZODatabase db;
};

TEST_F(FlexBlockingTest, ReadsTheBlocksOfEveryBlockingInOrder)
{
    auto layer = SFlexLayer::ReadBlocking(Cue("1"), "Cue One");
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->GetName(), "Cue One");
    EXPECT_EQ(layer->GetSlop(), 88200);  // from the first "Blocking"
    ASSERT_EQ(layer->GetBlockCount(), 3);

    const SFlexblock& intro = *layer->GetBlock(1);
    EXPECT_EQ(intro.GetName(), "Intro");
    EXPECT_EQ(intro.GetFirst(), 0);
    EXPECT_EQ(intro.GetLast(), 440999);
    EXPECT_EQ(intro.GetFlags(), SFlexblock::kMayStart);
    // The follow word 2 has only bit 1 set, and bit n of the first word stands for block n + 1.
    EXPECT_TRUE(intro.CanFollow(2));

    const SFlexblock& ending = *layer->GetBlock(2);
    // Read as an unsigned word, -2147483644 is 0x80000004, so exactly bits 31 and 2 are set.
    EXPECT_EQ(ending.GetFlags(), SFlexblock::kMayEnd | SFlexblock::kTrimmableEnd);  // bit 31 written negative
    EXPECT_EQ(ending.GetFollowWord(0), 0u);

    const SFlexblock& late = *layer->GetBlock(3);  // of the second "Blocking"
    EXPECT_EQ(late.GetIndex(), 3);
    EXPECT_EQ(late.GetFirst(), 1);
    // Start and length are cut separately: 1 + 100 - 1 = 100. Cutting the sum 1.9 + 100.5 instead
    // would give 101.
    EXPECT_EQ(late.GetLast(), 100);
    EXPECT_TRUE(late.CanFollow(1));  // the first of its eight "C" words; the eighth is ignored
    for (int w = 1; w < SFlexblock::kFollowWords; ++w)
        EXPECT_EQ(late.GetFollowWord(w), 0u) << w;
}

TEST_F(FlexBlockingTest, ReadsTheCatalogueBlockingRecord)
{
    // The layer's last block ends where the record's total length (which the sound file is
    // checked against) says, but for the fraction the layer cuts off.
    const SBlockingInfo blocking(&db, db.SelectSingleNode("Cues/Cue[@UID=\"5\"]"));
    auto layer = SFlexLayer::ReadBlocking(blocking, "Cue Five");
    ASSERT_NE(layer, nullptr);
    ASSERT_EQ(layer->GetBlockCount(), 2);
    // 44100 + 88200 = 132300; the half sample of the second length survives only in the record's
    // total.
    EXPECT_EQ(layer->GetBlock(2)->GetEnd(), 132300);
    EXPECT_EQ(blocking.GetTotalLength(), 132300.5);
}

TEST_F(FlexBlockingTest, MissingBlocksGiveNoLayerAndMissingValuesReadZero)
{
    EXPECT_EQ(SFlexLayer::ReadBlocking(Cue("2"), "No blocks"), nullptr);
    EXPECT_EQ(SFlexLayer::ReadBlocking(Cue("3"), "No blocking"), nullptr);
    auto bare = SFlexLayer::ReadBlocking(Cue("4"), "Bare");
    ASSERT_NE(bare, nullptr);
    // Leading blanks are skipped and reading stops at the first character that is no digit.
    EXPECT_EQ(bare->GetSlop(), 12);
    EXPECT_EQ(bare->GetBlock(1)->GetName(), "");
    EXPECT_EQ(bare->GetBlock(1)->GetFlags(), 0u);
    EXPECT_EQ(bare->GetBlockLength(1), 0);
}

TEST_F(FlexBlockingTest, TheManagerKeepsOneLayerPerLoad)
{
    struct Core : SFlexsManagerCore {} flexCore;
    EXPECT_FALSE(flexCore.HasFlexsManager());
    SFlexsManager& manager = flexCore.GetFlexsManager();
    EXPECT_EQ(&flexCore.GetFlexsManager(), &manager);
    SFlexLayer* first = manager.BuildLayerFromBlocking(Cue("1"), "Cue One", nullptr);
    SFlexLayer* second = manager.BuildLayerFromBlocking(Cue("1"), "Cue One", nullptr);
    ASSERT_NE(first, nullptr);
    // The same cue loaded twice gives two separate layers, not a shared one.
    EXPECT_NE(first, second);
    EXPECT_EQ(manager.GetCount(), 2);
    EXPECT_EQ(manager.BuildLayerFromBlocking(Cue("2"), "No blocks", nullptr), nullptr);
    EXPECT_TRUE(manager.ReleaseLayer(first));
    // The pointer has already been released, so the manager must report false and leave the count
    // alone.
    EXPECT_FALSE(manager.ReleaseLayer(first));
    EXPECT_EQ(manager.GetCount(), 1);
}

} // namespace
