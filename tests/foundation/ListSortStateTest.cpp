// The report list's sort state (header clicks, arrows, the shade of the sorted column, row order)
// and its row styles (extended styles, hot rows, the label kept left).
#include "foundation/SListRowStyle.h"
#include "foundation/SListSortState.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// The expected shades follow two rules. When every channel is above 240, each loses 8, so 255
// gives 247 and 250 gives 242. Otherwise each channel grows by a tenth, cut to a whole number and
// capped at 255: 231 + 23 = 254, and 10 + 1 = 11. {241, 241, 240} marks the boundary, because one
// channel at 240 is enough to brighten the colour instead of darkening it.
TEST(ListSortStateTest, ShadeFollowsTheBackground)
{
    struct Case { SColor background; SColor shade; };
    const Case cases[] = {{{255, 255, 255}, {247, 247, 247}}, {{250, 250, 250}, {242, 242, 242}},
                          {{200, 100, 0}, {220, 110, 0}},    {{241, 241, 240}, {255, 255, 255}},
                          {{232, 231, 10}, {255, 254, 11}}};
    for (const Case& c : cases)
        EXPECT_EQ(ShadeColour(c.background), c.shade)
            << int(c.background.red) << "," << int(c.background.green) << "," << int(c.background.blue);
}

TEST(ListSortStateTest, HeaderClicksTurnTheDirectionAndMoveArrowAndShade)
{
    // The sort column is one-based and carries the direction in its sign, while clicks, arrows and
    // shading take zero-based columns. Clicking column 2 therefore gives 3, and clicking it again
    // gives -3.
    SListSortState state;
    state.SetSortArrows(true);
    ASSERT_TRUE(state.SetSortColumnShading(true, 0, {255, 255, 255}, 32));
    EXPECT_TRUE(state.IsShaded(0));
    state.OnHeaderClick(2);
    EXPECT_EQ(state.GetSortColumn(), 3);
    EXPECT_EQ(state.ArrowFor(2), SListSortState::Arrow::Ascending);
    state.OnHeaderClick(2);
    EXPECT_EQ(state.GetSortColumn(), -3);
    EXPECT_EQ(state.ArrowFor(2), SListSortState::Arrow::Descending);
    for (int column : {0, 1, 3})
        EXPECT_EQ(state.ArrowFor(column), SListSortState::Arrow::None);
    // The shade was set for column 0 and moves with the click, so the old column must fall back to
    // the plain background.
    EXPECT_TRUE(state.IsShaded(2));
    EXPECT_FALSE(state.IsShaded(0));
    EXPECT_EQ(state.BackgroundFor(2), (SColor{247, 247, 247}));
    EXPECT_EQ(state.BackgroundFor(1), (SColor{255, 255, 255}));
}

// The last argument is the colour depth in bits. At 8 the request is refused as a whole: column 2
// is not taken over and the sort column stays at its starting value of 1. The result tells whether
// something changed, so switching off what is already off also answers false.
TEST(ListSortStateTest, ShadingNeedsMoreThan256Colours)
{
    SListSortState state;
    EXPECT_FALSE(state.SetSortColumnShading(true, 2, {255, 255, 255}, 8));
    EXPECT_FALSE(state.HasShading());
    EXPECT_EQ(state.GetSortColumn(), 1);
    EXPECT_FALSE(state.SetSortColumnShading(false, 0, {255, 255, 255}, 8)) << "already off";
}

TEST(ListSortStateTest, OrderFollowsTheSortColumnAndKeepsEqualRowsInPlace)
{
    const std::vector<std::vector<std::string>> rows = {
        {"Drive", "2"}, {"Anthem", "1"}, {"Calm", "2"}, {"Brass", "3"}};
    // The column arrives here zero-based and without its sign. The comparison is always ascending,
    // and Order applies the direction itself.
    const auto less = [&](int a, int b, int column) {
        return rows[static_cast<size_t>(a)][static_cast<size_t>(column)] <
               rows[static_cast<size_t>(b)][static_cast<size_t>(column)];
    };
    SListSortState state;
    EXPECT_EQ(state.Order(4, less), (std::vector<int>{1, 3, 2, 0}));
    state.OnHeaderClick(1);
    // Rows 0 and 2 both hold "2" and keep their original order.
    EXPECT_EQ(state.Order(4, less), (std::vector<int>{1, 0, 2, 3}));
    state.OnHeaderClick(1);
    // Descending is not the ascending list reversed, which would give 3, 2, 0, 1. The equal rows 0
    // and 2 stay in their original order here too.
    EXPECT_EQ(state.Order(4, less), (std::vector<int>{3, 0, 2, 1}));
}

TEST(ListRowStyleTest, ExtendedStylesMergeByMask)
{
    SListRowStyle style;
    // The mask comes first and the previous styles are returned. A mask of 0 replaces the whole
    // word. With a mask of 0x40 that one bit is taken from the value, so 0x21 becomes 0x61
    // although the value has all bits set.
    EXPECT_EQ(style.SetExtendedStyles(0, 0x21), 0u);
    EXPECT_EQ(style.SetExtendedStyles(0x40, 0xFFFFFFFF), 0x21u);
    EXPECT_EQ(style.GetExtendedStyles(), 0x61u);
    EXPECT_EQ(style.SetExtendedStyles(0x01, 0), 0x61u);
    EXPECT_EQ(style.GetExtendedStyles(), 0x60u);
}

TEST(ListRowStyleTest, HotRowsFollowTheActivationStyle)
{
    // A hot value of -1 means that no row is hot. Two-click activation underlines its hot row by
    // itself, while one-click activation needs kUnderlineHot as well.
    struct Case { uint32_t styles; bool onLabel; bool selected; int hot; bool underlined; };
    const Case cases[] = {
        {SListRowStyle::kOneClickActivate, true, false, 3, false},
        {SListRowStyle::kOneClickActivate | SListRowStyle::kUnderlineHot, true, false, 3, true},
        {SListRowStyle::kOneClickActivate, false, false, -1, false},  // beside the label
        {SListRowStyle::kTwoClickActivate, true, false, -1, false},   // not selected: never hot
        {SListRowStyle::kTwoClickActivate, true, true, 3, true},
        {SListRowStyle::kUnderlineHot, true, true, -1, false},         // underline-hot alone
        {0, true, true, -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.styles);
        SListRowStyle style;
        style.SetExtendedStyles(0, c.styles);
        style.OnMouseMove(3, c.onLabel, c.selected);
        EXPECT_EQ(style.GetHotItem(), c.hot);
        EXPECT_EQ(style.ShowsHand(), c.hot >= 0);
        EXPECT_EQ(style.IsUnderlined(3, c.selected), c.underlined);
    }
    SListRowStyle style;
    style.SetExtendedStyles(0, SListRowStyle::kOneClickActivate);
    // The result says whether the hot row changed and something needs repainting. Leaving the row
    // counts as a change.
    EXPECT_TRUE(style.OnMouseMove(1, true, false));
    EXPECT_FALSE(style.OnMouseMove(1, true, false)) << "the same hot row repaints nothing";
    EXPECT_TRUE(style.OnMouseMove(-1, false, false));
}

TEST(ListRowStyleTest, KeepLabelLeftNeedsAnOwnerDrawnList)
{
    SListRowStyle style;
    // The second argument says whether the list is owner-drawn. Without that the request is
    // refused and the label column stays 0 whatever is passed in; once accepted, the given column
    // comes back.
    EXPECT_FALSE(style.KeepLabelLeft(true, false));
    EXPECT_EQ(style.LabelColumn(2), 0);
    EXPECT_TRUE(style.KeepLabelLeft(true, true));
    EXPECT_EQ(style.LabelColumn(2), 2) << "column 0 dragged away: the images stay left";
    EXPECT_EQ(style.LabelColumn(0), 0);
}
