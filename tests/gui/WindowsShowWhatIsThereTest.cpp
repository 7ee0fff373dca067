// What the program's windows show, through the running program: the volume line runs to the end of an
// enlarged Timeline window; a main window too small for its windows scrolls to them; the Blocks
// window shows a long file's whole length after its caption's space; the View menu names the keys
// that zoom as the keys page does, and the keys page says where Go To Time works as the menu does.
#include "DrivenRun.h"

#include "fakes/InstallationStarted.h"
#include "fakes/MovieTestSupport.h"
#include "fakes/TempFolder.h"
#include "fakes/WidgetChecks.h"
#include "foundation/SCore.h"
#include "foundation/SLocationCore.h"
#include "model/SMarkers.h"
#include "model/SSequence.h"
#include "model/SSequenceDocument.h"
#include "model/SSequenceManager.h"
#include "model/SSequenceManagerCore.h"
#include "shell/SAppCommands.h"
#include "shell/SApplication.h"
#include "shell/STonvaleCore.h"
#include "shell/WSequenceDoc.h"
#include "timeline/STimelineStripTNP.h"
#include "timeline/ui/WStripView.h"
#include "timeline/ui/WTunaraBlockViews.h"

#include <QAction>
#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

QAction* CommandAction(QMainWindow& frame, int id)
{
    return frame.findChild<QAction*>(QStringLiteral("cmd%1").arg(id));
}

/** Runs the command as its menu item would, once the program's states let it. */
bool Trigger(QMainWindow& frame, int id)
{
    QAction* action = CommandAction(frame, id);
    if (!action || !QTest::qWaitFor([&] { return action->isEnabled(); }, 5000))
        return false;
    action->trigger();
    return true;
}

bool ResizeTo(QMainWindow& frame, int width, int height)
{
    frame.resize(width, height);
    return QTest::qWaitFor([&] { return frame.width() == width && frame.height() == height; }, 5000);
}

bool IsEnvelopeGreen(QRgb pixel)
{
    return qGreen(pixel) > 200 && qRed(pixel) < 120 && qBlue(pixel) < 80;
}

} // namespace

TEST(WindowsShowWhatIsThereTest, TheVolumeLineRunsToTheEndOfAnEnlargedTimelineWindow)
{
    TempRoot root;
    MarkInstallationStarted();
    int lineFrom = -1;
    int lineTo = -1;
    int viewWidth = 0;
    const int code = RunTunaraAppDriven([&](QMainWindow& frame) {
        ASSERT_NE(GetCurrentProject(), nullptr);
        auto* view = frame.findChild<WStripView*>("StripView");
        ASSERT_NE(view, nullptr);
        auto* strips = dynamic_cast<STimelineStripTNP*>(&view->GetPane());
        ASSERT_NE(strips, nullptr);
        SStripVolume& volume = strips->GetVolumeStrip();
        if (!volume.IsVisible()) {
            ASSERT_TRUE(Trigger(frame, kCommandVolumeDisplay));
        }
        ASSERT_TRUE(volume.IsVisible());
        // Two volume points, a larger main window, Arrange Windows.
        SMarkers& points = GetCurrentProject()->GetTimelineDocument().GetVolumePoints();
        points.AddMarkerUndoable(volume.GetItemType(), 2 * 44100, 200.0);
        points.AddMarkerUndoable(volume.GetItemType(), 8 * 44100, 100.0);
        ASSERT_TRUE(ResizeTo(frame, 1800, 900));
        ASSERT_TRUE(Trigger(frame, kCommandArrangeWindows));
        ASSERT_TRUE(QTest::qWaitFor([&] { return view->viewport()->width() > 1200; }, 5000));
        // Scrolled to the end: the last level's line crosses the whole view.
        view->ScrollTo(view->GetMaxScrollX(), 0);
        const QImage image = view->viewport()->grab().toImage();
        viewWidth = image.width();
        const int y = volume.ValueToY(100.0f) - view->GetScrollY();
        const int lastX = volume.TimeToX(8 * 44100) - view->GetScrollX();
        for (int x = std::max(0, lastX + 8); x < image.width(); ++x) {
            bool green = false;
            for (int dy = -1; dy <= 1; ++dy)
                green = green || (y + dy >= 0 && y + dy < image.height() && IsEnvelopeGreen(image.pixel(x, y + dy)));
            if (green && lineFrom < 0)
                lineFrom = x;
            if (green)
                lineTo = x;
            else if (lineFrom >= 0)
                break;
        }
        GetCurrentProject()->SetModifiedFlag(false);
        frame.close();
    });
    EXPECT_EQ(code, 0);
    EXPECT_GE(lineFrom, 0) << "no volume line right of the last point";
    EXPECT_GE(lineTo, viewWidth - 2) << "the line stops at " << lineTo << " of " << viewWidth;
}

TEST(WindowsShowWhatIsThereTest, ASmallMainWindowScrollsToTheWindowsItCutsOff)
{
    TempRoot root;
    MarkInstallationStarted();
    bool barsShown = false;
    bool timelineRightReached = false;
    bool blocksBottomReached = false;
    const int code = RunTunaraAppDriven([&](QMainWindow& frame) {
        auto* client = frame.findChild<QMdiArea*>("MdiClient");
        auto* timeline = frame.findChild<QMdiSubWindow*>("TimelineWindow");
        auto* blocks = frame.findChild<QMdiSubWindow*>("BlocksWindow");
        ASSERT_TRUE(client && timeline && blocks);
        ASSERT_TRUE(ResizeTo(frame, 1024, 700));
        ASSERT_TRUE(Trigger(frame, kCommandArrangeWindows));
        ASSERT_TRUE(ResizeTo(frame, 480, 360));
        barsShown = QTest::qWaitFor([&] {
            return client->horizontalScrollBar()->isVisible() && client->verticalScrollBar()->isVisible();
        }, 5000);
        // Scrolled to the far right and bottom: the Timeline window's title bar buttons and the
        // Blocks window's lower edge come into the window area.
        client->horizontalScrollBar()->setValue(client->horizontalScrollBar()->maximum());
        client->verticalScrollBar()->setValue(client->verticalScrollBar()->maximum());
        const QRect area = client->viewport()->rect();
        timelineRightReached = QTest::qWaitFor([&] { return timeline->geometry().right() <= area.right(); }, 5000);
        blocksBottomReached = blocks->geometry().bottom() <= area.bottom();
        GetCurrentProject()->SetModifiedFlag(false);
        frame.close();
    });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(barsShown);
    EXPECT_TRUE(timelineRightReached);
    EXPECT_TRUE(blocksBottomReached);
}

TEST(WindowsShowWhatIsThereTest, TheBlocksWindowShowsATwoHourFilesWholeLengthAfterItsCaption)
{
    TempRoot root;
    MarkInstallationStarted();
    TempFolder files;
    // Two hours and five seconds of 8-bit mono at 8 kHz: the header, then the silence as a hole in
    // the file, so nothing that long is written.
    const uint32_t bytes = (2 * 3600 + 5) * 8000;
    const std::string sound = files.Write(
        "Long.wav", movietest::Riff({{"fmt ", movietest::FormatBody(1, 1, 8000, 8)}, {"data", {}, bytes}}));
    std::filesystem::resize_file(sound, std::filesystem::file_size(sound) + bytes);
    std::string shown;
    std::vector<std::string> cut{"not asked"};
    int captionRoom = 0;
    int captionNeeds = 0;
    const int code = RunTunaraAppDriven([&](QMainWindow& frame) {
        SSequenceManager& sources = GetCoreAs<SSequenceManagerCore>()->GetSequenceManager();
        ASSERT_EQ(sources.OpenSource(SFileSpec(sound), SSequence::kListed), 0);
        auto* panes = frame.findChild<WBlocksPanes*>("BlocksView");
        ASSERT_NE(panes, nullptr);
        ASSERT_TRUE(QTest::qWaitFor([&] { return panes->GetChosenSource() != nullptr; }, 10000));
        WTunaraFileView& view = panes->FileView();
        auto* caption = view.findChild<QLabel*>("lengthCaption");
        auto* length = view.findChild<QLabel*>("fileLength");
        ASSERT_TRUE(caption && length);
        shown = length->text().toStdString();
        cut = CutTexts(view);
        captionRoom = length->x() - caption->x();
        captionNeeds = caption->fontMetrics().horizontalAdvance(caption->text() + ' ');
        GetCurrentProject()->SetModifiedFlag(false);
        frame.close();
    });
    EXPECT_EQ(code, 0);
    EXPECT_EQ(shown, "02:00:05:00");
    EXPECT_EQ(cut, std::vector<std::string>{});
    EXPECT_GE(captionRoom, captionNeeds) << "no space between \"File length:\" and the length";
}

namespace {

/** The keys page as (keys, what they do) rows: the <kbd> texts of each row, joined by ", ". */
std::vector<std::pair<QString, QString>> KeyRows(const std::string& page)
{
    std::ifstream in(page);
    std::stringstream text;
    text << in.rdbuf();
    const QString html = QString::fromStdString(text.str());
    std::vector<std::pair<QString, QString>> rows;
    static const QRegularExpression row("<tr><td>(.*?)</td><td>(.*?)</td></tr>");
    static const QRegularExpression kbd("<kbd>(.*?)</kbd>");
    for (auto match = row.globalMatch(html); match.hasNext();) {
        const QRegularExpressionMatch found = match.next();
        QStringList keys;
        for (auto k = kbd.globalMatch(found.captured(1)); k.hasNext();)
            keys << k.next().captured(1);
        rows.emplace_back(keys.join(", "), found.captured(2));
    }
    return rows;
}

/** The key text a menu item shows after its tab. */
QString ShownKey(QAction* action)
{
    return action ? action->text().section('\t', 1) : QString();
}

} // namespace

TEST(WindowsShowWhatIsThereTest, TheViewMenuAndTheKeysPageNameTheSameKeysAndGoToTimeIsWhereTheMenuSays)
{
    TempRoot root;
    MarkInstallationStarted();
    std::vector<std::string> notOnThePage{"not asked"};
    bool goToTimeOffInBlocks = false;
    bool goToTimeOnInTimeline = false;
    QString goToTimeRow;
    const int code = RunTunaraAppDriven([&](QMainWindow& frame) {
        const std::string page =
            GetCoreAs<STonvaleCore>()->GetLocations().GetLocation(kLocDocumentation).GetFolderPath() + "keys.html";
        ASSERT_TRUE(std::filesystem::exists(page)) << page;
        const auto rows = KeyRows(page);
        QStringList pageKeys;
        for (const auto& [keys, does] : rows) {
            pageKeys << keys.split(", ");
            if (keys == "Ctrl+G")
                goToTimeRow = does;
        }
        // Each key the View menu shows is one the keys page lists.
        notOnThePage.clear();
        for (const int id : {kCommandZoomIn, kCommandZoomOut, kCommandZoomSelection, kCommandZoomAll, kCommandOptions}) {
            const QString key = ShownKey(CommandAction(frame, id));
            if (!pageKeys.contains(key))
                notOnThePage.push_back(CommandAction(frame, id)->text().toStdString());
        }
        // The menu greys Go To Time in the Blocks window and offers it in the Timeline window.
        auto* client = frame.findChild<QMdiArea*>("MdiClient");
        QAction* goToTime = CommandAction(frame, kCommandGoToTime);
        ASSERT_TRUE(client && goToTime);
        client->setActiveSubWindow(frame.findChild<QMdiSubWindow*>("BlocksWindow"));
        goToTimeOffInBlocks = QTest::qWaitFor([&] { return !goToTime->isEnabled(); }, 3000);
        client->setActiveSubWindow(frame.findChild<QMdiSubWindow*>("TimelineWindow"));
        goToTimeOnInTimeline = QTest::qWaitFor([&] { return goToTime->isEnabled(); }, 3000);
        GetCurrentProject()->SetModifiedFlag(false);
        frame.close();
    });
    EXPECT_EQ(code, 0);
    EXPECT_EQ(notOnThePage, std::vector<std::string>{});
    EXPECT_TRUE(goToTimeOffInBlocks);
    EXPECT_TRUE(goToTimeOnInTimeline);
    EXPECT_TRUE(goToTimeRow.contains("but the Blocks window")) << goToTimeRow.toStdString();
}
