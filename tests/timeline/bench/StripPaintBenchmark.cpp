// Run by hand, from a Release build: painting the whole timeline strip set of a project's document
// (a 60-minute soundtrack of 1000 elements with waveform overviews, 200 markers, 200 volume points)
// into a 1920 x 600 image, at the widest zoom, a middle zoom and the narrowest, and the part a
// scroll of 100 pixels exposes. Our goal: every repaint below 4 ms at the median (a quarter of a
// 60 Hz frame); a scroll repaints only the 100 pixels that came into sight. The table at the end
// sets our medians beside the goal.
#include "../TimelineFakes.h"

#include "foundation/ui/WPainterDrawContext.h"
#include "media/SMediaLayer.h"
#include "timeline/SSeqDocPackage.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <map>
#include <vector>

namespace {

constexpr int32_t kWidth = 1920;
constexpr int32_t kHeight = 600;
constexpr int32_t kMinutes60 = 158760000;
constexpr int32_t kElements = 1000;
constexpr double kGoalMs = 4.0;

/** A source whose sound rises and falls in saw teeth of varying height, so that every waveform
    column has a line of its own length. */
class ToneMovie : public FakeMovie
{
public:
    explicit ToneMovie(int32_t duration) : FakeMovie(duration), m_duration(duration) {}

    int32_t ReadSoundSamples(const SRange& range, SSoundPackage& package) override
    {
        if (!range.IsValid() || range.first >= m_duration)
            return 0;
        const int32_t n = std::min(range.GetLength(), m_duration - range.first);
        auto* bytes = new SHandleBytes(size_t(n) * 4);
        auto* frames = reinterpret_cast<int16_t*>(bytes->data());
        for (int32_t i = 0; i < n; ++i) {
            const int64_t t = int64_t(range.first) + i;
            const int32_t height = 2000 + int32_t((t / 44100) % 15) * 2000;
            const int32_t saw = int32_t(t % 400) * height / 200 - height;
            frames[2 * i] = int16_t(saw);
            frames[2 * i + 1] = int16_t(-saw / 2);
        }
        package.Buffer().SetHandle(bytes, true);
        package.SetByteOffset(0);
        package.SetFrameCount(n);
        return n;
    }

private:
    int32_t m_duration;
};

/** The project's documents with their strips, built once. */
struct Project
{
    Project()
    {
        source->SetMovie(std::make_unique<ToneMovie>(kMinutes60));
        SSequence& track = *document.GetSequence();
        const int32_t length = kMinutes60 / kElements;
        for (int32_t i = 0; i < kElements; ++i) {
            SSeqElementBlock* e = AddBlock(track, source.get(), i * length, length, (i % 7) * 44100,
                                           "Block " + std::to_string(i + 1));
            e->RebuildWaveDisplay();
        }
        for (int32_t i = 1; i <= 200; ++i) {
            const std::string name = "Marker " + std::to_string(i);
            document.GetMarkers().SetMarker(SMarkerType::kUserMarker, i * (kMinutes60 / 201), &name);
            document.GetVolumePoints().AddMarkerUndoable(SMarkerType::kUserMarker, i * (kMinutes60 / 201) + 1000,
                                                         double(i % 5) * 100.0);
        }
        window.visible = SRect{0, 0, kWidth, kHeight};
        strips.GetDrawPass().SetWindow(&window);
        strips.FitAndLayout(kHeight);
        document.SetPlayhead(kMinutes60 / 3, false, false);
        document.UpdateViewsSelection();
    }

    /** Paints the pane rectangle (scrolled to x) into the image. */
    void Paint(QImage& image, int32_t scrollX, const SRect& rect)
    {
        window.visible = SRect{scrollX, 0, scrollX + kWidth, kHeight};
        QPainter painter(&image);
        painter.translate(-scrollX, 0);
        WPainterDrawContext context(painter);
        SCrossDrawingMagic current(&context);
        strips.Paint(rect);
    }

    TimelineTestCore core;
    DocumentParts parts;
    SSeqDocPackage package{SSeqDocPackage::Display{}, parts.Links()};
    SSequenceDocumentWithTimeline& document = package.GetTimelineDocument();
    STimelineStripTNP& strips = document.GetTimelineStrip();
    std::unique_ptr<SSequence> source = MakeSource(kMinutes60);
    FakeStripWindow window;
};

Project& TheProject()
{
    static Project* project = new Project;
    return *project;
}

/** Zoom percent; the view scrolled to the middle of the soundtrack. */
void BM_PaintWholeView(benchmark::State& state)
{
    Project& project = TheProject();
    project.strips.SetZoomPercent(int32_t(state.range(0)));
    const int32_t scrollX = std::max(0, project.strips.TimeToX(kMinutes60 / 2) - kWidth / 2);
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    for (auto _ : state)
        project.Paint(image, scrollX, SRect{scrollX, 0, scrollX + kWidth, kHeight});
    state.counters["samples/pixel"] = project.strips.GetSamplesPerPixel();
}

/** A scroll by 100 pixels to the right: what stayed in sight moves, the new 100 pixels are painted. */
void BM_PaintScrollBy100(benchmark::State& state)
{
    Project& project = TheProject();
    project.strips.SetZoomPercent(int32_t(state.range(0)));
    int32_t scrollX = std::max(0, project.strips.TimeToX(kMinutes60 / 2) - kWidth / 2);
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    project.Paint(image, scrollX, SRect{scrollX, 0, scrollX + kWidth, kHeight});
    for (auto _ : state) {
        scrollX += 100;
        {
            QPainter painter(&image);
            painter.drawImage(QPoint(-100, 0), image);  // the window system's copy of what stays
        }
        project.Paint(image, scrollX, SRect{scrollX + kWidth - 100, 0, scrollX + kWidth, kHeight});
    }
}

BENCHMARK(BM_PaintWholeView)->Arg(0)->Arg(50)->Arg(100)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_PaintScrollBy100)->Arg(0)->Arg(50)->Arg(100)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);

/** The console report, keeping every median for the closing table. */
class MedianReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                medians[run.run_name.str()] = {run.GetAdjustedRealTime(), run.GetAdjustedCPUTime()};  // ms
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, std::pair<double, double>> medians;  // wall clock, processor
};

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    (void)LoadDrawBitmaps();
    // The media layer runs as in the program, which stops it before it ends.
    struct MediaLayer
    {
        MediaLayer() { StartQuickTime(false, 0, false); }
        ~MediaLayer() { StopQuickTime(); }
    } media;
    // "--paints=N,percent": only N paints of the whole view at that zoom (for instruction counts).
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--paints=", 9) == 0) {
            int count = 0, percent = 0;
            std::sscanf(argv[i] + 9, "%d,%d", &count, &percent);
            Project& project = TheProject();
            project.strips.SetZoomPercent(percent);
            QImage image(kWidth, kHeight, QImage::Format_RGB32);
            for (int n = 0; n < count; ++n)
                project.Paint(image, 0, SRect{0, 0, kWidth, kHeight});
            return 0;
        }
    // "--strips=percent": the time of painting each strip alone at that zoom (median of 200).
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--strips=", 9) == 0) {
            Project& project = TheProject();
            project.strips.SetZoomPercent(std::atoi(argv[i] + 9));
            const int32_t scrollX = std::max(0, project.strips.TimeToX(kMinutes60 / 2) - kWidth / 2);
            QImage image(kWidth, kHeight, QImage::Format_RGB32);
            std::vector<SRect> rects{SRect{scrollX, 0, scrollX + kWidth, kHeight}};  // the whole view first
            for (SStrip* strip : project.strips.GetStrips())
                rects.push_back(SRect{scrollX, strip->GetTop() + 1, scrollX + kWidth,
                                      strip->GetTop() + strip->GetHeight() - 1});  // not the shared lines
            rects.push_back(rects.front());
            for (const SRect& rect : rects) {
                std::vector<double> times;
                for (int n = 0; n < 200; ++n) {
                    const auto start = std::chrono::steady_clock::now();
                    project.Paint(image, scrollX, rect);
                    times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
                }
                std::nth_element(times.begin(), times.begin() + 100, times.end());
                std::printf("y %3d..%3d: %.3f ms\n", rect.top, rect.bottom, times[100]);
            }
            return 0;
        }
    benchmark::Initialize(&argc, argv);
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    std::printf("\n%-34s %18s %18s %10s\n", "repaint (zoom percent)", "ours, median wall", "ours, median CPU", "goal");
    bool met = true;
    for (const auto& [name, times] : reporter.medians) {
        std::printf("%-34s %15.3f ms %15.3f ms %7s %.0f ms\n", name.c_str(), times.first, times.second, "<", kGoalMs);
        met = met && times.first < kGoalMs;
    }
    std::printf("%s\n", met ? "Every repaint meets the goal." : "Some repaint misses the goal.");
    double load[3] = {0, 0, 0};
    getloadavg(load, 3);
    std::printf("load average %.2f %.2f %.2f\n", load[0], load[1], load[2]);
    return 0;
}
