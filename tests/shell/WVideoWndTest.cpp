// The video widget offscreen: the picture shown after a seek is FFmpeg's decode of that frame, a
// released right button reaches the parent once, and the message pump that holds back timers.
#include "fakes/TempFolder.h"
#include "foundation/SMessagePump.h"
#include "media/ui/WDirectShowWnd.h"
#include "fakes/MovieTestSupport.h"
#include "fakes/Waits.h"
#include "shell/WEventLoopPump.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

struct OffscreenApp
{
    OffscreenApp()
    {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    // QApplication keeps a reference to argc and needs argv for its whole life, so these members
    // are declared before app and outlive it.
    int argc = 1;
    char arg0[16] = "tunara_tests";
    char* argv[2] = {arg0, nullptr};
    QApplication app{argc, argv};
};

// Does not call the base handler, so a release that arrives here goes no further up.
class ReleaseCounter : public QWidget
{
public:
    int rightReleases = 0;

protected:
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::RightButton)
            ++rightReleases;
    }
};

TEST(WVideoWndTest, SeekShowsTheFrameFfmpegDecodesThere)
{
    if (!movietest::HaveProgram("ffmpeg"))
        GTEST_SKIP() << "no ffmpeg";
    OffscreenApp app;
    TempFolder folder;
    const std::string video = folder / "clip.mp4";
    // The option -g 12 puts regular key frames at 0, 12 and 24, so showing frame 27 takes decoding
    // onward from an earlier one.
    ASSERT_EQ(movietest::RunProgram({"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i",
                                     "testsrc=duration=2:size=64x48:rate=25", "-c:v", "mpeg4", "-q:v", "2", "-g", "12",
                                     video}),
              0);
    // Frame 27 (1.08 s to 1.12 s), as FFmpeg decodes it.
    std::string expected;
    // The comma is escaped because FFmpeg would otherwise read it as the start of another filter.
    ASSERT_EQ(movietest::RunProgram({"ffmpeg", "-v", "error", "-i", video, "-vf", "select=eq(n\\,27)", "-frames:v", "1",
                                     "-sws_flags", "bilinear", "-pix_fmt", "rgba", "-f", "rawvideo", "-"},
                                    &expected),
              0);
    ASSERT_EQ(expected.size(), size_t(64 * 48 * 4));

    // The parent is declared first so that the window is destroyed first; the other way round, the
    // parent would delete a child that lives on the stack.
    QWidget parent;
    WDirectShowWnd window(&parent);
    window.resize(64, 48);
    parent.show();
    ASSERT_TRUE(window.State().OpenFile(video));
    // 1.1 s times 25 is 27.5, the middle of frame 27, so rounding to whole samples cannot reach a
    // neighbouring frame.
    window.State().SetTime(int32_t(1.1 * 44100));
    window.Refresh();
    const QImage shown = window.grab().toImage().convertToFormat(QImage::Format_RGBA8888);
    ASSERT_EQ(shown.size(), QSize(64, 48));
    int64_t difference = 0;
    for (int y = 0; y < 48; ++y) {
        const uchar* row = shown.constScanLine(y);
        // The fourth byte of each pixel is alpha and is left out. The cast to uint8_t matters
        // where char is signed, as 200 would otherwise read as -56.
        for (int x = 0; x < 64 * 4; ++x)
            if (x % 4 != 3)
                difference += std::abs(int(row[x]) - int(uint8_t(expected[size_t(y * 64 * 4 + x)])));
    }
    EXPECT_LT(double(difference) / (64 * 48 * 3), 2.0);  // the same frame, up to colour conversion
    // The frame next to it differs clearly: the comparison would see a wrong frame.
    window.State().SetTime(int32_t(1.5 * 44100));
    // At 25 frames per second 1.5 s lies in frame 37, ten past the first picture.
    window.Refresh();
    EXPECT_NE(window.grab().toImage().convertToFormat(QImage::Format_RGBA8888), shown);
    EXPECT_EQ(window.ShownFrames(), 2);
}

TEST(WVideoWndTest, RightButtonReleaseReachesTheParentOnce)
{
    OffscreenApp app;
    ReleaseCounter parent;
    parent.resize(200, 100);
    WDirectShowWnd window(&parent);
    window.setGeometry(10, 10, 100, 50);
    parent.show();
    QTest::mouseRelease(&window, Qt::RightButton, Qt::NoModifier, QPoint(5, 5));
    // Handles whatever is still queued, so a second delivery of the release would be counted as
    // well.
    QCoreApplication::processEvents();
    EXPECT_EQ(parent.rightReleases, 1);
    QTest::mouseRelease(&window, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    QCoreApplication::processEvents();
    EXPECT_EQ(parent.rightReleases, 1);
    // An empty window shows black.
    EXPECT_EQ(window.grab().toImage().pixelColor(50, 25), QColor(Qt::black));
}

TEST(WVideoWndTest, PumpExceptTimerNeverRunsATimer)
{
    OffscreenApp app;
    WEventLoopPump pump;
    const StMessagePump installed(pump);
    int fired = 0;
    QTimer timer;
    timer.setInterval(10);
    QObject::connect(&timer, &QTimer::timeout, [&] { ++fired; });
    timer.start();
    bool posted = false;
    QMetaObject::invokeMethod(&app.app, [&] { posted = true; }, Qt::QueuedConnection);
    // Sleeps without handling events: 30 ms pass on a 10 ms timer and the queued call waits too,
    // so both are pending when the pump runs.
    QTest::qSleep(30);  // the timer is due
    PumpMessagesExceptTimer(0);
    EXPECT_TRUE(posted);
    EXPECT_EQ(fired, 0);
    // Runs the ordinary event loop, which shows that the timer was held back and not lost.
    EXPECT_TRUE(QTest::qWaitFor([&] { return fired > 0; }, testwait::kGenerousMs)) << "the timer itself still runs";
}

} // namespace
