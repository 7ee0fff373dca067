/*
 * Read and ReadStereo16 cut the requested range into pieces, each inside one run of the sample
 * table or inside a gap, and write each piece at its own place in the output. Sound comes from
 * memory, from a file read in place or from a decoded stream; gaps and missing frames become
 * silence. Files and decoders are opened at their first use and kept for the reader's life, failed
 * opens included, so a missing file is tried once. Reads change these caches, the scratch buffer
 * and the noted path, so one reader must not serve two threads at once.
 */
#include "platform/movie/internal/CMediaSoundReader.h"

#include "platform/movie/internal/CDecodedStream.h"
#include "platform/movie/internal/CFileReader.h"
#include "platform/movie/internal/CStereoDownmix.h"

#include <algorithm>
#include <bit>
#include <cstring>

CMediaSoundReader::CMediaSoundReader(const CMedia& media) : m_rate(media.TimeScale()), m_runs(media.Runs())
{
    // Descriptions count from 1, the two vectors from 0. One that cannot be parsed still gets an
    // entry, or descIndex - 1 would pick the wrong format and path for those after it.
    for (int i = 1; i <= media.CountSampleDescriptions(); ++i) {
        const CBytes& desc = media.SampleDescription(i);
        CSoundFormat format;
        if (!ParseSoundDescription(desc, format))
            format = CSoundFormat{};
        m_formats.push_back(format);
        std::string path = media.DataRef(SampleDescriptionDataRefIndex(desc)).FilePath();
        m_paths.push_back(path);
    }
}

CMediaSoundReader::~CMediaSoundReader() = default;

int CMediaSoundReader::FindRun(int64_t position) const
{
    return FindSampleRun(m_runs, position);
}

// The three bytes fill the top of a 32-bit word, so the sign bit lands in bit 31 without a
// separate sign extension. Big-endian 40 00 00 becomes 0x40000000, which over 2^31 is 0.5.
static inline float Int24(const uint8_t* p, bool bigEndian)
{
    const int32_t v = bigEndian ? (int32_t(p[0]) << 24) | (int32_t(p[1]) << 16) | (int32_t(p[2]) << 8)
                                : (int32_t(p[2]) << 24) | (int32_t(p[1]) << 16) | (int32_t(p[0]) << 8);
    return float(v) * (1.0f / 2147483648.0f);
}

// Integers are divided by half their range, so the lowest value gives exactly -1.0 and the highest
// stays just below 1.0. Floats pass through unclamped, and a width not handled here gives silence.
static inline float SampleAt(const uint8_t* p, const CSoundFormat& f)
{
    switch (f.encoding) {
    case CSoundEncoding::Unsigned:
        // Unsigned sound rests at 128: 0 gives -1.0, 128 gives 0.0 and 192 gives 0.5.
        return (float(p[0]) - 128.0f) * (1.0f / 128.0f);
    case CSoundEncoding::SignedLE:
        switch (f.bitsPerSample) {
        case 8: return float(int8_t(p[0])) * (1.0f / 128.0f);
        case 16: return float(int16_t(p[0] | (p[1] << 8))) * (1.0f / 32768.0f);
        case 24: return Int24(p, false);
        case 32: return float(int32_t(p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24))) * (1.0f / 2147483648.0f);
        default: return 0.0f;
        }
    case CSoundEncoding::SignedBE:
        switch (f.bitsPerSample) {
        case 8: return float(int8_t(p[0])) * (1.0f / 128.0f);
        case 16: return float(int16_t((p[0] << 8) | p[1])) * (1.0f / 32768.0f);
        case 24: return Int24(p, true);
        case 32: return float(int32_t((uint32_t(p[0]) << 24) | (p[1] << 16) | (p[2] << 8) | p[3])) * (1.0f / 2147483648.0f);
        default: return 0.0f;
        }
    case CSoundEncoding::FloatLE:
    case CSoundEncoding::FloatBE: {
        const bool be = f.encoding == CSoundEncoding::FloatBE;
        if (f.bitsPerSample == 32) {
            uint32_t u = be ? (uint32_t(p[0]) << 24) | (p[1] << 16) | (p[2] << 8) | p[3]
                            : uint32_t(p[0]) | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24);
            return std::bit_cast<float>(u);
        }
        if (f.bitsPerSample == 64) {
            // Builds the word from its most significant byte down: i = 0 is shifted by 56, and
            // comes from p[0] in big-endian data but from p[7] in little-endian data.
            uint64_t u = 0;
            for (int i = 0; i < 8; ++i)
                u |= uint64_t(p[be ? i : 7 - i]) << (56 - 8 * i);
            return float(std::bit_cast<double>(u));
        }
        return 0.0f;
    }
    default:
        return 0.0f;
    }
}

// The source must hold frames * FrameSize() bytes and the output room for frames * 2 floats;
// neither is checked here.
void ConvertToStereoFloat(const uint8_t* source, int32_t frames, const CSoundFormat& format, float* out)
{
    const int frameSize = format.FrameSize();
    if (frameSize <= 0) {
        std::fill(out, out + frames * 2, 0.0f);
        return;
    }
    if (format.encoding == CSoundEncoding::SignedLE && format.bitsPerSample == 16 && format.channels == 2) {
        // The program's own sound: the common case, kept simple enough to vectorise.
        for (int32_t i = 0; i < frames * 2; ++i) {
            // The low byte comes first: 00 40 is 0x4000, or 16384, which gives 0.5.
            const int16_t v = int16_t(source[2 * i] | (source[2 * i + 1] << 8));
            out[i] = float(v) * (1.0f / 32768.0f);
        }
        return;
    }
    const int step = format.bitsPerSample / 8;
    if (format.channels > 2) {
        // More channels: mixed down as every other sound is (CStereoDownmix.h).
        const std::vector<float>& matrix = DefaultStereoDownmix(format.channels);
        // The matrix holds one weight per channel for the left side, then as many for the right:
        // with 6 channels, channel 2 uses entries 2 and 8. An empty matrix falls through to the
        // loop below, which takes the first two channels.
        if (!matrix.empty()) {
            const int channels = format.channels;
            for (int32_t i = 0; i < frames; ++i) {
                const uint8_t* frame = source + size_t(i) * size_t(frameSize);
                float left = 0.0f, right = 0.0f;
                for (int c = 0; c < channels; ++c) {
                    const float v = SampleAt(frame + c * step, format);
                    left += matrix[size_t(c)] * v;
                    right += matrix[size_t(channels + c)] * v;
                }
                out[2 * i] = left;
                out[2 * i + 1] = right;
            }
            return;
        }
    }
    for (int32_t i = 0; i < frames; ++i) {
        const uint8_t* frame = source + size_t(i) * size_t(frameSize);
        const float left = SampleAt(frame, format);
        out[2 * i] = left;
        out[2 * i + 1] = format.channels > 1 ? SampleAt(frame + step, format) : left;
    }
}

// The piece must lie wholly inside the run, as ForEachPiece cuts it; only then is `within` a valid
// frame offset into the run's sound.
void CMediaSoundReader::ReadRun(const CSampleRun& run, int64_t position, int32_t frames, float* out)
{
    // A description index of 0 wraps to a huge value here, so the single comparison below refuses
    // it along with indexes that are too high.
    const size_t desc = size_t(run.descIndex - 1);
    if (desc >= m_formats.size()) {
        std::fill(out, out + frames * 2, 0.0f);
        return;
    }
    const CSoundFormat& format = m_formats[desc];
    const int64_t within = position - run.mediaStart;
    if (run.kind == CSampleRun::Kind::Decoded) {
        // Runs that name the same file and stream share one decoder, even across descriptions. A
        // null result of Open is stored too, and later reads of that stream go straight to
        // silence.
        auto key = std::make_pair(m_paths[desc], run.streamIndex);
        auto it = m_streams.find(key);
        if (it == m_streams.end())
            it = m_streams.emplace(key, CDecodedStream::Open(m_paths[desc], run.streamIndex)).first;
        if (!it->second) {
            NoteUnreadable(desc);
            std::fill(out, out + frames * 2, 0.0f);
            return;
        }
        it->second->Read(run.streamStart + within, frames, out);
        return;
    }
    const int frameSize = run.frameSize > 0 ? run.frameSize : format.FrameSize();
    // ConvertToStereoFloat steps by the format's own frame size. If the run's size differed, the
    // byte count worked out below would not match what the conversion reads.
    if (frameSize <= 0 || frameSize != format.FrameSize()) {
        std::fill(out, out + frames * 2, 0.0f);
        return;
    }
    const size_t bytes = size_t(frames) * size_t(frameSize);
    if (run.kind == CSampleRun::Kind::Memory) {
        const size_t from = size_t(within) * size_t(frameSize);
        const size_t have = run.data && run.data->size() > from ? std::min(bytes, run.data->size() - from) : 0;
        // Only whole frames are converted: with 10 bytes left and 4-byte frames, 2 frames are
        // heard and the rest of the piece is silent. A shortfall in memory is not noted as
        // unreadable, since no file is at fault.
        const int32_t whole = int32_t(have / size_t(frameSize));
        if (whole > 0)
            ConvertToStereoFloat(run.data->data() + from, whole, format, out);
        std::fill(out + whole * 2, out + frames * 2, 0.0f);
        return;
    }
    CFileReader* file = FileOf(desc);
    // The buffer is kept between calls, so reads of similar size need no new allocation.
    m_scratch.resize(bytes);
    const size_t got = file ? file->ReadSomeAt(run.offset + within * frameSize, m_scratch.data(), bytes) : 0;
    if (got < bytes)
        NoteUnreadable(desc);
    const int32_t whole = int32_t(got / size_t(frameSize));
    if (whole > 0)
        ConvertToStereoFloat(m_scratch.data(), whole, format, out);
    std::fill(out + whole * 2, out + frames * 2, 0.0f);
}

// A failed open is stored as a null reader, so later calls return null without trying the path
// again. The map keeps ownership of what is returned.
CFileReader* CMediaSoundReader::FileOf(size_t desc)
{
    auto it = m_files.find(m_paths[desc]);
    if (it == m_files.end()) {
        auto file = std::make_unique<CFileReader>();
        if (file->Open(m_paths[desc]) != kMovieNoErr)
            file.reset();
        it = m_files.emplace(m_paths[desc], std::move(file)).first;
    }
    return it->second.get();
}

void CMediaSoundReader::NoteUnreadable(size_t desc)
{
    if (m_unreadable.empty())
        m_unreadable = m_paths[desc];
}

// The runs must be sorted by mediaStart, which the search for the next run relies on. `done` is
// the piece's frame offset in the output. With runs at 0..100 and 150..200, a request for 100
// frames from 80 gives 20 frames of the first run, 50 of silence from 100 and 30 of the second run
// from 150.
template <class Part>
bool CMediaSoundReader::ForEachPiece(int64_t position, int32_t frames, Part&& part) const
{
    int32_t done = 0;
    while (done < frames) {
        const int64_t at = position + done;
        const int index = FindRun(at);
        int32_t n;
        if (index < 0) {
            // Silence up to the next run (or the end of the request).
            auto next = std::upper_bound(m_runs.begin(), m_runs.end(), at,
                                         [](int64_t t, const CSampleRun& r) { return t < r.mediaStart; });
            const int64_t until = next == m_runs.end() ? position + frames : std::min(position + frames, next->mediaStart);
            // At least one frame is taken, so that the loop moves on with each turn.
            n = int32_t(std::max<int64_t>(1, until - at));
        } else {
            n = int32_t(std::min<int64_t>(frames - done, m_runs[size_t(index)].End() - at));
        }
        if (!part(index, at, done, n))
            return false;
        done += n;
    }
    return true;
}

// The callback never stops the walk, so the whole request is filled, whatever could not be read.
void CMediaSoundReader::Read(int64_t position, int32_t frames, float* out)
{
    ForEachPiece(position, frames, [&](int index, int64_t at, int32_t done, int32_t n) {
        if (index < 0)
            std::fill(out + done * 2, out + (done + n) * 2, 0.0f);
        else
            ReadRun(m_runs[size_t(index)], at, n, out + done * 2);
        return true;
    });
}

bool CMediaSoundReader::ReadStereo16(int64_t position, int32_t frames, void* out)
{
    if constexpr (std::endian::native != std::endian::little)
        return false;
    uint8_t* bytes = static_cast<uint8_t*>(out);
    // The walk ends at the first piece ReadRun16 refuses; pieces before it have already been
    // written by then.
    return ForEachPiece(position, frames, [&](int index, int64_t at, int32_t done, int32_t n) {
        if (index >= 0)
            return ReadRun16(m_runs[size_t(index)], at, n, bytes + size_t(done) * 4);
        std::memset(bytes + size_t(done) * 4, 0, size_t(n) * 4);
        return true;
    });
}

// Copies the stored bytes without converting them, so it takes only 16-bit little-endian mono or
// stereo that is not decoded. A file that is missing or short is no refusal: its frames become
// silence, the path is noted and the answer is still true.
bool CMediaSoundReader::ReadRun16(const CSampleRun& run, int64_t position, int32_t frames, uint8_t* out)
{
    const size_t desc = size_t(run.descIndex - 1);
    if (desc >= m_formats.size() || run.kind == CSampleRun::Kind::Decoded)
        return false;
    const CSoundFormat& format = m_formats[desc];
    if (format.encoding != CSoundEncoding::SignedLE || format.bitsPerSample != 16 ||
        (format.channels != 1 && format.channels != 2))
        return false;
    const int frameSize = run.frameSize > 0 ? run.frameSize : format.FrameSize();
    if (frameSize != format.FrameSize())
        return false;
    const bool stereo = format.channels == 2;
    const size_t bytes = size_t(frames) * size_t(frameSize);
    const int64_t within = position - run.mediaStart;
    // Stereo frames land where they belong; mono ones in the second half, to be spread out.
    uint8_t* target = stereo ? out : out + size_t(frames) * 2;
    size_t got = 0;
    if (run.kind == CSampleRun::Kind::Memory) {
        const size_t from = size_t(within) * size_t(frameSize);
        got = run.data && run.data->size() > from ? std::min(bytes, run.data->size() - from) : 0;
        if (got > 0)
            std::memcpy(target, run.data->data() + from, got);
    } else if (CFileReader* file = FileOf(desc)) {
        got = file->ReadSomeAt(run.offset + within * frameSize, target, bytes);
    }
    if (run.kind != CSampleRun::Kind::Memory && got < bytes)
        NoteUnreadable(desc);
    const size_t whole = got / size_t(frameSize);
    if (!stereo) {
        // Forwards: frame i goes to bytes 4i..4i+3, never past the mono sample i + 1 still to read.
        for (size_t i = 0; i < whole; ++i) {
            // With 3 frames the mono samples sit in bytes 6..11. Frame 1 reads 8..9 and writes
            // 4..7, covering only the sample frame 0 has used; going backwards would destroy
            // samples not yet read. The second copy takes the sample from its new place, as the
            // first may have been its last intact copy.
            std::memcpy(out + 4 * i, target + 2 * i, 2);
            std::memcpy(out + 4 * i + 2, out + 4 * i, 2);
        }
    }
    // Besides the missing frames, this clears the bytes of a cut last frame and any mono samples
    // still lying in the second half.
    std::memset(out + whole * 4, 0, (size_t(frames) - whole) * 4);
    return true;
}
