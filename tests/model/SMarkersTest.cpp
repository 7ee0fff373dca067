// Markers and volume points: kept sorted, interpolated, stored and read back, edited undoably.
#include "ModelTestFixtures.h"

#include "foundation/CUndoManager.h"
#include "foundation/SFourCharCode.h"
#include "model/SMarkers.h"

#include <gtest/gtest.h>

namespace {

constexpr uint32_t kMarker = SMarkerType::kUserMarker;

// Joins the start times in entry order. It selects each entry on the way, so the last one is left
// selected and a test must select again before it edits the selection.
std::string Starts(SMarkers& list)
{
    std::string text;
    for (int32_t i = 1; i <= list.GetCount(); ++i)
        text += (i > 1 ? " " : "") + std::to_string(list.SelectEntry(i).GetStart());
    return text;
}

/** A markers dialog that renames the first marker and answers as told. */
class DialogCore : public ModelTestCore, public SMarkersDialogHost
{
public:
    // Makes this object the dialog host, so that EditMarkerUndoable ends up in RunMarkersDialog
    // below.
    DialogCore() { Provide<SMarkersDialogHost>(*this); }
    bool RunMarkersDialog(SMarkers& list) override
    {
        ++runs;
        // The rename happens whatever the answer, so a refused dialog has edited the list too.
        list.SelectEntry(1).SetName("Renamed");
        return answer;
    }
    bool answer = true;
    int runs = 0;
};

class MarkersTest : public ::testing::Test
{
protected:
    MarkersTest()
    {
        // The owner is registered before the list receives it; the list's undoable edits and the
        // tests' Undo calls then use the same history.
        undo.Register(owner, 5, nullptr);
        list.SetUndoOwner(owner);
    }

    // Members are built in this order and destroyed in reverse, so the core and the undo manager
    // outlive the list.
    DialogCore core;
    CUndoManager undo;
    StUndoManager undoInstalled{undo};
    // Only the address of this value is used, as the owner's identity.
    const int documentTag = 0;
    SUndoOwner owner = &documentTag;
    SMarkers list;
};

TEST_F(MarkersTest, SetMarkerAddsOncePerTimeAndNeverAtZero)
{
    const std::string name = "Hit";
    SMarkerType* added = list.SetMarker(kMarker, 44100, &name);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->GetStart(), 44100);
    // Clears what the new marker left pending. Without this, the IsPending check after the second
    // SetMarker could not show that the repeat changed nothing.
    core.DispatchAll();

    SMarkerType* again = list.SetMarker(kMarker, 44100, nullptr);
    ASSERT_NE(again, nullptr);
    std::string text;
    EXPECT_TRUE(again->GetName(text));
    EXPECT_EQ(text, "Hit");
    EXPECT_FALSE(list.IsPending());

    EXPECT_EQ(list.SetMarker(kMarker, 0, nullptr), nullptr);
    EXPECT_EQ(list.GetCount(), 1);
    EXPECT_FALSE(list.IsPending());
    // Nothing strays into the root of the container either.
    EXPECT_EQ(list.FindChild(FourCC("Msvl"), 1), 0);
}

TEST_F(MarkersTest, MovingKeepsTheOrderAndUnnamedMarkersShowTheirTime)
{
    list.SetMarker(kMarker, 10, nullptr);
    list.SetMarker(kMarker, 20, nullptr);
    list.SetMarker(kMarker, 30, nullptr);
    list.SelectEntry(3);
    // The entry at 30 moves to 15 and so becomes the second, before 20.
    list.SetSelectedTime(15);
    EXPECT_EQ(Starts(list), "10 15 20");

    list.SetMarker(kMarker, 65 * 44100, nullptr);
    std::string text;
    // The result is false because the marker has no name, yet the text is filled from its time: 65
    // seconds is 1 minute 5.
    EXPECT_FALSE(list.SelectEntry(4).GetName(text));
    EXPECT_EQ(text, "M-01:05:00");

    EXPECT_EQ(list.NextMarkerTime(16), 20);
    EXPECT_EQ(list.PreviousMarkerTime(16), 15);
    // 15 is one sample away from 16 and 20 is four away.
    EXPECT_EQ(list.NearestMarkerTime(16), 15);
    EXPECT_EQ(list.NearestMarkerTime(19), 20);
    EXPECT_EQ(list.NextMarkerTime(65 * 44100 + 1), -1);
    EXPECT_EQ(list.FindFirstOfType(FourCC("vidE")), 0);
}

TEST_F(MarkersTest, ValueAtInterpolatesBetweenPoints)
{
    // Without any points the level is 255.
    EXPECT_EQ(list.ValueAt(500), 255);
    list.SetMarker(kMarker, 1000, nullptr)->SetValues(100, -1);
    list.SetMarker(kMarker, 3000, nullptr)->SetValues(200, -1);
    const struct
    {
        int32_t time;
        int32_t value;
    } cases[] = {{2000, 150}, {500, 100}, {1000, 100}, {2999, 199}, {3000, 200}, {9000, 200}};
    // Between points the level runs from one start value to the next: at 2000 it is 100 + 100 *
    // 1000 / 2000 = 150, and at 2999 the result 199.95 is cut to 199. Outside the points the
    // nearest one's level holds.
    for (const auto& c : cases)
        EXPECT_EQ(list.ValueAt(c.time), c.value) << "at " << c.time;

    int32_t t = 1001;
    // The argument is also a result: it moves on to the time of the point found. Past the last
    // point the value stays at that point's level and the time becomes the largest int32_t.
    EXPECT_EQ(list.NextPointValue(t), 200);
    EXPECT_EQ(t, 3000);
    t = 3001;
    EXPECT_EQ(list.NextPointValue(t), 200);
    EXPECT_EQ(t, 2147483647);

    // A point moved onto another: no division by zero, the later point's level holds.
    list.SelectEntry(1);
    list.SetSelectedTime(3000);
    EXPECT_EQ(Starts(list), "3000 3000");
    // With equal times either point may come first, so both levels are accepted.
    const int32_t at = list.ValueAt(3000);
    EXPECT_TRUE(at == 100 || at == 200);
    EXPECT_EQ(list.ValueAt(2000), list.StartValueOf(1));
}

TEST_F(MarkersTest, StoredContainerReadsBackUnchanged)
{
    const std::string name = "Chorus";
    list.SetMarker(kMarker, 44100, &name)->SetValues(7, 9);
    list.SetMarker(FourCC("vidE"), 441000, nullptr);
    const SAtomBytes bytes = *list.WriteToBytes();

    SMarkers reread;
    // Dispatching comes before the read, so that the pending state checked below can only come
    // from ReadFromBytes.
    core.DispatchAll();
    ASSERT_TRUE(reread.ReadFromBytes(bytes));
    EXPECT_TRUE(reread.IsPending());
    EXPECT_EQ(*reread.WriteToBytes(), bytes);
    EXPECT_EQ(reread.FindFirstOfType(FourCC("vidE")), 2);
    EXPECT_EQ(reread.SelectEntry(1).GetEndValue(), 9);
    EXPECT_EQ(reread.ReadContentVersion(), 0x00010000);

    const uint8_t garbage[] = {1, 2, 3};
    EXPECT_FALSE(reread.ReadFromBytes(garbage));
    // A failed read must leave the former content untouched.
    EXPECT_EQ(*reread.WriteToBytes(), bytes);
}

TEST_F(MarkersTest, UndoAndRedoRepeat)
{
    list.AddMarkerUndoable(kMarker, 1000, 0);
    list.AddMarkerUndoable(kMarker, 2000, 0);
    list.MoveMarkerUndoable(1, 3000, 0);
    EXPECT_EQ(Starts(list), "2000 3000");
    EXPECT_EQ(undo.GetActionName(owner, false, 0), "Move Marker");

    ASSERT_TRUE(undo.Undo(owner, 1, true));
    EXPECT_EQ(Starts(list), "1000 2000");
    ASSERT_TRUE(undo.Undo(owner, 1, true));
    EXPECT_EQ(Starts(list), "1000");
    // Going back, forward and back again shows that a step still works after it has been replayed.
    ASSERT_TRUE(undo.Redo(owner, 1));
    EXPECT_EQ(Starts(list), "1000 2000");
    ASSERT_TRUE(undo.Undo(owner, 1, true));
    EXPECT_EQ(Starts(list), "1000");

    // Adding where a marker stands, or at 0, leaves no undo step behind.
    list.AddMarkerUndoable(kMarker, 1000, 0);
    list.AddMarkerUndoable(kMarker, 0, 0);
    // The move and the second add have been undone, which leaves only the add at 1000.
    EXPECT_EQ(undo.Find(owner)->GetUndoCount(), 1);

    SMarkers volume;
    volume.SetVolumePoints(true);
    // This list shares the owner, so its steps join the same history as those of the marker list.
    volume.SetUndoOwner(owner);
    volume.AddMarkerUndoable(kMarker, 500, 180.9);
    EXPECT_EQ(undo.GetActionName(owner, false, 0), "Add Volume");
    // The level is stored as a whole number, with 180.9 cut to 180.
    EXPECT_EQ(volume.SelectEntry(1).GetStartValue(), 180);
    volume.RemoveMarkerUndoable(1);
    EXPECT_EQ(volume.GetCount(), 0);
    ASSERT_TRUE(undo.Undo(owner, 1, true));
    EXPECT_EQ(volume.GetCount(), 1);
}

TEST_F(MarkersTest, DialogEditsAreOneUndoableStepOnlyWhenConfirmed)
{
    const std::string name = "Intro";
    // SetMarker records no undo step, so the count of 0 below speaks for the refused dialog alone.
    list.SetMarker(kMarker, 1000, &name);
    std::string text;

    core.answer = false;
    list.EditMarkerUndoable(1);
    EXPECT_EQ(undo.Find(owner)->GetUndoCount(), 0);

    core.answer = true;
    // Sets the name again, so that the undo has "Intro" to return to whatever the refused dialog
    // left behind.
    list.SelectEntry(1).SetName("Intro");
    list.EditMarkerUndoable(1);
    EXPECT_EQ(undo.GetActionName(owner, false, 0), "Change Marker");
    ASSERT_TRUE(undo.Undo(owner, 1, true));
    list.SelectEntry(1).GetName(text);
    EXPECT_EQ(text, "Intro");

    SMarkers volume;
    volume.SetVolumePoints(true);
    volume.EditMarkerUndoable(0);
    // Both runs belong to the marker list above; the volume list opened no dialog.
    EXPECT_EQ(core.runs, 2);
}

} // namespace
