// The context menus and the Blocks window's panes in the running program, through its own wiring: a
// right click in the Blocks, Movie or Timeline window opens that window's menu where the user
// clicked; F6 and Shift+F6 move the focus between the Blocks window's two panes, and Close File is
// offered only while the file view is the active view; the strips count double clicks by the
// desktop's interval.
#include "DrivenRun.h"

#include "fakes/InstallationStarted.h"
#include "fakes/MovieTestSupport.h"
#include "fakes/TempFolder.h"
#include "foundation/SCore.h"
#include "media/SMovie.h"
#include "model/SSequence.h"
#include "model/SSequenceManager.h"
#include "model/SSequenceManagerCore.h"
#include "shell/SApplication.h"
#include "shell/WSequenceDoc.h"
#include "shell/ui/WSplashWindow.h"
#include "timeline/SStripSequence.h"
#include "timeline/ui/WStripView.h"
#include "timeline/ui/WTunaraBlockViews.h"

#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QStyleHints>
#include <QTest>

#include <gtest/gtest.h>

namespace {

/** A right click at the widget's point, delivered as the window system delivers it: the press
    makes the context menu event, as on the desktop. */
void RightClick(QWidget& widget, QPoint point)
{
    QWidget* top = widget.window();
    QTest::mouseClick(top->windowHandle(), Qt::RightButton, {}, widget.mapTo(top, point));
}

/** What a context menu showed: its entries ("ctx<id>", "-off" when disabled) and whether a corner
    of it stood at the point (a menu that would leave the screen opens to the left of or above it). */
struct ShownMenu
{
    std::vector<std::string> entries;
    bool atPoint = false;
    std::string where;
};

QMenu* OpenMenu()
{
    return qobject_cast<QMenu*>(QApplication::activePopupWidget());
}

/** Waits for the context menu, notes it and closes it (Escape), unless `keep`. */
ShownMenu TakeMenu(QPoint screenPoint, bool keep = false)
{
    ShownMenu shown;
    if (!QTest::qWaitFor([] { return OpenMenu() && OpenMenu()->isVisible(); }, 5000))
        return shown;
    QMenu& menu = *OpenMenu();
    for (const QAction* action : menu.actions())
        shown.entries.push_back(action->objectName().toStdString() + (action->isEnabled() ? "" : "-off"));
    const QRect r = menu.geometry();
    shown.atPoint = (r.left() == screenPoint.x() || r.right() + 1 == screenPoint.x()) &&
                    (r.top() == screenPoint.y() || r.bottom() + 1 == screenPoint.y());
    shown.where = "menu at " + std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) + "x" +
                  std::to_string(r.height()) + ", click at " + std::to_string(screenPoint.x()) + "," +
                  std::to_string(screenPoint.y());
    if (!keep) {
        QTest::keyClick(&menu, Qt::Key_Escape);
        (void)QTest::qWaitFor([] { return OpenMenu() == nullptr; }, 5000);
    }
    return shown;
}

QPoint Center(const SRect& r)
{
    return QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

std::string WriteTone(TempFolder& files)
{
    return files.Write("Tone.wav", movietest::Wave(44100, 2, movietest::Pcm16(4 * 44100, [](int64_t f, int) {
        return int16_t((f % 100) * 100);
    })));
}

} // namespace

TEST(ContextMenusSessionTest, BlocksWindowMenuOpensAtTheClickAndF6MovesTheFocusBetweenItsPanes)
{
    TempRoot root;
    MarkInstallationStarted();
    TempFolder files;
    const std::string sound = WriteTone(files);
    ShownMenu onFile, onBlocks;
    std::vector<std::string> focusByKeys;
    bool closeFileOffInBlocks = false;
    bool closeFileOnInFiles = false;
    bool closedFromTheMenu = false;

    const int code = RunTunaraAppDriven([&](QMainWindow& frame) {
        frame.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
        ASSERT_TRUE(QTest::qWaitFor([] { return WSplashWindow::Current() == nullptr; }, 20000));
        auto* client = frame.findChild<QMdiArea*>("MdiClient");
        auto* blocksWindow = frame.findChild<QMdiSubWindow*>("BlocksWindow");
        auto* panes = frame.findChild<WBlocksPanes*>("BlocksView");
        auto* closeFile = frame.findChild<QAction*>("cmd32785");
        ASSERT_TRUE(client && blocksWindow && panes && closeFile);
        SSequenceManager& sources = GetCoreAs<SSequenceManagerCore>()->GetSequenceManager();
        ASSERT_EQ(sources.OpenSource(SFileSpec(sound), SSequence::kListed), 0);
        ASSERT_TRUE(QTest::qWaitFor([&] { return panes->GetChosenSource() != nullptr; }, 5000));
        ASSERT_TRUE(QTest::qWaitFor([&] { return client->activeSubWindow() == blocksWindow; }, 5000));
        WBlocksTable& fileTable = panes->FileView().GetTable();
        WBlocksTable& blockTable = panes->BlockView().GetTable();

        // A right click on the chosen file: the Blocks menu at the click, Close File offered.
        const QPoint file = Center(fileTable.Table().GetCellRect(1));
        RightClick(*fileTable.viewport(), file);
        onFile = TakeMenu(fileTable.viewport()->mapToGlobal(file));
        // One in the blocks: that pane is the active view now, so Close File is not offered.
        const QPoint block = Center(blockTable.Table().GetCellRect(1));
        RightClick(*blockTable.viewport(), block);
        onBlocks = TakeMenu(blockTable.viewport()->mapToGlobal(block));

        // F6 and Shift+F6 from the keyboard, into the pane that has the focus.
        fileTable.setFocus();
        ASSERT_TRUE(QTest::qWaitFor([&] { return fileTable.hasFocus(); }, 2000));
        for (const Qt::KeyboardModifier shift : {Qt::NoModifier, Qt::NoModifier, Qt::ShiftModifier, Qt::ShiftModifier}) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_F6, shift);
            focusByKeys.push_back(fileTable.hasFocus() ? "files" : blockTable.hasFocus() ? "blocks" : "elsewhere");
            if (focusByKeys.size() == 1)
                closeFileOffInBlocks = QTest::qWaitFor([&] { return !closeFile->isEnabled(); }, 2000);
        }
        closeFileOnInFiles = QTest::qWaitFor([&] { return closeFile->isEnabled(); }, 2000);

        // Close File chosen in the menu with the keys: the last entry.
        RightClick(*fileTable.viewport(), file);
        (void)TakeMenu(fileTable.viewport()->mapToGlobal(file), true);
        if (QMenu* menu = OpenMenu()) {
            QTest::keyClick(menu, Qt::Key_Up);
            QTest::keyClick(menu, Qt::Key_Return);
        }
        closedFromTheMenu = QTest::qWaitFor([&] { return panes->GetChosenSource() == nullptr; }, 5000) &&
                            sources.FindSourceByFile(SFileSpec(sound)) == nullptr;
        GetCurrentProject()->SetModifiedFlag(false);  // no save question on the way out
        frame.close();
    });
    EXPECT_EQ(code, 0);
    EXPECT_EQ(onFile.entries, (std::vector<std::string>{"ctx32807", "ctx32855", "ctx32711", "ctx32785"}));
    EXPECT_TRUE(onFile.atPoint) << onFile.where;
    EXPECT_EQ(onBlocks.entries, (std::vector<std::string>{"ctx32807", "ctx32855", "ctx32711", "ctx32785-off"}));
    EXPECT_TRUE(onBlocks.atPoint) << onBlocks.where;
    EXPECT_EQ(focusByKeys, (std::vector<std::string>{"blocks", "files", "blocks", "files"}));
    EXPECT_TRUE(closeFileOffInBlocks) << "Close File waits for the file view";
    EXPECT_TRUE(closeFileOnInFiles);
    EXPECT_TRUE(closedFromTheMenu);
}

TEST(ContextMenusSessionTest, MovieAndTimelineMenusOpenAtTheClick)
{
    TempRoot root;
    MarkInstallationStarted();
    ShownMenu onMovie, onStrip;
    int32_t ticksAt250 = 0;

    const int code = RunTunaraAppDriven([&](QMainWindow& frame) {
        frame.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
        ASSERT_TRUE(QTest::qWaitFor([] { return WSplashWindow::Current() == nullptr; }, 20000));
        auto* client = frame.findChild<QMdiArea*>("MdiClient");
        auto* movieWindow = frame.findChild<QMdiSubWindow*>("MovieWindow");
        auto* movieView = frame.findChild<QWidget*>("MovieView");
        auto* timelineWindow = frame.findChild<QMdiSubWindow*>("TimelineWindow");
        auto* strips = frame.findChild<WStripView*>("StripView");
        ASSERT_TRUE(client && movieWindow && movieView && timelineWindow && strips);
        ASSERT_NE(GetCurrentProject(), nullptr);

        // The Movie window: Choose Movie at the click.
        client->setActiveSubWindow(movieWindow);
        const QPoint inMovie(movieView->width() / 3, movieView->height() / 3);
        RightClick(*movieView, inMovie);
        onMovie = TakeMenu(movieView->mapToGlobal(inMovie));

        // The Timeline window: its menu where the soundtrack's strip was clicked.
        client->setActiveSubWindow(timelineWindow);
        ASSERT_TRUE(QTest::qWaitFor([&] { return strips->isVisible() && strips->viewport()->height() > 0; }, 2000));
        QPoint onSequence(-1, -1);
        const int x = strips->viewport()->width() / 2;
        for (int y = 0; y < strips->viewport()->height() && onSequence.y() < 0; y += 2)
            if (dynamic_cast<SStripSequence*>(strips->GetPane().StripAtPoint(strips->ToPane(QPoint(x, y)))))
                onSequence = QPoint(x, y + 4);
        ASSERT_GE(onSequence.y(), 0) << "no soundtrack strip in the Timeline window";
        RightClick(*strips->viewport(), onSequence);
        onStrip = TakeMenu(strips->viewport()->mapToGlobal(onSequence));

        // A double click counts within the desktop's interval, in sixtieths of a second.
        QStyleHints& hints = *QGuiApplication::styleHints();
        const int interval = hints.mouseDoubleClickInterval();
        hints.setMouseDoubleClickInterval(250);
        ticksAt250 = GetDoubleClickTicks();
        hints.setMouseDoubleClickInterval(interval);
        frame.close();
    });
    EXPECT_EQ(code, 0);
    EXPECT_EQ(onMovie.entries, std::vector<std::string>{"ctx32788"});
    EXPECT_TRUE(onMovie.atPoint) << onMovie.where;
    EXPECT_EQ(onStrip.entries.size(), 12u);
    EXPECT_TRUE(onStrip.atPoint) << onStrip.where;
    EXPECT_EQ(ticksAt250, 15);
}
