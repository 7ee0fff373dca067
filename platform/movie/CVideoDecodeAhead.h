// Playback's way of reading a video file's pictures: a worker thread decodes the frames after the
// one shown into a small bounded queue, already converted to the screen's pixel layout and to the
// size they are drawn at, while the caller (the user-interface thread) only picks the frame due at
// its clock's time. Picking a frame frees its place in the queue and wakes the worker.
//
// A time the queue cannot serve (behind the frames it holds, or further ahead than decoding on
// reaches soon) flushes the queue and sends the worker there: it goes to the key frame before the
// time and decodes on to the frame shown at it, converting nothing on the way. When the frame due
// has not been decoded yet the caller waits for it, so a seek shows the right frame at once.
// Close (and the destructor) stops and joins the worker. One caller thread uses a reader.
#pragma once

#include "platform/movie/CVideoFrames.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class CVideoDecodeAhead
{
public:
    /** One converted frame: shown from `from` (its own time `start`, or minus infinity for the
        first frame of the stream) until `end` (the next frame's time; infinity after the last). */
    struct Picture
    {
        std::shared_ptr<const uint8_t[]> pixels;  // width x height x 4 bytes, rows without padding
        int width = 0;
        int height = 0;
        double start = 0;
        double from = 0;
        double end = 0;
        explicit operator bool() const { return pixels != nullptr; }
        bool Covers(double seconds) const { return pixels && from <= seconds && seconds < end; }
    };

    static constexpr size_t kQueueFrames = 6;
    /** Further ahead of the worker than this, a seek beats decoding on. */
    static constexpr double kSeekAhead = 1.0;

    explicit CVideoDecodeAhead(CPixelLayout layout = CPixelLayout::kRGBA);
    ~CVideoDecodeAhead();
    CVideoDecodeAhead(const CVideoDecodeAhead&) = delete;
    CVideoDecodeAhead& operator=(const CVideoDecodeAhead&) = delete;

    /** Opens the file's picture stream and starts the worker at time 0; false for a file without a
        picture (the reader is then closed). */
    bool Open(const std::string& path);
    /** Stops and joins the worker and closes the file. */
    void Close();
    bool IsOpen() const { return m_worker.joinable(); }

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    double Duration() const { return m_duration; }
    double FrameRate() const { return m_rate; }

    /** The size frames are converted to from now on (the picture's own size until set, or when a
        size below 1 is given); frames already queued keep theirs. */
    void SetOutputSize(int width, int height);

    /** The frame shown at `seconds` (clamped to the stream), waiting for the worker when it has not
        converted it yet; false when nothing can be decoded. `changed` (may be none) is false when
        it is the frame given last time. */
    bool FrameAt(double seconds, Picture& picture, bool* changed = nullptr);

    /** Frames the worker decoded, frames passed over without being given (a slow caller, or a
        worker catching up: it does not convert frames whose time the caller has passed), and the
        times it was sent elsewhere, since opening. */
    int64_t DecodedFrames() const { return m_decoded.load(); }
    int64_t SkippedFrames() const { return m_skipped.load(); }
    int64_t Seeks() const { return m_seeks; }

private:
    void Run();
    /** Sends the worker to `seconds` with an empty queue (lock held). */
    void SendWorker(double seconds);
    /** Pixels for a frame of `bytes`: a buffer of the pool that nobody holds any more, or a new one
        (worker). */
    std::shared_ptr<uint8_t[]> Buffer(size_t bytes);

    const CPixelLayout m_layout;
    CVideoFrames m_frames;  // the worker's alone while it runs
    int m_width = 0;
    int m_height = 0;
    double m_duration = 0;
    double m_rate = 0;

    std::mutex m_lock;                 // guards what follows, up to the counters
    std::condition_variable m_wake;    // for the worker: a seek, room in the queue, or quit
    std::condition_variable m_ready;   // for the caller: a frame queued, or the worker ended
    std::deque<Picture> m_queue;
    double m_target = 0;               // where the worker was last sent
    double m_reached = 0;              // the time of the frame the worker works on next
    double m_wanted = 0;               // the time the caller asked for last
    bool m_positioned = false;         // the worker reached m_target
    bool m_ended = false;              // the worker has nothing more to give for this target
    bool m_delivered = false;          // it queued a frame for this target
    bool m_quit = false;
    int m_outWidth = 0;
    int m_outHeight = 0;
    std::atomic<uint64_t> m_generation{0};  // one more for every target the worker is sent to

    std::vector<std::shared_ptr<uint8_t[]>> m_pool;  // the worker's: buffers of m_poolBytes
    size_t m_poolBytes = 0;
    Picture m_given;                   // the caller's: the frame given last time
    std::atomic<int64_t> m_decoded{0};
    std::atomic<int64_t> m_skipped{0};
    int64_t m_seeks = 0;
    std::thread m_worker;
};
