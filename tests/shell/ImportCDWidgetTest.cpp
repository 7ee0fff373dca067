// The Import CD Track window offscreen over a disc image made here: the tracks shown, a click on a
// row and on Import, the extraction advancing from the event loop, Escape aborting it.
#include "shell/ui/WRipperDlg.h"

#include "platform/cd/CCdioControl.h"

#include "QtWidgetTest.h"
#include "fakes/CdImage.h"
#include "fakes/ScriptedFileDialogs.h"
#include "fakes/TempFolder.h"
#include "fakes/Waits.h"

#include <QComboBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

namespace {

class ImportCDWidgetTest : public QtWidgetTest
{
protected:
    TempFolder folder;
    CdImage image{{{true, 75}, {false, 200}, {true, 1500}}};
    CCdioControl control{{image.Write(folder.Path())}, false};
    ScriptedFileDialogs files;
};

} // namespace

TEST_F(ImportCDWidgetTest, ImportsTheClickedTrackFromTheEventLoop)
{
    WRipperDlg dialog(nullptr, &control);
    ASSERT_TRUE(dialog.Start());
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), "Audio CD Track Import");
    auto* tracks = dialog.findChild<QTreeWidget*>("trackList");
    auto* progress = dialog.findChild<QProgressBar*>("progress");
    auto* drives = dialog.findChild<QComboBox*>("driveList");
    auto* import = dialog.findChild<QPushButton*>("importButton");
    auto* cancel = dialog.findChild<QPushButton*>("cancelButton");
    ASSERT_TRUE(tracks && progress && drives && import && cancel);
    ASSERT_EQ(tracks->topLevelItemCount(), 2);
    EXPECT_EQ(tracks->topLevelItem(1)->text(0), "  3   ");
    EXPECT_EQ(tracks->topLevelItem(1)->text(1), "0:20   ");
    EXPECT_EQ(tracks->topLevelItem(1)->text(2), "3.36   ");
    EXPECT_FALSE(progress->isVisible());
    EXPECT_TRUE(drives->isVisible());
    const QImage picture = Grab(dialog, "ImportCD");
    EXPECT_FALSE(picture.isNull());

    const QRect row = tracks->visualItemRect(tracks->topLevelItem(1));
    QTest::mouseClick(tracks->viewport(), Qt::LeftButton, {}, row.center());
    EXPECT_EQ(dialog.Presenter().SelectedTrack(), 3);

    // Escape aborts a running extraction; the window stays and nothing is left on disk.
    files.Answer(folder / "aborted.wav");
    QTest::mouseClick(import, Qt::LeftButton);
    EXPECT_TRUE(progress->isVisible());
    EXPECT_FALSE(drives->isVisible());
    EXPECT_EQ(cancel->text(), "Abort");
    EXPECT_FALSE(import->isEnabled());
    Grab(dialog, "ImportCDRunning");
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([&] { return import->isEnabled(); }, testwait::kGenerousMs));
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_TRUE(import->isEnabled());
    EXPECT_EQ(cancel->text(), "Cancel");
    EXPECT_EQ(folder.Listing(), "disc.bin disc.cue");

    files.Answer(folder / "Track 3.wav");
    QTest::mouseClick(import, Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !dialog.isVisible(); }, testwait::kGenerousMs)) << "the import ends";
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(TempFolder::Read(dialog.Destination()).size(), 44u + 1500 * 2352);
}

// The close box during an extraction aborts it and cancels the window.
TEST_F(ImportCDWidgetTest, CloseBoxAbortsAndCancels)
{
    WRipperDlg dialog(nullptr, &control);
    ASSERT_TRUE(dialog.Start());
    dialog.show();
    files.Answer(folder / "closed.wav");
    dialog.Presenter().SelectRow(1);
    QTest::mouseClick(dialog.findChild<QPushButton*>("importButton"), Qt::LeftButton);
    dialog.close();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    while (control.IsExtracting())  // the abort ends it at the next chunk
        control.Pump();
    EXPECT_EQ(folder.Listing(), "disc.bin disc.cue");
}
