// Where the main window and the three child windows are placed, and which rectangles are kept.
#include "shell/SWindowPlacement.h"

#include <gtest/gtest.h>

#include <ostream>

static std::ostream& operator<<(std::ostream& out, const SRect& r)
{
    return out << "(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ")";
}

TEST(WindowPlacementTest, MainWindowFromTheSavedRectangleOrCentredAtSevenEighths)
{
    const SRect desktop{0, 0, 1280, 1024};
    struct Case
    {
        SRect saved;
        SRect desktop;
        SRect expected;
    };
    const Case cases[] = {
        {{-4, -4, 1284, 1028}, desktop, {0, 0, 1280, 1024}},  // maximised: pulled to the edges
        {{100, 50, 900, 650}, desktop, {100, 50, 900, 650}},
        {{-21, 0, 800, 600}, desktop, {200, 182, 1080, 842}},  // too far left: default 880 x 660
        {{0, 0, 0, 0}, {0, 0, 800, 600}, {50, 37, 750, 562}},   // none saved: 700 x 525
        {{-20, -20, 500, 500}, desktop, {0, 0, 480, 480}},      // at the limit: pulled back too
        {{1281, 10, 1500, 400}, desktop, {200, 182, 1080, 842}},  // beyond the right edge
        {{10, 1025, 400, 1400}, desktop, {200, 182, 1080, 842}},  // below the bottom
    };
    for (const Case& c : cases)
        EXPECT_EQ(PlaceMainWindow(c.saved, c.desktop), c.expected) << c.saved;

    EXPECT_TRUE(IsMainWindowRectWorthSaving({-19, -19, 1, 1}));
    EXPECT_FALSE(IsMainWindowRectWorthSaving({-20, 0, 100, 100}));
    EXPECT_FALSE(IsMainWindowRectWorthSaving({-3000, -3000, -2900, 0}));  // minimised far away
}

TEST(WindowPlacementTest, DefaultChildRectanglesShareTheClientArea)
{
    const SRect client{0, 0, 1000, 700};
    EXPECT_EQ(DefaultChildRect(EAppWindow::kTimeline, client), (SRect{0, 0, 1000, 350}));
    EXPECT_EQ(DefaultChildRect(EAppWindow::kMovie, client), (SRect{0, 350, 400, 700}));
    EXPECT_EQ(DefaultChildRect(EAppWindow::kBlocks, client), (SRect{400, 350, 1000, 700}));
    EXPECT_EQ(DefaultChildRect(EAppWindow::kBlocks, client), DefaultChildRect(EAppWindow::kBlocks, client));
    const SRect low{0, 0, 1000, 500};
    EXPECT_EQ(DefaultChildRect(EAppWindow::kTimeline, low).bottom, 300);
    EXPECT_EQ(DefaultChildRect(EAppWindow::kMovie, low).top, 300);
}

TEST(WindowPlacementTest, SavedChildRectanglesOutsideTheAreaAreNotRestored)
{
    const SRect client{0, 0, 1000, 700};  // placement uses (0, 0, 996, 696)
    const SRect defaultBlocks = DefaultChildRect(EAppWindow::kBlocks, {0, 0, 996, 696});
    EXPECT_EQ(PlaceChildWindow(EAppWindow::kBlocks, {100, 100, 996, 600}, client), (SRect{100, 100, 996, 600}));
    EXPECT_EQ(PlaceChildWindow(EAppWindow::kBlocks, {100, 100, 999, 600}, client), defaultBlocks);  // 3 px beyond
    EXPECT_EQ(PlaceChildWindow(EAppWindow::kBlocks, {}, client), defaultBlocks);
    // Saved on a taller screen: below the visible area it would be out of reach.
    EXPECT_EQ(PlaceChildWindow(EAppWindow::kBlocks, {100, 900, 600, 1200}, client), defaultBlocks);
    EXPECT_EQ(PlaceChildWindow(EAppWindow::kBlocks, {100, -400, 600, -10}, client), defaultBlocks);
}
