// A generated sound for overview tests: sample values from a function, read into sound packages the
// way a source sequence reads them (an 84-byte header before the frames), with a hook after each read.
#pragma once

#include "media/SSoundPackage.h"

#include <algorithm>
#include <cstring>
#include <functional>

class WaveTestSound : public SSoundSampleSource
{
public:
    WaveTestSound(int32_t soundLength, std::function<int16_t(int32_t, int)> sampleValue)
        : length(soundLength), value(std::move(sampleValue)) {}

    int32_t ReadSoundSamples(const SRange& range, SSoundPackage& package) override
    {
        ++reads;
        if (!range.IsValid() || range.first >= length)
            return 0;
        const int32_t n = std::min(range.GetLength(), length - range.first);
        auto* bytes = new SHandleBytes(84 + size_t(n) * 4);
        auto* frames = reinterpret_cast<int16_t*>(bytes->data() + 84);
        for (int32_t i = 0; i < n; ++i) {
            frames[2 * i] = value(range.first + i, 0);
            frames[2 * i + 1] = value(range.first + i, 1);
        }
        package.Buffer().SetHandle(bytes, true);
        package.SetByteOffset(84);
        package.SetFrameCount(n);
        if (afterRead)
            afterRead(reads);
        return n;
    }

    int32_t length;
    std::function<int16_t(int32_t, int)> value;
    std::function<void(int)> afterRead;
    int reads = 0;
};
