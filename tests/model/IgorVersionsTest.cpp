#include "FlexTestLayers.h"
#include "fakes/FakeClockService.h"
#include "fakes/TestCore.h"
#include "model/IgorVersions.h"
#include "model/SQueryStruct.h"

#include <gtest/gtest.h>

namespace {

// `starts` blocks that may start and end, each 30 s long, and a last block nothing reaches.
std::unique_ptr<SFlexLayer> StartsLayer(int starts)
{
    std::vector<TestBlock> blocks(static_cast<size_t>(starts), TestBlock{30 * kSecond, kStart | kEnd, {}});
    blocks.push_back({10 * kSecond, kEnd, {}});
    return MakeLayer(2 * kSecond, blocks);
}

class IgorVersionsTest : public ::testing::Test
{
protected:
    FakeClockService clock;
    StFakeClock installed{clock};
    TestCore core;
};

TEST_F(IgorVersionsTest, VersionsRiseByFirstBlockUpToTwenty)
{
    struct Case { int starts; int32_t asked; int32_t made; };
    const Case cases[] = {{3, 20, 3}, {25, 25, 20}, {25, 5, 5}, {3, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.starts << " starts, " << c.asked << " asked");
        auto layer = StartsLayer(c.starts);
        IgorVersions versions;
        EXPECT_EQ(versions.Build(layer.get(), 30 * kSecond, 0, c.asked), c.made);
        EXPECT_EQ(versions.GetCount(), c.made);
        for (int32_t i = 1; i <= c.made; ++i) {
            ASSERT_NE(versions.GetVersion(i), nullptr);
            EXPECT_EQ(versions.GetVersion(i)->GetPath(), std::vector<int32_t>{i});
            EXPECT_EQ(versions.GetVersionName(i), "B" + std::to_string(i));
        }
        EXPECT_EQ(versions.GetVersion(c.made + 1), nullptr);
        EXPECT_EQ(versions.GetVersion(0), nullptr);
        EXPECT_EQ(versions.GetVersionName(c.made + 1), "");
        EXPECT_EQ(versions.GetVersionLength(c.made + 1), 0);
    }
    IgorVersions none;
    EXPECT_EQ(none.Build(nullptr, 30 * kSecond, 0, 20), 0);
}

TEST_F(IgorVersionsTest, StatusShowsProgressAndIsClearedAfter)
{
    auto layer = StartsLayer(2);
    IgorVersions versions;
    ASSERT_EQ(versions.Build(layer.get(), 30 * kSecond, 0, 20), 2);
    const std::vector<std::pair<std::string, int>> expected = {
        {"Constructing Soundtrack", 10}, {"Constructing Soundtrack", 20}, {"Constructing Soundtrack", 30}, {"", 0}};
    EXPECT_EQ(core.status, expected);  // the third search fails: no later first block
}

TEST_F(IgorVersionsTest, NoSearchStartsAfterTheDeadline)
{
    auto layer = StartsLayer(20);
    clock.stepPerRead = 50 * 17;  // 50 ticks pass at every clock read
    IgorVersions versions;
    const int32_t made = versions.Build(layer.get(), 30 * kSecond, 0, 20);
    EXPECT_GT(made, 0);
    EXPECT_LT(made, 20);
    // Every search began before 600 ticks had passed since the set began (checked before each).
    const size_t searches = core.status.size() - 1;
    EXPECT_EQ(searches, static_cast<size_t>(made));
    IgorVersions late;
    clock.stepPerRead = 0;
    EXPECT_EQ(late.Build(layer.get(), 30 * kSecond, 0, 20), 20);
}

TEST_F(IgorVersionsTest, LabelsNameTheFirstBlockAndTheLength)
{
    // Blocks 1 and 2 lead to each other (and 1 to itself, so two blocks lead to it and it may start a
    // loop); each 15 s, so 1, 2 is a loop of exactly 30 s.
    auto layer = MakeLayer(2 * kSecond, {{15 * kSecond, kStart | kEnd, {1, 2}}, {15 * kSecond, kEnd, {1}}});
    IgorVersions versions;
    versions.SetLoop(true);
    ASSERT_GE(versions.Build(layer.get(), 30 * kSecond, 33 * kSecond, 1), 1);
    EXPECT_EQ(versions.GetVersionLengthText(1), "00:00:30:00");
    EXPECT_EQ(versions.GetVersionLabel(1), "B1 Loop is 00:00:30:00 in length.");
    versions.SetLoop(false);
    ASSERT_EQ(versions.Build(layer.get(), 30 * kSecond, 0, 1), 1);
    EXPECT_EQ(versions.GetVersionLabel(1), "B1 is 00:00:30:00 in length.");

    SQueryStruct query;
    EXPECT_EQ(versions.FillQuery(query, "> "), 1);
    ASSERT_EQ(query.GetCount(), 1);
    EXPECT_EQ(query.GetPairs()[0], (std::pair<std::string, std::string>{"B1", "> B1 is 00:00:30:00 in length."}));
    EXPECT_EQ(query.GetPrompt(), "");
    versions.Clear();
    EXPECT_EQ(versions.GetCount(), 0);
    EXPECT_EQ(versions.GetVersion(1), nullptr);
}

} // namespace
