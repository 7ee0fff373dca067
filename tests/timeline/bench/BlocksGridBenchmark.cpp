// Run by hand, from a Release build: the Blocks window's two tables scrolled from top to bottom and
// repainted whole at every step, into an image of the size a maximised pane would have. The blocks
// table shows a source of 224 blocks (its layer says which may follow the block selected on the
// timeline, so the follow markers are drawn too); the file table shows 500 sources. Our goal: every
// repaint below 4 ms at the median (a quarter of a 60 Hz frame). The table at the end sets our medians
// beside the goal.
#include "../TimelineFakes.h"

#include "foundation/ui/WPainterDrawContext.h"
#include "model/SFlexLayer.h"
#include "model/SFlexblock.h"
#include "timeline/SBlocksTable.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>

namespace {

constexpr int32_t kWidth = 1200;
constexpr int32_t kHeight = 400;
constexpr int32_t kBlocks = 224;
constexpr int32_t kSources = 500;
constexpr double kGoalMs = 4.0;

struct Tables
{
    Tables()
    {
        std::vector<SFlexLayer::BlockData> data;
        for (int32_t i = 0; i < kBlocks; ++i) {
            SFlexLayer::BlockData b;
            b.name = "Block " + std::to_string(i + 1);
            b.start = i * 44100.0;
            b.length = 44100.0;
            for (int w = 0; w < SFlexblock::kFollowWords; ++w)
                b.followWords.push_back(0x55555555u << (i % 2));
            data.push_back(b);
        }
        layer = SFlexLayer::Build("Strings", 0, data, source.get());
        source->SetFlexLayer(layer.get());
        for (int32_t i = 0; i < kBlocks; ++i)
            AddBlock(*source, source.get(), i * 44100, 44100, i * 44100, "Block " + std::to_string(i + 1));
        SSeqElementBlock* onTrack = AddBlock(track, source.get(), 0, 44100, 44100, "Block 2");
        onTrack->SetBlockIndex(2);
        track.Select(SRange(0, 44099), false, false);
        blocksData.SetSequence(source.get());
        blocksData.TrackCurrentBlock(&track);
        blocks.AttachTableData(&blocksData);
        blocks.SetClientSize(kWidth, kHeight);
        blocks.SelectRange(20, 60);

        sources.SetOwnsItems(false);
        for (int32_t i = 0; i < kSources; ++i) {
            files.push_back(MakeSource(44100, "Sound file " + std::to_string(i + 1) + "~ABCDEF12"));
            files.back()->SetColourIndex(int16_t(i % 8));
            files.back()->SetBits(SSequence::kListed, true);
            sources.Add(files.back().get());
        }
        filesData.SetSources(&sources);
        fileTable.AttachTableData(&filesData);
        fileTable.SetClientSize(kWidth, kHeight);
        fileTable.SelectRange(7, 0);
    }
    ~Tables()
    {
        STableDataSequence::ClearMarkedBlock();
        source->SetFlexLayer(nullptr);
    }

    std::unique_ptr<SSequence> source = MakeSource(kBlocks * 44100, "Strings");
    std::unique_ptr<SFlexLayer> layer;
    SSequence track;
    STableDataSequence blocksData;
    SBlocksTable blocks;
    std::vector<std::unique_ptr<SSequence>> files;
    SArray<SSequence> sources;
    STableDataFiles filesData;
    SBlocksTable fileTable;
};

Tables& TheTables()
{
    static Tables* tables = new Tables;
    return *tables;
}

/** Scrolls one cell row further (back to the top at the end) and repaints the whole view. */
void ScrollAndRepaint(benchmark::State& state, SBlocksTable& table)
{
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    int32_t y = 0;
    for (auto _ : state) {
        y = y >= table.GetMaxScrollY() ? 0 : y + table.GetCellHeight();
        table.SetScrollY(y);
        QPainter painter(&image);
        painter.fillRect(image.rect(), QColor(212, 208, 200));
        WPainterDrawContext context(painter);
        SCrossDrawingMagic current(&context);
        table.PaintCells(SRect{0, 0, kWidth, kHeight});
    }
    state.counters["rows"] = table.GetRowCount();
}

void BM_BlocksTable224(benchmark::State& state)
{
    ScrollAndRepaint(state, TheTables().blocks);
}

void BM_FileTable500(benchmark::State& state)
{
    ScrollAndRepaint(state, TheTables().fileTable);
}

BENCHMARK(BM_BlocksTable224)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_FileTable500)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);

/** The console report, keeping every median for the closing table. */
class MedianReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                medians[run.run_name.str()] = run.GetAdjustedRealTime();  // ms
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> medians;
};

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    (void)LoadDrawBitmaps();
    benchmark::Initialize(&argc, argv);
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    std::printf("\n%-40s %18s %10s\n", "repaint while scrolling", "ours, median wall", "goal");
    bool met = true;
    for (const auto& [name, ms] : reporter.medians) {
        std::printf("%-40s %15.3f ms %7s %.0f ms\n", name.c_str(), ms, "<", kGoalMs);
        met = met && ms < kGoalMs;
    }
    std::printf("%s\n", met ? "goal met" : "goal NOT met");
    return 0;
}
