// The Blocks window in the running program, through the program's own wiring: a sound file listed
// for the window brings it up; with the Blocks window active, Ctrl+A selects every block of the
// shown file and Space plays and stops the file's preview, not the soundtrack. Left alone, the
// program runs no fast timer; playing starts one and stopping ends it. The properties bar shows
// whole texts at the program's size and at 1024 x 700.
#include "shell/WTonvaleApp.h"

#include "fakes/InstallationStarted.h"
#include "fakes/MovieTestSupport.h"
#include "fakes/TempFolder.h"
#include "fakes/WidgetChecks.h"
#include "foundation/SCore.h"
#include "model/SSequence.h"
#include "model/SSequenceDocument.h"
#include "model/SSequenceManager.h"
#include "model/SSequenceManagerCore.h"
#include "shell/SApplication.h"
#include "shell/WSequenceDoc.h"
#include "timeline/ui/WTunaraBlockViews.h"

#include <QAction>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>

#include <gtest/gtest.h>

TEST(BlocksWindowSessionTest, CtrlASelectsTheShownFilesBlocksAndSpacePlaysItsPreview)
{
    TempRoot root;
    MarkInstallationStarted();
    TempFolder files;
    const std::string sound = files.Write("Tone.wav", movietest::Wave(44100, 2, movietest::Pcm16(4 * 44100, [](int64_t f, int) {
        return int16_t((f % 100) * 100);
    })));
    char arg0[] = "tunara-pro";
    char* argv[] = {arg0, nullptr};
    std::vector<std::string> fastAtStart{"not asked"};
    std::vector<std::string> fastAtRest{"not asked"};
    bool selectAllOffWithoutBlocksWindow = false;
    bool selectAllOn = false;
    bool allSelected = false;
    bool previewPlayed = false;
    bool previewPlayedAlone = false;
    bool fastWhilePlaying = false;
    bool previewStopped = false;
    bool soundtrackStill = false;
    std::vector<std::string> cutAtStart{"not asked"};
    std::vector<std::string> cutAt1024{"not asked"};
    const auto names = [](const std::vector<const QTimer*>& timers) {
        std::vector<std::string> out;
        for (const QTimer* timer : timers)
            out.push_back((timer->parent() ? timer->parent()->metaObject()->className() : std::string("?")) + " " +
                          std::to_string(timer->interval()) + " ms");
        return out;
    };

    const int code = RunTunaraApp(1, argv, [&](QMainWindow& frame) {
        frame.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
        auto* client = frame.findChild<QMdiArea*>("MdiClient");
        ASSERT_NE(client, nullptr);
        fastAtStart = names(FastTimers(frame));

        // A sound file listed for the Blocks window brings it up with the file shown.
        SSequenceManager& sources = GetCoreAs<SSequenceManagerCore>()->GetSequenceManager();
        ASSERT_EQ(sources.OpenSource(SFileSpec(sound), SSequence::kListed), 0);
        auto* blocksWindow = frame.findChild<QMdiSubWindow*>("BlocksWindow");
        auto* panes = frame.findChild<WBlocksPanes*>("BlocksView");
        ASSERT_TRUE(blocksWindow && panes);
        ASSERT_TRUE(QTest::qWaitFor([&] { return panes->GetChosenSource() != nullptr; }, 5000));
        ASSERT_NE(GetCurrentProject(), nullptr);
        const int32_t blocks = panes->Panes().BlocksData().GetCount();
        ASSERT_GE(blocks, 1);

        // The Timeline window's properties bar cuts none of its texts, at the size the program
        // chose and at 1024 x 700.
        QWidget* properties = frame.findChild<QWidget*>("TimelineProperties");
        ASSERT_NE(properties, nullptr);
        cutAtStart = CutTexts(*properties);
        frame.resize(1024, 700);
        (void)QTest::qWaitFor([&] { return frame.width() == 1024; }, 2000);
        cutAt1024 = CutTexts(*properties);

        auto* selectAll = frame.findChild<QAction*>("cmd32789");
        ASSERT_NE(selectAll, nullptr);
        client->setActiveSubWindow(frame.findChild<QMdiSubWindow*>("MovieWindow"));
        selectAllOffWithoutBlocksWindow = QTest::qWaitFor([&] { return !selectAll->isEnabled(); }, 2000);

        // Ctrl+A with the Blocks window active: every block of the file.
        client->setActiveSubWindow(blocksWindow);
        selectAllOn = QTest::qWaitFor([&] { return selectAll->isEnabled(); }, 2000);
        QTest::keyClick(&frame, Qt::Key_A, Qt::ControlModifier);
        SBlocksTable& table = panes->BlockView().GetTable().Table();
        allSelected = true;
        for (int32_t n = 1; n <= blocks; ++n)
            allSelected = allSelected && table.IsSelected(n);

        // Space plays the preview, not the soundtrack, and only then does a fast timer run.
        SMovieController& preview = panes->FileView().GetController();
        SSequenceDocument& soundtrack = GetCurrentProject()->GetTimelineDocument();
        QTest::keyClick(&frame, Qt::Key_Space);
        previewPlayed = QTest::qWaitFor([&] { return preview.IsPlaying(); }, 2000);
        previewPlayedAlone = previewPlayed && !soundtrack.IsPlaying();
        fastWhilePlaying = !FastTimers(frame).empty();
        QTest::keyClick(&frame, Qt::Key_Space);
        previewStopped = QTest::qWaitFor([&] { return !preview.IsPlaying(); }, 2000);
        soundtrackStill = !soundtrack.IsPlaying();
        // At rest again: the fast timers stop after their last tick.
        (void)QTest::qWaitFor([&] { return FastTimers(frame).empty(); }, 2000);
        fastAtRest = names(FastTimers(frame));
        GetCurrentProject()->SetModifiedFlag(false);  // no save question on the way out
        frame.close();
    });
    EXPECT_EQ(code, 0);
    EXPECT_EQ(fastAtStart, std::vector<std::string>{}) << "a program left alone runs no fast timer";
    EXPECT_TRUE(selectAllOffWithoutBlocksWindow) << "the document's Select All needs the Timeline window";
    EXPECT_TRUE(selectAllOn);
    EXPECT_TRUE(allSelected);
    EXPECT_TRUE(previewPlayed);
    EXPECT_TRUE(previewPlayedAlone);
    EXPECT_TRUE(fastWhilePlaying);
    EXPECT_TRUE(previewStopped);
    EXPECT_TRUE(soundtrackStill);
    EXPECT_EQ(fastAtRest, std::vector<std::string>{});
    EXPECT_EQ(cutAtStart, std::vector<std::string>{});
    EXPECT_EQ(cutAt1024, std::vector<std::string>{});
}
