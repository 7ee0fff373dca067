// The indicator strips over marker lists: adding, dragging past a neighbour, the bulk edit around a
// drag, removing, editing, the context menu; the volume envelope with its background rules, labels
// and a soundtrack volume of 0; the locate strip's playhead.
#include "TimelineFakes.h"

#include "foundation/SChanges.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr uint32_t kVolumeType = 0x766F6C55;  // 'volU'

// Entries are numbered from 1, so the loop includes GetCount(). The times come out in the list's
// own order, so comparing them with a sorted vector also checks that the list stays in time order.
std::vector<int32_t> Times(SMarkers& list)
{
    std::vector<int32_t> times;
    for (int32_t i = 1; i <= list.GetCount(); ++i)
        times.push_back(list.StartOf(i));
    return times;
}

/** A timeline at 100 samples per pixel with markers at 10000, 20000 and 30000. */
struct MarkersFixture : TimelineFixture
{
    MarkersFixture()
    {
        // At this scale the markers stand at x 100, 200 and 300, which is where the tests' mouse
        // positions come from.
        pane.SetSamplesPerPixel(100.0);
        const std::string intro = "Intro";
        document.markers.SetMarker(SMarkerType::kUserMarker, 10000, &intro);
        document.markers.SetMarker(SMarkerType::kUserMarker, 20000, nullptr);
        document.markers.SetMarker(SMarkerType::kUserMarker, 30000, nullptr);
        y = pane.GetMarkersStrip().GetTop() + 6;
    }
    int32_t y;
};

} // namespace

TEST(SStripMarkersTest, ControlClickAddsAMarkerAndAPlainClickDoesNot)
{
    MarkersFixture f;
    f.Click({500, f.y});
    EXPECT_EQ(Times(f.document.markers), (std::vector<int32_t>{10000, 20000, 30000}));
    f.Click({500, f.y}, MakeModifiers(true, false, false, true, false, false), 3000);
    EXPECT_EQ(Times(f.document.markers), (std::vector<int32_t>{10000, 20000, 30000, 50000}));
    f.document.markers.SelectEntry(4);
    EXPECT_EQ(f.document.markers.GetEntry().GetType(), SMarkerType::kUserMarker);
}

TEST(SStripMarkersTest, DraggingPastANeighbourMovesOnlyTheDraggedMarker)
{
    MarkersFixture f;
    // Grabbed 2 pixels right of its left edge; the last two steps lie past the neighbour at 20000.
    f.pane.MouseDown({102, f.y}, kModLeftButton, 100);
    f.pane.MouseMove({150, f.y}, kModLeftButton);
    EXPECT_TRUE(SuspendChangeNotifications);  // the bulk edit runs while the button is held
    f.pane.MouseMove({250, f.y}, kModLeftButton);
    f.pane.MouseMove({260, f.y}, kModLeftButton);
    f.pane.MouseUp({260, f.y}, 0);
    EXPECT_FALSE(SuspendChangeNotifications);
    // The marker keeps its 2 pixel offset from the pointer: 260 - 2 = 258, so it ends at sample
    // 25800. The neighbour at 20000 becomes entry 1 without changing its time.
    EXPECT_EQ(Times(f.document.markers), (std::vector<int32_t>{20000, 25800, 30000}));
    std::string name;
    // Times alone could not tell a moved marker from an overwritten neighbour; the name does, and
    // it must now be at entry 2.
    f.document.markers.SelectEntry(2).GetName(name);
    EXPECT_EQ(name, "Intro");
    // The playhead follows the marker's own time, with the grab offset taken off, and not the
    // pointer's 26000.
    EXPECT_EQ(f.document.log.back(), "SetPlayheadFromPoint 25800");
    EXPECT_TRUE(f.document.markers.IsPending());  // the list announces its change
}

TEST(SStripMarkersTest, ReleaseOutsideTheViewReturnsTheMarkerAndEndsTheBulkEdit)
{
    MarkersFixture f;
    f.pane.MouseDown({102, f.y}, kModLeftButton, 100);
    f.pane.MouseMove({150, f.y}, kModLeftButton);
    f.pane.MouseMove({150, 700}, kModLeftButton);  // below the window: back where it began
    f.pane.MouseUp({150, 700}, 0);
    EXPECT_EQ(Times(f.document.markers), (std::vector<int32_t>{10000, 20000, 30000}));
    // The flag is global, so a drag that comes to nothing must clear it too; left set, it would
    // carry over into whatever runs next in the process.
    EXPECT_FALSE(SuspendChangeNotifications);
}

TEST(SStripMarkersTest, AltClickRemovesAndDoubleClickEdits)
{
    MarkersFixture f;
    // The third flag is Alt. Pixel 205 lies 5 to the right of the marker's time and still hits its
    // shape.
    f.Click({205, f.y}, MakeModifiers(false, false, true, true, false, false));
    EXPECT_EQ(Times(f.document.markers), (std::vector<int32_t>{10000, 30000}));
    f.Click({600, f.y}, 0, 100);
    f.Click({600, f.y}, 0, 105);  // a double click on empty space does nothing
    EXPECT_EQ(f.core.markerDialogs, 0);
    f.Click({302, f.y}, 0, 200);
    f.Click({302, f.y}, 0, 205);
    EXPECT_EQ(f.core.markerDialogs, 1);
}

TEST(SStripMarkersTest, ContextMenuGreysByPlaceAndRunsTheChoice)
{
    MarkersFixture f;
    // The fake window answers the menu with this item number, so it has to be set before the
    // click. 22 adds and 21 removes, the reverse of their order in the menu.
    f.window.menuAnswer = 22;
    f.pane.ContextClick({500, f.y}, 0, 100);
    ASSERT_EQ(f.window.menus.size(), 1u);
    const auto& onEmpty = f.window.menus[0];
    ASSERT_EQ(onEmpty.size(), 3u);
    EXPECT_EQ(onEmpty[0].text, "Add Marker");
    EXPECT_TRUE(onEmpty[0].enabled);
    EXPECT_EQ(onEmpty[1].text, "Remove Marker");
    EXPECT_FALSE(onEmpty[1].enabled);
    EXPECT_EQ(onEmpty[2].text, "Marker Settings...");
    EXPECT_EQ(Times(f.document.markers), (std::vector<int32_t>{10000, 20000, 30000, 50000}));

    f.window.menuAnswer = 21;
    f.pane.ContextClick({202, f.y}, 0, 200);
    EXPECT_FALSE(f.window.menus[1][0].enabled);
    EXPECT_TRUE(f.window.menus[1][1].enabled);
    EXPECT_EQ(Times(f.document.markers), (std::vector<int32_t>{10000, 30000, 50000}));

    f.window.menuAnswer = 0;
    const int32_t volumeY = f.pane.GetVolumeStrip().GetTop() + 50;
    f.pane.ContextClick({500, volumeY}, 0, 300);
    EXPECT_EQ(f.window.menus[2].size(), 2u);
    EXPECT_EQ(f.window.menus[2][0].text, "Add Volume Point");
}

TEST(SStripMarkersTest, OnlyNamedMarkersShowALabel)
{
    MarkersFixture f;
    const auto calls = f.Paint(SRect{0, 0, 1000, 600});
    EXPECT_TRUE(HasCall(calls, "text 'Intro'"));
    int texts = 0;
    // An rfind from position 0 can only match a prefix, so this picks text calls. Of these it
    // counts the ones whose box starts at x 113, 13 pixels right of the marker at x 100.
    for (const std::string& call : calls)
        texts += call.rfind("text '", 0) == 0 && call.find("(113,") != std::string::npos;
    EXPECT_EQ(texts, 1);
    EXPECT_TRUE(HasCall(calls, "cell 20,150 (100,22-111,36) transparent"));  // cell 62 at 10000
}

TEST(SStripVolumeTest, EnvelopeAndBackgroundFollowTheSoundtrackVolume)
{
    TimelineFixture f;
    f.pane.SetSamplesPerPixel(100.0);
    SStripVolume& strip = f.pane.GetVolumeStrip();
    const SRect area{0, strip.GetTop(), 1000, strip.GetTop() + strip.GetHeight()};
    const std::string green = "pen 58/255/10";
    // Finds the pen a level line was drawn with: the call just before the move to x 0 at that
    // level's y. The search starts at 1 so that i - 1 exists. With no such line the result is
    // empty, which matches none of the expected colours.
    auto lineColourAt = [&](const std::vector<std::string>& calls, float level) {
        const std::string move = "move 0," + std::to_string(strip.ValueToY(level));
        for (size_t i = 1; i < calls.size(); ++i)
            if (calls[i] == move)
                return calls[i - 1];
        return std::string();
    };

    auto calls = f.Paint(area);
    EXPECT_FALSE(HasCall(calls, green));  // no points: no envelope
    EXPECT_EQ(lineColourAt(calls, 255.0f), "pen 11/11/11");
    EXPECT_EQ(lineColourAt(calls, 512.0f), "pen 255/10/10");

    // Both the level and the soundtrack volume decide a line's colour. At 50 the 512 line has gone
    // from red to grey while the 255 line is still dark; at 40 the 255 line is grey too.
    f.document.soundtrackVolume = 50;
    calls = f.Paint(area);
    EXPECT_EQ(lineColourAt(calls, 255.0f), "pen 11/11/11");
    EXPECT_EQ(lineColourAt(calls, 512.0f), "pen 170/170/170");
    f.document.soundtrackVolume = 40;
    calls = f.Paint(area);
    EXPECT_EQ(lineColourAt(calls, 255.0f), "pen 170/170/170");

    // One point: flat from time 0 to it, then on to the right edge of whatever is painted.
    f.document.soundtrackVolume = 100;
    f.document.volumePoints.AddMarkerUndoable(kVolumeType, 20000, 128.0);
    calls = f.Paint(area);
    const std::string y = std::to_string(strip.ValueToY(128.0f));
    EXPECT_TRUE(HasCall(calls, "move 0," + y));
    // Sample 20000 is pixel 200. The closing line ends at 1001, one pixel beyond the painted right
    // edge of 1000, and the dot's box starts 3 pixels left of and above the point, at 197.
    EXPECT_TRUE(HasCall(calls, "line 200," + y));
    EXPECT_TRUE(HasCall(calls, "line 1001," + y));
    EXPECT_TRUE(HasCall(calls, "round (197," + std::to_string(strip.ValueToY(128.0f) - 3)));
}

TEST(SStripVolumeTest, TheLastLevelRunsOnToTheEndOfEveryPaintedArea)
{
    // Two points, then areas of a wide window: far past the last point, and scrolled there.
    TimelineFixture f;
    f.pane.SetSamplesPerPixel(100.0);
    f.document.volumePoints.AddMarkerUndoable(kVolumeType, 10000, 255.0);
    f.document.volumePoints.AddMarkerUndoable(kVolumeType, 20000, 128.0);
    SStripVolume& strip = f.pane.GetVolumeStrip();
    const std::string y = std::to_string(strip.ValueToY(128.0f));
    struct Case
    {
        int32_t x0, x1;
        std::string move, line;
    };
    // The first area contains the last point, so the line starts from it at x 200. The other two
    // lie to its right, so the line starts one pixel before the area, as 1500 - 1 = 1499. In each
    // case it ends one pixel after, as 2500 + 1 = 2501.
    for (const Case& c : {Case{0, 2500, "move 200," + y, "line 2501," + y},
                          Case{1500, 3100, "move 1499," + y, "line 3101," + y},
                          Case{5000, 6000, "move 4999," + y, "line 6001," + y}}) {
        const auto calls = f.Paint(SRect{c.x0, strip.GetTop(), c.x1, strip.GetTop() + strip.GetHeight()});
        EXPECT_TRUE(HasCall(calls, c.move)) << c.x0;
        EXPECT_TRUE(HasCall(calls, c.line)) << c.x0;
    }
}

TEST(SStripVolumeTest, LabelsAndClampedDragsAndAddsByDoubleClick)
{
    SStripVolume strip;
    EXPECT_EQ(strip.FormatValue(0, 256.0f), "100%");
    // Percentages are cut, not rounded: 255 / 256 is 99.6 %, shown as 99%.
    EXPECT_EQ(strip.FormatValue(0, 255.0f), "99%");

    TimelineFixture f;
    f.pane.SetSamplesPerPixel(100.0);
    SStripVolume& volume = f.pane.GetVolumeStrip();
    const int32_t top = volume.GetTop();
    f.Click({300, volume.ValueToY(256.0f)}, 0, 100);
    f.Click({300, volume.ValueToY(256.0f)}, 0, 105);  // a double click adds a point
    ASSERT_EQ(f.document.volumePoints.GetCount(), 1);
    // The strip spreads 512 levels over about 100 pixels, so one pixel is roughly 5 levels and a
    // click can miss 256 by that much.
    EXPECT_NEAR(f.document.volumePoints.StartValueOf(1), 256, 6);

    // Dragged far above the strip: the level stops at 512 (200 %), and the label shows meanwhile.
    const int32_t pointY = volume.ValueToY(float(f.document.volumePoints.StartValueOf(1)));
    f.pane.MouseDown({300, pointY}, kModLeftButton, 500);
    // The spot is above the strip but still inside the pane, so the level is clamped; a marker
    // drag that leaves the window is taken back instead.
    f.pane.MouseMove({300, top - 40}, kModLeftButton);
    const auto calls = f.Paint(SRect{0, top, 1000, top + 100});
    EXPECT_TRUE(HasCall(calls, "text '200%'"));
    f.pane.MouseUp({300, top - 40}, 0);
    EXPECT_EQ(f.document.volumePoints.StartValueOf(1), 512);
    EXPECT_FALSE(volume.IsDragging());
}

TEST(SStripVolumeTest, NoVolumeStoresNoBrokenLevels)
{
    TimelineFixture f;
    f.pane.SetSamplesPerPixel(100.0);
    f.document.soundtrackVolume = 0;
    SStripVolume& volume = f.pane.GetVolumeStrip();
    const int32_t ctrl = MakeModifiers(true, false, false, true, false, false);
    f.Click({300, volume.GetBaseY()}, ctrl, 100);           // level 0
    f.Click({500, volume.GetTop() + 20}, ctrl, 200);        // somewhere up
    ASSERT_EQ(f.document.volumePoints.GetCount(), 2);
    EXPECT_EQ(f.document.volumePoints.StartValueOf(1), 0);
    const int32_t upper = f.document.volumePoints.StartValueOf(2);
    EXPECT_TRUE(upper > 0 && upper <= 512) << upper;
    // The drag ends at x 320, short of the second point at 500, so the dragged point is still
    // entry 1 when its level is read.
    f.DragThrough({300, volume.GetBaseY()}, {{300, volume.GetTop() + 30}, {320, volume.GetTop() + 30}});
    const int32_t dragged = f.document.volumePoints.StartValueOf(1);
    EXPECT_TRUE(dragged >= 0 && dragged <= 512) << dragged;
}

TEST(SStripLocateTest, ClickMovesThePlayheadAtOnceAndAgainWhileDragging)
{
    TimelineFixture f;
    f.pane.SetSamplesPerPixel(100.0);
    SStripLocate& locate = f.pane.GetLocateStrip();
    const int32_t y = locate.GetTop() + 5;
    auto calls = f.Paint(SRect{0, locate.GetTop(), 1000, locate.GetTop() + 16});
    EXPECT_FALSE(HasCall(calls, "cell 40,150"));  // time -1: no playhead shape

    f.pane.MouseDown({200, y}, kModLeftButton, 100);
    EXPECT_EQ(locate.GetIndicatorTime(), 20000);
    f.pane.MouseMove({260, y}, kModLeftButton);
    f.pane.MouseMove({260, 700}, kModLeftButton);  // out of the window: back where the press began
    f.pane.MouseUp({260, 700}, 0);
    // Four mouse events give five calls: the same time may be sent twice in a row, and the repeats
    // are part of what is expected. The 26000 comes from the move to x 260, the 20000 after it
    // from leaving the window.
    EXPECT_EQ(f.document.log, (std::vector<std::string>{"SetPlayhead 20000 restart", "SetPlayhead 20000 restart",
                                                        "SetPlayhead 26000 restart", "SetPlayhead 20000 restart",
                                                        "SetPlayhead 20000 restart"}));
    calls = f.Paint(SRect{0, locate.GetTop(), 1000, locate.GetTop() + 16});
    EXPECT_TRUE(HasCall(calls, "cell 40,150 (197,37-207,50) transparent"));
    // 20000 samples at 44100 a second are 0.4535 seconds, or 13.6 frames at 30 a second, cut to
    // 13.
    EXPECT_TRUE(HasCall(calls, "text '00:00:13'"));
    // Set to the same time: nothing is asked to be painted again.
    f.window.invalidated.clear();
    locate.SetIndicator(20000, 0.0f);
    EXPECT_TRUE(f.window.invalidated.empty());
}

TEST(SStripLocateTest, LabelsStayInsideTheInnerRect)
{
    TimelineFixture f;
    f.pane.SetSamplesPerPixel(100.0);
    SStripVolume& volume = f.pane.GetVolumeStrip();
    f.document.volumePoints.AddMarkerUndoable(kVolumeType, 20000, 0.0);  // at the strip's bottom
    ASSERT_EQ(f.document.volumePoints.GetCount(), 1);
    f.pane.MouseDown({200, volume.GetBaseY()}, kModLeftButton, 100);
    f.pane.MouseMove({200, volume.GetBaseY() + 30}, kModLeftButton);   // held at the bottom
    f.pane.MouseMove({230, volume.GetBaseY() + 30}, kModLeftButton);
    const auto calls = f.Paint(SRect{0, volume.GetTop(), 1000, volume.GetTop() + 100});
    const int32_t innerBottom = volume.GetInnerRect().bottom;
    // The 10 pixel high label ends exactly on the inner rect's bottom, although the pointer is 30
    // pixels below the base line. Its left edge follows the pointer: 230 + 6 = 236.
    EXPECT_TRUE(HasCall(calls, "text '0%' (236," + std::to_string(innerBottom - 10) + "-306," +
                                   std::to_string(innerBottom) + ")"));
    f.pane.MouseUp({230, volume.GetBaseY() + 30}, 0);
}
