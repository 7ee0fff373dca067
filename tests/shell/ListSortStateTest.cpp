// The report list's sort state: header clicks, arrows, the shade of the sorted column, row order.
#include "shell/SListSortState.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Drives SListSortState with no window: a click passes a zero-based column, and the state keeps
// one signed, one-based sort column. Arrows, shading and row order are then checked against that
// column and its direction.
TEST(ListSortStateTest, ShadeFollowsTheBackground)
{
    // In this table a background above 240 in every channel loses 8 per channel, so 250 gives 242.
    // The others gain a tenth, cut to a whole number and held at 255: 231 gives 254, 241 gives
    // 255. One channel at 240 is enough to brighten the fourth case.
    struct Case { SRgb background; SRgb shade; };
    const Case cases[] = {{{255, 255, 255}, {247, 247, 247}}, {{250, 250, 250}, {242, 242, 242}},
                          {{200, 100, 0}, {220, 110, 0}},    {{241, 241, 240}, {255, 255, 255}},
                          {{232, 231, 10}, {255, 254, 11}}};
    for (const Case& c : cases)
        EXPECT_EQ(ShadeColour(c.background), c.shade)
            << c.background.red << "," << c.background.green << "," << c.background.blue;
}

TEST(ListSortStateTest, HeaderClicksTurnTheDirectionAndMoveArrowAndShade)
{
    SListSortState state;
    state.SetSortArrows(true);
    ASSERT_TRUE(state.SetSortColumnShading(true, 0, {255, 255, 255}, 32));
    EXPECT_TRUE(state.IsShaded(0));
    state.OnHeaderClick(2);
    EXPECT_EQ(state.GetSortColumn(), 3);
    EXPECT_EQ(state.ArrowFor(2), SListSortState::Arrow::Ascending);
    state.OnHeaderClick(2);
    // The sign holds the direction, which is why columns count from 1 here: a zero could not be
    // negated.
    EXPECT_EQ(state.GetSortColumn(), -3);
    EXPECT_EQ(state.ArrowFor(2), SListSortState::Arrow::Descending);
    for (int column : {0, 1, 3})
        EXPECT_EQ(state.ArrowFor(column), SListSortState::Arrow::None);
    EXPECT_TRUE(state.IsShaded(2));
    EXPECT_FALSE(state.IsShaded(0));
    EXPECT_EQ(state.BackgroundFor(2), (SRgb{247, 247, 247}));
    EXPECT_EQ(state.BackgroundFor(1), (SRgb{255, 255, 255}));
}

TEST(ListSortStateTest, ShadingNeedsMoreThan256Colours)
{
    SListSortState state;
    // Eight bits give just 256 colours, so the whole call is refused: the sort column stays at 1
    // instead of becoming 3.
    EXPECT_FALSE(state.SetSortColumnShading(true, 2, {255, 255, 255}, 8));
    EXPECT_FALSE(state.HasShading());
    EXPECT_EQ(state.GetSortColumn(), 1);
    EXPECT_FALSE(state.SetSortColumnShading(false, 0, {255, 255, 255}, 8)) << "already off";
}

TEST(ListSortStateTest, OrderFollowsTheSortColumnAndKeepsEqualRowsInPlace)
{
    const std::vector<std::vector<std::string>> rows = {
        {"Drive", "2"}, {"Anthem", "1"}, {"Calm", "2"}, {"Brass", "3"}};
    const auto less = [&](int a, int b, int column) {
        return rows[static_cast<size_t>(a)][static_cast<size_t>(column)] <
               rows[static_cast<size_t>(b)][static_cast<size_t>(column)];
    };
    SListSortState state;
    EXPECT_EQ(state.Order(4, less), (std::vector<int>{1, 3, 2, 0}));
    state.OnHeaderClick(1);
    // Rows 0 and 2 tie on "2" and come in row number order, although the name order before the
    // click had 2 ahead of 0.
    EXPECT_EQ(state.Order(4, less), (std::vector<int>{1, 0, 2, 3}));
    state.OnHeaderClick(1);
    // Descending is not the ascending list reversed, which would be 3, 2, 0, 1: tied rows 0 and 2
    // keep their order.
    EXPECT_EQ(state.Order(4, less), (std::vector<int>{3, 0, 2, 1}));
}
