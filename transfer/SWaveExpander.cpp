/*
 * Decodes an Ogg Vorbis file of one or two channels into a 16-bit stereo wave file, optionally
 * switching between 22050 and 44100 samples a second. The free function wraps the work in a
 * progress box. Expand writes a header with placeholder sizes, then widens, converts, writes and
 * counts each decoded block, and finally goes back to the start to write the header again with the
 * counted size.
 */
#include "transfer/SWaveExpander.h"

#include "media/SQTProgressBoxBase.h"

#include <algorithm>
#include <cstring>
#include <vorbis/vorbisfile.h>

// Stands in when a caller passes no box; when this is null too, the expansion runs without
// progress.
SQTProgressBoxBase* DefaultExpansionProgress = nullptr;

namespace {

const int kDecodeBytes = 8192;

// Stores the lowest byte first whatever the machine's own byte order: 0x01020304 becomes 04 03 02
// 01.
void PutLE32(uint8_t* at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        at[i] = static_cast<uint8_t>(value >> (8 * i));
}

void PutLE16(uint8_t* at, uint16_t value)
{
    at[0] = static_cast<uint8_t>(value);
    at[1] = static_cast<uint8_t>(value >> 8);
}

/** Closes a file and answers whether everything written reached it. */
bool CloseFile(FILE* file)
{
    // fclose flushes what is still buffered, so a write error may show only here.
    return std::fclose(file) == 0;
}

} // namespace

int16_t ExpandSoundFileToWave(int32_t rateChoice, const SFileSpec& source, const SFileSpec& destination,
                              SQTProgressBoxBase* progress)
{
    if (!progress)
        progress = DefaultExpansionProgress;
    const std::string text = "Saving " + destination.GetName();
    if (progress) {
        // Expand does not check for a cancel while it runs.
        progress->SetCancelAllowed(false);
        progress->ProgressOpen(text);
    }
    SWaveExpander expander;
    const int16_t result = expander.Expand(rateChoice, source, destination, progress);
    if (progress)
        progress->ProgressClose();
    return result;
}

// Describes uncompressed PCM (format 1) with 2 channels of 16 bits, so a frame takes 4 bytes and
// 44100 samples a second make 176400 bytes. The bytes stay in m_header, so PatchHeader has to
// change only the two sizes.
int16_t SWaveExpander::WriteHeader(FILE* output, int32_t sampleRate)
{
    std::memcpy(m_header + 0, "RIFF", 4);
    PutLE32(m_header + 4, kRiffSizePlaceholder);
    std::memcpy(m_header + 8, "WAVE", 4);
    std::memcpy(m_header + 12, "fmt ", 4);
    PutLE32(m_header + 16, 16);
    PutLE16(m_header + 20, 1);
    PutLE16(m_header + 22, 2);
    PutLE32(m_header + 24, static_cast<uint32_t>(sampleRate));
    PutLE32(m_header + 28, static_cast<uint32_t>(sampleRate) * 4);
    PutLE16(m_header + 32, 4);
    PutLE16(m_header + 34, 16);
    std::memcpy(m_header + 36, "data", 4);
    PutLE32(m_header + 40, kDataSizePlaceholder);
    return std::fwrite(m_header, 1, kHeaderBytes, output) == kHeaderBytes ? 0 : kExpandWriteError;
}

int16_t SWaveExpander::PatchHeader(FILE* output, uint32_t dataSize)
{
    // The RIFF size leaves out its own first 8 bytes, so of the 44 header bytes 36 count: 1000
    // bytes of sound give 1036.
    PutLE32(m_header + 4, dataSize + 36);
    PutLE32(m_header + 40, dataSize);
    if (std::fseek(output, 0, SEEK_SET) != 0)
        return kExpandWriteError;
    return std::fwrite(m_header, 1, kHeaderBytes, output) == kHeaderBytes ? 0 : kExpandWriteError;
}

int16_t SWaveExpander::Expand(int32_t rateChoice, const SFileSpec& source, const SFileSpec& destination,
                              SQTProgressBoxBase* progress)
{
    FILE* input = std::fopen(source.GetDiskPath().c_str(), "rb");
    if (!input)
        return kExpandFileError;
    FILE* output = std::fopen(destination.GetExactPath().c_str(), "wb");
    if (!output) {
        std::fclose(input);
        return kExpandFileError;
    }
    OggVorbis_File vf;
    // When ov_open fails, the source still belongs to the caller, so it is closed here by hand.
    if (ov_open(input, &vf, nullptr, 0) < 0) {
        std::fclose(input);
        std::fclose(output);
        return kExpandNotVorbis;
    }
    // From here on the decoder owns the source; ov_clear closes it.
    auto fail = [&](int16_t code) {
        ov_clear(&vf);
        std::fclose(output);
        return code;
    };

    const vorbis_info* info = ov_info(&vf, 0);
    if (!info || info->channels < 1 || info->channels > 2)
        return fail(kExpandFormatError);
    const int channels = info->channels;
    const long sourceRate = info->rate;
    const bool seekable = ov_seekable(&vf) != 0;
    // A total of 0, as for a source that cannot seek, turns the percent reports off.
    const ogg_int64_t totalSamples = seekable ? ov_pcm_total(&vf, 0) : 0;
    if (seekable)
        ov_pcm_seek(&vf, 0);  // decode from the first logical stream, whatever the opening scan left

    long outputRate = sourceRate;
    // Only these two rates are converted into each other; a source at 48000 keeps its rate
    // whatever the choice. The ratio is therefore 0.5, 1 or 2, which a float holds exactly, so the
    // equality tests in the loop are reliable.
    if ((sourceRate == 22050 || sourceRate == 44100) && (rateChoice == kExpandRate22k || rateChoice == kExpandRate44k))
        outputRate = rateChoice == kExpandRate22k ? 22050 : 44100;
    const float ratio = static_cast<float>(outputRate) / static_cast<float>(sourceRate);

    if (WriteHeader(output, static_cast<int32_t>(outputRate)) != 0)
        return fail(kExpandWriteError);

    // Mono is read in half-size blocks so its stereo form fits the same buffers.
    const int readBytes = channels == 2 ? kDecodeBytes : kDecodeBytes / 2;
    // Frames are 4 bytes (left, right; 16-bit little-endian each), moved as bytes.
    char decoded[kDecodeBytes];
    char stereo[kDecodeBytes];
    // Twice the size for rate doubling: a full block of 8192 bytes is 2048 stereo frames, which
    // become 4096 frames or 16384 bytes.
    char converted[2 * kDecodeBytes];
    uint32_t dataSize = 0;
    ogg_int64_t samplesDone = 0;
    int lastPercent = 0;
    for (;;) {
        int bitstream = 0;
        // Asks for little-endian, 2-byte, signed samples. The call may return fewer bytes than
        // requested, so all later sizes follow from count.
        const long count = ov_read(&vf, decoded, readBytes, 0, 2, 1, &bitstream);
        if (count == 0)
            break;
        // A negative count is a decoding error. Another bitstream number means a further logical
        // stream, whose rate or channels could differ from the header already written.
        if (count < 0 || bitstream != 0)
            return fail(kExpandFormatError);

        const long frames = count / (2 * channels);
        if (channels == 2) {
            std::memcpy(stereo, decoded, static_cast<size_t>(frames) * 4);
        } else {
            for (long i = 0; i < frames; ++i) {
                // Each mono sample goes to both the left and the right half of the frame.
                std::memcpy(stereo + 4 * i, decoded + 2 * i, 2);
                std::memcpy(stereo + 4 * i + 2, decoded + 2 * i, 2);
            }
        }
        const long outputFrames = static_cast<long>(static_cast<float>(frames) * ratio);
        const char* out = stereo;
        size_t outBytes = static_cast<size_t>(frames) * 4;
        if (ratio == 0.5f) {
            // Keeps every second frame: of frames 0 to 3, frames 0 and 2 are copied.
            for (long i = 0; i < outputFrames; ++i)
                std::memcpy(converted + 4 * i, stereo + 8 * i, 4);
            out = converted;
            outBytes = static_cast<size_t>(outputFrames) * 4;
        } else if (ratio == 2.0f) {
            // Writes each frame twice in a row, which doubles the rate at the same pitch and
            // length.
            for (long i = 0; i < frames; ++i) {
                std::memcpy(converted + 8 * i, stereo + 4 * i, 4);
                std::memcpy(converted + 8 * i + 4, stereo + 4 * i, 4);
            }
            out = converted;
            outBytes = static_cast<size_t>(outputFrames) * 4;
        }
        if (std::fwrite(out, 1, outBytes, output) != outBytes)
            return fail(kExpandWriteError);
        dataSize += static_cast<uint32_t>(outBytes);

        if (totalSamples > 0) {
            samplesDone += frames;
            // Capped at 100 should more frames arrive than the total announced. The box hears only
            // of a rise, so small blocks cause no repeated reports.
            const int percent = static_cast<int>(std::min<ogg_int64_t>(samplesDone * 100 / totalSamples, 100));
            if (percent > lastPercent) {
                lastPercent = percent;
                if (progress)
                    progress->ProgressPercent(percent);
            }
        }
    }

    int16_t result = PatchHeader(output, dataSize);
    ov_clear(&vf);
    // CloseFile stands first so that the output is closed even when patching failed; an earlier
    // error code is kept.
    if (!CloseFile(output) && result == 0)
        result = kExpandWriteError;
    return result;
}
