/*
 * Pins down how a date held as a count of days behaves when it is unset, moved, compared or turned
 * into text, and how version text becomes a number. Results are read back both as text and as the
 * raw count, so the two directions of the conversion check each other. The last test reads the
 * version of the running program itself.
 */
#include "foundation/SAppInfo.h"
#include "foundation/SDateTime.h"

#include <gtest/gtest.h>

#include <ctime>

namespace {

TEST(SDateTimeTest, UnsetDates)
{
    // Zero and unset are one state. An unset left side answers false to IsNotEqual as well as to
    // IsEqual, so neither can be used as the opposite of the other.
    for (const SDateTime& unset : {SDateTime(), SDateTime(0.0)}) {
        EXPECT_EQ(unset.FormatDate(), "");
        EXPECT_EQ(unset.FormatDateTime(), "");
        EXPECT_EQ(unset.GetValue(), 0.0);
        EXPECT_FALSE(unset.IsEqual(SDateTime()));
        EXPECT_FALSE(unset.IsNotEqual(SDateTime(5.0)));
        EXPECT_FALSE(unset.IsBefore(SDateTime(5.0)));
    }
    SDateTime date(45000.5);
    date.SetValue(0.0);
    EXPECT_FALSE(date.IsSet());
    date.AddMonth();
    EXPECT_EQ(date.GetValue(), 0.0);
}

TEST(SDateTimeTest, ArithmeticAndText)
{
    SDateTime date(SDateTime::MakeValue(2025, 1, 31, 14, 5, 0));
    EXPECT_EQ(date.FormatDate(), "Friday, January 31, 2025");
    EXPECT_EQ(date.FormatDateTime(), "Friday, January 31, 2025 14:05:00");
    // A month is a fixed 30 days, not a calendar month: January 31 plus 30 days is March 2 in
    // 2025, and February 1 plus 30 days is March 2 in the leap year 2024.
    date.AddMonth();
    EXPECT_EQ(date.FormatDateTime(), "Sunday, March 2, 2025 14:05:00");
    date.AddWeek();
    EXPECT_EQ(date.FormatDate(), "Sunday, March 9, 2025");
    EXPECT_EQ(SDateTime(1.0).FormatDate(), "Sunday, December 31, 1899");
    EXPECT_EQ(SDateTime::MakeValue(2000, 2, 29), 36585.0);
    SDateTime leap(SDateTime::MakeValue(2024, 2, 1));
    leap.AddMonth();
    EXPECT_EQ(leap.FormatDate(), "Saturday, March 2, 2024");
}

TEST(SDateTimeTest, Comparisons)
{
    const SDateTime early(100.25);
    const SDateTime late(200.0);
    const SDateTime unset;
    EXPECT_TRUE(early.IsBefore(late));
    EXPECT_TRUE(late.IsAfter(early));
    EXPECT_TRUE(late.IsAfter(unset));  // an unset date counts as 0.0
    EXPECT_TRUE(early.IsAtOrBefore(SDateTime(100.25)));
    EXPECT_TRUE(early.IsAtOrAfter(SDateTime(100.25)));
    EXPECT_TRUE(early.IsEqual(SDateTime(100.25)));
    EXPECT_TRUE(early.IsNotEqual(late));
    EXPECT_FALSE(unset.IsBefore(late));
}

TEST(SDateTimeTest, NowIsToday)
{
    SDateTime now;
    now.SetToNow();
    const std::time_t t = std::time(nullptr);
    std::tm local {};
    localtime_r(&t, &local);
    // SetToNow carries the time of day as a fraction below 1 while MakeValue gives midnight here,
    // hence the tolerance of one day.
    EXPECT_NEAR(now.GetValue(), SDateTime::MakeValue(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday), 1.0);
}

TEST(SAppInfoTest, VersionTextAndNumber)
{
    WFileVersion version;
    ASSERT_EQ(version.LoadText("2.1.0.17"), 1);
    const SAppInfo info(version);
    EXPECT_EQ(info.GetVersionString(), "2.1.0.17");
    // The first part fills the upper 16 bits and the second the lower: 2 * 65536 + 1 = 131073. The
    // 17 leaves no trace.
    EXPECT_EQ(info.GetVersionNumber(), 131073u);

    const SAppInfo none{WFileVersion()};
    EXPECT_EQ(none.GetVersionString(), "");
    EXPECT_EQ(none.GetVersionNumber(), 0u);
    for (const char* bad : {"", "1..2", "1.2.3.4.5", "70000.1", "v1.2"}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(WFileVersion().LoadText(bad), 0);
    }
    EXPECT_EQ(WFileVersion().Load("/bin/sh"), 0);  // other files carry no version here
}

TEST(SAppInfoTest, TheProgramCarriesTheBuildVersion)
{
    const std::string text = SAppInfo().GetVersionString();
    EXPECT_FALSE(text.empty());
    EXPECT_EQ(std::count(text.begin(), text.end(), '.'), 3);
}

} // namespace
