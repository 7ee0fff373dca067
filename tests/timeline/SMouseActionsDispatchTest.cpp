// The mouse-action dispatcher driven by scripted events: click counting, the drag threshold, the
// cancel and limit rectangles, outline drags and rubber bands, hover codes, and the release that
// is always reported once a drag began.
#include "timeline/SMouseActionsDispatch.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

std::string Pt(SPoint p)
{
    return std::to_string(p.x) + "," + std::to_string(p.y);
}

/** A target that records every report as "click 1 @x,y" and so on. */
class RecordingTarget : public SMouseActions
{
public:
    // These flags apply to the whole target. GetFlagsAt answers separately from flagsAt, which
    // stays 0 until a test sets it.
    explicit RecordingTarget(int32_t actionFlags) : flags(actionFlags) {}

    int32_t GetFlags() override { return flags; }
    int32_t GetFlagsAt(SPoint) override { return flagsAt; }
    bool Click(SPoint p, int32_t code) override
    {
        // The report is logged before the callback runs, so whatever the callback does to the
        // dispatcher shows up after this entry.
        log.push_back("click " + std::to_string(code) + " @" + Pt(p));
        if (onClick)
            onClick(p, code);
        return true;
    }
    bool Drag(SPoint p, int32_t code) override
    {
        log.push_back("drag " + std::to_string(code) + " @" + Pt(p));
        if (onDrag)
            onDrag(p, code);
        return true;
    }
    bool Hover(SPoint p, int32_t code) override
    {
        log.push_back("hover " + std::to_string(code) + " @" + Pt(p));
        return true;
    }
    bool DragRect(const SRect& r, int32_t code) override
    {
        log.push_back("rect " + std::to_string(code) + " " + Pt({r.left, r.top}) + "-" + Pt({r.right, r.bottom}));
        return true;
    }
    void Drop(SPoint p, uint32_t kind, uint32_t data) override
    {
        log.push_back("drop " + std::to_string(kind) + " " + std::to_string(data) + " @" + Pt(p));
    }
    // Only clips are accepted, so a drop of another kind, such as kDropSource, must never reach
    // Drop.
    bool AcceptsDrop(uint32_t kind) override { return kind == kDropClip; }

    int32_t flags;
    int32_t flagsAt = 0;
    std::vector<std::string> log;
    std::function<void(SPoint, int32_t)> onClick;
    std::function<void(SPoint, int32_t)> onDrag;
};

// Ties one dispatcher to one recording target. Both members exist by the time the constructor body
// hands the target's address to the dispatcher.
struct Fixture
{
    explicit Fixture(int32_t flags) : target(flags) { dispatch.SetTarget(&target); }

    // Presses and releases at the same point with no move between, so no drag can start. The ticks
    // time only the press; the dispatcher compares them with the previous press to count clicks.
    void Click(SPoint p, int32_t ticks)
    {
        dispatch.BeginTrack(p, kModLeftButton, ticks);
        dispatch.EndTrack(p, 0);
    }

    SMouseActionsDispatch dispatch;
    RecordingTarget target;
};

using Log = std::vector<std::string>;

} // namespace

TEST(SMouseActionsDispatchTest, CountsClicksByTheFlags)
{
    struct Case
    {
        const char* name;
        int32_t flags;
        Log expected;
    };
    // The same three presses run against each flag set. They are 10 ticks and at most 2 pixels
    // apart, so only the flags decide the code: 1 for a single click, 2 for a double, 4 for a
    // triple. Without the triple flag the third press stays at 2.
    const Case cases[] = {
        {"single clicks only", kMouseDrags, {"click 1 @10,10", "click 1 @11,11", "click 1 @12,10"}},
        {"double clicks", kMouseDrags | kMouseDoubleClicks, {"click 1 @10,10", "click 2 @11,11", "click 2 @12,10"}},
        {"triple clicks", kMouseDrags | kMouseDoubleClicks | kMouseTripleClicks,
         {"click 1 @10,10", "click 2 @11,11", "click 4 @12,10"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f(c.flags);
        f.Click({10, 10}, 100);
        f.Click({11, 11}, 110);
        f.Click({12, 10}, 120);
        EXPECT_EQ(f.target.log, c.expected);
    }
}

TEST(SMouseActionsDispatchTest, LateOrDistantOrRightPressesAreSingle)
{
    Fixture f(kMouseDrags | kMouseDoubleClicks);
    f.Click({10, 10}, 100);
    // 31 ticks after the first press, so this counts as a new first click, and the next press is
    // measured from it.
    f.Click({10, 10}, 131);  // past the 30-tick interval
    // Only 4 ticks later, but x is 4 to the right of 10, which is already outside the box. It
    // becomes the first click that the press at 140 doubles.
    f.Click({14, 10}, 135);  // outside the 8 x 8 box around the last first click
    f.Click({14, 10}, 140);  // a real double click
    // A right press soon after a left one, and a left press soon after a right one.
    f.dispatch.PressWithoutTracking({14, 10}, kModRightButton, 141);
    // The button has to match as well: one tick after the right press, at the same point, this is
    // still code 1. The last two log entries are the right press and this one.
    f.Click({14, 10}, 142);
    EXPECT_EQ(f.target.log, (Log{"click 1 @10,10", "click 1 @10,10", "click 1 @14,10", "click 2 @14,10",
                                 "click 1 @14,10", "click 1 @14,10"}));
}

TEST(SMouseActionsDispatchTest, DragStartsOutsideTheThresholdBoxOnly)
{
    Fixture f(kMouseDrags);
    f.dispatch.BeginTrack({100, 50}, kModLeftButton, 0);
    // Around a press at 100,50 the box takes in x 97 to 102, so neither this move nor the next to
    // 97,47 starts a drag.
    f.dispatch.TrackMove({102, 52}, 0);
    f.dispatch.TrackMove({97, 47}, 0);
    EXPECT_EQ(f.target.log, (Log{"click 1 @100,50"}));
    // The first move outside gives two reports: the start (128) at the press point, then a move
    // (64) at the pointer. No distance is lost to the threshold.
    f.dispatch.TrackMove({103, 50}, 0);  // the box's right edge is outside it
    f.dispatch.TrackMove({110, 50}, 0);
    // The release point differs from the last move, so a final move to 120,50 is reported before
    // the release code 256.
    f.dispatch.EndTrack({120, 50}, 0);
    EXPECT_EQ(f.target.log, (Log{"click 1 @100,50", "drag 128 @100,50", "drag 64 @103,50", "drag 64 @110,50",
                                 "drag 64 @120,50", "drag 256 @120,50"}));
    EXPECT_FALSE(f.dispatch.IsTracking());
}

TEST(SMouseActionsDispatchTest, ReleaseInsideTheBoxIsAClickOnly)
{
    Fixture f(kMouseDrags | kMouseReportRelease);
    f.dispatch.BeginTrack({100, 50}, kModLeftButton, 0);
    f.dispatch.TrackMove({101, 51}, 0);
    // Only moves are tested against the box, so a far release does not start a drag. With
    // kMouseReportRelease it gives code 8, at the press point and not at 140,51.
    f.dispatch.EndTrack({140, 51}, 0);  // no move reached outside the box before the release
    EXPECT_EQ(f.target.log, (Log{"click 1 @100,50", "click 8 @100,50"}));
}

TEST(SMouseActionsDispatchTest, ReleaseAtThePressPointAndSnapBackOutsideTheCancelRect)
{
    Fixture f(kMouseDrags);
    // The first rectangle limits the pointer, the second cancels. x 350 lies inside the limit of
    // 500 but beyond the cancel edge of 300, so it snaps back instead of being clamped.
    f.dispatch.SetLimitRects(SRect{0, 0, 500, 100}, SRect{0, 0, 300, 100});
    f.dispatch.BeginTrack({100, 50}, kModLeftButton, 0);
    f.dispatch.TrackMove({150, 50}, 0);
    f.dispatch.TrackMove({350, 50}, 0);  // outside the cancel rectangle: back at the press point
    // This release snaps back too. The point is the one last reported, so no further move is
    // logged, and the code is 512 for a release at the press point instead of 256.
    f.dispatch.EndTrack({350, 50}, 0);
    EXPECT_EQ(f.target.log, (Log{"click 1 @100,50", "drag 128 @100,50", "drag 64 @150,50", "drag 64 @100,50",
                                 "drag 512 @100,50"}));
}

TEST(SMouseActionsDispatchTest, LimitRectClampsThePointer)
{
    Fixture f(kMouseDrags | kMouseDragAtOnce);
    // An empty cancel rectangle switches the snap back off; otherwise the move below would return
    // to 100,50.
    f.dispatch.SetLimitRects(SRect{0, 40, 200, 60}, SRect{});
    f.dispatch.BeginTrack({100, 50}, kModLeftButton, 0);
    f.dispatch.TrackMove({250, 10}, kModCtrl | kModShift);
    // x 250 becomes 199 because the right edge is outside the rectangle, while y 10 becomes 40
    // because the top edge is inside.
    EXPECT_EQ(f.target.log, (Log{"click 1 @100,50", "drag 128 @100,50", "drag 64 @199,40"}));
    // Ctrl during a drag carries 2 and 4; Shift is dropped.
    EXPECT_EQ(f.dispatch.GetModifiers(), kModDragCtrl | kModCtrlKey | kModCtrl);
    // Movement is measured from the clamped point: 199 - 100 = 99 and 40 - 50 = -10.
    EXPECT_EQ(f.dispatch.GetLastMovement(), (SPoint{99, -10}));
}

TEST(SMouseActionsDispatchTest, ReleaseIsReportedEvenRightAfterTheDragStart)
{
    // The drag-start handler of a marker turns on the bulk edit; only the release turns it off.
    Fixture f(kMouseDrags);
    bool bulk = false;
    f.target.onDrag = [&](SPoint, int32_t code) {
        if (code == kDragStart)
            bulk = true;
        // Either release code will do, since a drag may end away from the press point or back on
        // it.
        if (code == kDragReleaseAway || code == kDragReleaseAtPress)
            bulk = false;
    };
    f.dispatch.BeginTrack({100, 50}, kModLeftButton, 0);
    f.dispatch.TrackMove({120, 50}, 0);
    EXPECT_TRUE(bulk);
    f.dispatch.CancelTrack();  // the window lost the mouse
    EXPECT_FALSE(bulk);

    // Another strip becomes the target in the middle of a drag: the drag ends first.
    f.dispatch.BeginTrack({100, 50}, kModLeftButton, 100);
    f.dispatch.TrackMove({120, 50}, 0);
    EXPECT_TRUE(bulk);
    // This target only hovers and has no handler, so bulk can be cleared only if the release goes
    // to the old target before the switch.
    RecordingTarget other(kMouseHover);
    f.dispatch.SetTarget(&other);
    EXPECT_FALSE(bulk);
}

TEST(SMouseActionsDispatchTest, StopTrackingOrPressEndingFlagReportsNoRelease)
{
    // Two ways to end a press at the drag start: the handler calls StopTracking from inside the
    // start report, or the target's flag asks for it.
    for (bool byFlag : {false, true}) {
        Fixture f(kMouseDrags | (byFlag ? kMousePressEndsAtDrag : 0));
        f.target.onDrag = [&](SPoint, int32_t code) {
            if (code == kDragStart && !byFlag)
                f.dispatch.StopTracking();
        };
        f.dispatch.BeginTrack({100, 50}, kModLeftButton, 0);
        f.dispatch.TrackMove({120, 50}, 0);
        // Tracking is already over, so this move and the release below add nothing. Even the move
        // to 120,50 that started the drag gets no 64 report.
        f.dispatch.TrackMove({130, 50}, 0);
        f.dispatch.EndTrack({130, 50}, 0);
        EXPECT_EQ(f.target.log, (Log{"click 1 @100,50", "drag 128 @100,50"}));
    }
}

TEST(SMouseActionsDispatchTest, OutlineDragKeepsTheGrabOffsetInsideTheLimit)
{
    Fixture f(kMouseDrags | kMouseFlagsAtPoint);
    // The outline flag comes from the pressed point and not from the target's general flags;
    // kMouseFlagsAtPoint makes the dispatcher ask for it.
    f.target.flagsAt = kMouseOutlineDrag;
    // The click report comes before the drag starts, so the handler can still choose the rectangle
    // to be dragged, here 10 wide and 13 high.
    f.target.onClick = [&](SPoint, int32_t) { f.dispatch.SetHotRect(SRect{95, 40, 105, 53}); };
    f.dispatch.SetLimitRects(SRect{0, 40, 300, 60}, SRect{});
    f.dispatch.BeginTrack({98, 45}, kModLeftButton, 0);  // grabbed 3 right, 5 down of the corner
    f.dispatch.TrackMove({150, 45}, 0);
    // Unlimited, the corner would be 296,54 and the far corner 306,67. The whole rectangle is
    // pushed back to end at 300,60, keeping its size.
    f.dispatch.TrackMove({299, 59}, 0);  // would stick out right and below
    // 1 - 3 would put the left edge at -2, so it stops at 0.
    f.dispatch.TrackMove({1, 45}, 0);    // would stick out left
    f.dispatch.EndTrack({1, 45}, 0);
    EXPECT_EQ(f.target.log, (Log{"click 1 @98,45", "rect 128 95,40-105,53", "rect 64 147,40-157,53",
                                 "rect 64 290,47-300,60", "rect 64 0,40-10,53", "rect 256 0,40-10,53"}));
}

TEST(SMouseActionsDispatchTest, RubberBandShowsAnOutlineUntilTheRelease)
{
    Fixture f(kMouseDrags | kMouseRubberBand);
    f.dispatch.BeginTrack({100, 50}, kModLeftButton, 0);
    f.dispatch.TrackMove({90, 60}, 0);
    EXPECT_TRUE(f.dispatch.IsShown());
    // The outline covers both end points, 90,50 to 100,60, and its right and bottom edges lie one
    // past them, hence 101 and 61.
    EXPECT_EQ(f.dispatch.GetOutline(), (SRect{90, 50, 101, 61}));
    f.dispatch.EndTrack({100, 50}, 0);
    EXPECT_FALSE(f.dispatch.IsShown());
    // Start, moves and release share one code here. The last two entries are the move back to
    // 100,50 and the release there.
    EXPECT_EQ(f.target.log, (Log{"click 1 @100,50", "drag 4194304 @100,50", "drag 4194304 @90,60",
                                 "drag 4194304 @100,50", "drag 4194304 @100,50"}));
}

TEST(SMouseActionsDispatchTest, HoverEntersAndLeavesTheHotRect)
{
    Fixture f(kMouseHover | kMouseEnterLeave);
    f.dispatch.SetHotRect(SRect{10, 10, 20, 20});
    f.dispatch.HoverAt({5, 5}, 0);
    f.dispatch.HoverAt({5, 5}, 0);  // no movement, not reported
    // Entering replaces the plain hover code: this move gives 524288 alone, and the next one,
    // still inside, gives 16384 again.
    f.dispatch.HoverAt({12, 12}, 0);
    f.dispatch.HoverAt({13, 12}, 0);
    f.dispatch.HoverAt({30, 12}, 0);
    f.dispatch.HoverAt({15, 15}, 0);
    // The pointer is still inside the hot rectangle, so the leave code comes first and the end
    // code 65536 after it, both at -1,-1.
    f.dispatch.EndTarget();
    EXPECT_EQ(f.target.log, (Log{"hover 16384 @5,5", "hover 524288 @12,12", "hover 16384 @13,12",
                                 "hover 1048576 @30,12", "hover 524288 @15,15", "hover 1048576 @-1,-1",
                                 "hover 65536 @-1,-1"}));
    EXPECT_EQ(f.dispatch.GetTarget(), nullptr);
    // The link is cut on both sides, so neither object keeps a pointer to the other.
    EXPECT_EQ(f.target.GetDispatch(), nullptr);
}

TEST(SMouseActionsDispatchTest, DropsReachOnlyAcceptingTargets)
{
    // This target would accept a clip, but without kMouseDrops in its flags it is not given one.
    Fixture plain(kMouseHover);
    plain.dispatch.DropAt({1, 2}, kDropClip, 7);
    EXPECT_TRUE(plain.target.log.empty());

    Fixture dropping(kMouseDrops);
    dropping.dispatch.DropAt({1, 2}, kDropSource, 7);
    dropping.dispatch.DropAt({1, 2}, kDropClip, 7);
    EXPECT_EQ(dropping.target.log, (Log{"drop " + std::to_string(kDropClip) + " 7 @1,2"}));
}

TEST(SMouseActionsDispatchTest, IgnoredPressesReportNothing)
{
    // Ignoring presses outweighs kMouseDrags: not even the click is reported.
    Fixture f(kMouseIgnorePresses | kMouseDrags);
    f.Click({1, 1}, 0);
    EXPECT_EQ(f.target.log, (Log{}));
}
