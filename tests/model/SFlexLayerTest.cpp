/*
 * Checks SFlexblock and SFlexLayer on values built in memory, without a document. It begins with
 * the follow bits of a single block, goes on to what SFlexLayer::Build keeps, cuts or clears when
 * it turns a list of BlockData into a layer, and ends with the readers that turn stored number
 * texts into integers and sample counts.
 */
#include "FlexTestLayers.h"
#include "model/SFlexLayer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

TEST(FlexblockTest, FollowBitsNameBlocks1To224)
{
    struct Case { int32_t block; int word; uint32_t bit; };
    // Block n is bit (n - 1) % 32 of word (n - 1) / 32. Block 33 gives 32, so word 1, bit 0; block
    // 224 gives 223, so word 6, bit 31.
    const Case cases[] = {{1, 0, 1u}, {32, 0, 0x80000000u}, {33, 1, 1u}, {224, 6, 0x80000000u}};
    for (const Case& c : cases) {
        SFlexblock block;
        block.SetFollowWord(c.word, c.bit);
        EXPECT_TRUE(block.CanFollow(c.block)) << c.block;
        // For blocks 1 and 224 one neighbour is 0 or 225, so this also tests just outside the
        // range.
        for (int32_t other : {c.block - 1, c.block + 1})
            EXPECT_FALSE(block.CanFollow(other)) << c.block << " " << other;
    }
    SFlexblock all;
    for (int w = 0; w < SFlexblock::kFollowWords; ++w)
        all.SetFollowWord(w, 0xFFFFFFFFu);
    all.SetFollowWord(7, 1);   // there is no eighth word
    all.SetFollowWord(-1, 1);
    // With all 224 bits set, only the range can make the answer false. The smallest int32_t
    // matters because subtracting 1 from it would overflow.
    for (int32_t outside : {0, -1, 225, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()})
        EXPECT_FALSE(all.CanFollow(outside)) << outside;
    EXPECT_EQ(all.GetFollowWord(7), 0u);
}

TEST(FlexLayerTest, ReadsBlockingValues)
{
    std::vector<SFlexLayer::BlockData> data(3);
    data[0] = {"Intro", 1.9, 100000.7, 0x40000000u, {4, 0, 0, 0, 0, 0, 0, 1}};  // an eighth word is ignored
    data[1] = {"Tiny", 500000, 0.5, 0x80000004u, {}};
    data[2] = {"Early", 10, 50, 0, {1}};                                    // starts need not ascend
    auto layer = SFlexLayer::Build("Cue", 88200, data);
    ASSERT_NE(layer, nullptr);
    ASSERT_EQ(layer->GetBlockCount(), 3);
    const SFlexblock& intro = *layer->GetBlock(1);
    EXPECT_EQ(intro.GetName(), "Intro");
    EXPECT_EQ(intro.GetFirst(), 1);
    // The start 1.9 is cut to 1 and the length 100000.7 to 100000, so the last sample is 1 +
    // 100000 - 1.
    EXPECT_EQ(intro.GetLast(), 100000);
    EXPECT_EQ(intro.GetIndex(), 1);
    EXPECT_EQ(intro.GetLayer(), layer.get());
    EXPECT_TRUE(intro.CanFollow(3));
    EXPECT_EQ(intro.GetFollowWord(6), 0u);
    EXPECT_EQ(layer->GetBlockLength(2), 0);   // "L" 0.5 cuts to nothing
    EXPECT_EQ(layer->GetBlock(3)->GetFirst(), 10);
    EXPECT_EQ(layer->GetBlockLength(3), 50);
    // Blocks count from 1, so 0 and 4 lie just outside this layer of three and have length 0.
    EXPECT_EQ(layer->GetBlockLength(0), 0);
    EXPECT_EQ(layer->GetBlockLength(4), 0);
    EXPECT_EQ(layer->GetSlop(), 88200);
    EXPECT_EQ(SFlexLayer::Build("Empty", 0, {}), nullptr);
}

TEST(FlexLayerTest, KeepsDataWithinTheLimits)
{
    // 230 blocks: only 224 can be named by a follow set, so only those are kept.
    std::vector<TestBlock> many(230, TestBlock{kSecond, kStart | kEnd, {}});
    many[0].follows = {2, 224};
    auto big = MakeLayer(88200, many);
    // Seven follow words of 32 bits make 224; the other six blocks are left out.
    EXPECT_EQ(big->GetBlockCount(), 224);

    // A block without sound keeps its place but leaves the search: no start, end or trim, and
    // nothing leads to it. Follow bits of blocks that do not exist are dropped.
    std::vector<SFlexLayer::BlockData> data(4);
    data[0] = {"A", 0, 44100, 0x40000000u, {0xFFFFFFFFu, 0xFFFFFFFFu}};
    data[1] = {"Zero", 44100, 0, 0xC0000004u, {1}};
    data[2] = {"Before start", -20, 44100, 0xC0000004u, {1}};
    // Only 647 samples remain between this start and the largest int32_t, so a length of 44100
    // cannot fit.
    data[3] = {"Past the range", 2147483000.0, 44100, 0xC0000004u, {1}};
    auto layer = SFlexLayer::Build("Cue", -5, data);
    ASSERT_EQ(layer->GetBlockCount(), 4);
    EXPECT_EQ(layer->GetSlop(), 0);
    // Of the 64 bits set, those for blocks 5 to 64 name nothing and those for 2 to 4 name blocks
    // without sound.
    EXPECT_EQ(layer->GetBlock(1)->GetFollowWord(0), 1u);  // only block 1 itself is left
    EXPECT_EQ(layer->GetBlock(1)->GetFollowWord(1), 0u);
    for (int32_t k = 2; k <= 4; ++k) {
        EXPECT_EQ(layer->GetBlock(k)->GetFlags(), 0u) << k;
        EXPECT_FALSE(layer->GetBlock(k)->CanFollow(1)) << k;
    }
    // The end is held at the limit; a plain 32-bit sum would overflow.
    EXPECT_EQ(layer->GetBlock(4)->GetLast(), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(SFlexLayer::Build("Cue", 1 << 30, data)->GetSlop(), SFlexLayer::kMaxSlop);
}

TEST(FlexLayerTest, ReadsNumberTexts)
{
    struct IntCase { const char* text; int32_t value; };
    // Integers wrap at 32 bits instead of stopping at the limit: 4294967295 becomes -1 and
    // 4294967296 becomes 0.
    const IntCase ints[] = {
        {"", 0}, {nullptr, 0}, {"  42", 42}, {"+7", 7}, {"-1", -1}, {"12abc", 12}, {"abc", 0},
        {"-2147483648", std::numeric_limits<int32_t>::min()}, {"2147483648", std::numeric_limits<int32_t>::min()},
        {"4294967295", -1}, {"4294967296", 0},
    };
    for (const IntCase& c : ints)
        EXPECT_EQ(SFlexLayer::ReadIntegerText(c.text), c.value) << (c.text ? c.text : "(none)");

    struct RealCase { const char* text; int32_t samples; };
    // Reals are cut towards zero and, unlike the integers, held at the int32_t limits. An exponent
    // without digits is dropped, so "1e" reads as 1.
    const RealCase reals[] = {
        {"1.9", 1}, {"-1.9", -1}, {"0.5", 0}, {" 44100.0", 44100}, {"1e3", 1000}, {"2.5E2xyz", 250},
        {"1e", 1}, {".5", 0}, {"abc", 0}, {"nan", 0}, {"inf", 0}, {"1e400", std::numeric_limits<int32_t>::max()},
        {"-1e400", std::numeric_limits<int32_t>::min()}, {"1e-400", 0}, {"99999999999", std::numeric_limits<int32_t>::max()},
    };
    for (const RealCase& c : reals)
        EXPECT_EQ(SFlexLayer::CutToSamples(SFlexLayer::ReadRealText(c.text)), c.samples) << c.text;
    // Converting NaN to an integer is undefined in C++, so it needs an answer of its own.
    EXPECT_EQ(SFlexLayer::CutToSamples(std::nan("")), 0);
}

} // namespace
