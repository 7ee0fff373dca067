// Tween sample data.
#include "media/SVolumeTweenPackage.h"

namespace {

void PutBE16(uint8_t* p, int16_t v)
{
    // Going through uint16_t keeps the bit pattern of a negative value, so -2 is stored as FF FE.
    p[0] = uint8_t(uint16_t(v) >> 8);
    p[1] = uint8_t(v);
}

int16_t GetBE16(const uint8_t* p)
{
    // The bytes join as an unsigned number before turning signed: FF FE gives 65534, which becomes
    // -2.
    return int16_t(uint16_t(p[0] << 8 | p[1]));
}

}  // namespace

std::unique_ptr<SAtomContainer> MakeShortTweenData(int16_t startValue, int16_t endValue)
{
    auto container = std::make_unique<SAtomContainer>();
    SAtomRef tween = 0;
    const uint8_t type[4] = {0, 0, 0, uint8_t(kTweenTypeShort)};
    uint8_t values[4];
    PutBE16(values, startValue);
    PutBE16(values + 2, endValue);
    // 'twen' is a parent: it gets its children below, so it starts as an empty atom.
    if (container->InsertChild(kAtomRoot, kTweenAtomType, 1, 0, nullptr, 0, &tween) != kAtomNoErr ||
        container->InsertChild(tween, kTweenTypeAtomType, 1, 0, type, 4, nullptr) != kAtomNoErr ||
        container->InsertChild(tween, kTweenDataAtomType, 1, 0, values, 4, nullptr) != kAtomNoErr)
        return nullptr;
    return container;
}

// A failure to build or to flatten gives empty bytes, which AddTween reports as kMovieMemFullErr.
SAtomBytes MakeShortTweenSample(int16_t startValue, int16_t endValue)
{
    const auto container = MakeShortTweenData(startValue, endValue);
    if (!container)
        return {};
    return container->Flatten().value_or(SAtomBytes());
}

std::optional<std::pair<int16_t, int16_t>> ReadShortTweenSample(const uint8_t* bytes, size_t size)
{
    std::unique_ptr<SAtomContainer> container;
    if (!bytes || SAtomContainer::Parse({bytes, size}, container) != kAtomNoErr)
        return std::nullopt;
    const SAtomRef tween = container->FindChild(kAtomRoot, kTweenAtomType, 1);
    const SAtomRef data = tween ? container->FindChild(tween, kTweenDataAtomType, 1) : 0;
    const uint8_t* values = nullptr;
    int32_t valueSize = 0;
    // Data longer than four bytes is accepted, but only the first four are read.
    if (!data || !container->GetData(data, values, valueSize) || valueSize < 4)
        return std::nullopt;
    return std::make_pair(GetBE16(values), GetBE16(values + 2));
}

double TweenValueAt(int16_t startValue, int16_t endValue, double offset, double length)
{
    // Avoids dividing by zero; an empty stretch has its start value.
    if (length <= 0.0)
        return startValue / 256.0;
    // The difference is taken in int, so opposite extremes do not overflow. From 256 to 0, offset
    // 25 of 100 gives (256 - 64) / 256 = 0.75.
    return (startValue + (endValue - startValue) * (offset / length)) / 256.0;
}
