// The whole program starts offscreen, shows its main window, and closes cleanly with exit code 0.
#include "shell/WTonvaleApp.h"

#include "fakes/InstallationStarted.h"
#include "fakes/TempFolder.h"
#include "foundation/SClockService.h"
#include "foundation/SCore.h"
#include "foundation/SInstanceHandOver.h"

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
    char arg0[] = "tunara-pro";
    char* argv[] = {arg0, nullptr};
    return RunTunaraApp(1, argv, drive);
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
        frame.close();
    });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(shown);
    EXPECT_TRUE(title.startsWith("Tunara Pro"));
    EXPECT_EQ(GetCore(), nullptr);
}

TEST(MainWindowSmokeTest, SecondStartHandsOverToTheRunningWindow)
{
    std::atomic<int> handOver{1};
    std::thread second;
    const int code = RunOnTemporaryRoot([&](QMainWindow& frame) {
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
