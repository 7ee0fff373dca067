// The whole program starts offscreen, shows its main window, and closes cleanly with exit code 0.
#include "shell/WTonvaleApp.h"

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
#include <thread>

TEST(MainWindowSmokeTest, OpensMainWindowAndClosesCleanly)
{
    TempFolder root;
    setenv("TUNARA_ROOT", root.Path().c_str(), 1);
    char arg0[] = "tunara-pro";
    char* argv[] = {arg0, nullptr};
    bool shown = false;
    QString title;
    const int code = RunTunaraApp(1, argv, [&](QMainWindow& frame) {
        shown = frame.isVisible();
        title = frame.windowTitle();
        EXPECT_NE(GetCore(), nullptr);
        frame.close();
    });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(shown);
    EXPECT_TRUE(title.startsWith("Tunara Pro -"));
    EXPECT_EQ(GetCore(), nullptr);
    unsetenv("TUNARA_ROOT");
}

TEST(MainWindowSmokeTest, SecondStartHandsOverToTheRunningWindow)
{
    TempFolder root;
    setenv("TUNARA_ROOT", root.Path().c_str(), 1);
    char arg0[] = "tunara-pro";
    char* argv[] = {arg0, nullptr};
    std::atomic<int> handOver{1};
    std::thread second;
    const int code = RunTunaraApp(1, argv, [&](QMainWindow& frame) {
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
    unsetenv("TUNARA_ROOT");
}

TEST(MainWindowSmokeTest, EscapeReachesTheKeyStateWhileTheProgramRuns)
{
    TempFolder root;
    setenv("TUNARA_ROOT", root.Path().c_str(), 1);
    char arg0[] = "tunara-pro";
    char* argv[] = {arg0, nullptr};
    bool downWhilePressed = false;
    bool upAfterRelease = true;
    RunTunaraApp(1, argv, [&](QMainWindow& frame) {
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
    unsetenv("TUNARA_ROOT");
}
