// libFuzzer target for blocking XML (a cue's blocks as the catalogue holds them) on its way into the
// variation search: any bytes either fail to load or give a layer (or none), and searches over it
// end within their budget with a path of the layer's blocks.
#include "FuzzInput.h"
#include "fakes/FakeClockService.h"

#include "foundation/xml/DUZODatabase.h"
#include "model/IGOR.h"
#include "model/SFlexLayer.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Every clock read moves one tick: a search's time budget becomes a bound on its clock checks,
    // between which it walks at most one path down (a real search spends its whole budget, seconds,
    // on a layer without an answer; a fuzzed one must end well within a second).
    FakeClockService clock;
    clock.stepPerRead = 17;
    StFakeClock installed(clock);

    DUZODatabase db;
    if (!db.Load(SFileSpec(fuzz::AsNamedFile(data, size, "blocking.xml"))))
        return 0;
    DUZOBase cue(&db, db.SelectSingleNode("/*"));
    std::unique_ptr<SFlexLayer> layer = SFlexLayer::ReadBlocking(cue, "Fuzzed", nullptr);
    if (!layer)
        return 0;
    const int32_t blocks = layer->GetCount();
    for (const int32_t seconds : {5, 30, 95}) {
        IGOR igor;
        igor.SetLayer(layer.get());
        igor.SetLoopMode(seconds == 95);
        if (!igor.Start(IGOR::kModeNew, seconds * 44100, 0))
            continue;
        for (const int32_t block : igor.GetPath())
            if (block < 1 || block > blocks)
                std::abort();
        (void)igor.GetTotalLength();
    }
    return 0;
}
