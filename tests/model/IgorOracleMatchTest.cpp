// The search against the step-by-step version on generated layers: both must find the very same
// path (or both none), first paths and whole chains of next versions alike.
#include "FlexTestLayers.h"
#include "IgorOracle.h"
#include "fakes/FakeClockService.h"
#include "model/IGOR.h"

#include <gtest/gtest.h>

namespace {

struct Scenario
{
    uint32_t seed;
    LayerShape shape;
    int32_t wanted;
    int32_t maximum;
    bool loop;
};

Scenario MakeScenario(uint32_t seed)
{
    std::mt19937 rng(seed * 7919u + 13u);
    Scenario s;
    s.seed = seed;
    s.shape.blocks = 10 + int32_t(rng() % 215);           // 10..224
    s.shape.trimmable = rng() % 2 == 0;
    s.shape.unbounded = rng() % 8 == 0;
    static const int ends[] = {16, 4, 1, 0};
    s.shape.endPercent = ends[rng() % 4];
    s.shape.maxJumps = 1 + int(rng() % 5);
    s.shape.startPercent = 6 + int(rng() % 12);
    s.loop = rng() % 5 == 0;
    s.wanted = 15 * kSecond + int32_t(rng() % uint32_t(585 * kSecond));  // 15 s .. 10 min
    switch (rng() % 4) {
    case 0: s.maximum = s.wanted + 3 * kSecond; break;                    // a loop's window
    case 1: s.maximum = s.wanted + 3 * kSecond + int32_t(rng() % 264600); break;
    default: s.maximum = 0; break;
    }
    return s;
}

constexpr int64_t kOracleSteps = 200000;

TEST(IgorOracleMatchTest, FirstPathsAndVersionChainsMatch)
{
    FakeClockService clock;  // stands still: neither search restarts or runs out of time
    StFakeClock installed(clock);
    int compared = 0;
    for (uint32_t seed = 1; seed <= 300; ++seed) {
        const Scenario s = MakeScenario(seed);
        SCOPED_TRACE(::testing::Message() << "seed " << seed << ", " << s.shape.blocks << " blocks, wanted "
                                          << s.wanted << ", maximum " << s.maximum << (s.loop ? ", loop" : ""));
        auto layer = GenerateLayer(seed, s.shape);
        IgorOracle oracle(layer.get());
        oracle.loop = s.loop;
        oracle.stepLimit = kOracleSteps;
        IGOR igor;
        igor.SetLayer(layer.get());
        igor.SetLoopMode(s.loop);
        // Up to 6 versions: the first in mode 1, each further one a copy of the one before in mode 2.
        for (int v = 1; v <= 6; ++v) {
            const int32_t mode = v == 1 ? IGOR::kModeNew : IGOR::kModeNext;
            const bool expected = oracle.Start(mode, s.wanted, s.maximum);
            if (oracle.gaveUp)
                break;
            const bool got = igor.Start(mode, s.wanted, s.maximum);
            ++compared;
            ASSERT_EQ(got, expected) << "version " << v;
            ASSERT_EQ(igor.GetPath(), oracle.Path()) << "version " << v;
            ASSERT_EQ(igor.GetTrimmedLength(), oracle.trimmed) << "version " << v;
            if (!got)
                break;
            const uint32_t first = layer->GetBlock(igor.GetBlockAt(1))->GetFlags();
            if (!s.loop && !(first & kRepeats)) {
                const auto path = igor.GetPath();
                for (size_t d = 2; d < path.size(); ++d)
                    ASSERT_FALSE(path[d] == path[d - 1] && path[d] == path[d - 2]) << "three in a row";
            }
            IGOR nextIgor(igor);
            nextIgor.SetLoopMode(s.loop);
            igor = nextIgor;
            igor.SetLoopMode(s.loop);
            IgorOracle nextOracle = oracle.CopyForNext();
            nextOracle.loop = s.loop;
            oracle = nextOracle;
        }
    }
    // The scenarios must leave enough searches the step-by-step version can finish.
    EXPECT_GT(compared, 300);
}

} // namespace
