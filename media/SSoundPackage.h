// Sound pulled out of a movie into memory: the sound description to pull it in (the base) and
// interleaved 16-bit stereo frames (channel 1, then channel 2) in a buffer that the reading
// resizes, with the number of frames available and the byte offset of the first of them. The overview build reads a source's sound into one package,
// segment after segment. SSoundSampleSource is what can fill one (a source sequence).
#pragma once

#include "foundation/SHandleWrapper.h"
#include "foundation/SRange.h"
#include "media/SSoundDesc.h"

#include <cstdint>

class SSoundPackage : public SSoundDesc
{
public:
    static constexpr int32_t kInitialBufferBytes = 510;
    static constexpr int32_t kBytesPerFrame = 4;

    /** The program's standard description (16-bit stereo at 44100 Hz), a zeroed buffer of 510
        bytes, no frames. */
    SSoundPackage();
    ~SSoundPackage() override = default;

    SBufferShorts& Buffer() { return m_buffer; }
    const SBufferShorts& Buffer() const { return m_buffer; }
    int32_t GetFrameCount() const { return m_frameCount; }
    void SetFrameCount(int32_t frames) { m_frameCount = frames; }
    int32_t GetByteOffset() const { return m_byteOffset; }
    void SetByteOffset(int32_t offset) { m_byteOffset = offset; }
    /** The first of the available frames (channel 1, then channel 2); none without frames or when
        the buffer is shorter than they need. */
    const int16_t* GetFrames() const;
    /** No frames, and the buffer's bytes zeroed. */
    void Clear();

private:
    SBufferShorts m_buffer;     // owned
    int32_t m_frameCount = 0;   // frames available from the byte offset on
    int32_t m_byteOffset = 0;   // byte offset of the first of them in the buffer
};

/** Something whose sound can be read into a package: a source sequence of the soundtrack. */
class SSoundSampleSource
{
public:
    virtual ~SSoundSampleSource() = default;
    /** Fills the package with the range's sample frames; returns their number (below 1: nothing
        was read). */
    virtual int32_t ReadSoundSamples(const SRange& range, SSoundPackage& package) = 0;
};
