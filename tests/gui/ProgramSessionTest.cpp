// A whole session with the program, offscreen on a temporary root: the three windows where the
// program places them, a new project, a sound file imported through the open dialog and laid into
// the soundtrack, playing and stopping with the space key, Save As through the save dialog, closing,
// and reopening the project from the recent-file list.
#include "DrivenRun.h"

#include "FileDialogAnswer.h"
#include "fakes/InstallationStarted.h"
#include "fakes/TempFolder.h"
#include "foundation/SCore.h"
#include "foundation/SInstanceHandOver.h"
#include "model/SDocumentCommandCodes.h"
#include "model/SSequence.h"
#include "model/SSequenceManager.h"
#include "model/SSequenceManagerCore.h"
#include "model/SSequenceDocument.h"
#include "fakes/MovieTestSupport.h"
#include "shell/SApplication.h"
#include "shell/SWindowPlacement.h"
#include "shell/ui/WAppWindows.h"
#include "shell/ui/WOrvToolBar.h"

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QAbstractButton>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

namespace {

/** Answers the next file dialog the program opens with the path, as the user would. */
void AnswerNextFileDialog(const QString& path)
{
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, poll, [poll, path] {
        if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
            poll->stop();
            poll->deleteLater();
            AnswerFileDialog(*dialog, path);
        }
    });
    poll->start(20);
}

QMdiSubWindow* Child(QMainWindow& frame, const char* name)
{
    return frame.findChild<QMdiSubWindow*>(name);
}

/** Runs the command's action as its menu item would. */
void Command(QMainWindow& frame, int id)
{
    auto* action = frame.findChild<QAction*>(QStringLiteral("cmd%1").arg(id));
    ASSERT_NE(action, nullptr) << id;
    ASSERT_TRUE(action->isEnabled()) << id;
    action->trigger();
}

} // namespace

TEST(ProgramSessionTest, NewImportPlaySaveCloseAndReopenFromTheRecentList)
{
    TempRoot root;
    MarkInstallationStarted();
    TempFolder files;
    const std::string sound = files.Write("Tone.wav", movietest::Wave(44100, 2, movietest::Pcm16(5 * 44100, [](int64_t f, int) {
        return int16_t((f % 100) * 100);
    })));
    const std::string project = (std::filesystem::path(files.Path()) / "Session.seq").string();
    const std::string picture = (std::filesystem::path(files.Path()) / "main-window.png").string();
    bool played = false;
    bool stopped = false;
    bool toolBarPlayed = false;
    bool toolBarStopped = false;
    bool movieWindowPlayed = false;
    bool movieWindowStopped = false;
    bool reopened = false;
    int32_t elementsAfterReopen = -1;

    const int code = RunTunaraAppDriven([&](QMainWindow& frame) {
        frame.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
        auto* client = frame.findChild<QMdiArea*>("MdiClient");
        ASSERT_NE(client, nullptr);

        // The three windows in their default places: Timeline above, Movie and Blocks below.
        SRect area = ToSRect(client->viewport()->rect());
        area.right -= 4;
        area.bottom -= 4;
        for (const auto& [name, kind] : {std::pair{"TimelineWindow", EAppWindow::kTimeline},
                                         std::pair{"MovieWindow", EAppWindow::kMovie},
                                         std::pair{"BlocksWindow", EAppWindow::kBlocks}}) {
            QMdiSubWindow* child = Child(frame, name);
            ASSERT_NE(child, nullptr) << name;
            EXPECT_TRUE(child->isVisible()) << name;
            EXPECT_EQ(ToSRect(child->geometry()), DefaultChildRect(kind, area)) << name;
        }
        const QImage grabbed = frame.grab().toImage();
        EXPECT_FALSE(grabbed.isNull());
        grabbed.save(QString::fromStdString(picture));

        // New project (Ctrl+N), then Import Audio (Ctrl+I) through the open dialog.
        QTest::keyClick(&frame, Qt::Key_N, Qt::ControlModifier);
        WSequenceDoc* doc = GetCurrentProject();
        ASSERT_NE(doc, nullptr);
        AnswerNextFileDialog(QString::fromStdString(sound));
        QTest::keyClick(&frame, Qt::Key_I, Qt::ControlModifier);
        ASSERT_TRUE(QTest::qWaitFor([&] { return Child(frame, "BlocksWindow")->isVisible() &&
                                             frame.findChild<QWidget*>("fileName")->property("text") == "Tone"; },
                                    5000));

        // The source goes into the soundtrack as the Blocks window's file list drops it.
        SSequence* source = GetCoreAs<SSequenceManagerCore>()->GetSequenceManager().FindSourceByFile(SFileSpec(sound));
        ASSERT_NE(source, nullptr);
        SSequenceDocument& timeline = doc->GetTimelineDocument();
        ASSERT_TRUE(timeline.DoCommand(kDocDropSource, SCommandObject(source), 0));
        ASSERT_EQ(timeline.GetSequence()->CountElements(), 1);
        // The soundtrack's movie takes the new element on a later tick of the main window.
        ASSERT_TRUE(QTest::qWaitFor([&] { return timeline.GetDocumentMovie().GetDuration() > 0; }, 5000));

        // Space plays and stops, with the Timeline window active.
        frame.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
        client->setActiveSubWindow(Child(frame, "TimelineWindow"));
        QWidget* view = frame.findChild<QWidget*>("StripView");
        ASSERT_NE(view, nullptr);
        view->setFocus();
        auto* playStop = frame.findChild<QAction*>("cmd32836");
        ASSERT_TRUE(QTest::qWaitFor([&] { return playStop->isEnabled(); }, 2000));
        QTest::keyClick(view, Qt::Key_Space);
        played = QTest::qWaitFor([&] { return timeline.IsPlaying(); }, 2000);
        QTest::keyClick(view, Qt::Key_Space);
        stopped = QTest::qWaitFor([&] { return !timeline.IsPlaying(); }, 2000);

        // The Timeline window's tool bar plays and stops while another window is active, and so does
        // Space; the main window's title names the project whichever window is active.
        client->setActiveSubWindow(Child(frame, "BlocksWindow"));
        EXPECT_EQ(frame.windowTitle(), "Tunara Pro - Timeline");
        auto* bar = frame.findChild<WSeqToolBar*>("TimelineToolBar");
        ASSERT_NE(bar, nullptr);
        const QPoint play = bar->ButtonRect(2).center();  // Stop, Play from beginning, Play, ...
        QTest::mouseClick(bar, Qt::LeftButton, {}, play);
        toolBarPlayed = QTest::qWaitFor([&] { return timeline.IsPlaying(); }, 2000);
        QTest::mouseClick(bar, Qt::LeftButton, {}, play);
        toolBarStopped = QTest::qWaitFor([&] { return !timeline.IsPlaying(); }, 2000);
        client->setActiveSubWindow(Child(frame, "MovieWindow"));
        QTest::keyClick(&frame, Qt::Key_Space);
        movieWindowPlayed = QTest::qWaitFor([&] { return timeline.IsPlaying(); }, 2000);
        QTest::keyClick(&frame, Qt::Key_Space);
        movieWindowStopped = QTest::qWaitFor([&] { return !timeline.IsPlaying(); }, 2000);

        // Save As through the save dialog; the project enters the recent-file list.
        AnswerNextFileDialog(QString::fromStdString(project));
        Command(frame, 57604);
        ASSERT_TRUE(std::filesystem::exists(project));
        EXPECT_EQ(frame.windowTitle(), "Tunara Pro - Timeline: Session.seq");

        frame.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
        // Close (Ctrl+W makes an empty project), then reopen from the File menu's first recent file.
        QTest::keyClick(&frame, Qt::Key_W, Qt::ControlModifier);
        ASSERT_NE(GetCurrentProject(), nullptr);
        EXPECT_TRUE(GetCurrentProject()->GetPathName().empty());
        Command(frame, 57616);
        WSequenceDoc* again = GetCurrentProject();
        ASSERT_NE(again, nullptr);
        reopened = again->GetPathName() == project;
        elementsAfterReopen = again->GetTimelineDocument().GetSequence()->CountElements();
        frame.close();
    });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(played);
    EXPECT_TRUE(stopped);
    EXPECT_TRUE(toolBarPlayed);
    EXPECT_TRUE(toolBarStopped);
    EXPECT_TRUE(movieWindowPlayed);
    EXPECT_TRUE(movieWindowStopped);
    EXPECT_TRUE(reopened);
    EXPECT_EQ(elementsAfterReopen, 1);
    EXPECT_TRUE(std::filesystem::exists(picture));
}

namespace {

/** Clicks the button of the next message box the program shows. */
void AnswerNextMessageBox(QMessageBox::StandardButton button)
{
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, poll, [poll, button] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            poll->stop();
            poll->deleteLater();
            box->button(button)->click();
        }
    });
    poll->start(20);
}

} // namespace

TEST(ProgramSessionTest, ASecondStartsFileOpensHereAndClosingAsksTheSaveQuestion)
{
    TempRoot root;
    MarkInstallationStarted();
    TempFolder files;
    const std::string sound = files.Write("Handed.wav", movietest::Wave(44100, 2, movietest::Pcm16(44100, [](int64_t f, int) {
        return int16_t(f % 300);
    })));
    std::thread second;
    int handOver = 1;
    bool opened = false;
    bool keptAfterCancel = false;
    bool timelineClosedTheProject = false;
    const int code = RunTunaraAppDriven([&](QMainWindow& frame) {
        second = std::thread([&] { handOver = HandOverToRunningInstance(sound); });
        // The file opens from the main loop, once this drive has returned.
        QMainWindow* window = &frame;
        WhenFromMainLoop(frame, [&] {
            return GetCoreAs<SSequenceManagerCore>()->GetSequenceManager().FindSourceByFile(SFileSpec(sound)) != nullptr;
        }, [&, window](bool found) {
            QMainWindow& shown = *window;
            opened = found;
            second.join();
            ASSERT_TRUE(opened);
            ASSERT_NE(GetCurrentProject(), nullptr);
            ASSERT_TRUE(QTest::qWaitFor([&] { return GetCurrentProject()->IsModified(); }, 2000));  // a listed source

            // Closing the main window asks; Cancel keeps everything.
            AnswerNextMessageBox(QMessageBox::Cancel);
            shown.close();
            keptAfterCancel = shown.isVisible() && GetCurrentProject() != nullptr;

            // Closing the Timeline window closes the project (No: not saved).
            AnswerNextMessageBox(QMessageBox::No);
            Child(shown, "TimelineWindow")->close();
            timelineClosedTheProject = GetCurrentProject() == nullptr &&
                                       QTest::qWaitFor([&] { return Child(shown, "TimelineWindow") == nullptr; }, 2000);
            shown.close();
        });
    });
    if (second.joinable())
        second.join();
    EXPECT_EQ(code, 0);
    EXPECT_EQ(handOver, 0);
    EXPECT_TRUE(opened);
    EXPECT_TRUE(keptAfterCancel);
    EXPECT_TRUE(timelineClosedTheProject);
}
