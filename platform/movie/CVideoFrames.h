// The pictures of a video file, decoded on demand: the frame shown at a time (the last frame that
// starts at or before it), as RGBA pixels. Reading on from the last frame is the cheap path (the
// decoder runs forward); a time behind it or far ahead seeks to the key frame before it first.
// A reader can also be stepped frame by frame (Rewind, Step, Convert): the decode-ahead worker
// (CVideoDecodeAhead.h) reads that way. One thread uses a reader at a time.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

/** How converted pixels are laid out: RGBA bytes, or 32-bit words 0xFFRRGGBB in the machine's own
    byte order (what a screen image takes without converting again). */
enum class CPixelLayout : uint8_t { kRGBA, kXRGB32 };

class CVideoFrames
{
public:
    CVideoFrames();
    ~CVideoFrames();
    CVideoFrames(const CVideoFrames&) = delete;
    CVideoFrames& operator=(const CVideoFrames&) = delete;

    /** Opens the file's picture stream; false for a file without one (the reader is then closed). */
    bool Open(const std::string& path);
    void Close();
    bool IsOpen() const;

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    /** The picture stream's length in seconds. */
    double Duration() const { return m_duration; }
    /** Frames per second (0 when the file does not say). */
    double FrameRate() const { return m_rate; }

    /** The frame shown at `seconds` (clamped to the stream) into `rgba` (Width x Height x 4 bytes,
        rows without padding); false when nothing can be decoded. `start` (may be none) receives the
        frame's own time. When the frame is the one given last time, `rgba` is left alone and
        `changed` (may be none) is false. */
    bool FrameAt(double seconds, std::vector<uint8_t>& rgba, double* start = nullptr, bool* changed = nullptr);

    /** Frames decoded since opening. */
    int64_t DecodedFrames() const { return m_decoded; }

    // Stepping.
    /** Goes to the key frame at or before `seconds` (clamped to the stream): the next Step makes
        the frame there current. False when the file cannot seek (the reader is then unusable). */
    bool Rewind(double seconds);
    /** Makes the next frame current; false at the end of the stream (or when nothing decodes). */
    bool Step();
    /** The current frame's time, and the time of the frame after it (infinity after the last). */
    double CurrentStart() const;
    double NextStart() const;
    /** The current frame converted to `width` x `height` pixels (rows without padding); false
        without a current frame or for a size below 1. */
    bool Convert(uint8_t* pixels, int width, int height, CPixelLayout layout);

private:
    struct State;
    bool DecodeNext();
    bool Seek(double seconds);

    std::unique_ptr<State> m_state;
    int m_width = 0;
    int m_height = 0;
    double m_duration = 0;
    double m_rate = 0;
    int64_t m_decoded = 0;
};
