// The key-state service on a real X display (a private Xvfb), with key events the X server makes
// (xdotool): long work that only polls Escape sees a held Escape and a quick tap of it, and a key
// typed meanwhile runs no shortcut underneath the work; an Escape that closed a dialog, whose
// release never reached the program, stops no later work. The test runs itself again in a process
// of its own on that display, since this process's application object draws offscreen.
#include "foundation/SClockService.h"
#include "fakes/MovieTestSupport.h"
#include "fakes/Waits.h"
#include "shell/ui/WKeyStateService.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QShortcut>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <cstdlib>
#include <filesystem>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr const char* kChildVariable = "TUNARA_KEY_STATE_UNDER_X";
constexpr const char* kThisTest = "KeyStateUnderXTest.EscapeReachesLongWorkAndOtherKeysRunNothing";

bool OnPath(const std::string& name)
{
    const char* path = std::getenv("PATH");
    std::string folders = path ? path : "";
    size_t start = 0;
    while (start <= folders.size()) {
        const size_t end = folders.find(':', start);
        const std::string folder = folders.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!folder.empty() && ::access((folder + "/" + name).c_str(), X_OK) == 0)
            return true;
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return false;
}

pid_t Spawn(const std::vector<std::string>& args)
{
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return spawned == 0 ? pid : -1;
}

int Wait(pid_t pid)
{
    int status = 0;
    if (pid <= 0 || ::waitpid(pid, &status, 0) != pid)
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

/** A private X server; its display number, or -1 when it did not start. */
struct PrivateXServer
{
    PrivateXServer()
    {
        int fds[2];
        if (::pipe(fds) != 0)
            return;
        pid = Spawn({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", "640x480x24", "-nolisten", "tcp"});
        ::close(fds[1]);
        std::string number;
        char c = 0;
        while (pid > 0 && ::read(fds[0], &c, 1) == 1 && c != '\n')
            number += c;
        ::close(fds[0]);
        if (!number.empty())
            display = std::atoi(number.c_str());
    }
    ~PrivateXServer()
    {
        if (pid > 0) {
            ::kill(pid, SIGTERM);
            Wait(pid);
        }
    }
    pid_t pid = -1;
    int display = -1;
};

/** The window the user types into while the work runs: its shortcut counts the X key. */
struct TypingWindow : QWidget
{
    TypingWindow()
    {
        auto* shortcut = new QShortcut(QKeySequence(Qt::Key_X), this);
        QObject::connect(shortcut, &QShortcut::activated, this, [this] { ++shortcuts; });
        resize(200, 100);
    }
    int shortcuts = 0;
};

/** Work that only polls Escape, as the variation search and the wave build do: the milliseconds
    until Escape was seen, or -1 after `limitMs`. */
int WorkUntilEscape(int limitMs)
{
    const auto start = std::chrono::steady_clock::now();
    for (;;) {
        const auto elapsed =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
        if (IsModifierDown(256))
            return int(elapsed);
        if (elapsed > limitMs)
            return -1;
        volatile double sink = 0;
        for (int i = 0; i < 20000; ++i)
            sink = sink + i * 0.5;  // busy, as the work is: no event loop runs
    }
}

/** The child's half: on the private display. */
void RunOnTheDisplay()
{
    int argc = 1;
    char name[] = "keystate";
    char* argv[] = {name, nullptr};
    QApplication app(argc, argv);
    ASSERT_EQ(QGuiApplication::platformName(), "xcb");
    WKeyStateService keys;
    const StClockService installed(keys);
    TypingWindow window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    // The path works: a key typed while nothing runs reaches the window's shortcut.
    ASSERT_EQ(Wait(Spawn({"xdotool", "key", "x"})), 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.shortcuts == 1; }, 2000));

    struct Case { const char* name; std::vector<std::string> keys; };
    const Case cases[] = {
        {"held Escape", {"xdotool", "sleep", "0.3", "key", "x", "keydown", "Escape", "sleep", "0.5", "keyup", "Escape"}},
        {"tapped Escape", {"xdotool", "sleep", "0.3", "key", "x", "key", "Escape"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const pid_t typing = Spawn(c.keys);
        ASSERT_GT(typing, 0);
        const int seenAt = WorkUntilEscape(5000);
        EXPECT_GE(seenAt, 250) << "Escape came from the X server after the pause";
        EXPECT_NE(seenAt, -1) << "the work never saw Escape";
        EXPECT_EQ(Wait(typing), 0);
        EXPECT_TRUE(testwait::NothingWithin(200, [&] { return window.shortcuts != 1; }, [](int ms) { QTest::qWait(ms); }))
            << "the key typed during the work runs no shortcut, not even late once the event loop runs again";
        EXPECT_FALSE(IsModifierDown(256)) << "released";
    }

    // Escape closes a dialog as it goes down, and the dialog is gone before the key comes up: the
    // X server hands the release to whatever has the keyboard then (here the screen's root, the
    // pointer resting outside every window of ours), so the program never hears it. The press
    // that closed the dialog still stops no later work.
    ASSERT_EQ(Wait(Spawn({"xdotool", "mousemove", "--sync", "600", "450"})), 0);
    auto* dialog = new QDialog(&window);
    dialog->resize(120, 60);
    dialog->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    dialog->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
    const QPointer<QDialog> closing(dialog);
    QObject::connect(dialog, &QDialog::rejected, dialog, &QObject::deleteLater);
    ASSERT_EQ(Wait(Spawn({"xdotool", "keydown", "Escape"})), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return closing.isNull(); }, 2000)) << "Escape closes the dialog";
    ASSERT_EQ(Wait(Spawn({"xdotool", "keyup", "Escape"})), 0);
    EXPECT_EQ(WorkUntilEscape(500), -1) << "the press that closed the dialog stopped later work";
}

} // namespace

TEST(KeyStateUnderXTest, EscapeReachesLongWorkAndOtherKeysRunNothing)
{
    if (std::getenv(kChildVariable)) {
        RunOnTheDisplay();
        return;
    }
    if (!OnPath("Xvfb") || !OnPath("xdotool"))
        GTEST_SKIP() << "needs Xvfb and xdotool";
    PrivateXServer server;
    ASSERT_GE(server.display, 0) << "Xvfb did not start";
    const std::string display = ":" + std::to_string(server.display);
    const char* oldPlatform = std::getenv("QT_QPA_PLATFORM");
    const std::string keptPlatform = oldPlatform ? oldPlatform : "";
    const char* oldDisplay = std::getenv("DISPLAY");
    const std::string keptDisplay = oldDisplay ? oldDisplay : "";
    ::setenv("QT_QPA_PLATFORM", "xcb", 1);
    ::setenv("DISPLAY", display.c_str(), 1);
    ::setenv(kChildVariable, "1", 1);
    std::string output;
    const int code = movietest::RunProgram(
        {std::filesystem::read_symlink("/proc/self/exe").string(), std::string("--gtest_filter=") + kThisTest}, &output);
    ::unsetenv(kChildVariable);
    oldPlatform ? (void)::setenv("QT_QPA_PLATFORM", keptPlatform.c_str(), 1) : (void)::unsetenv("QT_QPA_PLATFORM");
    oldDisplay ? (void)::setenv("DISPLAY", keptDisplay.c_str(), 1) : (void)::unsetenv("DISPLAY");
    EXPECT_EQ(code, 0) << output;
    EXPECT_NE(output.find("[  PASSED  ] 1 test"), std::string::npos) << output;
}
