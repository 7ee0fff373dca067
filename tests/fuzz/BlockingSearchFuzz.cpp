// libFuzzer target for blocking XML (a cue's blocks as the catalogue holds them) on its way into the
// variation search: any bytes either fail to load or give a layer (or none), and searches over it
// end within their budget with a path of the layer's blocks.
#include "FuzzInput.h"
#include "foundation/xml/DUZODatabase.h"
#include "model/IGOR.h"
#include "model/SFlexLayer.h"

#include "foundation/SClockService.h"

#include <chrono>
#include <cstdlib>

namespace {

// A search spends its whole budget, some seconds, on a layer without an answer, and it reads the
// clock only between paths. This clock runs fifty times faster than real time and moves a tick at
// every read as well, so a fuzzed search ends within a tenth of a second however its steps fall.
class FastClock final : public SClockService
{
public:
    uint32_t Milliseconds() override
    {
        const auto real = std::chrono::steady_clock::now() - m_start;
        m_reads += 17;
        return uint32_t(std::chrono::duration_cast<std::chrono::milliseconds>(real).count() * 50) + m_reads;
    }
    bool IsKeyDown(Key) override { return false; }
    void Sleep(uint32_t) override {}

private:
    std::chrono::steady_clock::time_point m_start = std::chrono::steady_clock::now();
    uint32_t m_reads = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static FastClock clock;
    static const StClockService installed(clock);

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
