// The resizable dialog's rules: minimum size, directions, grip, and the three anchor modes.
#include "foundation/SResizeAnchors.h"

#include <gtest/gtest.h>

using Size = SResizeAnchors::Size;
using Move = SResizeAnchors::Move;

// The four modes belong to the left, top, right and bottom edges. Mode 0 leaves an edge where it
// is, mode 1 adds the full growth of the window, and mode 2 scales the edge with the window.
// Growing from 400 x 300 to 600 x 450 adds 200 and 150, so a right edge at 390 goes to 590 in mode
// 1, and a left edge at 100 goes to 150 in mode 2.
TEST(ResizeAnchorsTest, AnchorModesMoveStretchAndScaleEdges)
{
    SResizeAnchors anchors;
    anchors.Initialise({400, 300});
    anchors.AddAnchor(1, {10, 10, 390, 30}, 0, 0, 1, 0);   // stretches with the width
    anchors.AddAnchor(2, {300, 260, 390, 290}, 1, 1, 1, 1); // follows the bottom-right corner
    anchors.AddAnchor(3, {100, 50, 200, 80}, 2, 0, 2, 0);   // a quarter in, a quarter wide
    anchors.AddAnchor(4, {10, 50, 90, 80}, 0, 0, 0, 0);     // stays
    anchors.AddAnchor(5, {33, 0, 67, 100}, 2, 2, 2, 2);
    const std::vector<Move> moves = anchors.OnSize({600, 450});
    EXPECT_EQ(moves, (std::vector<Move>{{1, {10, 10, 590, 30}},
                                        {2, {500, 410, 590, 440}},
                                        {3, {150, 50, 300, 80}},
                                        // 33 / 400 x 600 = 49.5 and 67 / 400 x 600 = 100.5: cut
                                        {5, {49, 0, 100, 150}}}));
    // Back to the first size: every edge returns.
    const std::vector<Move> back = anchors.OnSize({400, 300});
    // Control 4 has not moved and is missing from the list, so back[2] is control 3. The assertion
    // ends the test before a shorter list could be indexed past its end.
    ASSERT_EQ(back.size(), 4u);
    EXPECT_EQ(back[0].rect, (SRect{10, 10, 390, 30}));
    EXPECT_EQ(back[2].rect, (SRect{100, 50, 200, 80}));
    EXPECT_TRUE(anchors.OnSize({400, 300}).empty()) << "unchanged controls are not moved";
}

TEST(ResizeAnchorsTest, ProportionsUseTheWindowSizeOfTheLastChange)
{
    SResizeAnchors anchors;
    anchors.Initialise({400, 300});
    // The size is recorded even while there are no anchors. The edges added next are measured
    // against 800, so at 400 they land on 200 / 800 x 400 = 100 and 400 / 800 x 400 = 200.
    // Measured against the first width they would not move at all.
    anchors.OnSize({800, 300});
    anchors.AddAnchor(7, {200, 0, 400, 10}, 2, 0, 2, 0);
    EXPECT_EQ(anchors.OnSize({400, 300}), (std::vector<Move>{{7, {100, 0, 200, 10}}}));
}

TEST(ResizeAnchorsTest, ASecondAnchorReplacesTheFirst)
{
    SResizeAnchors anchors;
    anchors.Initialise({400, 300});
    anchors.AddAnchor(1, {0, 0, 10, 10}, 1, 1, 1, 1, true);
    anchors.AddAnchor(2, {0, 0, 10, 10}, 0, 0, 0, 0, true);
    // Anchoring control 1 again drops its old entry and appends the new one, which is why it is
    // found at index 1. The erase exclusion goes with the old entry, since this call does not ask
    // for it.
    anchors.AddAnchor(1, {0, 0, 10, 10}, 0, 0, 1, 0);
    ASSERT_EQ(anchors.GetAnchors().size(), 2u);
    EXPECT_EQ(anchors.GetAnchors()[1].id, 1);
    EXPECT_EQ(anchors.GetAnchors()[1].modes[0], 0);
    EXPECT_EQ(anchors.ExcludedFromErase(), (std::vector<int>{2}));
    // This id is left out of the exclusion list even when the exclusion is asked for.
    anchors.AddAnchor(SResizeAnchors::kNeverExcludedId, {0, 0, 1, 1}, 0, 0, 0, 0, true);
    EXPECT_EQ(anchors.ExcludedFromErase(), (std::vector<int>{2}));
}

TEST(ResizeAnchorsTest, MinimumSizeDirectionsAndGrip)
{
    SResizeAnchors anchors;
    anchors.Initialise({400, 300});
    EXPECT_EQ(anchors.GetMinimumTrackSize(), (Size{400, 300}));
    EXPECT_EQ(anchors.GetMaximumTrackSize({1920, 1080}), (Size{1920, 1080}));
    // Width is locked and height stays free. The maximum width falls back to the starting 400,
    // while the height may still reach the 1080 passed in.
    anchors.SetResizeDirections(false, true);
    EXPECT_EQ(anchors.GetMaximumTrackSize({1920, 1080}), (Size{400, 1080}));
    EXPECT_TRUE(anchors.IsGripVisible(false));
    EXPECT_FALSE(anchors.IsGripVisible(true));

    SResizeAnchors fixedFrame;
    // With false as the second argument the grip stays hidden, even for the call that showed it
    // above.
    fixedFrame.Initialise({200, 100}, false);
    EXPECT_FALSE(fixedFrame.IsGripVisible(false));
}
