// Time to the first path and to a full set of 20 versions on generated 224-block layers, for the
// variation search and, beside it, for the step-by-step version the tests hold it to. Run by hand,
// from a Release build: tunara_igor_benchmark [layers]
#include "../FlexTestLayers.h"
#include "../IgorOracle.h"
#include "fakes/FakeClockService.h"
#include "model/IGOR.h"
#include "model/IgorVersions.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double Milliseconds(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// Collects the times of one kind of run and prints their spread. Quantile sorts the values in
// place, so the order in which they were added is lost after the first call.
struct Figures
{
    std::vector<double> values;
    void Add(double v) { values.push_back(v); }
    double Quantile(double q)
    {
        if (values.empty())
            return 0;
        std::sort(values.begin(), values.end());
        // The index is cut to the last value: of four times, 0.5 picks index 2, the upper middle
        // one, and 1.0 would give index 4 and is held at 3, the maximum.
        return values[std::min(values.size() - 1, size_t(q * double(values.size())))];
    }
    void Print(const char* what)
    {
        std::printf("  %-46s n=%4zu  median %9.4f ms  p90 %9.4f ms  max %9.4f ms\n", what, values.size(),
                    Quantile(0.5), Quantile(0.9), Quantile(1.0));
    }
};

constexpr int64_t kOracleSteps = 50000000;  // about the work the search may do within its budget

} // namespace

int main(int argc, char** argv)
{
    const int layers = argc > 1 ? std::atoi(argv[1]) : 200;
    FakeClockService still;  // the step-by-step version runs on a clock that stands still
    Figures fastFirstAll, fastFirst, oracleFirst, fastSetAll, fastSet, oracleSet;
    int oracleFirstDone = 0, oracleSetDone = 0, mismatches = 0, found = 0;
    for (int seed = 1; seed <= layers; ++seed) {
        // Seeded from the layer number alone, so every run of the program measures the same
        // layers. The draws below must keep their order, or the shapes and wanted lengths change.
        std::mt19937 rng(uint32_t(seed) * 2654435761u);
        LayerShape shape;
        shape.blocks = 224;
        shape.trimmable = seed % 2 == 0;
        shape.unbounded = seed % 10 == 0;
        // From loose blocking (many ends, many jumps) to sparse blocking (few ends, few jumps).
        static const int ends[] = {16, 4, 1, 0};
        static const int jumps[] = {5, 3, 2, 1};
        // The end setting changes every two seeds and the jump setting every eight, so 32
        // successive seeds meet all 16 pairs. Seed 13 gets ends[2] = 1 and jumps[1] = 3.
        shape.endPercent = ends[(seed / 2) % 4];
        shape.maxJumps = jumps[(seed / 8) % 4];
        shape.startPercent = 6 + int(rng() % 12);
        const bool loop = seed % 5 == 0;
        // From 15 seconds up to just under 600, since the remainder stays below 585 seconds.
        const int32_t wanted = 15 * kSecond + int32_t(rng() % uint32_t(585 * kSecond));
        // Looping layers and every third of the others get 3 seconds above the wanted length; the
        // rest pass 0.
        const int32_t maximum = loop ? wanted + 3 * kSecond : (seed % 3 == 0 ? wanted + 3 * kSecond : 0);
        auto layer = GenerateLayer(uint32_t(seed), shape);

        // First path.
        double best = 1e9;
        std::vector<int32_t> fastPath;
        bool fastFound = false;
        // A new search object each time keeps one run from helping the next, and the fastest of
        // the five counts, which drops delays caused by other work on the machine.
        for (int run = 0; run < 5; ++run) {
            IGOR igor;
            igor.SetLayer(layer.get());
            igor.SetLoopMode(loop);
            const auto t0 = Clock::now();
            fastFound = igor.Start(IGOR::kModeNew, wanted, maximum);
            best = std::min(best, Milliseconds(t0, Clock::now()));
            fastPath = igor.GetPath();
        }
        found += fastFound;
        fastFirstAll.Add(best);
        {
            // With the clock still, the step limit below is what ends a long search. The timing is
            // not affected, as it reads steady_clock directly.
            StFakeClock installed(still);
            IgorOracle oracle(layer.get());
            oracle.loop = loop;
            oracle.stepLimit = kOracleSteps;
            const auto t0 = Clock::now();
            const bool oracleFound = oracle.Start(1, wanted, maximum);
            const double took = Milliseconds(t0, Clock::now());
            // Both times are added together, so the two printed rows cover the same layers. A
            // search that gave up has no answer to compare and counts neither as finished nor as a
            // mismatch.
            if (!oracle.gaveUp) {
                ++oracleFirstDone;
                oracleFirst.Add(took);
                fastFirst.Add(best);
                if (oracleFound != fastFound || oracle.Path() != fastPath)
                    ++mismatches;
            }
        }

        // A full set of 20 versions.
        best = 1e9;
        int32_t made = 0;
        std::vector<std::vector<int32_t>> fastSetPaths;
        for (int run = 0; run < 3; ++run) {
            IgorVersions versions;
            versions.SetLoop(loop);
            const auto t0 = Clock::now();
            made = versions.Build(layer.get(), wanted, maximum, 20);
            best = std::min(best, Milliseconds(t0, Clock::now()));
            fastSetPaths.clear();
            // Versions are numbered from 1. Only the paths of the last run are kept for the
            // comparison.
            for (int32_t i = 1; i <= made; ++i)
                fastSetPaths.push_back(versions.GetVersion(i)->GetPath());
        }
        fastSetAll.Add(best);
        {
            StFakeClock installed(still);
            IgorOracle oracle(layer.get());
            oracle.loop = loop;
            oracle.stepLimit = kOracleSteps;
            std::vector<std::vector<int32_t>> paths;
            bool gaveUp = false;
            const auto t0 = Clock::now();
            for (int v = 1; v <= 20; ++v) {
                const bool ok = oracle.Start(v == 1 ? 1 : 2, wanted, maximum);
                // Checked before the result, because giving up says nothing about whether another
                // version exists. It drops the whole set, whereas a plain failure below just ends
                // a set that has fewer than 20 versions.
                if (oracle.gaveUp) {
                    gaveUp = true;
                    break;
                }
                if (!ok)
                    break;
                paths.push_back(oracle.Path());
                // The next search continues from a copy made after this version, in mode 2 instead
                // of 1, and the loop setting is applied to the copy again.
                IgorOracle next = oracle.CopyForNext();
                next.loop = loop;
                oracle = next;
            }
            const double took = Milliseconds(t0, Clock::now());
            if (!gaveUp) {
                ++oracleSetDone;
                oracleSet.Add(took);
                fastSet.Add(best);
                // Compares the number of versions as well as every path and their order.
                if (paths != fastSetPaths)
                    ++mismatches;
            }
        }
    }
    std::printf("Variation search on %d generated layers of 224 blocks (wanted 15 s to 10 min, half with\n"
                "trimmable ends, one in five looping); a path was found on %d.\n", layers, found);
    std::printf("First path:\n");
    fastFirst.Print("search, layers the step-by-step one finished");
    oracleFirst.Print("step-by-step, same layers");
    fastFirstAll.Print("search, all layers");
    std::printf("Full set of 20 versions:\n");
    fastSet.Print("search, sets the step-by-step one finished");
    oracleSet.Print("step-by-step, same sets");
    fastSetAll.Print("search, all layers");
    std::printf("Step-by-step finished %d first paths and %d sets within %lld candidate tests each;\n"
                "paths that differ: %d\n", oracleFirstDone, oracleSetDone, (long long)kOracleSteps, mismatches);
    // Only differing paths make the program fail; slow times do not.
    return mismatches == 0 ? 0 : 1;
}
