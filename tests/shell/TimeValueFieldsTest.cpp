// The multi-field text and the minutes:seconds:frames time edit: formats, typing with carry to the
// next field, stepping with wrap, and the frame limits at 24, 25 and 30 frames per second.
#include "foundation/STimeValueFields.h"

#include "foundation/SampleTime.h"

#include <gtest/gtest.h>

using Key = SMultiFieldText::Key;

namespace {

/** Sets the display frame rate for a test's scope. */
class StFrameRate
{
public:
    // The member takes the old rate before the body overwrites the global, and the destructor puts
    // it back even when an ASSERT leaves the test early.
    explicit StFrameRate(int32_t rate) : m_previous(DisplayFrameRate) { DisplayFrameRate = rate; }
    ~StFrameRate() { DisplayFrameRate = m_previous; }

private:
    int32_t m_previous;
};

void Type(STimeValueFields& edit, const std::string& characters)
{
    for (char c : characters)
        edit.TypeChar(c);
}

/** Input as the window hands it on: each character's key, then the character. "A" is select-all,
    "<" and ">" the arrow keys, "#" Backspace; separators are their own keys. */
void Feed(STimeValueFields& edit, const std::string& input)
{
    for (char c : input) {
        // A continue skips TypeChar, as these keys bring no character of their own; a break leaves
        // only the switch, so a separator or digit is still typed below. A separator thus reaches
        // the edit twice, first as the key that may move the field and then as a character that
        // must raise no notice.
        switch (c) {
        case 'A': edit.SelectAll(); continue;
        case '<': edit.KeyDown(Key::Left); continue;
        case '>': edit.KeyDown(Key::Right); continue;
        case '#': edit.KeyDown(Key::Backspace); continue;
        case ':': edit.KeyDown(Key::Colon); break;
        case '.': edit.KeyDown(Key::Period); break;
        case ';': edit.KeyDown(Key::Semicolon); break;
        case ' ': edit.KeyDown(Key::Space); break;
        default: edit.KeyDown(Key::Other); break;
        }
        edit.TypeChar(c);
    }
}

} // namespace

TEST(MultiFieldTextTest, FormatsAreCheckedAndPositionsFollowPrefixAndSeparators)
{
    SMultiFieldText text;
    // Three fields have two gaps, so they take two separators or a single one used for both; none
    // or three are refused, as is an empty field. A refused format leaves the text unformatted,
    // with -1 as the current field.
    EXPECT_FALSE(text.SetFormat({"00"}, {":"}));
    EXPECT_FALSE(text.SetFormat({"00", "00", "00"}, {}));
    EXPECT_FALSE(text.SetFormat({"00", "00", "00"}, {"-", "/", "+"}));
    EXPECT_FALSE(text.SetFormat({"00", "", "00"}, {":"}));
    EXPECT_FALSE(text.IsFormatted());
    EXPECT_EQ(text.GetCurrentField(), -1);

    ASSERT_TRUE(text.SetFormat({"00", "00", "00"}, {"-", "/"}, "[", "]"));
    EXPECT_EQ(text.GetText(), "[00-00/00]");
    // Spans count from the start of the whole text and exclude their end. The prefix takes index
    // 0, so field 0 is 1 to 3, and field 2 starts at 1 + 2 + 1 + 2 + 1 = 7.
    EXPECT_EQ(text.GetFieldSpan(0), (SMultiFieldText::Span{1, 3}));
    EXPECT_EQ(text.GetFieldSpan(2), (SMultiFieldText::Span{7, 9}));
    EXPECT_FALSE(text.SetFieldTexts({"12", "34"}));
    ASSERT_TRUE(text.SetFieldTexts({"123", "4", "56"}));
    EXPECT_EQ(text.GetText(), "[12-4 /56]") << "texts are cut or padded to the field's width";
    EXPECT_FALSE(text.SelectField(3));
    EXPECT_FALSE(text.SelectField(-1));
}

TEST(MultiFieldTextTest, KeysAndClicksChooseTheField)
{
    SMultiFieldText text;
    ASSERT_TRUE(text.SetFormat({"00", "00", "00"}, {" - "}));  // "00 - 00 - 00"
    struct Case { Key key; int expected; };
    // The rows build on each other: each key starts from the field the row before left. Space goes
    // from field 2 round to 0 and Left from 0 round to 2, while Other moves nothing.
    const Case keys[] = {{Key::Right, 1}, {Key::Period, 2}, {Key::Space, 0}, {Key::Left, 2},
                         {Key::Semicolon, 0}, {Key::Decimal, 1}, {Key::Delete, 2}, {Key::Other, 2},
                         {Key::Colon, 0}};
    for (const Case& c : keys) {
        text.KeyDown(c.key);
        EXPECT_EQ(text.GetCurrentField(), c.expected);
    }
    struct Click { int index; int expected; };
    // The fields cover 0 to 2, 5 to 7 and 10 to 12. The index just behind a field still counts as
    // that field (2 and 7), and 40, past the end, gives the last one.
    const Click clicks[] = {{0, 0}, {2, 0}, {5, 1}, {7, 1}, {3, 1} /* on a separator: unchanged */,
                            {10, 2}, {40, 2}, {1, 0}};
    for (const Click& c : clicks) {
        text.ClickAt(c.index);
        EXPECT_EQ(text.GetCurrentField(), c.expected) << "click at " << c.index;
    }
}

TEST(TimeValueFieldsTest, FreshEditShowsZeroWithMinutesSelected)
{
    STimeValueFields edit;
    EXPECT_EQ(edit.GetText(), "00:00:00");
    EXPECT_EQ(edit.GetCurrentField(), STimeValueFields::kMinutes);
    EXPECT_EQ(edit.GetSelection(), (SMultiFieldText::Span{0, 2}));
}

TEST(TimeValueFieldsTest, TwoDigitsCarryToTheNextFieldAndTooLargeNumbersStartAgain)
{
    StFrameRate rate(30);
    STimeValueFields edit;
    Type(edit, "12");
    EXPECT_EQ(edit.GetText(), "12:00:00");
    EXPECT_EQ(edit.GetCurrentField(), STimeValueFields::kSeconds);
    Type(edit, "7");
    EXPECT_EQ(edit.GetText(), "12:07:00");
    Type(edit, "5");
    EXPECT_EQ(edit.GetText(), "12:05:00") << "75 is above 59: the 5 starts again";
    EXPECT_EQ(edit.GetCurrentField(), STimeValueFields::kFrames);
    // The digits leave 02, 29, 03 and 01 in turn: with no field to carry to, a third digit begins
    // a new number in the same field.
    Type(edit, "2931");
    EXPECT_EQ(edit.GetText(), "12:05:01") << "frames have no carry; 31 is past 29";
    EXPECT_EQ(edit.GetCurrentField(), STimeValueFields::kFrames);
    Type(edit, "x");
    EXPECT_EQ(edit.GetText(), "12:05:01");
    // Backspace zeroes the field and stays in it, which is why the Tab after it goes from frames
    // round to minutes.
    edit.KeyDown(Key::Backspace);
    EXPECT_EQ(edit.GetText(), "12:05:00");
    edit.KeyDown(Key::Tab);
    EXPECT_EQ(edit.GetCurrentField(), STimeValueFields::kMinutes);
    edit.KeyDown(Key::Delete);
    EXPECT_EQ(edit.GetText(), "00:05:00");
    EXPECT_EQ(edit.GetCurrentField(), STimeValueFields::kSeconds) << "Delete also moves on";
}

TEST(TimeValueFieldsTest, ArrowsWrapAtTheLimitsOfEachFieldAndFrameRate)
{
    struct Case { int rate; int field; Key key; int expected; };
    const Case cases[] = {
        {30, STimeValueFields::kSeconds, Key::Up, 0},   // from 59
        {30, STimeValueFields::kMinutes, Key::Down, 59},  // from 0
        {30, STimeValueFields::kFrames, Key::Up, 0},    // from 29
        {25, STimeValueFields::kFrames, Key::Down, 24},
        {24, STimeValueFields::kFrames, Key::Down, 23},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rate);
        StFrameRate rate(c.rate);
        STimeValueFields edit;
        const int start = c.key == Key::Up ? (c.field == STimeValueFields::kFrames ? c.rate - 1 : 59) : 0;
        ASSERT_TRUE(edit.SetFields(c.field == 0 ? start : 0, c.field == 1 ? start : 0, c.field == 2 ? start : 0));
        // A new edit has minutes current and SetFields leaves it so; one Tab per step then reaches
        // the field, which relies on the field constants being 0, 1 and 2 from the left.
        for (int i = 0; i < c.field; ++i)
            edit.KeyDown(Key::Tab);
        edit.KeyDown(c.key);
        EXPECT_EQ(edit.GetValue(c.field), c.expected);
    }
}

TEST(TimeValueFieldsTest, SetFieldsRefusesFramesAtOrAboveTheFrameRate)
{
    struct Case { int rate; int frames; bool accepted; };
    const Case cases[] = {{30, 29, true}, {30, 30, false}, {30, 31, false}, {25, 24, true},
                          {25, 25, false}, {24, 23, true}, {24, 24, false}};
    for (const Case& c : cases) {
        StFrameRate rate(c.rate);
        STimeValueFields edit;
        // A valid value comes first so that a refused call can be seen to change no field; 3
        // frames fit each rate in the table.
        ASSERT_TRUE(edit.SetFields(1, 2, 3));
        EXPECT_EQ(edit.SetFields(0, 0, c.frames), c.accepted) << c.rate << " fps, frame " << c.frames;
        if (!c.accepted) {
            EXPECT_EQ(edit.GetText(), "01:02:03") << "a refused value leaves the text";
        }
    }
    STimeValueFields edit;
    EXPECT_FALSE(edit.SetFields(60, 0, 0));
    EXPECT_FALSE(edit.SetFields(0, 60, 0));
    EXPECT_FALSE(edit.SetFields(-1, 0, 0));
}

TEST(TimeValueFieldsTest, TimesRoundTripInSamples)
{
    {
        StFrameRate rate(30);
        STimeValueFields edit;
        // One frame at 30 per second is 44100 / 30 = 1470 samples, so this time falls exactly on
        // frame 2 and comes back unchanged.
        const int32_t time = kSamplesPerMinute + kSamplesPerSecond + 2 * 1470;
        edit.SetTime(time);
        EXPECT_EQ(edit.GetText(), "01:01:02");
        EXPECT_EQ(edit.GetTime(), time);
    }
    {
        StFrameRate rate(25);
        STimeValueFields edit;
        // A frame at 25 per second is 1764 samples; 1763 is one short, so the time is rounded down
        // to frame 0.
        edit.SetTime(5 * kSamplesPerSecond + 1763);
        EXPECT_EQ(edit.GetText(), "00:05:00");
        // Typing 24 frames at 25 fps stays below the next second.
        edit.KeyDown(Key::Tab);
        edit.KeyDown(Key::Tab);
        // Typing rebuilds the time from the fields, so the 1763 odd samples are dropped: 24 * 1764
        // = 42336, below the 44100 of a full second.
        Type(edit, "24");
        EXPECT_EQ(edit.GetTime(), 5 * kSamplesPerSecond + 24 * 1764);
    }
    {
        StFrameRate rate(24);
        STimeValueFields edit;
        // 44100 / 24 is 1837.5, cut to 1837 whole samples. Both directions must use the cut
        // length: 3 * 1837 = 5511 divided by 1837.5 would come out just under 3 and show frame 2.
        const int32_t time = kSamplesPerHour + 2 * kSamplesPerMinute + 3 * 1837;
        edit.SetTime(time);
        EXPECT_EQ(edit.GetText(), "02:00:03") << "the hours are not shown";
        EXPECT_EQ(edit.GetTime(), time) << "but they are kept";
    }
}

TEST(TimeValueFieldsTest, TypedTimesFillTheFieldsAsTheyRead)
{
    StFrameRate rate(30);
    const int32_t shown = 12 * kSamplesPerMinute + 34 * kSamplesPerSecond + 15 * 1470;  // 12:34:15
    struct Case
    {
        const char* input;
        int32_t start;           // -1: a fresh edit
        const char* text;
        int current;
        bool notice;
    };
    // In 1:30 the colon ends a one-digit minute, and 30 then fills the seconds and carries to
    // frames. In 00:30:00 the carry has already moved on, so the colon must not move a second
    // time. In 0045 the two pairs replace minutes and seconds, and the old 15 frames remain.
    const Case cases[] = {
        {"003000", -1, "00:30:00", STimeValueFields::kFrames, false},
        {"00:30:00", -1, "00:30:00", STimeValueFields::kFrames, false},  // ":" after a carry stays put
        {"12.34.15", -1, "12:34:15", STimeValueFields::kFrames, false},
        {"1:30", -1, "01:30:00", STimeValueFields::kFrames, false},
        {"1 2 3", -1, "01:02:03", STimeValueFields::kFrames, false},
        {"5::7", -1, "05:00:07", STimeValueFields::kFrames, false},       // ":" on an untouched field moves on
        {"A003000", shown, "00:30:00", STimeValueFields::kFrames, false},  // select-all, then overtype
        {"A30", shown, "30:00:00", STimeValueFields::kSeconds, false},     // the rest of the old time is gone
        {"A#", shown, "00:00:00", STimeValueFields::kMinutes, false},
        {"A>", shown, "12:34:15", STimeValueFields::kFrames, false},
        {"A<", shown, "12:34:15", STimeValueFields::kMinutes, false},
        {"0045", shown, "00:45:15", STimeValueFields::kFrames, false},     // without select-all, field by field
        {"75", -1, "05:00:00", STimeValueFields::kSeconds, true},          // 75 minutes: shown, not swallowed
        {"000030", -1, "00:00:00", STimeValueFields::kFrames, true},       // 30 frames at 30 per second
        {"1x", -1, "01:00:00", STimeValueFields::kMinutes, true},          // a letter
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        STimeValueFields edit;
        if (c.start >= 0)
            edit.SetTime(c.start);
        Feed(edit, c.input);
        EXPECT_EQ(edit.GetText(), c.text);
        EXPECT_EQ(edit.GetCurrentField(), c.current);
        EXPECT_EQ(!edit.GetNotice().empty(), c.notice) << edit.GetNotice();
    }
}

TEST(TimeValueFieldsTest, SelectAllCoversTheWholeTimeAndNoticesSayWhatWasNotTaken)
{
    StFrameRate rate(30);
    STimeValueFields edit;
    edit.SetTime(kSamplesPerHour + 2 * kSamplesPerMinute);  // the hour is kept out of sight
    edit.SelectAll();
    EXPECT_TRUE(edit.IsAllSelected());
    EXPECT_EQ(edit.GetSelection(), (SMultiFieldText::Span{0, 8}));
    // Overtyping after select-all drops the hidden hour as well; keeping it would give one hour
    // and 30 seconds for a text that reads 00:30:00.
    Feed(edit, "003000");
    EXPECT_FALSE(edit.IsAllSelected());
    EXPECT_EQ(edit.GetTime(), 30 * kSamplesPerSecond) << "a whole time typed over has no hidden hours";
    EXPECT_EQ(edit.GetSelection(), (SMultiFieldText::Span{6, 8}));

    Feed(edit, "A75");
    EXPECT_EQ(edit.GetNotice(), "Minutes run from 00 to 59: 75 became 05.");
    Feed(edit, "1");
    EXPECT_EQ(edit.GetNotice(), "") << "the next digit taken clears the notice";
    Feed(edit, "x");
    EXPECT_EQ(edit.GetNotice(), "Only digits go into a time: minutes, seconds and frames (00:00:00).");
    EXPECT_EQ(edit.GetText(), "05:01:00");
    // The letter did not break off the number begun with 1: the 9 completes 19 seconds and
    // carries, so 3 and 0 land in frames, where 30 is too large and the 0 starts again.
    Feed(edit, "930");
    EXPECT_EQ(edit.GetNotice(), "Frames run from 00 to 29 at this frame rate: 30 became 00.");
    edit.ClickAt(0);
    EXPECT_EQ(edit.GetCurrentField(), STimeValueFields::kMinutes);
    EXPECT_EQ(edit.GetSelection(), (SMultiFieldText::Span{0, 2}));
}
