/*
 * Routes clock and key queries to an installed service, or to the steady-clock one when none is
 * set. The tick and key helpers look the service up at each call, so a swap takes effect at once.
 */
#include "foundation/SClockService.h"

#include <chrono>
#include <thread>

namespace {

class SSystemClockService final : public SClockService
{
public:
    uint32_t Milliseconds() override
    {
        using namespace std::chrono;
        // The cast keeps the low 32 bits, so the count wraps after about 49.7 days.
        return static_cast<uint32_t>(
            duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
    }
    bool IsKeyDown(Key) override { return false; }
    void Sleep(uint32_t milliseconds) override
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    }
};

SSystemClockService g_systemClock;
SClockService* g_clock = nullptr;

} // namespace

SClockService& GetClockService()
{
    return g_clock ? *g_clock : g_systemClock;
}

void SetClockService(SClockService* service)
{
    g_clock = service;
}

uint32_t GetTicks17()
{
    // The wrap comes before the division, so ticks run up to 252645135 and then restart at 0.
    return GetClockService().Milliseconds() / 17u;
}

bool IsModifierDown(uint16_t code)
{
    SClockService& service = GetClockService();
    switch (code) {
    case 2:
    case 4:
    case 0x4000:
        return service.IsKeyDown(SClockService::Key::Ctrl);
    case 8:
        return service.IsKeyDown(SClockService::Key::Alt);
    case 16:
        return service.IsKeyDown(SClockService::Key::Shift);
    case 256:
        return service.IsKeyDown(SClockService::Key::Escape);
    default:
        return false;
    }
}

double SamplesToSeconds(int32_t samples)
{
    // The factor is rounded to float before it is widened, so 44100 samples give nearly, not
    // exactly, 1.0.
    const float factor = 1.0f / 44100.0f;
    return static_cast<double>(samples) * static_cast<double>(factor);
}
