// The strip view offscreen on a sample project (two sound files, three blocks, a marker and a volume
// point, saved and opened again as the program does): a user drags an element with the mouse and
// the project's document moves it; a handle drag trims it as one undoable step; a grab shows the
// strips with the sound's waveform; drops of this program's drags reach the sequence and drops of
// foreign data do not; scrolling moves the view and paints only what came into sight.
#include "SampleProject.h"

#include "fakes/FakeClockService.h"
#include "timeline/SSeqDocPackage.h"
#include "timeline/ui/WDragValue.h"
#include "timeline/ui/WStripView.h"

#include <QApplication>
#include <QDropEvent>
#include <QImage>
#include <QMimeData>
#include <QPaintEvent>
#include <QScrollBar>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <filesystem>

namespace {

class WStripViewTest : public SampleProjectTest
{
protected:
    /** The elements as "name first..last", in order. */
    std::vector<std::string> Elements()
    {
        std::vector<std::string> out;
        for (int32_t i = 1; i <= Track().CountElements(); ++i) {
            const SElementBasic* e = Track().GetElement(i);
            out.push_back(e->GetName() + " " + std::to_string(e->first) + ".." + std::to_string(e->last));
        }
        return out;
    }

    /** The point of the viewport at the time, in the middle of the strip (or at y). */
    QPoint At(int32_t time, const SStrip& strip, int32_t y = -1)
    {
        return view->ToView(SPoint{Strips().TimeToX(time), y >= 0 ? y : strip.GetTop() + strip.GetHeight() / 2});
    }

    /** The colour a grab of the whole view shows at a viewport point. */
    QColor Pixel(const QImage& grab, QPoint viewportPoint) const
    {
        return grab.pixelColor(view->viewport()->mapTo(view.get(), viewportPoint));
    }

    /** A grab of the view once the overviews its painting asked for are built. */
    QImage Grab()
    {
        (void)view->grab();
        core.DispatchAll();
        return view->grab().toImage();
    }

    /** A press at `from`, moves through the points, a release at the last. */
    void MouseDrag(QPoint from, const std::vector<QPoint>& through)
    {
        QWidget* viewport = view->viewport();
        QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, from);
        for (QPoint p : through)
            QTest::mouseMove(viewport, p);
        QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, through.back());
    }
};

} // namespace

TEST_F(WStripViewTest, DraggingAnElementWithTheMouseMovesItInTheDocument)
{
    const SStripSequence& strip = Strips().GetSequenceStrip();
    const QPoint body = At(25000, strip);
    const QPoint target = At(95000, strip);  // in the gap after C
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, body);  // selects A
    ASSERT_EQ(Track().GetSelection(), SRange(10000, 39999));

    // The program's drag runs modally; here the user lets go over the view at the target.
    core.onDrag = [&](uint32_t value, uint32_t format) {
        const auto data = ValueData(value, format);
        EXPECT_EQ(view->DragOverData(data.get(), true, target, false), SStripViewport::DropEffect::Move);
        EXPECT_TRUE(view->DropData(data.get(), true, target));
        return 2;  // moved
    };
    const QPoint grab = body + QPoint(10, 0);  // away from the click: no double click
    MouseDrag(grab, {grab + QPoint(20, 0), target});
    EXPECT_EQ(core.drags, 1);

    // The drop (9313) took A's material out of its place and put it at the target, one undo step.
    EXPECT_EQ(Elements(), (std::vector<std::string>{"B 40000..49999", "C 70000..89999", "A 95000..124999"}));
    EXPECT_EQ(undo.Find(Document().GetUndoOwner())->GetUndoCount(), 1);
    const QImage image = Grab();
    EXPECT_EQ(Pixel(image, At(25000, strip)), QColor(Qt::white)) << "A's old place shows a gap";
    EXPECT_NE(Pixel(image, target), QColor(Qt::white)) << "A shows at its new place";
    undo.Undo(Document().GetUndoOwner(), 1, false);
    EXPECT_EQ(Elements(), (std::vector<std::string>{"A 10000..39999", "B 40000..49999", "C 70000..89999"}));
}

TEST_F(WStripViewTest, HandleDragsTrimAnElementAndTheGrabShowsTheStrips)
{
    QWidget* viewport = view->viewport();
    const SStripSequence& strip = Strips().GetSequenceStrip();
    // C's right handle into the gap after it: the new extent shows as an inverted outline.
    const QPoint right = At(90000 - 500, strip);
    const QPoint end = At(95000, strip);
    QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, right);
    QTest::mouseMove(viewport, right + QPoint(20, 0));
    QTest::mouseMove(viewport, end);
    const QImage during = view->grab().toImage();
    QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, end);
    const int32_t top = strip.GetInnerRect().top - view->GetScrollY();
    EXPECT_EQ(Pixel(during, QPoint(end.x() - 10, top)), QColor(Qt::black));
    EXPECT_EQ(Pixel(during, QPoint(end.x() - 10, top + 1)), QColor(Qt::white));
    EXPECT_EQ(Elements()[2], "C 70000..94999");

    // Its left handle to the right: a resize and a move (9317, 9316) that keep the end, one step.
    const QPoint left = At(70000 + 300, strip);
    MouseDrag(left, {left + QPoint(20, 0), At(75000, strip)});
    EXPECT_EQ(Elements()[2], "C 75000..94999");
    EXPECT_EQ(undo.Find(Document().GetUndoOwner())->GetUndoCount(), 2);
    undo.Undo(Document().GetUndoOwner(), 1, false);
    EXPECT_EQ(Elements()[2], "C 70000..94999");

    const QImage image = Grab();
    const SStripTimeline& ruler = Strips().GetRuler();
    EXPECT_EQ(Pixel(image, At(60000, ruler, ruler.GetTop() + 2)), QColor(43, 73, 161));   // the band to the end
    EXPECT_EQ(Pixel(image, At(97000, ruler, ruler.GetTop() + 2)), QColor(90, 110, 185));  // past the end
    EXPECT_EQ(Pixel(image, At(5000, strip)), QColor(Qt::white));                          // a gap
    EXPECT_NE(Pixel(image, At(25000, strip)), QColor(Qt::white));                         // element A
    EXPECT_EQ(Pixel(image, end + QPoint(5, 0)), QColor(Qt::white));                       // no outline left
    // The waveform strips show each channel's peaks in blue around the red centre line.
    const SStripWave& first = Strips().GetFirstWave();
    EXPECT_EQ(Pixel(image, At(25000, first, first.ValueToY(0.0f))), QColor(255, 10, 10));
    EXPECT_EQ(Pixel(image, At(25000, first, first.ValueToY(0.75f))), QColor(10, 10, 255));
    EXPECT_EQ(Pixel(image, At(25000, first, first.ValueToY(0.85f))), QColor(Qt::white));
    EXPECT_EQ(Pixel(image, At(5000, first, first.ValueToY(0.5f))), QColor(Qt::white));
    const SStripWave& second = Strips().GetSecondWave();
    EXPECT_EQ(Pixel(image, At(25000, second, second.ValueToY(-0.35f))), QColor(10, 10, 255));
    EXPECT_EQ(Pixel(image, At(25000, second, second.ValueToY(-0.45f))), QColor(Qt::white));
}

TEST_F(WStripViewTest, DropsOfThisProgramsDragsReachTheSequenceAndForeignDataIsRefused)
{
    SSequence& track = Track();
    track.Select(SRange(40000, 49999), false, false);  // B
    SSequenceClip clip;
    clip.SetSource(&track);
    const QPoint at = At(150000, Strips().GetSequenceStrip());
    const auto data = ValueData(clip.GetDragValue(), SSequenceClip::kDragFormat);

    // The same bytes from another program: the drop events have no source, so they name nothing.
    QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view->viewport(), &enter);
    EXPECT_FALSE(enter.isAccepted());
    QDropEvent drop(at, Qt::CopyAction | Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view->viewport(), &drop);
    const auto wrongSize = std::make_unique<QMimeData>();
    wrongSize->setData(DragValueMimeType(SSequenceClip::kDragFormat), QByteArray(8, '\1'));
    EXPECT_FALSE(view->DropData(wrongSize.get(), true, at));

    // The blocking mode accepts no drops.
    view->SetStripPane(&Strips(), false);
    EXPECT_EQ(view->DragOverData(data.get(), true, at, false), SStripViewport::DropEffect::None);
    EXPECT_FALSE(view->DropData(data.get(), true, at));
    EXPECT_EQ(Elements(), (std::vector<std::string>{"A 10000..39999", "B 40000..49999", "C 70000..89999"}));

    // A drag of this program with Control held: B stays and a copy lands at the drop.
    FakeClockService keys;
    StFakeClock installed(keys);
    keys.down.insert(SClockService::Key::Ctrl);
    view->SetStripPane(&Strips(), true);
    EXPECT_EQ(view->DragOverData(data.get(), true, at, true), SStripViewport::DropEffect::Copy);
    EXPECT_TRUE(view->DropData(data.get(), true, at));
    EXPECT_EQ(Elements(), (std::vector<std::string>{"A 10000..39999", "B 40000..49999", "C 70000..89999",
                                                    "B 150000..159999"}));
}

TEST_F(WStripViewTest, ScrollingPaintsOnlyWhatCameIntoSight)
{
    QScrollBar* bar = view->horizontalScrollBar();
    EXPECT_EQ(bar->maximum(), view->GetMaxScrollX());
    bar->setValue(300);
    EXPECT_EQ(view->GetScrollX(), 300);
    EXPECT_EQ(Strips().GetVisibleRect().left, 300);

    struct PaintedRegions : QObject
    {
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::Paint)
                painted += static_cast<QPaintEvent*>(event)->region();
            return false;
        }
        QRegion painted;
    } spy;
    QCoreApplication::processEvents();
    view->viewport()->installEventFilter(&spy);
    bar->setValue(400);
    QCoreApplication::processEvents();
    const int width = view->viewport()->width();
    EXPECT_EQ(spy.painted, QRegion(width - 100, 0, 100, view->viewport()->height()));
    view->viewport()->removeEventFilter(&spy);

    view->ScrollToTime(450000, SStripViewport::kCentre);
    EXPECT_EQ(bar->value(), 4500 - view->GetClientWidth() / 2);

    view->setEnabled(false);
    const QImage image = view->grab().toImage();
    EXPECT_EQ(Pixel(image, QPoint(600, Strips().GetRuler().GetTop() + 2)), QColor(170, 170, 170));
}

TEST_F(WStripViewTest, ControlDragOnTheRulerZoomsOutAndTheBarsAndZoomControlFollow)
{
    std::vector<int32_t> told;
    view->SetZoomHandler([&](int32_t percent) { told.push_back(percent); });
    const QPoint from = At(20000, Strips().GetRuler());
    QWidget* viewport = view->viewport();
    QTest::mousePress(viewport, Qt::LeftButton, Qt::ControlModifier, from);
    QTest::mouseMove(viewport, from + QPoint(30, 0));
    QTest::mouseMove(viewport, from + QPoint(60, 0));
    QTest::mouseRelease(viewport, Qt::LeftButton, Qt::ControlModifier, from + QPoint(60, 0));
    EXPECT_EQ(view->GetZoomPercent(), 90);
    EXPECT_EQ(told, (std::vector<int32_t>{90}));
    EXPECT_EQ(view->horizontalScrollBar()->maximum(), view->GetMaxScrollX());
    EXPECT_EQ(view->GetMaxScrollX(), int32_t(Strips().GetTotalLength() / Strips().GetSamplesPerPixel()));
}
