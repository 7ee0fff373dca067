// The music finder putting a cue into a real sequence document: Open in the window inserts the cue's
// sound as an element at the add-at fields' range, moves the fields and the playhead on, and a cue
// whose file cannot be opened changes nothing.
#include "QtWidgetTest.h"
#include "model/SequenceManagerFixtures.h"

#include "fakes/TempFolder.h"
#include "foundation/CUndoManager.h"
#include "foundation/SLocationCore.h"
#include "library/SLibraryManager.h"
#include "library/ui/WMusicFinderDlg.h"
#include "model/SSequence.h"
#include "model/SSequenceDocument.h"
#include "shell/SFinderDocumentTarget.h"
#include "ui_WMusicFinderDlg.h"

#include <QApplication>
#include <QTest>
#include <QToolTip>

#include <gtest/gtest.h>

namespace {

// Gives each test a document with an empty sequence and a catalogue of one library with two cues:
// Pulse, backed by a sound written into the temp folder, and Missing, whose path names a file that
// is never written. The tests drive a finder dialog or call its target directly, and the target
// carries the cue into the document. Results are read back from the sequence's elements, the
// manager's entries and the dialog's fields.
class FinderDocumentTest : public QtWidgetTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(media.started);
        // The undo manager is declared before the document and so outlives it; what is registered
        // here has to be unregistered in TearDown while the document still exists.
        undo.Register(doc.GetUndoOwner(), 5, nullptr);
        doc.CreateSequence();
        // The sound is 40 s long at 44100 samples a second, which leaves room for the 30 s length
        // typed in one of the tests.
        const std::string sound = WriteSound(folder, "pulse.ovs", 40 * 44100);
        const std::string xml =
            "<Libraries><Library name=\"Lib\" LibID=\"L\" status=\"44k\">"
            "<Cue UID=\"P\" name=\"Pulse\" type=\"Music\"><Format name=\"44k\" location=\"Local\"><FilePath>" + sound +
            "</FilePath><Filename>pulse</Filename></Format><Style>Pop</Style></Cue>"
            "<Cue UID=\"M\" name=\"Missing\" type=\"Music\"><Format name=\"44k\" location=\"Local\"><FilePath>" +
            folder.Path() + "/missing.ovs</FilePath><Filename>missing</Filename></Format><Style>Pop</Style></Cue>"
            "</Library></Libraries>";
        ASSERT_TRUE(catalogue.Load(SFileSpec(folder.Write("c.xml", movietest::Bytes(xml.begin(), xml.end())))));
    }
    void TearDown() override
    {
        // GoogleTest runs TearDown even when an assertion stops SetUp early, so there may be no
        // sequence here.
        if (doc.GetSequence())
            doc.GetSequence()->RemoveAll();
        undo.Unregister(doc.GetUndoOwner());
    }

    MediaLayerOn media;
    // Declaration order is construction order: the core must exist before the parts, the undo
    // manager before the guard that installs it, and the parts before the document and the
    // catalogue that use them.
    FakeDialogCore core;
    ManagerParts parts{core};
    CUndoManager undo;
    StUndoManager undoInstalled{undo};
    SSequenceDocument doc{parts.Links()};
    TempFolder folder;
    TempRoot root;
    SLocationCore locations;
    SLibraryManager catalogue{locations, parts.prefs, SFileSpec(), SCatalogueSwitches{}};
};

} // namespace

TEST_F(FinderDocumentTest, OpenInsertsTheCueIntoTheDocumentAndMovesTheFieldsOn)
{
    SFinderDocumentTarget target(doc.Links().sequences, &doc);
    WMusicFinderDlg dialog(catalogue, &target, {});
    dialog.show();
    Ui::WMusicFinderDlg& form = dialog.Form();
    // The flag is reached without a model object, so it is shared state that outlives a dialog;
    // tests that insert set it themselves instead of counting on the order of the tests.
    SMusicFinderModel::AddAtMemory() = true;
    EXPECT_TRUE(form.addAtCheck->isVisible());
    const SRange suggested = doc.GetInsertRange(-1);
    EXPECT_EQ(dialog.Model().InsertStart(), suggested.first);

    // Ctrl+A first, so that the typed time replaces the old text instead of being added to it.
    QTest::keyClick(form.startEdit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(form.startEdit, "00:02:00");
    QTest::keyClick(form.lengthEdit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(form.lengthEdit, "00:05:00");
    dialog.Model().ClickCueRow(dialog.Model().List().FindRowByName("Pulse"));
    QTest::mouseClick(form.openButton, Qt::LeftButton);

    SSequence& sequence = *doc.GetSequence();
    ASSERT_EQ(sequence.CountElements(), 1);
    // Elements are numbered from 1. A start of 00:02:00 is 2 * 44100 = 88200 and a length of
    // 00:05:00 is 220500, so the middle pair of digits counts seconds.
    EXPECT_EQ(sequence.GetElement(1)->first, 2 * 44100);
    EXPECT_EQ(sequence.GetElement(1)->GetLength(), 5 * 44100);
    ASSERT_EQ(parts.Manager().GetCount(), 1);
    EXPECT_TRUE(parts.Manager().GetAt(1)->HasBits(SSequence::kListed));
    // The fields and the playhead moved to the range after the new element.
    const SRange next = doc.GetInsertRange(sequence.GetElement(1)->last + 1);
    EXPECT_EQ(dialog.Model().InsertStart(), next.first);
    // Builds the text for a start below one minute: 308700 / 44100 = 7 gets a padding zero and
    // gives 00:07:00. The division drops any remainder, so the fixed :00 only fits a start on a
    // full second.
    EXPECT_EQ(form.startEdit->text().toStdString(), "00:" + std::string(next.first / 44100 < 10 ? "0" : "") +
                                                        std::to_string(next.first / 44100) + ":00");
    EXPECT_EQ(doc.GetPlayhead(), next.first);
    EXPECT_TRUE(dialog.isVisible());

    // A cue whose file is gone: nothing inserted, the fields stay.
    dialog.Model().ClickCueRow(dialog.Model().List().FindRowByName("Missing"));
    const int32_t start = dialog.Model().InsertStart();
    dialog.Model().Open();
    EXPECT_EQ(sequence.CountElements(), 1);
    EXPECT_EQ(dialog.Model().InsertStart(), start);
    Grab(dialog, "music-finder-document");
    dialog.reject();
}

TEST_F(FinderDocumentTest, ALengthTypedIntoTheFieldIsTheLengthOfTheCue)
{
    SFinderDocumentTarget target(doc.Links().sequences, &doc);
    SMusicFinderModel::AddAtMemory() = true;
    WMusicFinderDlg dialog(catalogue, &target, {});
    dialog.show();
    dialog.activateWindow();
    // Qt gives a widget the keyboard focus only in an active window, so without this wait the
    // focus check below could fail by timing alone.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    Ui::WMusicFinderDlg& form = dialog.Form();

    // The click that brings the focus selects the whole time; the digits fill it from the minutes.
    QTest::mouseClick(form.lengthEdit, Qt::LeftButton, {}, form.lengthEdit->rect().center());
    ASSERT_TRUE(form.lengthEdit->hasFocus());
    EXPECT_EQ(form.lengthEdit->selectedText(), form.lengthEdit->text());
    // Typed without colons, the digits still fill the pairs from the left: 00 30 00 is 30 s, or
    // 1323000 samples.
    QTest::keyClicks(form.lengthEdit, "003000");
    EXPECT_EQ(form.lengthEdit->text(), "00:30:00");
    EXPECT_EQ(dialog.Model().InsertLength(), 30 * 44100);
    // What the field cannot take is said under it and changes nothing.
    QTest::keyClicks(form.lengthEdit, "s");
    EXPECT_FALSE(form.lengthEdit->NoticeText().isEmpty());
    EXPECT_EQ(QToolTip::text(), form.lengthEdit->NoticeText());
    EXPECT_EQ(form.lengthEdit->text(), "00:30:00");

    dialog.Model().ClickCueRow(dialog.Model().List().FindRowByName("Pulse"));
    QTest::mouseClick(form.openButton, Qt::LeftButton);
    ASSERT_EQ(doc.GetSequence()->CountElements(), 1);
    EXPECT_EQ(doc.GetSequence()->GetElement(1)->GetLength(), 30 * 44100);
    dialog.reject();
}

TEST_F(FinderDocumentTest, TheNextFinderStartsAfterTheCueJustPutIn)
{
    SMusicFinderModel::AddAtMemory() = true;
    SFinderDocumentTarget target(doc.Links().sequences, &doc);
    SSequence& sequence = *doc.GetSequence();
    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE(run);
        // The dialog is new in each run but the document stays, so the second start has to be
        // worked out afresh from what the sequence already holds.
        WMusicFinderDlg dialog(catalogue, &target, {});
        dialog.show();
        const int32_t start = dialog.Model().InsertStart();
        if (run == 2) {
            EXPECT_GT(start, sequence.GetElement(1)->last) << "the start field must not lie on the first cue";
        }
        dialog.Model().ClickCueRow(dialog.Model().List().FindRowByName("Pulse"));
        QTest::mouseClick(dialog.Form().openButton, Qt::LeftButton);
        // The run number doubles as the expected count and as the index of the element just added.
        ASSERT_EQ(sequence.CountElements(), run);
        EXPECT_EQ(sequence.GetElement(run)->first, start);
        dialog.reject();
        // Back to the start (Stop rewinds, a click on the ruler): the next start still skips the cue.
        doc.SetPlayhead(0, false, false);
    }
    EXPECT_EQ(sequence.GetElement(1)->first, 0) << "the first cue stays where it was put";
    EXPECT_GT(sequence.GetElement(2)->first, sequence.GetElement(1)->last);
}

TEST_F(FinderDocumentTest, WithoutInsertingTheCueOnlyBecomesASource)
{
    SFinderDocumentTarget target(doc.Links().sequences, &doc);
    std::unique_ptr<SCueInfo> cue = catalogue.FindCue("Lib", "Pulse");
    // Both stay zero: with inserting switched off, no range is needed for the call to succeed.
    int32_t start = 0, length = 0;
    ASSERT_TRUE(target.OpenCue(*cue, false, start, length));
    EXPECT_EQ(parts.Manager().GetCount(), 1);
    EXPECT_EQ(doc.GetSequence()->CountElements(), 0);
    EXPECT_FALSE(target.OpenCue(*catalogue.FindCue("Lib", "Missing"), true, start, length));
}
