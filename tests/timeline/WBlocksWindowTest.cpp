// The Blocks window's views, the property tabs and the fade options dialog offscreen on the sample
// project: a user picks a sound file and a block with the mouse and drags the block into the strip
// view (one undoable drop); the properties bar switches tabs with the selection and a check box
// changes the block; the fade options dialog changes a fade; the go-to dialog closed untouched
// changes nothing. Each step is grabbed.
#include "SampleProject.h"

#include "foundation/CUndoManager.h"
#include "foundation/SampleTime.h"
#include "model/SSeqElementFile.h"
#include "timeline/SSeqDocPackage.h"
#include "timeline/ui/WStripView.h"
#include "timeline/ui/WTimelineBars.h"
#include "timeline/ui/WTimelineDialogs.h"
#include "timeline/ui/WTunaraBlockViews.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QImage>
#include <QSplitter>
#include <QTimer>
#include <QtTest/QTest>

namespace {

/** What the Blocks window does when its tables' selections change. */
struct BlocksWindow : SBlocksTableOwner
{
    BlocksWindow()
    {
        splitter.setOrientation(Qt::Vertical);
        splitter.addWidget(files);
        splitter.addWidget(blocks);
        files->GetTable().SetOwner(this);
        blocks->GetTable().SetOwner(this);
        files->GetTable().AttachTableData(&filesData);
        blocks->GetTable().AttachTableData(&blocksData);
        splitter.resize(640, 300);
        splitter.setSizes({110, 190});
    }
    void ShowFileInfo(int32_t n) override
    {
        SSequence* source = filesData.GetItem(n);
        if (!blocksData.SetSequence(source, false) && source != blocksData.GetSequence())
            return;
        blocks->GetTable().RecalcLayout();
        blocks->GetTable().Table().ClearSelection();
        files->ClearBlockRange();
        if (source)
            files->SetFileInfo(source->GetName(), FormatSampleTime(source->GetDuration()));
        else
            files->ClearFileInfo();
    }
    void ShowBlockRange(int32_t first, int32_t last) override
    {
        SElementBasic* from = blocksData.GetItem(first);
        SElementBasic* to = blocksData.GetItem(last);
        if (!from || !to)
            return;
        blocksData.GetSequence()->Select(SRange(from->first, to->last), false, false);
        files->SetBlockRange(FormatSampleTime(from->first), FormatSampleTime(to->last - from->first + 1));
    }

    QSplitter splitter;
    WTunaraFileView* files = new WTunaraFileView;
    WTunaraBlockView* blocks = new WTunaraBlockView;
    STableDataFiles filesData;
    STableDataSequence blocksData;
};

struct Host : STimelineHost
{
    SSeqDocPackage* GetProject() override { return project; }
    bool HasTimelineWindow() override { return true; }
    void SetEditMode(int32_t mode) override { project->SetEditMode(mode); }
    SSeqDocPackage* project = nullptr;
};

/** The sample project opened, shown in a strip view at 100 samples per pixel, and the Blocks
    window listing its two sound files. */
class WBlocksWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        App();
        SetUndoManager(&undo);
        const SFileSpec project = SaveSampleProject(folder, core);
        package = std::make_unique<SSeqDocPackage>(SSeqDocPackage::Display{});
        host.project = package.get();
        undo.Register(Document().GetUndoOwner(), 5, nullptr);
        Document().SetDialogs(&dialogs);
        ASSERT_EQ(Document().OpenProject(project), 0);
        package->SetEditMode(SSeqDocPackage::kModeTimeline);
        core.DispatchAll();
        strips = std::make_unique<WStripView>();
        strips->resize(1000, 440);
        strips->SetStripPane(&Document().GetTimelineStrip(), true);
        strips->SetZoomPercent(100);
        strips->show();
        window = std::make_unique<BlocksWindow>();
        window->filesData.SetSources(&core.Manager());
        window->files->GetTable().RecalcLayout();
        window->splitter.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window->splitter));
        core.DispatchAll();
    }

    void TearDown() override
    {
        window.reset();
        strips.reset();
        undo.Unregister(Document().GetUndoOwner());
        package.reset();
        SetUndoManager(nullptr);
    }

    SSequenceDocumentWithTimeline& Document() { return package->GetTimelineDocument(); }
    SSequence& Track() { return *Document().GetSequence(); }
    int32_t Steps() { return undo.Find(Document().GetUndoOwner())->GetUndoCount(); }
    /** The centre of cell n of a table, in its viewport. */
    static QPoint Cell(WBlocksTable& table, int32_t n)
    {
        const SRect r = table.Table().GetCellRect(n);
        return QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    }
    QPoint TrackPoint(int32_t time)
    {
        const SStripSequence& strip = Document().GetTimelineStrip().GetSequenceStrip();
        return strips->ToView(SPoint{Document().GetTimelineStrip().TimeToX(time), strip.GetTop() + strip.GetHeight() / 2});
    }

    TempFolder folder;
    ProjectCore core;
    MediaLayerOn media;
    CUndoManager undo;
    WTimelineDialogs dialogs;
    Host host;
    std::unique_ptr<SSeqDocPackage> package;
    std::unique_ptr<WStripView> strips;
    std::unique_ptr<BlocksWindow> window;
};

} // namespace

TEST_F(WBlocksWindowTest, ABlockPickedWithTheMouseIsDraggedIntoTheTimelineAsOneStep)
{
    WBlocksTable& files = window->files->GetTable();
    WBlocksTable& blocks = window->blocks->GetTable();
    ASSERT_EQ(window->filesData.GetCount(), 2);
    QTest::mouseClick(files.viewport(), Qt::LeftButton, Qt::NoModifier, Cell(files, 1));
    ASSERT_EQ(window->blocksData.GetSequence(), window->filesData.GetItem(1));
    EXPECT_EQ(window->files->Panel().GetFileName(), window->filesData.GetItem(1)->GetName());
    const int32_t count = window->blocksData.GetCount();
    ASSERT_GE(count, 1);

    // The first block, picked with the mouse, shows its range in the panel.
    QTest::mouseClick(blocks.viewport(), Qt::LeftButton, Qt::NoModifier, Cell(blocks, 1));
    EXPECT_TRUE(blocks.Table().IsSelected(1));
    const SElementBasic* picked = window->blocksData.GetItem(1);
    EXPECT_EQ(window->files->Panel().GetStart(), FormatSampleTime(picked->first));
    const QImage grab = window->splitter.grab().toImage();
    const QPoint cell = blocks.viewport()->mapTo(&window->splitter, Cell(blocks, 1));
    EXPECT_NE(grab.pixelColor(cell), blocks.palette().color(QPalette::Button)) << "the block's cell is drawn";

    // Dragged into the gap after C: the program's drag runs modally, the user lets go over the
    // strip view.
    const QPoint target = TrackPoint(150000);
    core.onDrag = [&](uint32_t value, uint32_t format) {
        const auto data = ValueData(value, format);
        EXPECT_EQ(strips->DragOverData(data.get(), true, target, false), SStripViewport::DropEffect::Move);
        EXPECT_TRUE(strips->DropData(data.get(), true, target));
        return 2;
    };
    const QPoint from = Cell(blocks, 1);
    QTest::mousePress(blocks.viewport(), Qt::LeftButton, Qt::NoModifier, from);
    QTest::mouseMove(blocks.viewport(), from + QPoint(10, 0));
    QTest::mouseRelease(blocks.viewport(), Qt::LeftButton, Qt::NoModifier, from + QPoint(10, 0));
    EXPECT_EQ(core.drags, 1);
    ASSERT_EQ(Track().CountElements(), 4);
    EXPECT_EQ(Track().GetElement(4)->GetSource(), window->filesData.GetItem(1));
    EXPECT_EQ(Steps(), 1) << "the drop is one undoable step";
    EXPECT_EQ(window->blocksData.GetCount(), count) << "the source keeps its blocks";
    EXPECT_FALSE(strips->grab().isNull());
    undo.Undo(Document().GetUndoOwner(), 1, false);
    EXPECT_EQ(Track().CountElements(), 3);
}

TEST_F(WBlocksWindowTest, ThePropertiesBarSwitchesTabsWithTheSelection)
{
    // A file block of Pads after C, so that each kind of tab has something to show.
    auto file = SSeqElementFile::Create(100000, window->filesData.GetItem(2));
    file->SetBits(SElementBasic::kKeepsEnd, false);
    SElementBasic* fileBlock = file.get();
    Track().InsertElement(file.release(), 200000);
    WTunaraTimelinePropertiesBar bar(host, &core.Manager());
    bar.resize(150, 400);
    bar.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&bar));

    QTest::mouseClick(strips->viewport(), Qt::LeftButton, Qt::NoModifier, TrackPoint(25000));  // A
    core.DispatchAll();
    EXPECT_EQ(bar.Bar().GetPage(), SPropertiesBar::kPageGeneric);
    EXPECT_EQ(bar.Bar().Generic().GetTitle(), "A");
    EXPECT_FALSE(bar.grab().isNull());

    QTest::mouseClick(strips->viewport(), Qt::LeftButton, Qt::NoModifier, TrackPoint(250000));  // the file block
    core.DispatchAll();
    ASSERT_EQ(bar.Bar().GetPage(), SPropertiesBar::kPageFileblock);
    auto* tab = static_cast<WTunaraPropTabFileblock*>(bar.PageWidget(SPropertiesBar::kPageFileblock));
    EXPECT_TRUE(tab->isVisible());
    auto* pointSlider = tab->findChild<QSlider*>("pointSlider");
    EXPECT_FALSE(pointSlider->isEnabled()) << "only Beginning: no crossfade";
    QTest::mouseClick(tab->findChild<QCheckBox*>("ending"), Qt::LeftButton);
    EXPECT_TRUE(fileBlock->HasBits(SElementBasic::kKeepsEnd));
    EXPECT_TRUE(pointSlider->isEnabled());
    EXPECT_EQ(Steps(), 1);
    const QImage fileTab = bar.grab().toImage();
    EXPECT_FALSE(fileTab.isNull());

    // The Blocking tab of the tab bar shows the blocking page.
    WTunaraTimelineTabBar tabs(host);
    tabs.setCurrentIndex(STimelineTabBar::kBlocking);
    core.DispatchAll();
    EXPECT_EQ(package->GetEditMode(), SSeqDocPackage::kModeBlocking);
    EXPECT_EQ(bar.Bar().GetPage(), SPropertiesBar::kPageBlocking);
    EXPECT_TRUE(bar.PageWidget(SPropertiesBar::kPageBlocking)->isVisible());
    EXPECT_EQ(package->GetBlockingDocument().GetSequence(), window->filesData.GetItem(1));
    EXPECT_NE(bar.grab().toImage(), fileTab);
}

TEST_F(WBlocksWindowTest, AFadeChangedInTheFadeOptionsDialogReachesTheDocument)
{
    SElementBasic* a = Track().GetElement(1);
    Track().Select(SRange(a->first, a->last), false, false);
    dialogs.SetBeforeRun([&](QDialog& dialog) {
        QTimer::singleShot(0, &dialog, [&dialog] {
            EXPECT_EQ(dialog.windowTitle(), "Fade Options: A");
            EXPECT_FALSE(dialog.findChild<QPushButton*>("previousButton")->isEnabled());
            QTest::mouseClick(dialog.findChild<QCheckBox*>("fadeIn"), Qt::LeftButton);
            auto* slider = dialog.findChild<QSlider*>("fadeInSlider");
            EXPECT_TRUE(slider->isEnabled());
            slider->setValue(44100);
            EXPECT_EQ(dialog.findChild<QLabel*>("fadeInValue")->text(), "1.0 Seconds");
            EXPECT_FALSE(dialog.grab().isNull());
            QTest::mouseClick(dialog.findChild<QPushButton*>("closeButton"), Qt::LeftButton);
        });
    });
    EXPECT_TRUE(Document().DoCommand(kCmdFadeOptions, SCommandObject(), -1));
    EXPECT_TRUE(a->HasBits(SElementBasic::kFadeIn));
    EXPECT_EQ(a->GetLeftFade(), 44100);
    EXPECT_FALSE(BlockEditInProgress);
    EXPECT_EQ(Steps(), 1);
    undo.Undo(Document().GetUndoOwner(), 1, false);
    EXPECT_FALSE(Track().GetElement(1)->HasBits(SElementBasic::kFadeIn));
}

TEST_F(WBlocksWindowTest, TheGoToDialogClosedUntouchedChangesNothing)
{
    std::vector<std::string> seen;
    dialogs.SetBeforeRun([&](QDialog& dialog) {
        QTimer::singleShot(0, &dialog, [&dialog, &seen] {
            auto& goTo = static_cast<WGoToDlg&>(dialog);
            seen.push_back(goTo.windowTitle().toStdString() + " / " + (goTo.HasCancel() ? "cancel" : "no cancel"));
            QTest::mouseClick(dialog.findChild<QPushButton*>("okButton"), Qt::LeftButton);
        });
    });
    // 1 000 000 samples is not a whole frame: the edit shows 999 600, and OK must not move anything.
    int32_t time = 1000000;
    EXPECT_FALSE(dialogs.RunGoTo("Go To Time:", time));
    EXPECT_EQ(time, 1000000);
    SGoToDlg facade;
    facade.time = 3 * 60 * 44100 + 60 * 60 * 44100;  // past an hour
    facade.showCancel = false;
    facade.title = "Go To";
    EXPECT_FALSE(dialogs.RunGoTo(facade));
    EXPECT_EQ(seen, (std::vector<std::string>{"Tunara Pro / cancel", "Go To / no cancel"}));

    // Typed minutes are a change.
    dialogs.SetBeforeRun([&](QDialog& dialog) {
        QTimer::singleShot(0, &dialog, [&dialog] {
            QWidget* edit = dialog.findChild<QWidget*>("timeEdit");
            QTest::keyClicks(edit, "02");
            QTest::mouseClick(dialog.findChild<QPushButton*>("okButton"), Qt::LeftButton);
        });
    });
    time = 0;
    EXPECT_TRUE(dialogs.RunGoTo("Go To Time:", time));
    EXPECT_EQ(time, 2 * 60 * 44100);
}
