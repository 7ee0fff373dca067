// One sound stream of a file decoded on demand through FFmpeg, as interleaved stereo floats at the
// stream's own rate. Reading on from where the last read ended just decodes on; reading elsewhere
// seeks. Position 0 is the stream's first sample. No FFmpeg type leaves this file pair.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CDecodedStream
{
public:
    ~CDecodedStream();
    /** None when the file or the stream cannot be opened for decoding. */
    static std::unique_ptr<CDecodedStream> Open(const std::string& path, int streamIndex);
    int32_t SampleRate() const { return m_rate; }
    /** Fills `frames` stereo frames from `position`; silence past the end or where decoding fails. */
    void Read(int64_t position, int32_t frames, float* out);

private:
    CDecodedStream() = default;
    bool Seek(int64_t position);
    bool DecodeMore();  // false at the end

    struct Impl;
    std::unique_ptr<Impl> m_impl;
    int32_t m_rate = 0;
    std::vector<float> m_buffer;   // decoded frames not yet consumed
    size_t m_bufferStart = 0;      // first unconsumed float in m_buffer
    int64_t m_bufferPosition = -1; // stream position of the first unconsumed frame, -1 unknown
    bool m_atEnd = false;
};
