// The time ruler (ticks and labels, the grey disabled look, the playhead click and the one zoom per
// Control-drag) and the grid strip (tiles, lines, aligning with Control and a click).
#include "TimelineFakes.h"

#include <gtest/gtest.h>

namespace {

const std::string kTickColour = "251/233/158";

/** The ticks the calls draw, as "x:top". */
std::vector<std::string> Ticks(const std::vector<std::string>& calls)
{
    std::vector<std::string> ticks;
    for (const std::string& call : calls) {
        if (call.rfind("round (", 0) != 0 || call.find(kTickColour) == std::string::npos)
            continue;
        const size_t comma = call.find(',');
        const size_t dash = call.find('-');
        ticks.push_back(call.substr(7, comma - 7) + ":" + call.substr(comma + 1, dash - comma - 1));
    }
    return ticks;
}

std::vector<std::string> Texts(const std::vector<std::string>& calls)
{
    std::vector<std::string> texts;
    for (const std::string& call : calls)
        if (call.rfind("text '", 0) == 0)
            texts.push_back(call.substr(6, call.find('\'', 6) - 6));
    return texts;
}

} // namespace

TEST(SStripTimelineTest, TicksEveryMinorSpacingAndLabelsAtMajorTicks)
{
    TimelineFixture f;
    f.pane.SetSamplesPerPixel(100.0);  // minor 7350, major 22050
    const auto calls = f.Paint(SRect{0, 0, 450, 22});
    // Majors start at the top margin, minors 8 pixels lower.
    EXPECT_EQ(Ticks(calls), (std::vector<std::string>{"0:4", "73:12", "147:12", "220:4", "294:12", "367:12", "441:4"}));
    EXPECT_EQ(Texts(calls), (std::vector<std::string>{"00:00:00", "00:00:15", "00:01:00"}));
    EXPECT_TRUE(HasCall(calls, "text '00:00:15' (226,1-326,21) left"));
}

TEST(SStripTimelineTest, BandRunsToTheEndMarkUnlessThePaneIsDisabled)
{
    TimelineFixture f;
    f.pane.SetSamplesPerPixel(100.0);
    f.document.displayLength = 20001;
    f.pane.UpdateViews(0, 0);  // end mark 20000: x 200
    auto calls = f.Paint(SRect{0, 0, 400, 22});
    EXPECT_TRUE(HasCall(calls, "round (-5,0-200,21) 8 43/73/161 0"));
    EXPECT_TRUE(HasCall(calls, "round (-5,0-200,21) 8 11/11/11 1"));

    f.pane.SetEnabled(false);
    calls = f.Paint(SRect{0, 0, 400, 22});
    EXPECT_TRUE(HasCall(calls, "fill (0,0-400,21) 170/170/170"));
    EXPECT_FALSE(HasCall(calls, "round (-5"));
    EXPECT_EQ(Texts(calls).size(), 2u);  // the labels are still drawn
}

TEST(SStripTimelineTest, ControlDragZoomsOutOncePerPress)
{
    TimelineFixture f;
    const int32_t ctrl = MakeModifiers(true, false, false, true, false, false);
    f.DragThrough({50, 10}, {{60, 10}, {120, 10}, {300, 10}}, ctrl);
    EXPECT_EQ(f.pane.GetZoomPercent(), 50);
    EXPECT_EQ(f.window.zoomed, 1);  // the view updates its scroll sizes and zoom controls
    EXPECT_EQ(f.document.log, (std::vector<std::string>{"SetPlayhead 324200 restart"}));

    f.document.log.clear();
    f.DragThrough({50, 10}, {{10, 10}, {0, 10}});
    EXPECT_EQ(f.pane.GetZoomPercent(), 50);
    EXPECT_EQ(f.document.log, (std::vector<std::string>{"SetPlayhead " + std::to_string(f.pane.XToTime(50)) +
                                                        " restart"}));
}

TEST(SStripGridTest, DrawsTilesAndLinesOnlyWhileOn)
{
    TimelineFixture f(true);
    f.pane.SetSamplesPerPixel(100.0);
    const SStripGrid& grid = f.pane.GetGridStrip();
    const SRect area{0, grid.GetTop(), 300, grid.GetTop() + 16};
    f.document.grid = SGrid(10000, 10000);
    f.document.grid.SetOn(false);
    auto calls = f.Paint(area);
    EXPECT_TRUE(HasCall(calls, "cell 70,100"));   // cell 47
    EXPECT_FALSE(HasCall(calls, "pen 10/10/255"));

    f.document.grid.SetOn(true);
    calls = f.Paint(area);
    EXPECT_TRUE(HasCall(calls, "cell 80,100"));   // cell 48
    const int32_t top = grid.GetTop();
    for (int x : {100, 200})
        EXPECT_TRUE(HasCall(calls, "line " + std::to_string(x) + "," + std::to_string(top + 16 - 2 - 2)));
    // The origin carries two dark lines.
    EXPECT_TRUE(HasCall(calls, "move 101," + std::to_string(top)));
}

TEST(SStripGridTest, ControlClickAlignsTheGridUnlessNoLineButTheOriginIsNear)
{
    TimelineFixture f(true);
    f.pane.SetSamplesPerPixel(100.0);
    const int32_t y = f.pane.GetGridStrip().GetTop() + 5;
    const int32_t ctrl = MakeModifiers(true, false, false, true, false, false);
    f.document.grid = SGrid(0, 10000);
    f.Click({330, y});  // no Control: unchanged
    EXPECT_EQ(f.document.grid.GetSpacing(), 10000);
    f.Click({30, y}, ctrl, 2000);  // the nearest line is the origin
    EXPECT_EQ(f.document.grid.GetSpacing(), 10000);
    f.Click({330, y}, ctrl, 3000);
    EXPECT_EQ(f.document.grid.GetSpacing(), 11000);
    EXPECT_EQ(f.core.status.back().first, "Grid BPM = 962.182 in 4/4");

    f.document.grid = SGrid(0, 0);  // a damaged grid: nothing happens
    f.Click({330, y}, ctrl, 4000);
    EXPECT_EQ(f.document.grid.GetSpacing(), 0);
}
