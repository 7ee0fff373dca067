// The "Library Updates" window offscreen: its presenter's rules with a scripted view, then the Qt
// dialog driven as a user would (wait for the list, press "Update Now", press "Close") and grabbed.
#include "UpdateFixture.h"

#include "foundation/ui/WWindowRef.h"
#include "updates/SUpdateDlgBase.h"
#include "updates/ui/WUpdateDlg.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace update_test;

// The update run is driven in two ways here. The presenter tests give SUpdateDlg the fixture's
// ScriptedView, and its onRefresh hook lets them press Cancel while OnUpdateNow is still on the
// stack. The Qt tests block in a modal dialog, so a timer set beforehand finds the window from
// inside its event loop, presses the buttons and stores what it saw for checks after the call
// returns. Either way the files must be written before the manager scans or checks, since the rows
// come from them.
class UpdateDialogTest : public UpdateTest
{
protected:
    /** A package in the update-packages folder whose list holds a page and a note. */
    void WritePackage()
    {
        // Only "readme" asks to be displayed, and its source is local, so its page travels in the
        // package. "note" has no file at all and covers an update that consists of a message. One
        // package therefore ends as three rows: its own and one for each update.
        const std::string list = List(
            "<Update name='readme'><File location='News' mode='Add' type='HTTP' display='True'>readme.htm</File>"
            "<Source local='True'>readme.htm</Source><Message lang='en' title='Read me'>A page about the update.</Message></Update>"
            "<Update name='note'><Message lang='en' title='A note'>Nothing to install.</Message></Update>");
        WriteFile(Location(kLocUpdatePacks) + "Pack.tvup",
                  ZipBytes({{"updatesystem.xml", list}, {"readme.htm", "<p>Read me</p>"}}));
    }
};

TEST_F(UpdateDialogTest, PresenterInstallsPackageRowsInTheSameRunAndAsksBeforeCancelling)
{
    WritePackage();
    auto manager = MakeManager();
    ASSERT_EQ(manager->ScanUpdatePackages(), 1);
    manager->Close();
    std::vector<std::string> rowsSeen;
    SUpdateDlg* running = nullptr;
    view.answers = {false};  // the first cancel question is answered No
    bool askedWhileInstalling = false;
    // The hook stays in the fixture's view, so it tests `running` for null outside the presenter's
    // life. The flag goes up before OnCancel, so a refresh caused by the question cannot press
    // Cancel a second time.
    view.onRefresh = [&] {
        if (running && running->IsInstalling() && view.questions.empty() && !askedWhileInstalling) {
            askedWhileInstalling = true;
            running->OnCancel();  // the user presses "Cancel" and answers No: nothing changes
        }
    };
    {
        // The presenter lives only in this block, so the checks after it show what the manager
        // still holds once the dialog is gone.
        SUpdateDlg presenter(*manager, false, view);
        running = &presenter;
        presenter.Start();
        ASSERT_EQ(presenter.GetRows().size(), 1u);  // the package
        EXPECT_EQ(presenter.GetSecondButtonText(), "Update Later");
        EXPECT_TRUE(presenter.IsRemoveAllVisible());
        EXPECT_EQ(presenter.GetDetails(), Location(kLocUpdatePacks) + "Pack.tvup");
        // The call returns with the run finished, so the rows can be read straight away. The list
        // has grown from one row to three, because the updates found in the package are installed
        // without a second press.
        presenter.OnUpdateNow();
        EXPECT_FALSE(presenter.IsEnded());
        EXPECT_EQ(view.questions.size(), 1u);
        for (const SUpdateDlg::Row& row : presenter.GetRows())
            rowsSeen.push_back(row.title + ":" + row.status);
        EXPECT_TRUE(presenter.IsDone());
        EXPECT_FALSE(presenter.HasFailure());
        EXPECT_EQ(presenter.GetSecondButtonText(), "Close");
        // The same call that asked a question during the run now acts as "Close": it ends the
        // dialog, and the result is true because the run is done.
        presenter.OnCancel();
        EXPECT_TRUE(presenter.IsEnded());
        EXPECT_TRUE(presenter.GetResult());
        running = nullptr;
    }
    EXPECT_EQ(rowsSeen, std::vector<std::string>({"Pack:Installed", "Read me:Installed", "A note:Installed"}));
    // One page for two installed updates: only "readme" carries display='True'.
    EXPECT_EQ(windows.pages, std::vector<std::string>({"readme.htm: <p>Read me</p>"}));
    EXPECT_FALSE(Exists(DataRoot() + SUpdateManager::kLocalListName));
    EXPECT_EQ(manager->GetProgress(), nullptr);
}

TEST_F(UpdateDialogTest, ConfirmedCancelEndsTheDialogAndTheRunningDownloadFails)
{
    // A server check whose one update never finishes downloading before the user cancels.
    WriteFile(DataRoot() + "updatesystem.xml",
              List("<Update name='slow'><File location='News' mode='Add' type='HTTP'>slow.htm</File>"
                   "<Source>https://127.0.0.1:9/slow.htm</Source></Update>"));
    auto manager = MakeManager();
    SUpdateDlg presenter(*manager, true, view);
    presenter.Start();
    ASSERT_EQ(presenter.GetRows().size(), 1u);
    EXPECT_FALSE(presenter.IsRemoveAllVisible());  // never for a server check
    // The answers list is empty here, so ScriptedView says Yes at once. Without the IsEnded test,
    // a refresh that follows the cancel could press it again.
    view.onRefresh = [&] {
        if (presenter.IsInstalling() && !presenter.IsEnded())
            presenter.OnCancel();  // Yes to the question
    };
    presenter.OnUpdateNow();
    EXPECT_TRUE(presenter.IsEnded());
    EXPECT_FALSE(presenter.GetResult());
    // The view must be told to close exactly once, although OnUpdateNow is still unwinding when
    // the cancel ends the dialog.
    EXPECT_EQ(view.ends, std::vector<bool>({false}));
    EXPECT_TRUE(presenter.IsCancelled());
}

// With neither a package nor a list written, Start itself ends the dialog, after a single message
// box and without any button being pressed.
TEST_F(UpdateDialogTest, EmptyListEndsTheDialogWithItsMessage)
{
    auto manager = MakeManager();
    SUpdateDlg presenter(*manager, false, view);
    presenter.Start();
    EXPECT_TRUE(presenter.IsEnded());
    EXPECT_FALSE(presenter.GetResult());
    EXPECT_EQ(view.boxes.size(), 1u);
}

TEST_F(UpdateDialogTest, DialogOffscreenUpdateNowThenClose)
{
    // QApplication keeps references to argc and argv, so both are locals that outlive it. It must
    // exist before the first widget is made.
    int argc = 1;
    char arg0[] = "tunara-pro";
    char* argv[] = {arg0, nullptr};
    QApplication app(argc, argv);
    WritePackage();
    std::vector<std::string> shownPages;
    WUpdateWindows windowService([&](SHTMLDlgBase& page) { shownPages.push_back(page.pageFile.GetFullPath()); });
    auto manager = MakeManager();
    // Replaces the ScriptedWindows that MakeManager has set, so the real dialog runs; pages still
    // go to the callback instead of a window.
    manager->SetWindows(&windowService);

    QImage before;
    QImage after;
    std::vector<std::string> statuses;
    QWidget owner;
    QWidget* parent = nullptr;
    // Tries again every 20 ms until the update dialog is the active modal window and has rows. The
    // local function is captured by reference, which holds because the test stays inside
    // CheckForUpdates until the dialog is closed.
    std::function<void()> drive = [&] {
        auto* dialog = qobject_cast<WUpdateDlg*>(QApplication::activeModalWidget());
        if (!dialog || dialog->List()->topLevelItemCount() == 0) {
            QTimer::singleShot(20, drive);
            return;
        }
        parent = dialog->parentWidget();
        before = dialog->grab().toImage();
        // The click runs the whole installation before it returns, so the loop below reads final
        // statuses from column 1.
        QTest::mouseClick(dialog->UpdateNowButton(), Qt::LeftButton);
        for (int i = 0; i < dialog->List()->topLevelItemCount(); ++i)
            statuses.push_back(dialog->List()->topLevelItem(i)->text(1).toStdString());
        after = dialog->grab().toImage();
        EXPECT_EQ(dialog->SecondButton()->text(), "Close");
        EXPECT_FALSE(dialog->UpdateNowButton()->isEnabled());
        QTest::mouseClick(dialog->SecondButton(), Qt::LeftButton);
    };
    // Queued before the blocking call: the timer can only fire once the dialog's own event loop is
    // running.
    QTimer::singleShot(0, drive);

    EXPECT_TRUE(manager->CheckForUpdates(WWindowRef::Of(&owner)));
    EXPECT_EQ(parent, &owner);  // SUpdateDlgBase carried the window to show the dialog over

    EXPECT_FALSE(before.isNull());
    EXPECT_FALSE(after.isNull());
    // Equal sizes make the next comparison one of content, not of a window that was resized.
    EXPECT_EQ(after.size(), before.size());
    EXPECT_NE(after, before);  // the rows and the buttons changed
    EXPECT_EQ(statuses, std::vector<std::string>({"Installed", "Installed", "Installed"}));
    EXPECT_EQ(shownPages.size(), 1u);
    EXPECT_FALSE(Exists(DataRoot() + SUpdateManager::kLocalListName));
}

TEST_F(UpdateDialogTest, AFailedCheckShowsItsWholeMessageWithoutTheDownloadsLine)
{
    int argc = 1;
    char arg0[] = "tunara-pro";
    char* argv[] = {arg0, nullptr};
    QApplication app(argc, argv);
    core.strings.LoadStringDatabase(SFileSpec(std::string(TUNARA_SOURCE_DIR) + "/resources/Data.txl"));
    internet.connected = false;  // the server's list cannot be fetched
    WUpdateWindows windowService([](SHTMLDlgBase&) {});
    auto manager = MakeManager();
    manager->SetWindows(&windowService);

    // The starting values fail the checks below, so a run in which the box never appears cannot
    // pass.
    std::string message = "not shown";
    bool whole = false;
    std::string below = "not shown";
    // When the failure's box is up, the window behind it says what happened.
    std::function<void()> drive = [&] {
        // The message box is on top, so the update dialog is reached as its parent.
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        auto* dialog = box ? qobject_cast<WUpdateDlg*>(box->parentWidget()) : nullptr;
        if (!dialog) {
            QTimer::singleShot(20, drive);
            return;
        }
        const auto* line = dialog->findChild<QLabel*>("message");
        const auto* second = dialog->findChild<QLabel*>("subMessage");
        message = line->text().toStdString();
        // A wrapped label is cut when the height its text needs at the present width exceeds its
        // own height; an unwrapped one when its text is wider than the label.
        whole = line->isVisible() && (line->wordWrap() ? line->heightForWidth(line->width()) <= line->height()
                                                        : line->sizeHint().width() <= line->width());
        below = second->isVisible() ? second->text().toStdString() : std::string();
        // Only the box is dismissed. The dialog behind it has to end by itself, or DoModal would
        // not return.
        box->accept();
    };
    QTimer::singleShot(0, drive);

    SUpdateDlgBase check(*manager, true);
    EXPECT_FALSE(check.DoModal());
    EXPECT_EQ(message, GetMessageText("UPDMGR_CHECK_FOR_UPDATES_FAILED"));
    EXPECT_GT(message.size(), 60u) << "the program's long text";
    EXPECT_TRUE(whole) << "the status line is cut";
    EXPECT_EQ(below, "") << "the list's download is over";
}
