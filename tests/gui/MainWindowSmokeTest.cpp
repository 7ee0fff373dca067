// The whole program starts offscreen, shows its main window, and closes cleanly with exit code 0.
#include "DrivenRun.h"

#include "fakes/InstallationStarted.h"
#include "fakes/TempFolder.h"
#include "foundation/SClockService.h"
#include "foundation/SCore.h"
#include "foundation/SInstanceHandOver.h"
#include "fakes/MovieTestSupport.h"
#include "model/SSequenceManager.h"
#include "model/SSequenceManagerCore.h"
#include "shell/SApplication.h"
#include "shell/ui/WPictures.h"
#include "shell/ui/WSplashWindow.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMainWindow>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>

namespace {

/** Runs the whole program on a fresh temporary root; `drive` gets the shown main window. */
int RunOnTemporaryRoot(const std::function<void(QMainWindow&)>& drive)
{
    TempRoot root;
    MarkInstallationStarted();
    return RunTunaraAppDriven(drive);
}

} // namespace

TEST(MainWindowSmokeTest, OpensMainWindowAndClosesCleanly)
{
    bool shown = false;
    QString title;
    const int code = RunOnTemporaryRoot([&](QMainWindow& frame) {
        shown = frame.isVisible();
        title = frame.windowTitle();
        EXPECT_NE(GetCore(), nullptr);
        // The splash is still up for its minimum time, with its picture (read while the start-up went
        // on) under its texts: a band between the titles and the notices is the picture's own.
        WSplashWindow* splash = WSplashWindow::Current();
        ASSERT_NE(splash, nullptr);
        const QImage painted = splash->grab().toImage();
        const QImage picture = LoadPicture(WSplashWindow::kPictureId);
        ASSERT_EQ(painted.size(), picture.size());
        int differing = 0;
        for (int y = 170; y < 270; ++y)
            for (int x = 0; x < picture.width(); ++x)
                differing += painted.pixel(x, y) != picture.pixel(x, y);
        EXPECT_EQ(differing, 0);
        frame.close();
    });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(shown);
    EXPECT_TRUE(title.startsWith("Tunara Pro"));
    EXPECT_EQ(GetCore(), nullptr);
}

TEST(MainWindowSmokeTest, SecondStartHandsOverToTheRunningWindow)
{
    // The root (with the runtime folder) stays for the check after the run.
    TempRoot root;
    MarkInstallationStarted();
    std::atomic<int> handOver{1};
    std::thread second;
    const int code = RunTunaraAppDriven([&](QMainWindow& frame) {
        EXPECT_TRUE(FindRunningAppWindow());
        second = std::thread([&] { handOver = HandOverToRunningInstance(std::string()); });
        auto* poll = new QTimer(&frame);
        QObject::connect(poll, &QTimer::timeout, &frame, [&frame, &second, &handOver, poll] {
            if (second.joinable() && handOver != 1) {
                poll->stop();
                frame.close();
            }
        });
        poll->start(20);
    });
    if (second.joinable())
        second.join();
    EXPECT_EQ(code, 0);
    EXPECT_EQ(handOver, 0);
    EXPECT_FALSE(FindRunningAppWindow());
}

TEST(MainWindowSmokeTest, EscapeReachesTheKeyStateWhileTheProgramRuns)
{
    bool downWhilePressed = false;
    bool upAfterRelease = true;
    RunOnTemporaryRoot([&](QMainWindow& frame) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(&frame, &press);
        downWhilePressed = IsModifierDown(256);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(&frame, &release);
        upAfterRelease = !IsModifierDown(256);
        frame.close();
    });
    EXPECT_TRUE(downWhilePressed);
    EXPECT_TRUE(upAfterRelease);
}

TEST(MainWindowSmokeTest, EndingTheLoopWithAModifiedProjectAndItsSourcesOpenShutsDownCleanly)
{
    // The loop ends without the main window's close question: the project, its Timeline window
    // and its sources go at exit, before the core's shut-down step (the sanitizer build catches a
    // part reached after the core is gone).
    TempFolder files;
    const std::string sound = files.Write("Tone.wav", movietest::Wave(44100, 2, movietest::Pcm16(44100, [](int64_t f, int) {
        return int16_t(f % 300);
    })));
    int sourcesOpen = 0;
    const int code = RunOnTemporaryRoot([&](QMainWindow&) {
        ASSERT_NE(GetTheApp()->OpenDocumentFile(sound), nullptr);
        WSequenceDoc* project = GetCurrentProject();
        ASSERT_NE(project, nullptr);
        project->SetModifiedFlag(true);
        sourcesOpen = int(GetCoreAs<SSequenceManagerCore>()->GetSequenceManager().GetCount());
        QCoreApplication::exit(0);  // no close events: the windows stay until the loop returns
    });
    EXPECT_EQ(code, 0);
    EXPECT_EQ(sourcesOpen, 1);
    EXPECT_EQ(GetTheApp(), nullptr);
    EXPECT_EQ(GetCore(), nullptr);
}
