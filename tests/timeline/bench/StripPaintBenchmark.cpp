// Run by hand, from a Release build: painting the whole timeline strip set of a 60-minute soundtrack
// (1000 elements with waveform overviews, 200 markers, 200 volume points) into a 1920 x 600 image,
// at the widest zoom, a middle zoom and the narrowest, and the part a scroll of 100 pixels exposes.
// Our goal: every repaint below 4 ms at the median (a quarter of a 60 Hz frame); a scroll repaints
// only the 100 pixels that came into sight.
#include "../TimelineFakes.h"

#include "foundation/ui/WPainterDrawContext.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

constexpr int32_t kWidth = 1920;
constexpr int32_t kHeight = 600;
constexpr int32_t kMinutes60 = 158760000;
constexpr int32_t kElements = 1000;

/** The project, built once. */
struct Project
{
    Project()
    {
        document.displayLength = kMinutes60;
        document.sequence->SetMovie(std::make_unique<FakeMovie>(kMinutes60));
        const int32_t length = kMinutes60 / kElements;
        for (int32_t i = 0; i < kElements; ++i) {
            SSeqElementBlock* e = AddBlock(*document.sequence, source.get(), i * length, length, 0,
                                           "Block " + std::to_string(i + 1));
            e->RebuildWaveDisplay();
        }
        for (int32_t i = 1; i <= 200; ++i) {
            const std::string name = "Marker " + std::to_string(i);
            document.markers.SetMarker(SMarkerType::kUserMarker, i * (kMinutes60 / 201), &name);
            document.volumePoints.AddMarkerUndoable(0x766F6C55, i * (kMinutes60 / 201) + 1000, double(i % 5) * 100.0);
        }
        window.visible = SRect{0, 0, kWidth, kHeight};
        pane.GetDrawPass().SetWindow(&window);
        pane.BuildTimelineSet();
        pane.AttachStrips(&document);
        pane.FitAndLayout(kHeight);
        pane.UpdateViews(kMaskPlayhead | kMaskInsertLocation, kMinutes60 / 3);
    }

    /** Paints the pane rectangle (scrolled to x) into the image. */
    void Paint(QImage& image, int32_t scrollX, const SRect& rect)
    {
        window.visible = SRect{scrollX, 0, scrollX + kWidth, kHeight};
        QPainter painter(&image);
        painter.translate(-scrollX, 0);
        WPainterDrawContext context(painter);
        SCrossDrawingMagic current(&context);
        pane.Paint(rect);
    }

    TestCore core;
    RecordingDocument document;
    std::unique_ptr<SSequence> source = MakeSource(kMinutes60);
    FakeStripWindow window;
    STimelineStripTNP pane;
};

Project& TheProject()
{
    static Project* project = new Project;
    return *project;
}

double Fastest(const std::vector<double>& times)
{
    return *std::min_element(times.begin(), times.end());
}

/** Zoom percent; the view scrolled to the middle of the soundtrack. */
void BM_PaintWholeView(benchmark::State& state)
{
    Project& project = TheProject();
    project.pane.SetZoomPercent(int32_t(state.range(0)));
    const int32_t scrollX = std::max(0, project.pane.TimeToX(kMinutes60 / 2) - kWidth / 2);
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    for (auto _ : state)
        project.Paint(image, scrollX, SRect{scrollX, 0, scrollX + kWidth, kHeight});
    state.counters["samples/pixel"] = project.pane.GetSamplesPerPixel();
}

/** A scroll by 100 pixels to the right: what stayed in sight moves, the new 100 pixels are painted. */
void BM_PaintScrollBy100(benchmark::State& state)
{
    Project& project = TheProject();
    project.pane.SetZoomPercent(int32_t(state.range(0)));
    int32_t scrollX = std::max(0, project.pane.TimeToX(kMinutes60 / 2) - kWidth / 2);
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

BENCHMARK(BM_PaintWholeView)->Arg(0)->Arg(50)->Arg(100)->Unit(benchmark::kMillisecond)->Repetitions(9)->ComputeStatistics("min", Fastest)->ReportAggregatesOnly(true);
BENCHMARK(BM_PaintScrollBy100)->Arg(0)->Arg(50)->Arg(100)->Unit(benchmark::kMillisecond)->Repetitions(9)->ComputeStatistics("min", Fastest)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    (void)LoadDrawBitmaps();
    // "--paints=N,percent": only N paints of the whole view at that zoom (for instruction counts).
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--paints=", 9) == 0) {
            int count = 0, percent = 0;
            std::sscanf(argv[i] + 9, "%d,%d", &count, &percent);
            Project& project = TheProject();
            project.pane.SetZoomPercent(percent);
            QImage image(kWidth, kHeight, QImage::Format_RGB32);
            for (int n = 0; n < count; ++n)
                project.Paint(image, 0, SRect{0, 0, kWidth, kHeight});
            return 0;
        }
    benchmark::Initialize(&argc, argv);
    std::printf("Goal: every repaint below 4 ms at the median (a quarter of a 60 Hz frame).\n");
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
