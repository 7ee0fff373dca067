#include "platform/movie/CVideoDecodeAhead.h"

#include <algorithm>
#include <limits>

namespace {
constexpr double kInfinity = std::numeric_limits<double>::infinity();
// Buffers kept for reuse: the queue's, the one given, one held by the screen and one in the making.
constexpr size_t kPoolBuffers = CVideoDecodeAhead::kQueueFrames + 3;
}  // namespace

CVideoDecodeAhead::CVideoDecodeAhead(CPixelLayout layout) : m_layout(layout) {}

CVideoDecodeAhead::~CVideoDecodeAhead()
{
    Close();
}

bool CVideoDecodeAhead::Open(const std::string& path)
{
    Close();
    if (!m_frames.Open(path))
        return false;
    m_width = m_outWidth = m_frames.Width();
    m_height = m_outHeight = m_frames.Height();
    m_duration = m_frames.Duration();
    m_rate = m_frames.FrameRate();
    m_quit = false;
    SendWorker(0.0);
    m_seeks = 0;
    m_worker = std::thread([this] { Run(); });
    return true;
}

void CVideoDecodeAhead::Close()
{
    if (m_worker.joinable()) {
        {
            std::lock_guard guard(m_lock);
            m_quit = true;
        }
        m_wake.notify_all();
        m_worker.join();
    }
    m_frames.Close();
    m_queue.clear();
    m_pool.clear();
    m_poolBytes = 0;
    m_given = Picture();
    m_width = m_height = m_outWidth = m_outHeight = 0;
    m_duration = m_rate = 0;
    m_decoded = 0;
    m_skipped = 0;
    m_seeks = 0;
}

void CVideoDecodeAhead::SetOutputSize(int width, int height)
{
    std::lock_guard guard(m_lock);
    const bool own = width < 1 || height < 1;
    m_outWidth = own ? m_width : width;
    m_outHeight = own ? m_height : height;
}

void CVideoDecodeAhead::SendWorker(double seconds)
{
    m_queue.clear();
    m_target = seconds;
    m_reached = seconds;
    m_wanted = seconds;
    m_positioned = false;
    m_ended = false;
    m_delivered = false;
    ++m_generation;
    ++m_seeks;
    m_wake.notify_all();
}

bool CVideoDecodeAhead::FrameAt(double seconds, Picture& picture, bool* changed)
{
    if (changed)
        *changed = false;
    if (!IsOpen())
        return false;
    seconds = std::max(seconds, 0.0);
    if (m_duration > 0)
        seconds = std::min(seconds, m_duration);
    // The pictures let go of here are let go after the lock.
    Picture previous = std::move(picture);
    Picture replaced;
    std::unique_lock lock(m_lock);
    m_wanted = seconds;
    for (;;) {
        if (m_given.Covers(seconds)) {
            picture = m_given;
            return true;
        }
        // Frames whose time has passed make room for the worker.
        while (!m_queue.empty() && m_queue.front().end <= seconds) {
            m_queue.pop_front();
            ++m_skipped;
            m_wake.notify_all();
        }
        if (!m_queue.empty()) {
            if (m_queue.front().Covers(seconds)) {
                replaced = std::move(m_given);
                m_given = std::move(m_queue.front());
                m_queue.pop_front();
                m_wake.notify_all();
                picture = m_given;
                if (changed)
                    *changed = true;
                return true;
            }
            SendWorker(seconds);  // behind what the queue holds
            continue;
        }
        if (m_ended) {
            // The worker was sent at or before this time and found nothing to show from there.
            if (!m_delivered && m_target <= seconds)
                return false;
            SendWorker(seconds);
            continue;
        }
        // The worker's next frame starts at m_reached (once positioned; before, at m_target or
        // earlier): wait for it unless the time lies behind it or far beyond.
        if (seconds < m_reached || seconds > m_reached + kSeekAhead) {
            SendWorker(seconds);
            continue;
        }
        m_ready.wait(lock);
    }
}

std::shared_ptr<uint8_t[]> CVideoDecodeAhead::Buffer(size_t bytes)
{
    if (bytes != m_poolBytes) {
        // The queue's buffers at once, their pages touched: the first frames of a play are not
        // held up by fresh memory.
        m_pool.clear();
        m_poolBytes = bytes;
        for (size_t i = 0; i <= kQueueFrames; ++i) {
            m_pool.emplace_back(new uint8_t[bytes]);
            std::fill_n(m_pool.back().get(), bytes, uint8_t(0));
        }
    }
    // A buffer only the pool holds: nobody else can take a new hold of it.
    for (const auto& buffer : m_pool)
        if (buffer.use_count() == 1)
            return buffer;
    std::shared_ptr<uint8_t[]> buffer(new uint8_t[bytes]);
    if (m_pool.size() < kPoolBuffers)
        m_pool.push_back(buffer);
    return buffer;
}

void CVideoDecodeAhead::Run()
{
    std::unique_lock lock(m_lock);
    uint64_t generation = 0;
    double from = 0;  // where the next frame queued is shown from
    while (!m_quit) {
        if (m_generation.load() != generation) {
            // Sent somewhere: to the key frame before the time, then on to the frame shown there.
            generation = m_generation.load();
            const double target = m_target;
            lock.unlock();
            bool ok = m_frames.Rewind(target) && m_frames.Step();
            // A time before the stream's first frame shows that frame.
            const bool beforeFirst = ok && m_frames.CurrentStart() > target;
            while (ok && m_frames.NextStart() <= target && m_generation.load() == generation)
                ok = m_frames.Step();
            from = beforeFirst ? -kInfinity : m_frames.CurrentStart();
            m_decoded = m_frames.DecodedFrames();
            lock.lock();
            if (m_generation.load() != generation)
                continue;
            m_positioned = true;
            m_ended = !ok;
            m_reached = ok ? std::max(from, target) : kInfinity;
            m_ready.notify_all();
            continue;
        }
        if (m_ended || m_queue.size() >= kQueueFrames) {
            m_wake.wait(lock);
            continue;
        }
        const int width = m_outWidth;
        const int height = m_outHeight;
        // A frame whose time the caller has passed already is not converted (catching up).
        const bool passed = m_frames.NextStart() <= m_wanted;
        lock.unlock();
        Picture picture;
        picture.width = width;
        picture.height = height;
        picture.start = m_frames.CurrentStart();
        picture.from = from;
        picture.end = m_frames.NextStart();
        bool converted = false;
        if (!passed) {
            std::shared_ptr<uint8_t[]> pixels = Buffer(size_t(width) * size_t(height) * 4);
            converted = m_frames.Convert(pixels.get(), width, height, m_layout);
            picture.pixels = std::move(pixels);
        }
        const bool more = m_frames.Step();
        m_decoded = m_frames.DecodedFrames();
        lock.lock();
        if (m_generation.load() != generation)
            continue;  // sent elsewhere meanwhile: the frame is not wanted
        if (passed) {
            from = picture.end;  // a caller going back into its time is sent there
            ++m_skipped;
        } else if (converted) {
            // A frame that cannot be converted leaves its time to the next one.
            from = picture.end;
            m_queue.push_back(std::move(picture));
            m_delivered = true;
        }
        m_ended = !more;
        m_reached = more ? from : kInfinity;
        m_ready.notify_all();
    }
}
