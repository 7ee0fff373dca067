// Sound export: WAV files through libsndfile, sound in memory.
#include "platform/movie/CMovieExport.h"

#include "platform/movie/CMovieRenderer.h"
#include "platform/movie/CSampleDescription.h"
#include "platform/movie/internal/CTempFile.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>
#include <cerrno>
#include <cmath>
#include <fcntl.h>
#include <sndfile.h>

CMovieExportDialogHook GetMovieExportDialogHookForExport();

namespace {

constexpr int32_t kBlockFrames = 16384;
constexpr int64_t kWriteOutBytes = 8 << 20;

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

}  // namespace

int ConvertMovieToFile(CMovie& movie, const CTrack* onlyTrack, std::string& path, COSType fileType, uint32_t flags,
                       CComponentInstance* exporter)
{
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

    CTempFile temp(path);
    const int fd = temp.Create();
    if (fd < 0)
        return temp.Error();
    SNDFILE* sound = sf_open_fd(fd, SFM_WRITE, &info, SF_FALSE);
    if (!sound)
        return kErrMovieWrite;

    CMovieRenderer renderer(movie, format.rate, onlyTrack);
    const int64_t total = renderer.FrameAt(movie.Duration());
    std::vector<int16_t> block(size_t(kBlockFrames) * 2);
    int result = movie.CallProgress(kMovieProgressOpen, kMovieProgressOpExport, 0);
    int64_t unsent = 0;   // bytes written since the system was last asked to start writing them out
    for (int64_t done = 0; result == kMovieNoErr && done < total;) {
        const int32_t n = int32_t(std::min<int64_t>(kBlockFrames, total - done));
        renderer.Render16(done, n, block.data());
        if (format.channels == 1)
            ToMono(block.data(), n);
        errno = 0;
        if (sf_writef_short(sound, block.data(), n) != n) {
            temp.NoteErrno(errno ? errno : EIO);
            result = temp.Error();
            break;
        }
        done += n;
        // The file is synced before it is renamed into place: have the system write it out while
        // the rest is rendered, so that the sync at the end has little left to wait for.
        unsent += int64_t(n) * format.channels * 2;
        if (unsent >= kWriteOutBytes) {
            (void)::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
            unsent = 0;
        }
        const int32_t fraction = int32_t(std::min<int64_t>(0x10000, (done << 16) / total));
        result = movie.CallProgress(kMovieProgressUpdate, kMovieProgressOpExport, fraction);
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
                            int64_t duration, uint32_t /*flags*/, CComponentInstance* exporter)
{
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
    if (format.channels == 2 && frames <= INT32_MAX &&
        renderer.CopyFrames16(first, int32_t(frames), out.data() + kSoundHandleHeaderSize))
        return kMovieNoErr;
    const auto block = std::make_unique_for_overwrite<int16_t[]>(size_t(kBlockFrames) * 2);
    for (int64_t done = 0; done < frames;) {
        const int32_t n = int32_t(std::min<int64_t>(kBlockFrames, frames - done));
        uint8_t* dst = out.data() + kSoundHandleHeaderSize + size_t(done) * frameBytes;
        renderer.Render16(first + done, n, block.get());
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
