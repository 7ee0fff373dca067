/*
 * Pins down how int error codes narrow to 16 bits and how codes are grouped into blocks of one
 * hundred that count downwards.
 */
#include "platform/SPlatformErrors.h"

#include <gtest/gtest.h>

#include <climits>

TEST(PlatformErrorsTest, ShortCodesKeepEveryCodeThatFitsAndNeverTurnAFailureIntoAnother)
{
    struct Case {
        int code;
        int16_t expected;
    };
    // The limits of int16_t and their nearest neighbours outside are both listed. Subtracting
    // 65536 leaves the low 16 bits alone, so a plain cast of that row would pass for kErrFsFirst.
    const Case cases[] = {
        {0, 0},
        {-43, -43},
        {201, 201},
        {-32768, -32768},
        {32767, 32767},
        {kErrFsFirst, int16_t(kErrFsFirst)},
        {kErrPlatformLast, int16_t(kErrPlatformLast)},
        // Too wide: plain narrowing would give 0 (success), -31072 or 32767; all are one failure.
        {65536, int16_t(kErrCodeTooWide)},
        {-32769, int16_t(kErrCodeTooWide)},
        {32768, int16_t(kErrCodeTooWide)},
        {kErrFsFirst - 65536, int16_t(kErrCodeTooWide)},
        {INT_MIN, int16_t(kErrCodeTooWide)},
        {INT_MAX, int16_t(kErrCodeTooWide)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ToShortCode(c.code), c.expected) << c.code;
}

TEST(PlatformErrorsTest, ABlockHoldsItsFirstCodeAndTheNinetyNineBelowIt)
{
    // Both ends belong to the block: the first code and the one 99 below it.
    EXPECT_TRUE(IsInErrorBlock(kErrNetFirst, kErrNetFirst));
    EXPECT_TRUE(IsInErrorBlock(kErrNetFirst - 99, kErrNetFirst));
    EXPECT_FALSE(IsInErrorBlock(kErrNetFirst - 100, kErrNetFirst));  // the archive block's first
    EXPECT_FALSE(IsInErrorBlock(kErrNetFirst + 1, kErrNetFirst));    // the movie block's last
}
