// The strip view offscreen: it shows a sample project, a user drags an element's right handle and
// the document gets the trim; a grab shows the strips; drops of this program's drags reach the
// sequence strip and drops of foreign data do not; scrolling moves the view.
#include "TimelineFakes.h"

#include "timeline/ui/WDragValue.h"
#include "timeline/ui/WStripView.h"

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QImage>
#include <QScrollBar>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace {

QApplication& App()
{
    static int argc = 1;
    static char arg0[] = "tunara_timeline_tests";
    static char* argv[] = {arg0, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

/** A project of three blocks (A at x 100..399, B at 400..499, C at 700..899 at 100 samples per
    pixel), a marker and a volume point, in a 1000 x 440 view. */
class WStripViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        App();
        a = AddBlock(*document.sequence, source.get(), 10000, 30000, 0, "A");
        AddBlock(*document.sequence, source.get(), 40000, 10000, 30000, "B");
        AddBlock(*document.sequence, source.get(), 70000, 20000, 40000, "C");
        document.Name("A", a);
        document.displayLength = 1000000;
        const std::string verse = "Verse";
        document.markers.SetMarker(SMarkerType::kUserMarker, 20000, &verse);
        document.volumePoints.AddMarkerUndoable(0x766F6C55, 60000, 200.0);
        pane.BuildTimelineSet();
        pane.AttachStrips(&document);
        view = std::make_unique<WStripView>();
        view->resize(1000, 440);
        view->SetStripPane(&pane, true);
        view->SetZoomPercent(100);
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    }

    void TearDown() override { view.reset(); }

    /** The point of the viewport at the time, in the middle of the strip (or at y). */
    QPoint At(int32_t time, const SStrip& strip, int32_t y = -1) const
    {
        return view->ToView(SPoint{pane.TimeToX(time), y >= 0 ? y : strip.GetTop() + strip.GetHeight() / 2});
    }

    /** The colour a grab of the whole view shows at a viewport point. */
    QColor Pixel(const QImage& grab, QPoint viewportPoint) const
    {
        return grab.pixelColor(view->viewport()->mapTo(view.get(), viewportPoint));
    }

    TimelineTestCore core;
    RecordingDocument document;
    std::unique_ptr<SSequence> source = MakeSource(2000000);
    SSeqElementBlock* a = nullptr;
    STimelineStripTNP pane;
    std::unique_ptr<WStripView> view;
};

/** Data as the shell's drag source offers one value in a format. */
std::unique_ptr<QMimeData> ValueData(uint32_t value, uint32_t format)
{
    auto data = std::make_unique<QMimeData>();
    data->setData(DragValueMimeType(format), QByteArray(reinterpret_cast<const char*>(&value), sizeof value));
    return data;
}

/** Drag events sent straight to the widget: no drag of this program runs. */
void SendDrop(QWidget* target, QPoint at, const QMimeData* data)
{
    QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    QDropEvent drop(at, Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
}

} // namespace

TEST_F(WStripViewTest, DraggingAnElementsRightHandleTrimsItAndTheGrabShowsTheStrips)
{
    QWidget* viewport = view->viewport();
    const SStripSequence& strip = pane.GetSequenceStrip();
    const QPoint handle = At(40000 - 500, strip);   // 5 pixels inside A's right edge
    const QPoint target = At(40000 + 20000, strip);  // 200 pixels further right
    QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, handle);
    QTest::mouseMove(viewport, handle + QPoint(30, 0));
    QTest::mouseMove(viewport, target);
    const QImage during = view->grab().toImage();
    QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, target);

    EXPECT_TRUE(HasCall(document.log, "DoCommand 9317 A 20000"));
    EXPECT_TRUE(HasCall(document.log, "SetLocatorAtPlayhead"));
    // While dragging, the outline of the new extent is drawn inverted over the white gap.
    EXPECT_EQ(Pixel(during, target), QColor(Qt::black));
    EXPECT_EQ(Pixel(during, target - QPoint(1, 0)), QColor(Qt::white));

    const QImage image = view->grab().toImage();
    const SStripTimeline& ruler = pane.GetRuler();
    EXPECT_EQ(Pixel(image, At(60000, ruler, 2)), QColor(90, 110, 185));  // the ruler
    EXPECT_EQ(Pixel(image, At(5000, strip)), QColor(Qt::white));          // a gap
    EXPECT_NE(Pixel(image, At(25000, strip)), QColor(Qt::white));         // element A
    EXPECT_EQ(Pixel(image, target), QColor(Qt::white));                   // no outline left
    const SStripWave& wave = pane.GetFirstWave();
    EXPECT_EQ(Pixel(image, At(25000, wave, wave.ValueToY(0.0f))), QColor(255, 10, 10));  // A's centre line
}

TEST_F(WStripViewTest, DropsOfThisProgramsDragsReachTheSequenceAndForeignDataIsRefused)
{
    document.sequence->Select(SRange(10000, 39999), false, false);
    SSequenceClip clip;
    clip.SetSource(document.sequence.get());
    document.Name("clip", &clip);
    const QPoint at = At(95000, pane.GetSequenceStrip());

    const auto data = ValueData(clip.GetDragValue(), SSequenceClip::kDragFormat);
    // A drag of this program (the drop event names its source; offscreen Qt runs no real drag).
    EXPECT_EQ(view->DragOverData(data.get(), true, at, false), SStripViewport::DropEffect::Move);
    EXPECT_EQ(view->DragOverData(data.get(), true, at, true), SStripViewport::DropEffect::Copy);
    EXPECT_TRUE(view->DropData(data.get(), true, at));
    EXPECT_TRUE(HasCall(document.log, "DoCommand 9313 clip 95000"));

    // The same bytes from another program: the drop events have no source, so they name nothing.
    document.log.clear();
    SendDrop(view->viewport(), at, data.get());
    EXPECT_TRUE(document.log.empty());
    const auto wrongSize = std::make_unique<QMimeData>();
    wrongSize->setData(DragValueMimeType(SSequenceClip::kDragFormat), QByteArray(8, '\1'));
    EXPECT_FALSE(view->DropData(wrongSize.get(), true, at));

    // The blocking mode accepts no drops.
    view->SetStripPane(&pane, false);
    EXPECT_EQ(view->DragOverData(data.get(), true, at, false), SStripViewport::DropEffect::None);
    EXPECT_FALSE(view->DropData(data.get(), true, at));
    EXPECT_FALSE(HasCall(document.log, "DoCommand"));
}

TEST_F(WStripViewTest, ScrollBarsFollowTheScaleAndDisabledRulerTurnsGrey)
{
    QScrollBar* bar = view->horizontalScrollBar();
    EXPECT_EQ(bar->maximum(), view->GetMaxScrollX());
    EXPECT_EQ(view->GetMaxScrollX(), 10000);  // 1000000 samples at 100 per pixel
    bar->setValue(300);
    EXPECT_EQ(view->GetScrollX(), 300);
    EXPECT_EQ(pane.GetVisibleRect().left, 300);
    view->ScrollToTime(450000, SStripViewport::kCentre);
    EXPECT_EQ(bar->value(), 4500 - view->GetClientWidth() / 2);

    view->setEnabled(false);
    const QImage image = view->grab().toImage();
    EXPECT_EQ(Pixel(image, QPoint(600, pane.GetRuler().GetTop() + 2)), QColor(170, 170, 170));
}
