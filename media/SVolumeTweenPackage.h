// The volume envelope of a sound track: a companion tween track ('twen') in the same movie, which
// the sound track refers to with 'ssrc' (index 1) and names in its input map as a volume modifier.
// Every stretch of constant or linearly changing volume is one tween sample holding its start and
// end values (16-bit, 256 full volume, 0 silence); playback and export interpolate linearly from
// the start value to the end value over the sample's duration.
//
// A tween sample is an atom container: 'twen' (id 1) holding 'twnt' (id 1, 32-bit big-endian
// tween type 1: two 16-bit values) and 'data' (id 1, start then end value, 16-bit big-endian).
#pragma once

#include "foundation/SAtomContainer.h"
#include "foundation/SRange.h"

#include <cstdint>
#include <memory>
#include <optional>

constexpr SAtomType kTweenAtomType = 0x7477656E;      // 'twen'
constexpr SAtomType kTweenTypeAtomType = 0x74776E74;  // 'twnt'
constexpr SAtomType kTweenDataAtomType = 0x64617461;  // 'data'
constexpr int32_t kTweenTypeShort = 1;                // a tween between two 16-bit values
constexpr int32_t kTweenSampleDescriptionSize = 16;
constexpr int32_t kVolumeModifierKind = 3;            // modifier input kind of a volume envelope

/** One tween sample read back: the range it covers and its start and end values. */
class SVolumeTweenPackage : public SRange
{
public:
    SVolumeTweenPackage() = default;
    ~SVolumeTweenPackage() override = default;

    int16_t startValue = 0;
    int16_t endValue = 0;
};

/** A new atom container holding one tween sample from `startValue` to `endValue`. */
std::unique_ptr<SAtomContainer> MakeShortTweenData(int16_t startValue, int16_t endValue);
/** The flattened bytes of MakeShortTweenData: what a tween sample stores. */
SAtomBytes MakeShortTweenSample(int16_t startValue, int16_t endValue);
/** The start and end values of a stored tween sample; none when the bytes hold no 'twen'/'data'
    atom of at least 4 bytes. */
std::optional<std::pair<int16_t, int16_t>> ReadShortTweenSample(const uint8_t* bytes, size_t size);

/** The value of a linear tween at `offset` into a stretch of `length`: start + (end - start) x
    offset / length, as a fraction of full volume (256 = 1.0). */
double TweenValueAt(int16_t startValue, int16_t endValue, double offset, double length);
