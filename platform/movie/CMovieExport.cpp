// Sound export: WAV files through libsndfile, sound in memory.
#include "platform/movie/CMovieExport.h"

#include "platform/movie/CMovieFile.h"

#include "platform/movie/CMovieRenderer.h"
#include "platform/movie/CSampleDescription.h"
#include "platform/movie/internal/CTempFile.h"

#include <algorithm>
#include <bit>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <cerrno>
#include <cmath>
#include <fcntl.h>
#include <sndfile.h>
#include <thread>

CMovieExportDialogHook GetMovieExportDialogHookForExport();

namespace {

constexpr int32_t kBlockFrames = 16384;
constexpr int64_t kWriteOutBytes = 2 << 20;
constexpr int32_t kWriterFrames = 16 * kBlockFrames;  // frames handed to the writer at a time (1 MB of stereo)
constexpr size_t kWriterBuffers = 3;                  // buffers rendered into, written or waiting

struct ExportFormat
{
    int channels = 2;
    int32_t rate = 44100;
    int bits = 16;
    bool adpcm = false;
};

bool FormatOf(CComponentInstance* exporter, COSType wantSubType, ExportFormat& out)
{
    CBytes description = MakeSoundDescription(2, 16, 44100);
    if (exporter) {
        auto* movieExporter = dynamic_cast<CMovieExporter*>(exporter);
        if (!movieExporter || movieExporter->SubType() != wantSubType)
            return false;
        description = movieExporter->SoundDescription();
    }
    CSoundFormat format;
    if (!ParseSoundDescription(description, format))
        return false;
    out.channels = std::clamp(format.channels, 1, 2);
    out.rate = int32_t(std::lround(format.sampleRate));
    out.bits = format.bitsPerSample;
    out.adpcm = format.format == MovieType("ima4");
    return out.rate > 0;
}

// Mixes stereo 16-bit frames down to mono in place (the average of the two sides).
void ToMono(int16_t* frames, int32_t count)
{
    for (int32_t i = 0; i < count; ++i)
        frames[i] = int16_t((int32_t(frames[2 * i]) + frames[2 * i + 1]) / 2);
}

/** Writes blocks of 16-bit frames into a sound file on a thread of its own while the next blocks
    are rendered, and has the system write the file out as it grows, so that the sync before the
    rename has little left to wait for. Buffers of kWriterFrames stereo frames come from Free() and
    go back through Queue(), in order; the first failed write ends the writing, and Free() then
    gives none. */
class BackgroundWriter
{
public:
    BackgroundWriter(SNDFILE* sound, int fd, int channels) : m_sound(sound), m_fd(fd), m_channels(channels)
    {
        for (size_t i = 0; i < kWriterBuffers; ++i) {
            m_blocks.push_back(std::make_unique_for_overwrite<int16_t[]>(size_t(kWriterFrames) * 2));
            m_free.push_back(m_blocks.back().get());
        }
        m_thread = std::thread([this] { Run(); });
    }
    ~BackgroundWriter() { Finish(); }
    BackgroundWriter(const BackgroundWriter&) = delete;
    BackgroundWriter& operator=(const BackgroundWriter&) = delete;

    /** A buffer of kWriterFrames stereo frames to render into; none once a write failed. */
    int16_t* Free()
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return !m_free.empty() || m_error != 0; });
        if (m_error != 0)
            return nullptr;
        int16_t* block = m_free.front();
        m_free.pop_front();
        return block;
    }
    /** The buffer from Free() with its first `frames` frames to be written. */
    void Queue(int16_t* block, int32_t frames)
    {
        {
            const std::lock_guard lock(m_mutex);
            m_queued.push_back({block, frames});
        }
        m_changed.notify_all();
    }
    /** Waits until every queued block is written; the error number of the failed write, or 0. */
    int Finish()
    {
        if (m_thread.joinable()) {
            {
                const std::lock_guard lock(m_mutex);
                m_finishing = true;
            }
            m_changed.notify_all();
            m_thread.join();
        }
        return m_error;
    }

private:
    struct Queued
    {
        int16_t* block;
        int32_t frames;
    };

    void Run()
    {
        int64_t written = 0;  // bytes of frames written
        int64_t sent = 0;     // of which the system was asked to start writing out
        for (;;) {
            Queued next{};
            {
                std::unique_lock lock(m_mutex);
                m_changed.wait(lock, [this] { return !m_queued.empty() || m_finishing; });
                if (m_queued.empty())
                    return;
                next = m_queued.front();
                m_queued.pop_front();
            }
            errno = 0;
            const bool ok = sf_writef_short(m_sound, next.block, next.frames) == next.frames;
            const int error = ok ? 0 : errno ? errno : EIO;
            {
                const std::lock_guard lock(m_mutex);
                m_free.push_back(next.block);
                if (!ok) {
                    m_error = error;
                    m_queued.clear();
                }
            }
            m_changed.notify_all();
            if (!ok)
                return;
            written += int64_t(next.frames) * m_channels * 2;
            if (written - sent >= kWriteOutBytes) {
                (void)::sync_file_range(m_fd, 0, 0, SYNC_FILE_RANGE_WRITE);
                sent = written;
            }
        }
    }

    SNDFILE* m_sound;
    int m_fd;
    int m_channels;
    std::vector<std::unique_ptr<int16_t[]>> m_blocks;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<int16_t*> m_free;
    std::deque<Queued> m_queued;
    bool m_finishing = false;
    int m_error = 0;  // set under the mutex, read after the thread ended or under the mutex
    std::thread m_thread;
};

}  // namespace

int ConvertMovieToFile(CMovie& movie, const CTrack* onlyTrack, std::string& path, COSType fileType, uint32_t flags,
                       CComponentInstance* exporter, std::string* unreadable)
{
    if (unreadable)
        unreadable->clear();
    if (flags & kMovieExportShowDialog) {
        if (auto hook = GetMovieExportDialogHookForExport()) {
            if (const int answer = hook(path, fileType); answer != kMovieNoErr)
                return answer;
        }
    }
    if (fileType != MovieType("WAVE") && !(fileType == 0 && exporter))
        return kErrMovieNoComponent;
    ExportFormat format;
    if (!FormatOf(exporter, MovieType("WAVE"), format))
        return kErrMovieNoComponent;

    SF_INFO info{};
    info.samplerate = format.rate;
    info.channels = format.channels;
    info.format = SF_FORMAT_WAV | (format.adpcm ? SF_FORMAT_IMA_ADPCM
                                   : format.bits == 8 ? SF_FORMAT_PCM_U8
                                   : format.bits == 24 ? SF_FORMAT_PCM_24
                                   : format.bits == 32 ? SF_FORMAT_PCM_32
                                                       : SF_FORMAT_PCM_16);
    if (!sf_format_check(&info))
        return kErrMovieNoComponent;

    // Never over a file the movie reads its sound from: the sound would be gone for it.
    if (MovieReadsFile(movie, path))
        return kErrMovieSoundInTarget;
    CTempFile temp(path);
    const int fd = temp.Create();
    if (fd < 0)
        return temp.Error();
    SNDFILE* sound = sf_open_fd(fd, SFM_WRITE, &info, SF_FALSE);
    if (!sound)
        return kErrMovieWrite;

    CMovieRenderer renderer(movie, format.rate, onlyTrack);
    const int64_t total = renderer.FrameAt(movie.Duration());
    int result = movie.CallProgress(kMovieProgressOpen, kMovieProgressOpExport, 0);
    BackgroundWriter writer(sound, fd, format.channels);
    int16_t* buffer = nullptr;  // being filled, `filled` frames so far
    int32_t filled = 0;
    for (int64_t done = 0; result == kMovieNoErr && done < total;) {
        const int32_t n = int32_t(std::min<int64_t>(kBlockFrames, total - done));
        if (!buffer && !(buffer = writer.Free()))
            break;  // a write failed: reported below
        int16_t* block = buffer + size_t(filled) * 2;
        renderer.Render16(done, n, block);
        if (std::string source = renderer.Unreadable(); !source.empty()) {
            // Frames a source no longer holds are silence to a player, never to a file.
            if (unreadable)
                *unreadable = std::move(source);
            result = kErrMovieSourceCut;
            break;
        }
        if (format.channels == 1) {
            // Mono frames are half as long: they follow the buffer's earlier ones.
            ToMono(block, n);
            std::memmove(buffer + filled, block, size_t(n) * 2);
        }
        filled += n;
        done += n;
        if (filled + kBlockFrames > kWriterFrames || done == total) {
            writer.Queue(buffer, filled);
            buffer = nullptr;
            filled = 0;
        }
        const int32_t fraction = int32_t(std::min<int64_t>(0x10000, (done << 16) / total));
        result = movie.CallProgress(kMovieProgressUpdate, kMovieProgressOpExport, fraction);
    }
    if (const int error = writer.Finish(); error != 0) {
        temp.NoteErrno(error);
        result = temp.Error();
    }
    const int closed = movie.CallProgress(kMovieProgressClose, kMovieProgressOpExport, 0x10000);
    (void)closed;
    if (sf_close(sound) != 0 && result == kMovieNoErr)
        result = kErrMovieWrite;
    if (result == kMovieNoErr)
        result = temp.Commit();
    return result;
}

int PutMovieIntoTypedHandle(CMovie& movie, const CTrack* onlyTrack, COSType handleType, CBytes& out, int64_t start,
                            int64_t duration, uint32_t /*flags*/, CComponentInstance* exporter, std::string* unreadable)
{
    if (unreadable)
        unreadable->clear();
    if (handleType != MovieType("snd ") || start < 0 || duration < 0)
        return kMovieParamErr;
    ExportFormat format;
    if (!FormatOf(exporter, MovieType("snd "), format) || format.bits != 16)
        return kErrMovieNoComponent;
    CMovieRenderer renderer(movie, format.rate, onlyTrack);
    const int64_t first = renderer.FrameAt(start);
    const int64_t frames = renderer.FrameAt(start + duration) - first;
    const size_t frameBytes = size_t(format.channels) * 2;
    try {
        // Every frame is written below, so only the header needs clearing (a handle reused for the
        // next stretch is not cleared twice).
        out.resize(kSoundHandleHeaderSize + size_t(frames) * frameBytes);
        std::fill(out.begin(), out.begin() + kSoundHandleHeaderSize, uint8_t(0));
    } catch (const std::bad_alloc&) {
        out.clear();
        return kMovieMemFullErr;
    }
    // Frames a source no longer holds fail the call rather than come back as silence.
    auto whole = [&] {
        std::string source = renderer.Unreadable();
        if (source.empty())
            return int(kMovieNoErr);
        if (unreadable)
            *unreadable = std::move(source);
        return int(kErrMovieSourceCut);
    };
    if (format.channels == 2 && frames <= INT32_MAX &&
        renderer.CopyFrames16(first, int32_t(frames), out.data() + kSoundHandleHeaderSize))
        return whole();
    const auto block = std::make_unique_for_overwrite<int16_t[]>(size_t(kBlockFrames) * 2);
    for (int64_t done = 0; done < frames;) {
        const int32_t n = int32_t(std::min<int64_t>(kBlockFrames, frames - done));
        uint8_t* dst = out.data() + kSoundHandleHeaderSize + size_t(done) * frameBytes;
        renderer.Render16(first + done, n, block.get());
        if (const int code = whole(); code != kMovieNoErr)
            return code;
        if (format.channels == 1)
            ToMono(block.get(), n);
        if constexpr (std::endian::native == std::endian::little) {
            std::memcpy(dst, block.get(), size_t(n) * frameBytes);
        } else {
            for (int32_t i = 0; i < n * format.channels; ++i) {
                dst[2 * i] = uint8_t(block[size_t(i)]);
                dst[2 * i + 1] = uint8_t(uint16_t(block[size_t(i)]) >> 8);
            }
        }
        done += n;
    }
    return kMovieNoErr;
}
