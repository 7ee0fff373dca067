/*
 * Compares a volume tween sample byte for byte with hand-written atoms, reads it back, and checks
 * straight-line values between two levels, where 256 counts as 1.0.
 */
#include "media/SVolumeTweenPackage.h"

#include <gtest/gtest.h>

TEST(SVolumeTweenPackageTest, TweenSampleLayout)
{
    const SAtomBytes bytes = MakeShortTweenSample(256, 0);
    // Container header, root, 'twen', 'twnt' (4 bytes), 'data' (4 bytes).
    ASSERT_EQ(bytes.size(), 12u + 20 + 20 + 24 + 24);
    const uint8_t twnt[] = {0, 0, 0, 24, 't', 'w', 'n', 't', 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
    EXPECT_TRUE(std::equal(std::begin(twnt), std::end(twnt), bytes.begin() + 52));
    // 'twnt' fills bytes 52 to 75, so 'data' starts at 76; comparing from 80 skips its size field.
    const uint8_t data[] = {'d', 'a', 't', 'a', 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0x01, 0x00, 0x00, 0x00};
    EXPECT_TRUE(std::equal(std::begin(data), std::end(data), bytes.begin() + 80));

    const auto values = ReadShortTweenSample(bytes.data(), bytes.size());
    ASSERT_TRUE(values);
    EXPECT_EQ(*values, std::make_pair(int16_t(256), int16_t(0)));
    EXPECT_FALSE(ReadShortTweenSample(bytes.data(), bytes.size() - 1));
}

TEST(SVolumeTweenPackageTest, LinearValues)
{
    EXPECT_DOUBLE_EQ(TweenValueAt(256, 0, 0, 1000), 1.0);
    EXPECT_DOUBLE_EQ(TweenValueAt(256, 0, 500, 1000), 0.5);
    EXPECT_DOUBLE_EQ(TweenValueAt(0, 512, 250, 1000), 0.5);
    // A duration of 0 answers the start value, 128 / 256 = 0.5.
    EXPECT_DOUBLE_EQ(TweenValueAt(128, 0, 0, 0), 0.5);
}
