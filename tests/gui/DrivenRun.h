#pragma once
// How the whole-program tests run the program: started without a file, its shown main window handed
// to the test's drive; and the runtime folder the test process shares, where another copy of the
// program is open as it may be on the user's desktop.
#include "fakes/TempFolder.h"
#include "foundation/SInstanceHandOver.h"
#include "shell/WTonvaleApp.h"

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QTimer>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <functional>
#include <memory>

/** Runs the program and calls `drive` with its shown main window. A drive that stops at a failed
    assertion leaves the windows it would have closed open: the program's loop is then ended, so the
    test reports its failure instead of waiting for ever (and the next test in the process starts). */
inline int RunTunaraAppDriven(std::function<void(QMainWindow&)> drive)
{
    char arg0[] = "tunara-pro";
    char* argv[] = {arg0, nullptr};
    return RunTunaraApp(1, argv, [drive = std::move(drive)](QMainWindow& frame) {
        drive(frame);
        if (::testing::Test::HasFatalFailure())
            QCoreApplication::exit(1);
    });
}

/** Runs `drive` on the next modal dialog of type Dialog once the program shows it; a dialog that
    never comes within a minute is a failure (and nothing is left waiting for a later one). */
template <class Dialog>
void WhenShown(std::function<void(Dialog&)> drive)
{
    auto* poll = new QTimer;
    auto* deadline = new QElapsedTimer;
    deadline->start();
    QObject::connect(poll, &QTimer::timeout, poll, [poll, deadline, drive] {
        auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
        if (!dialog && deadline->elapsed() < 60000)
            return;
        poll->stop();
        poll->deleteLater();
        delete deadline;
        if (dialog)
            drive(*dialog);
        else
            ADD_FAILURE() << "no " << Dialog::staticMetaObject.className() << " was shown";
    });
    poll->start(20);
}

/** Calls `then` from the main loop itself once the condition holds (true), or when the time is up
    (false). Files handed over by a second start open only when nothing is under way, so a drive
    that waits for one returns and goes on here; a fatal failure in `then` ends the loop. */
inline void WhenFromMainLoop(QObject& context, std::function<bool()> condition, std::function<void(bool)> then,
                             int timeoutMs = 20000)
{
    auto* poll = new QTimer(&context);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    QObject::connect(poll, &QTimer::timeout, &context,
                     [poll, deadline, condition = std::move(condition), then = std::move(then)] {
                         const bool met = condition();
                         if (!met && std::chrono::steady_clock::now() < deadline)
                             return;
                         poll->stop();
                         poll->deleteLater();
                         then(met);
                         if (::testing::Test::HasFatalFailure())
                             QCoreApplication::exit(1);
                     });
    poll->start(20);
}

/** For the whole test process: a runtime folder of its own (XDG_RUNTIME_DIR), and in it another
    copy of the program listening, as when the user has it open. The program a test starts gets a
    runtime folder of its own (TempRoot): one that reached this copy instead (a second start handing
    over to it, a check made outside the test's root) fails. A process started by a test inside its
    root (a second start of the program) keeps that root and gets no copy. */
class WOtherCopyOpen final : public ::testing::Environment
{
public:
    void SetUp() override
    {
        if (const char* root = std::getenv(fsys::kRootVariable); root && *root)
            return;
        m_folder = std::make_unique<TempFolder>();
        ::chmod(m_folder->Path().c_str(), 0700);
        m_runtime = std::make_unique<StEnvironment>("XDG_RUNTIME_DIR", m_folder->Path().c_str());
        m_copy = std::make_unique<SInstanceServer>();
        ASSERT_EQ(m_copy->Listen(), 0);
    }
    void TearDown() override
    {
        m_copy.reset();
        m_runtime.reset();
        m_folder.reset();
    }

private:
    std::unique_ptr<TempFolder> m_folder;
    std::unique_ptr<StEnvironment> m_runtime;
    std::unique_ptr<SInstanceServer> m_copy;
};

inline ::testing::Environment* const g_otherCopyOpen = ::testing::AddGlobalTestEnvironment(new WOtherCopyOpen);
