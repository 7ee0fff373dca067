// The shared windows in the running program: the splash over start-up, waiting for its minimum time
// after the hide request, the media progress box as the media layer's target, the about command.
#include "fakes/InstallationStarted.h"
#include "fakes/TempFolder.h"
#include "media/SMediaLayer.h"
#include "shell/WTonvaleApp.h"
#include "shell/ui/WSplashWindow.h"

#include <QAction>
#include <QMainWindow>
#include <QMenuBar>

#include <gtest/gtest.h>

TEST(StartUpWindowsTest, SplashAndMediaProgressBoxServeTheRunningProgram)
{
    TempRoot root;
    MarkInstallationStarted();
    char arg0[] = "tunara-pro";
    char* argv[] = {arg0, nullptr};
    bool splashWaiting = false;
    bool progressTarget = false;
    QStringList helpItems;
    const int code = RunTunaraApp(1, argv, [&](QMainWindow& frame) {
        if (WSplashWindow* splash = WSplashWindow::Current())
            splashWaiting = splash->isVisible() && splash->Timer().IsHideRequested() && splash->Timer().IsTimerRunning();
        progressTarget = HasProgressProc();
        for (QAction* menu : frame.menuBar()->actions())
            if (menu->menu() && menu->text() == "&Help")
                for (QAction* item : menu->menu()->actions())
                    helpItems << item->text();
        frame.close();
    });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(splashWaiting) << "shown at start-up, asked to hide, waiting for its three seconds";
    EXPECT_TRUE(progressTarget);
    EXPECT_EQ(helpItems, (QStringList{"Tunara Pro &Help\tF1", "Tunara Pro &Web", "", "Rebuild Tonvale Database",
                                     "Library Update Check...", "", "&About Tunara Pro..."}));
    EXPECT_EQ(WSplashWindow::Current(), nullptr) << "gone with the program";
    EXPECT_FALSE(HasProgressProc());
}
