// What a user meets first, through the whole program offscreen: each recent file opens its own
// project; an Escape that closed a dialog does not cut short the next overview, while one pressed
// during the overview's build does; the first start's question (Yes, No or Cancel) is never covered
// by the splash; a home that cannot be written is told once, in words.
#include "shell/WTonvaleApp.h"

#include "fakes/InstallationStarted.h"
#include "fakes/MovieTestSupport.h"
#include "fakes/TempFolder.h"
#include "foundation/SClockService.h"
#include "media/SWaveDisplayPackage.h"
#include "model/SDocumentCommandCodes.h"
#include "model/SElementBasic.h"
#include "model/SSequence.h"
#include "model/SSequenceDocument.h"
#include "model/SSequenceManager.h"
#include "model/SSequenceManagerCore.h"
#include "shell/SAppCommands.h"
#include "shell/SApplication.h"
#include "shell/ui/WSplashWindow.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include <filesystem>
#include <functional>

namespace {

int RunProgram(const std::function<void(QMainWindow&)>& drive)
{
    char arg0[] = "tunara-pro";
    char* argv[] = {arg0, nullptr};
    return RunTunaraApp(1, argv, drive);
}

QAction* CommandAction(QMainWindow& frame, int id)
{
    return frame.findChild<QAction*>(QStringLiteral("cmd%1").arg(id));
}

/** A stereo tone of the seconds given, loud all through. */
std::string WriteTone(TempFolder& files, const std::string& name, int seconds)
{
    return files.Write(name, movietest::Wave(44100, 2, movietest::Pcm16(seconds * 44100, [](int64_t f, int) {
        return int16_t(((f / 50) % 2 ? 1 : -1) * 12000);
    })));
}

/** The share of the overview's frames that show the tone's level: 0 when the build stopped before
    its first segment. */
double LoudShare(const SWaveDisplayPackage& overview)
{
    const int32_t count = overview.GetFrameCount();
    int32_t loud = 0;
    for (int32_t i = 0; i < count; ++i)
        loud += overview.GetFrame(i).ch1Max > 0.3f;
    return count > 0 ? double(loud) / count : 0.0;
}

} // namespace

TEST(WhatTheUserSeesTest, EachRecentFileEntryOpensItsOwnProject)
{
    TempRoot root;
    MarkInstallationStarted();
    TempFolder files;
    const std::string first = (std::filesystem::path(files.Path()) / "First.seq").string();
    const std::string second = (std::filesystem::path(files.Path()) / "Second.seq").string();
    std::vector<std::string> opened;
    QStringList texts;
    const int code = RunProgram([&](QMainWindow& frame) {
        SApplication* app = GetTheApp();
        for (const std::string& path : {first, second}) {
            app->NewProject();
            ASSERT_NE(GetCurrentProject(), nullptr);
            ASSERT_TRUE(GetCurrentProject()->OnSaveDocument(path));
        }
        // Opened in turn: the second is entry 1, the first entry 2.
        ASSERT_NE(app->OpenDocumentFile(first), nullptr);
        ASSERT_NE(app->OpenDocumentFile(second), nullptr);
        ASSERT_EQ(app->RecentFiles().GetFiles(), (std::vector<std::string>{second, first}));
        for (int n = 0; n < kRecentFileCount; ++n)
            if (QAction* action = CommandAction(frame, kCommandRecentFile + n); action && action->isVisible())
                texts.push_back(action->text());
        // The menu's entries as the user chooses them: 2 (the first project, which becomes entry
        // 1), 2 again (the second), then 1.
        for (const int n : {1, 1, 0}) {
            QAction* action = CommandAction(frame, kCommandRecentFile + n);
            ASSERT_NE(action, nullptr);
            ASSERT_TRUE(action->isEnabled()) << n;
            action->trigger();
            opened.push_back(GetCurrentProject() ? GetCurrentProject()->GetPathName() : std::string());
        }
        // An entry beyond the list is hidden and disabled.
        QAction* third = CommandAction(frame, kCommandRecentFile + 2);
        ASSERT_NE(third, nullptr);
        EXPECT_FALSE(third->isVisible());
        frame.close();
    });
    EXPECT_EQ(code, 0);
    EXPECT_EQ(texts, (QStringList{"&1 Second.seq", "&2 First.seq"}));
    EXPECT_EQ(opened, (std::vector<std::string>{first, second, second}));
}

TEST(WhatTheUserSeesTest, EscapeThatClosedADialogLeavesTheNextOverviewWholeAndOneDuringTheBuildStopsIt)
{
    TempRoot root;
    MarkInstallationStarted();
    TempFolder files;
    const std::string tone = WriteTone(files, "Tone.wav", 8);  // two 5-second segments
    const std::string other = WriteTone(files, "Other.wav", 8);
    double levelAfterDialog = 0;
    double levelStopped = 1;
    const int code = RunProgram([&](QMainWindow& frame) {
        // Escape closes a dialog; the program goes idle.
        QDialog dialog(&frame);
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        QTest::keyClick(&dialog, Qt::Key_Escape);
        ASSERT_FALSE(dialog.isVisible());
        QCoreApplication::processEvents();

        // A sound file put into the soundtrack: its overview is built to the end.
        ASSERT_NE(GetTheApp()->OpenDocumentFile(tone), nullptr);
        SSequenceManager& sources = GetCoreAs<SSequenceManagerCore>()->GetSequenceManager();
        SSequence* source = sources.FindSourceByFile(SFileSpec(tone));
        ASSERT_NE(source, nullptr);
        SSequenceDocument& timeline = GetCurrentProject()->GetTimelineDocument();
        ASSERT_TRUE(timeline.DoCommand(kDocDropSource, SCommandObject(source), 0));
        ASSERT_EQ(timeline.GetSequence()->CountElements(), 1);
        // The soundtrack's movie takes the new element on a later tick of the main window.
        ASSERT_TRUE(QTest::qWaitFor([&] { return timeline.GetDocumentMovie().GetDuration() > 0; }, 20000));
        SElementBasic* element = timeline.GetSequence()->GetAt(1);
        if (!element->GetWaveDisplay() && !element->IsRebuildPending())
            element->RequestRebuild();  // as the wave strip asks when it first draws the block
        ASSERT_TRUE(QTest::qWaitFor([&] { return element->GetWaveDisplay() != nullptr; }, 10000));
        levelAfterDialog = LoudShare(*element->GetWaveDisplay());

        // Escape pressed while the next build runs: the events waiting when the build first asks
        // for Escape are let in by that question, and the build stops there.
        ASSERT_EQ(sources.OpenSource(SFileSpec(other), SSequence::kListed), 0);
        SSequence* second = sources.FindSourceByFile(SFileSpec(other));
        ASSERT_NE(second, nullptr);
        ASSERT_EQ(second->GetOverview(), nullptr);
        QCoreApplication::postEvent(&frame, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
        QCoreApplication::postEvent(&frame, new QKeyEvent(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier));
        // The work lets events in at most every 5 ms; the opening above may have let them in just
        // now, and a fast build of two segments asks twice within that time. Past it, the build's
        // first question lets the Escape in.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        second->BuildOverview();
        ASSERT_NE(second->GetOverview(), nullptr);
        levelStopped = LoudShare(*second->GetOverview());
        QCoreApplication::exit(0);  // the changed project goes without the closing question
    });
    EXPECT_EQ(code, 0);
    EXPECT_GT(levelAfterDialog, 0.5) << "the overview is not flat";
    EXPECT_EQ(levelStopped, 0.0) << "Escape during the build stops it";
}

namespace {

/** Watches the program's message boxes from the moment its application exists (before the main
    window's first tick, when the start-up asks): notes each box's text and whether the splash was
    shown with the first, and answers each No (else Cancel). */
class BoxWatch final : public QObject
{
public:
    QStringList texts;
    bool splashShownWithTheFirst = false;
    QMessageBox::StandardButtons firstButtons;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show)
            if (auto* box = qobject_cast<QMessageBox*>(watched)) {
                if (texts.isEmpty()) {
                    const WSplashWindow* splash = WSplashWindow::Current();
                    splashShownWithTheFirst = splash != nullptr && splash->isVisible();
                    firstButtons = box->standardButtons();
                }
                texts << box->text();
                QTimer::singleShot(0, box, [box] {
                    QAbstractButton* no = box->button(QMessageBox::No);
                    no ? no->click() : box->reject();
                });
            }
        return QObject::eventFilter(watched, event);
    }
};

BoxWatch* g_boxes = nullptr;

void WatchBoxesOfTheNewApplication()
{
    if (g_boxes)
        QCoreApplication::instance()->installEventFilter(g_boxes);
}

/** Runs the program with the watch on its boxes; the exit code. */
int RunWatched(BoxWatch& boxes)
{
    static const bool registered = (qAddPreRoutine(WatchBoxesOfTheNewApplication), true);
    (void)registered;
    g_boxes = &boxes;
    const int code = RunProgram([](QMainWindow& frame) { frame.close(); });
    g_boxes = nullptr;
    return code;
}

} // namespace

TEST(WhatTheUserSeesTest, TheFirstStartsQuestionIsNotCoveredByTheSplash)
{
    TempRoot root;  // no earlier start: the first start asks about older installations
    BoxWatch boxes;
    EXPECT_EQ(RunWatched(boxes), 0);
    ASSERT_EQ(boxes.texts.size(), 1) << boxes.texts.join(" | ").toStdString();
    EXPECT_TRUE(boxes.texts[0].contains("migrate")) << boxes.texts[0].toStdString();
    EXPECT_EQ(boxes.firstButtons, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    EXPECT_FALSE(boxes.splashShownWithTheFirst);
}

TEST(WhatTheUserSeesTest, AHomeThatCannotBeWrittenIsReportedInWordsOnce)
{
    TempRoot root;
    // Nothing can be made under the data and settings folders: files stand where they would go.
    root.Write("data", "not a folder");
    root.Write("config", "not a folder");
    BoxWatch boxes;
    EXPECT_NE(RunWatched(boxes), 0);
    // The start stops at the catalogue, told in words; the settings of a run that never began are
    // not written, so no second box follows.
    ASSERT_EQ(boxes.texts.size(), 1) << boxes.texts.join(" | ").toStdString();
    EXPECT_TRUE(boxes.texts[0].contains("could not be opened")) << boxes.texts[0].toStdString();
}
