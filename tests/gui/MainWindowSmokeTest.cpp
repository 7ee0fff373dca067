// The whole program starts offscreen, shows its main window, and closes cleanly with exit code 0.
#include "shell/WTonvaleApp.h"

#include "fakes/TempFolder.h"
#include "foundation/SCore.h"

#include <QMainWindow>
#include <QTimer>

#include <gtest/gtest.h>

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
