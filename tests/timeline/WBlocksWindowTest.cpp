// The Blocks window's views, the property tabs and the fade options dialog offscreen on the sample
// project: a user picks a sound file and a block with the mouse and drags the block into the strip
// view (one undoable drop); the properties bar switches tabs with the selection and a check box
// changes the block; the fade options dialog changes a fade; the go-to dialog closed untouched
// changes nothing. Each step is grabbed.
#include "SampleProject.h"

#include "fakes/WidgetChecks.h"

#include "foundation/SampleTime.h"
#include "foundation/ui/WWindowRef.h"
#include "media/SMovieController.h"
#include "model/FlexTestLayers.h"
#include "model/SSeqElementFile.h"
#include "model/SSeqElementFlex.h"
#include "timeline/ui/WTimelineBars.h"
#include "timeline/ui/WTimelineDialogs.h"
#include "timeline/ui/WTunaraBlockViews.h"

#include <QApplication>
#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QImage>
#include <QTimer>
#include <QtTest/QTest>

namespace {

// Hands the bars under test the sample project and passes edit modes straight through to it.
// SetEditMode dereferences the project without a check, so project has to be set before a tab bar
// on this host changes its tab.
struct Host : STimelineHost
{
    SSeqDocPackage* GetProject() override { return project; }
    bool HasTimelineWindow() override { return true; }
    void SetEditMode(int32_t mode) override { project->SetEditMode(mode); }
    // Not owned. It stays null until SetUp points it at the fixture's package.
    SSeqDocPackage* project = nullptr;
};

/** The sample project in a strip view, with the Blocks window listing its two sound files. */
class WBlocksWindowTest : public SampleProjectTest
{
protected:
    // The base builds the project first, then the host and the document's dialogs are connected,
    // and the window comes last because it is built on the parts manager.
    void SetUp() override
    {
        SampleProjectTest::SetUp();
        // A fatal assertion in the base SetUp only leaves that function, so it has to be asked for
        // here. Otherwise the lines below would go on with a half-built project.
        if (HasFatalFailure())
            return;
        host.project = package.get();
        Document().SetDialogs(&dialogs);
        window = std::make_unique<WBlocksPanes>(&parts.Manager());
        window->resize(640, 300);
        window->RelayoutFiles();
        window->show();
        // Later steps click at positions taken from the laid-out window and grab its pixels, so it
        // must be on screen first. A failure here is fatal, and GoogleTest then skips the test
        // body but still runs TearDown.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        core.DispatchAll();
    }

    // The window goes before the base tears down the project and the parts it was built on. As a
    // member it would otherwise live until the fixture is destroyed, which is after TearDown.
    void TearDown() override
    {
        window.reset();
        SampleProjectTest::TearDown();
    }

    // Undo steps recorded for the document's own undo owner. The tests compare absolute counts,
    // which works because GoogleTest builds a new fixture for each test. Find's result is used
    // unchecked, so the owner must already be known to the undo object.
    int32_t Steps() { return undo.Find(Document().GetUndoOwner())->GetUndoCount(); }
    /** The centre of cell n of a table, in its viewport. */
    static QPoint Cell(WBlocksTable& table, int32_t n)
    {
        // Cells count from 1, as the data's GetItem does: Cell(files, 1) is the place of
        // GetItem(1).
        const SRect r = table.Table().GetCellRect(n);
        return QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    }
    // A point in the view for a time on the track: x comes from the strip's time scale, y is the
    // middle of the sequence strip, and ToView turns both into view coordinates. It is worked out
    // anew on each call, so it uses the layout of that moment.
    QPoint TrackPoint(int32_t time)
    {
        const SStripSequence& strip = Document().GetTimelineStrip().GetSequenceStrip();
        return view->ToView(SPoint{Document().GetTimelineStrip().TimeToX(time), strip.GetTop() + strip.GetHeight() / 2});
    }

    WTimelineDialogs dialogs;
    Host host;
    // Held by pointer so that SetUp can build it after the project exists and TearDown can drop it
    // before the project goes.
    std::unique_ptr<WBlocksPanes> window;
};

} // namespace

// Follows one block through the whole path: a click on a file fills the block table, a click on a
// block selects its range in the source, and a drag drops a block of that source on the track. The
// last part checks that a single undo takes the drop back.
TEST_F(WBlocksWindowTest, ABlockPickedWithTheMouseIsDraggedIntoTheTimelineAsOneStep)
{
    WBlocksTable& files = window->FileView().GetTable();
    WBlocksTable& blocks = window->BlockView().GetTable();
    STableDataFiles& filesData = window->Panes().FilesData();
    STableDataSequence& blocksData = window->Panes().BlocksData();
    ASSERT_EQ(filesData.GetCount(), 2);
    QTest::mouseClick(files.viewport(), Qt::LeftButton, Qt::NoModifier, Cell(files, 1));
    // Fatal, because the checks below read through this sequence and would mean nothing if the
    // click had chosen another file or none.
    ASSERT_EQ(blocksData.GetSequence(), filesData.GetItem(1));
    EXPECT_EQ(window->GetChosenSource(), filesData.GetItem(1));
    EXPECT_EQ(window->FileView().Panel().GetFileName(), filesData.GetItem(1)->GetName());
    const int32_t count = blocksData.GetCount();
    ASSERT_GE(count, 1);

    // The first block, picked with the mouse, shows its range in the panel.
    QTest::mouseClick(blocks.viewport(), Qt::LeftButton, Qt::NoModifier, Cell(blocks, 1));
    EXPECT_TRUE(blocks.Table().IsSelected(1));
    const SElementBasic* picked = blocksData.GetItem(1);
    EXPECT_EQ(window->FileView().Panel().GetStart(), FormatSampleTime(picked->first));
    EXPECT_EQ(blocksData.GetSequence()->GetSelection(), SRange(picked->first, picked->last));
    const QImage grab = window->grab().toImage();
    const QPoint cell = blocks.viewport()->mapTo(window.get(), Cell(blocks, 1));
    // Compares only the pixel at the cell's centre with the plain button colour. It shows that
    // something was painted there, not that the picture is right.
    EXPECT_NE(grab.pixelColor(cell), blocks.palette().color(QPalette::Button)) << "the block's cell is drawn";

    // Dragged into the gap after C: the program's drag runs modally, the user lets go over the
    // strip view.
    const QPoint target = TrackPoint(150000);
    // Must be set before the mouse press, since it is called from inside the drag that the mouse
    // moves below start. It plays the user's part: it wraps the dragged value as drop data, hovers
    // over the target and then drops there, in the order a view sees a real drag.
    core.onDrag = [&](uint32_t value, uint32_t format) {
        const auto data = ValueData(value, format);
        EXPECT_EQ(view->DragOverData(data.get(), true, target, false), SStripViewport::DropEffect::Move);
        EXPECT_TRUE(view->DropData(data.get(), true, target));
        return 2;
    };
    const QPoint from = Cell(blocks, 1);
    QTest::mousePress(blocks.viewport(), Qt::LeftButton, Qt::NoModifier, from);
    // Moving ten pixels with the button held makes this a drag and not another click. The count of
    // core.drags below checks that it started exactly one.
    QTest::mouseMove(blocks.viewport(), from + QPoint(10, 0));
    QTest::mouseRelease(blocks.viewport(), Qt::LeftButton, Qt::NoModifier, from + QPoint(10, 0));
    EXPECT_EQ(core.drags, 1);
    // The track held A, B and C. The drop in the gap after C makes the new block number 4, and the
    // undo at the end brings the count back to 3.
    ASSERT_EQ(Track().CountElements(), 4);
    EXPECT_EQ(Track().GetElement(4)->GetSource(), filesData.GetItem(1));
    EXPECT_EQ(Steps(), 1) << "the drop is one undoable step";
    EXPECT_EQ(blocksData.GetCount(), count) << "the source keeps its blocks";
    EXPECT_FALSE(view->grab().isNull());
    undo.Undo(Document().GetUndoOwner(), 1, false);
    EXPECT_EQ(Track().CountElements(), 3);
}

// Checks both directions between slider and preview: keys and clicks on the slider set the
// controller's time, while a refresh only shows that time and must not set it.
TEST_F(WBlocksWindowTest, ThePositionSliderMovesThePreviewWithKeysAndClicks)
{
    WBlocksTable& files = window->FileView().GetTable();
    QTest::mouseClick(files.viewport(), Qt::LeftButton, Qt::NoModifier, Cell(files, 1));
    WPreviewBar& bar = window->FileView().GetPreviewBar();
    SMovieController& controller = window->FileView().GetController();
    // Brings the bar up to date with the file just chosen, before its enabled state is read.
    bar.Refresh();
    ASSERT_TRUE(bar.Preview().IsEnabled()) << "the chosen file is in the preview";
    QSlider* slider = bar.Slider();
    const int32_t duration = controller.GetDuration();
    QTest::keyClick(slider, Qt::Key_End);
    EXPECT_EQ(slider->value(), SPreviewController::kSteps);
    EXPECT_EQ(controller.GetTime(), duration);
    QTest::keyClick(slider, Qt::Key_PageDown);
    // The slider's step scaled to the file's length, rounded down. The product is taken in 64 bits
    // because it soon outgrows 32: for a ten-second file of 441000 samples, 4870 steps are already
    // too many.
    const int32_t expected = int32_t(int64_t(SPreviewController::kSteps - slider->pageStep()) * duration / SPreviewController::kSteps);
    EXPECT_EQ(controller.GetTime(), expected);
    bar.Refresh();
    // A refresh puts the slider at the step for the current time. If that were taken as user
    // input, the time would be set again from a rounded step and could drift.
    EXPECT_EQ(controller.GetTime(), expected) << "showing the position moves nothing";
    QTest::mouseClick(slider, Qt::LeftButton, Qt::NoModifier, QPoint(2, slider->height() / 2));  // the groove
    // Only "earlier" is checked, because the style decides whether a click in the groove jumps to
    // the spot or moves by a page. Either way a click near the left end, left of the thumb, lowers
    // the time.
    EXPECT_LT(controller.GetTime(), expected);
    EXPECT_EQ(slider->value(), bar.Preview().GetPosition());
}

TEST_F(WBlocksWindowTest, ThePropertiesBarSwitchesTabsWithTheSelection)
{
    // A file block of Pads after C, so that each kind of tab has something to show.
    auto file = SSeqElementFile::Create(100000, window->Panes().FilesData().GetItem(2));
    // Starts the block without its ending, so that the crossfade sliders are disabled until the
    // check box is clicked below.
    file->SetBits(SElementBasic::kKeepsEnd, false);
    // Taken before the move, because the track owns the element afterwards.
    SElementBasic* fileBlock = file.get();
    // The block covers 100000 samples from 200000, so the click at 250000 lands in its middle.
    // Inserting it directly records no undo step, which is why the check box click below is step
    // 1.
    Track().InsertElement(std::move(file), 200000);
    WTunaraTimelinePropertiesBar bar(host, &parts.Manager());
    // A narrow bar on purpose: at this width a label that is too long would be cut, and CutTexts
    // would list it.
    bar.resize(150, 400);
    bar.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&bar));

    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, TrackPoint(25000));  // A
    core.DispatchAll();
    EXPECT_EQ(bar.Bar().GetPage(), SPropertiesBar::kPageGeneric);
    EXPECT_EQ(bar.Bar().Generic().GetTitle(), "A");
    EXPECT_FALSE(bar.grab().isNull());
    // Every page's labels fit the bar as it is: none is cut ("Beginnin", "Crossfade p").
    EXPECT_EQ(CutTexts(bar), std::vector<std::string>{});

    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, TrackPoint(250000));  // the file block
    core.DispatchAll();
    // Fatal, because the cast on the next line is unchecked and holds only for the file block
    // page.
    ASSERT_EQ(bar.Bar().GetPage(), SPropertiesBar::kPageFileblock);
    auto* tab = static_cast<WTunaraPropTabFileblock*>(bar.PageWidget(SPropertiesBar::kPageFileblock));
    EXPECT_TRUE(tab->isVisible());
    auto* pointSlider = tab->findChild<QSlider*>("pointSlider");
    EXPECT_FALSE(pointSlider->isEnabled()) << "only Beginning: no crossfade";
    QTest::mouseClick(tab->findChild<QCheckBox*>("ending"), Qt::LeftButton);
    // With its ending kept as well as its beginning the block has two parts to fade between, so
    // the point slider becomes enabled. The click counts as one undo step.
    EXPECT_TRUE(fileBlock->HasBits(SElementBasic::kKeepsEnd));
    EXPECT_TRUE(pointSlider->isEnabled());
    EXPECT_EQ(Steps(), 1);
    EXPECT_EQ(CutTexts(bar), std::vector<std::string>{});

    // Every input that moves a crossfade slider reaches the block, once: a key, a click in the
    // groove, a drag when it is let go.
    auto* element = static_cast<SSeqElementFile*>(fileBlock);
    auto* lengthSlider = tab->findChild<QSlider*>("lengthSlider");
    lengthSlider->setFocus();
    // Home goes to the slider's minimum, 0. It gives the Page key below a known start, so the
    // length after that is exactly one second.
    QTest::keyClick(lengthSlider, Qt::Key_Home);
    EXPECT_EQ(element->GetCrossfadeLength(), 0);
    EXPECT_EQ(lengthSlider->value(), 0) << "the slider keeps the value it was given";
    EXPECT_EQ(Steps(), 2);
    QTest::keyClick(lengthSlider, Qt::Key_PageUp);
    EXPECT_EQ(element->GetCrossfadeLength(), kSamplesPerSecond) << "a Page key moves one second";
    EXPECT_EQ(Steps(), 3);
    const QPoint groove(lengthSlider->width() - 3, lengthSlider->height() / 2);
    QTest::mouseClick(lengthSlider, Qt::LeftButton, Qt::NoModifier, groove);
    // The length was one page step before the click near the right end. Whether the style jumps
    // there or adds another page, the result is above one page step.
    EXPECT_GT(element->GetCrossfadeLength(), lengthSlider->pageStep()) << "a click in the groove";
    EXPECT_EQ(element->GetCrossfadeLength(), lengthSlider->value());
    EXPECT_EQ(Steps(), 4);
    const int32_t beforeDrag = element->GetCrossfadePoint();
    // While the thumb is down, the two positions set below must leave the block alone. Letting go
    // writes the last one, a third of the maximum, and adds a single undo step, from 4 to 5.
    pointSlider->setSliderDown(true);  // the thumb is held, as a drag holds it
    pointSlider->setSliderPosition(pointSlider->maximum() / 2);
    pointSlider->setSliderPosition(pointSlider->maximum() / 3);
    EXPECT_EQ(element->GetCrossfadePoint(), beforeDrag) << "a drag changes the block when it ends";
    pointSlider->setSliderDown(false);
    EXPECT_EQ(element->GetCrossfadePoint(), pointSlider->maximum() / 3);
    EXPECT_EQ(Steps(), 5);
    // An arrow key moves one frame of the time shown beside the slider: the text changes.
    auto* lengthValue = tab->findChild<QLabel*>("lengthValue");
    lengthSlider->setFocus();
    // Home and then Page Up bring the length back to exactly one second, so that the arrow key's
    // effect can be checked to the sample.
    QTest::keyClick(lengthSlider, Qt::Key_Home);
    QTest::keyClick(lengthSlider, Qt::Key_PageUp);
    const QString oneSecond = lengthValue->text();
    QTest::keyClick(lengthSlider, Qt::Key_Right);
    EXPECT_EQ(element->GetCrossfadeLength(), kSamplesPerSecond + SamplesPerFrame(-1));
    EXPECT_NE(lengthValue->text(), oneSecond);
    EXPECT_EQ(lengthValue->text().toStdString(), FormatSampleTime(kSamplesPerSecond + SamplesPerFrame(-1)));
    pointSlider->setFocus();
    const int32_t pointBefore = element->GetCrossfadePoint();
    QTest::keyClick(pointSlider, Qt::Key_Left);
    EXPECT_EQ(element->GetCrossfadePoint(), pointBefore - SamplesPerFrame(-1));

    // Kept to compare with the bar after the switch to the blocking page, which must look
    // different.
    const QImage fileTab = bar.grab().toImage();
    EXPECT_FALSE(fileTab.isNull());

    // The Blocking tab of the tab bar shows the blocking page.
    WTunaraTimelineTabBar tabs(host);
    // Changing the tab reaches the project's edit mode through the shared host. The properties bar
    // is on the same host and follows once the core has dispatched.
    tabs.setCurrentIndex(STimelineTabBar::kBlocking);
    core.DispatchAll();
    EXPECT_EQ(package->GetEditMode(), SSeqDocPackage::kModeBlocking);
    EXPECT_EQ(bar.Bar().GetPage(), SPropertiesBar::kPageBlocking);
    EXPECT_TRUE(bar.PageWidget(SPropertiesBar::kPageBlocking)->isVisible());
    EXPECT_EQ(CutTexts(bar), std::vector<std::string>{});
    EXPECT_EQ(package->GetBlockingDocument().GetSequence(), window->Panes().FilesData().GetItem(1));
    EXPECT_NE(bar.grab().toImage(), fileTab);
}

// Checks that a text too wide for the combo box can still be read in full, in the wrapping label
// and in the opened list.
TEST_F(WBlocksWindowTest, TheChosenVariationIsWrittenOutInFullInTheNarrowBar)
{
    // One bar of a second that may start, end and repeat: an adaptive block of three seconds.
    SSequence* source = window->Panes().FilesData().GetItem(1);
    // One bar of 44100 samples that may start, end and repeat can fill the block of 3 * 44100 =
    // 132300 samples by playing three times.
    std::unique_ptr<SFlexLayer> layer = MakeLayer(0, {{44100, kStart | kEnd | kRepeats, {1}}}, "Waltz");
    layer->SetSource(source);
    // The source gets a plain pointer while the test keeps ownership of the layer. It has to be
    // set before the adaptive block is made from this source, and taken away again at the end of
    // the test.
    source->SetFlexLayer(layer.get());
    auto made = SSeqElementFlex::Create(3 * 44100, source);
    SSeqElementFlex* flex = made.get();
    Track().InsertElement(std::move(made), 200000);
    // Works the block out at once, so that its versions exist when the next line asks for them and
    // the bar has variations to list.
    flex->CommitNow();
    ASSERT_TRUE(flex->HasVersions());
    WTunaraTimelinePropertiesBar bar(host, &parts.Manager());
    bar.resize(150, 400);
    bar.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&bar));

    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, TrackPoint(250000));
    core.DispatchAll();
    ASSERT_EQ(bar.Bar().GetPage(), SPropertiesBar::kPageFlexblock);
    QWidget* tab = bar.PageWidget(SPropertiesBar::kPageFlexblock);
    auto* list = tab->findChild<QComboBox*>("variations");
    auto* text = tab->findChild<QLabel*>("variationText");
    ASSERT_TRUE(list && text);
    EXPECT_TRUE(text->isVisible());
    EXPECT_TRUE(text->wordWrap());
    EXPECT_EQ(CutTexts(bar), std::vector<std::string>{});
    EXPECT_EQ(text->text(), list->currentText());
    EXPECT_TRUE(text->text().endsWith(" in length.")) << text->text().toStdString();
    QStyleOptionComboBox option;
    option.initFrom(list);
    // Asks the style for the part of the combo box that shows the text, since the arrow and frame
    // take some of its width.
    const QRect field = list->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, list);
    // Guards the test itself: if the text fitted the field, the label would not be needed and the
    // checks above would prove little.
    EXPECT_GT(QFontMetrics(list->font()).horizontalAdvance(list->currentText()), field.width())
        << "the list alone would cut it";
    EXPECT_GE(list->view()->minimumWidth(), QFontMetrics(list->font()).horizontalAdvance(list->currentText()));

    // The block goes first, then the source lets go of the layer, because the layer is destroyed
    // when this function returns and the source lives on in the project.
    Track().DeleteRange(SRange(flex->first, flex->last));
    source->SetFlexLayer(nullptr);
}

// Runs the dialog twice: through the document's command, where the change must become one undoable
// step, and directly with DoModal, where the parent window is checked.
TEST_F(WBlocksWindowTest, AFadeChangedInTheFadeOptionsDialogReachesTheDocument)
{
    SElementBasic* a = Track().GetElement(1);
    // The command below is given an empty object, so this selection is what tells it to open the
    // dialog on A.
    Track().Select(SRange(a->first, a->last), false, false);
    dialogs.SetBeforeRun([&](QDialog& dialog) {
        // DoCommand does not return until the dialog closes, so the user's actions must run inside
        // the dialog's event loop. A zero timer started before the loop fires once it is running.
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
    EXPECT_TRUE(Document().DoCommand(kDocFadeOptions, SCommandObject(), -1));
    EXPECT_TRUE(a->HasBits(SElementBasic::kFadeIn));
    EXPECT_EQ(a->GetLeftFade(), 44100);
    EXPECT_FALSE(BlockEditInProgress);
    // The check box and the slider were both changed, yet one visit to the dialog leaves one step,
    // and the undo below removes the fade as a whole.
    EXPECT_EQ(Steps(), 1);
    undo.Undo(Document().GetUndoOwner(), 1, false);
    EXPECT_FALSE(Track().GetElement(1)->HasBits(SElementBasic::kFadeIn));

    // Run with DoModal over a window of the caller's: shown over it, Close answers true.
    QWidget owner;
    QWidget* shownOver = nullptr;
    dialogs.SetBeforeRun([&](QDialog& dialog) {
        shownOver = dialog.parentWidget();
        QTimer::singleShot(0, &dialog, [&dialog] { QTest::mouseClick(dialog.findChild<QPushButton*>("closeButton"), Qt::LeftButton); });
    });
    SBlockPropertiesDlg facade(dialogs, Track().GetElement(1));
    EXPECT_TRUE(facade.DoModal(WWindowRef::Of(&owner)));
    EXPECT_EQ(shownOver, &owner);
    EXPECT_FALSE(BlockEditInProgress);
}

TEST_F(WBlocksWindowTest, TheFadeOptionsDialogClosesFromItsTitleBarAndWithEscapeOnTheFirstBlock)
{
    // Escape steps back while there is a block before; on the first block it closes, as the title
    // bar's close box does on any block. Each way commits the change made.
    struct Case
    {
        const char* way;
        int32_t block;
        bool escape;
    };
    for (const Case& c : {Case{"Escape on the first block", 1, true}, Case{"close box on the first block", 1, false},
                          Case{"close box on the second block", 2, false}}) {
        SElementBasic* element = Track().GetElement(c.block);
        ASSERT_NE(element, nullptr) << c.way;
        Track().Select(SRange(element->first, element->last), false, false);
        // Starts as true, so the test also fails if the timer's actions never run.
        bool stillOpen = true;
        dialogs.SetBeforeRun([&](QDialog& dialog) {
            QTimer::singleShot(0, &dialog, [&dialog, &stillOpen, c] {
                QTest::mouseClick(dialog.findChild<QCheckBox*>("fadeOut"), Qt::LeftButton);
                if (c.escape)
                    QTest::keyClick(&dialog, Qt::Key_Escape);
                else
                    dialog.close();
                // Records the answer before accept is called. Without the accept a dialog that
                // stayed open would keep its modal loop running and hang the test; with it the
                // test ends and the recorded true still fails the check.
                stillOpen = dialog.isVisible();
                if (stillOpen)
                    dialog.accept();  // let the test go on
            });
        });
        // The click toggles the fade, so the result is compared with the state before and not with
        // a fixed value. The first two cases use the same block: the first case flips its fade-out
        // and the second flips it back.
        const bool hadFadeOut = element->HasBits(SElementBasic::kFadeOut);
        EXPECT_TRUE(Document().DoCommand(kDocFadeOptions, SCommandObject(), -1)) << c.way;
        EXPECT_FALSE(stillOpen) << c.way;
        EXPECT_NE(Track().GetElement(c.block)->HasBits(SElementBasic::kFadeOut), hadFadeOut) << c.way;
        EXPECT_FALSE(Track().GetElement(c.block)->IsPending()) << c.way;
        EXPECT_FALSE(BlockEditInProgress) << c.way;
    }

    // On the second block Escape is Previous: the dialog stays and shows the first block.
    SElementBasic* second = Track().GetElement(2);
    Track().Select(SRange(second->first, second->last), false, false);
    QString shownAfterEscape;
    bool openAfterEscape = false;
    dialogs.SetBeforeRun([&](QDialog& dialog) {
        QTimer::singleShot(0, &dialog, [&] {
            QTest::keyClick(&dialog, Qt::Key_Escape);
            // Read before the Close click, which would hide the dialog and lose the difference
            // between stepping back and closing.
            openAfterEscape = dialog.isVisible();
            shownAfterEscape = dialog.windowTitle();
            QTest::mouseClick(dialog.findChild<QPushButton*>("closeButton"), Qt::LeftButton);
        });
    });
    Document().DoCommand(kDocFadeOptions, SCommandObject(), -1);
    EXPECT_TRUE(openAfterEscape);
    EXPECT_EQ(shownAfterEscape, "Fade Options: " + QString::fromStdString(Track().GetElement(1)->GetName()));
}

TEST_F(WBlocksWindowTest, TheLengthQuestionNamesALengthAndTakesTheTimeTypedIntoIt)
{
    QString label;
    dialogs.SetBeforeRun([&](QDialog& dialog) {
        QTimer::singleShot(0, &dialog, [&dialog, &label] {
            // Qt reports a focus widget only for an active window, so the dialog is activated and
            // waited for before the focus is read.
            dialog.activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog));
            label = dialog.findChild<QLabel*>("goToLabel")->text();
            // Keys go to the focus, as a user's do: the time edit has it as the dialog opens.
            QWidget* focus = QApplication::focusWidget();
            EXPECT_EQ(focus, dialog.findChild<QWidget*>("timeEdit"));
            // Typing into a null widget would crash, and returning alone would leave the modal
            // loop running, so the dialog is ended here.
            if (!focus)
                return dialog.reject();
            // The digits fill the time from the left, two for minutes and then two for seconds: 00
            // and 30 give 30 * 44100 = 1323000 samples. They replace the two seconds shown before.
            QTest::keyClicks(focus, "003000");
            QTest::keyClick(focus, Qt::Key_Return);
        });
    });
    int32_t time = 2 * 44100;
    EXPECT_TRUE(dialogs.RunGoTo("Adjust the length of the selected block:", time));
    EXPECT_EQ(label, "Length:") << "a length is no place to go to";
    EXPECT_EQ(time, 30 * 44100);
    time = 0;
    // The actions set above are still in place, so the same digits are typed again. From 0 that is
    // a change too, and only the label differs with the prompt.
    EXPECT_TRUE(dialogs.RunGoTo("Go To Time:", time));
    EXPECT_EQ(label, "Go To:");
}

// The dialog answers true only when the time entered differs from the time it showed. Each
// untouched run must answer false, and the typed minutes at the end must answer true.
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
    // The edit's 999600 is compared with what it showed at the start, not with the caller's
    // 1000000. Compared with the latter, an untouched OK would look like a move of 400 samples.
    EXPECT_FALSE(dialogs.RunGoTo("Go To Time:", time));
    EXPECT_EQ(time, 1000000);
    // The full form, run with DoModal over a window of the caller's.
    QWidget owner;
    QWidget* shownOver = nullptr;
    dialogs.SetBeforeRun([&](QDialog& dialog) {
        shownOver = dialog.parentWidget();
        QTimer::singleShot(0, &dialog, [&dialog, &seen] {
            seen.push_back(dialog.windowTitle().toStdString() + " / " +
                           (static_cast<WGoToDlg&>(dialog).HasCancel() ? "cancel" : "no cancel"));
            QTest::mouseClick(dialog.findChild<QPushButton*>("okButton"), Qt::LeftButton);
        });
    });
    SGoToDlg facade(dialogs);
    // 63 minutes, or 166698000 samples, which still fits in 32 bits.
    facade.time = 3 * 60 * 44100 + 60 * 60 * 44100;  // past an hour
    facade.showCancel = false;
    facade.title = "Go To";
    EXPECT_FALSE(facade.DoModal(WWindowRef::Of(&owner)));
    EXPECT_EQ(shownOver, &owner);
    // The first entry shows the title and Cancel button used when the caller sets neither, the
    // second what the caller asked for. Two entries also show that each call opened one dialog.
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
    // Only the first two digits were typed, so the minutes change and the rest stays at zero: 2 *
    // 60 * 44100 = 5292000 samples.
    EXPECT_EQ(time, 2 * 60 * 44100);
}
