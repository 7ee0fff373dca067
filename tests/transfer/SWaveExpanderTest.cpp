// Expansion of Ogg Vorbis files made by the test into WAV: rates and frame counts, the header,
// mono, refused and broken sources, a failed write, and the progress it reports.
#include "transfer/SWaveExpander.h"

#include "OggFixtures.h"
#include "fakes/RecordingProgressBox.h"
#include "fakes/TempFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>
#include <vorbis/vorbisfile.h>

namespace {

// Puts the value together from the highest byte down. The cast keeps bytes from 0x80 up from being
// sign-extended; 10 B1 02 00 gives 176400, the byte rate of 44100 Hz stereo.
uint32_t LE32(const std::string& bytes, size_t at)
{
    uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | static_cast<unsigned char>(bytes[at + static_cast<size_t>(i)]);
    return value;
}

uint16_t LE16(const std::string& bytes, size_t at)
{
    return static_cast<uint16_t>(static_cast<unsigned char>(bytes[at]) | (static_cast<unsigned char>(bytes[at + 1]) << 8));
}

/** The blocks of PCM (16-bit little-endian, interleaved) vorbisfile decodes from a file into an
    8192-byte buffer. */
std::vector<std::string> DecodeBlocks(const std::string& path)
{
    std::vector<std::string> blocks;
    OggVorbis_File vf;
    if (ov_fopen(path.c_str(), &vf) != 0)
        return blocks;
    char buffer[8192];
    int bitstream = 0;
    long n = 0;
    // The arguments ask for little-endian, 2-byte, signed samples. ov_read may return less than
    // the buffer holds, and where a block ends matters to HalvedBlocks. It answers 0 at the end
    // and a negative value on an error; both end the loop.
    while ((n = ov_read(&vf, buffer, sizeof buffer, 0, 2, 1, &bitstream)) > 0)
        blocks.emplace_back(buffer, static_cast<size_t>(n));
    ov_clear(&vf);
    return blocks;
}

std::string DecodeAll(const std::string& path)
{
    std::string pcm;
    for (const std::string& block : DecodeBlocks(path))
        pcm += block;
    return pcm;
}

/** Frames 0, 2, 4, ... of each decoded block (an odd last frame of a block dropped): the halved
    form of a stereo file. */
std::string HalvedBlocks(const std::string& path)
{
    std::string pcm;
    // The count starts again at frame 0 in each block. A block of 5 frames gives frames 0 and 2
    // and drops 4, so halving the joined data would pick other frames after an odd block.
    for (const std::string& block : DecodeBlocks(path))
        for (size_t frame = 0; frame + 1 < block.size() / 4; frame += 2)
            pcm.append(block, 4 * frame, 4);
    return pcm;
}

/** Checks the 44-byte header against the file and answers its sample rate (0 when malformed). */
uint32_t CheckedRate(const std::string& wav)
{
    // The size is checked first because the fixed offsets below read up to byte 43. Answering 0
    // makes the caller's comparison with the expected rate fail.
    if (wav.size() < 44 || wav.compare(0, 4, "RIFF") != 0 || wav.compare(8, 8, "WAVEfmt ") != 0 ||
        wav.compare(36, 4, "data") != 0)
        return 0;
    // The RIFF size leaves out the 8 leading bytes and the data size the whole 44-byte header. The
    // channel count must be 2 for mono sources as well, which makes a frame 4 bytes and the byte
    // rate four times the sample rate.
    EXPECT_EQ(LE32(wav, 4), wav.size() - 8);
    EXPECT_EQ(LE32(wav, 16), 16u);
    EXPECT_EQ(LE16(wav, 20), 1u);
    EXPECT_EQ(LE16(wav, 22), 2u);
    EXPECT_EQ(LE32(wav, 28), LE32(wav, 24) * 4);
    EXPECT_EQ(LE16(wav, 32), 4u);
    EXPECT_EQ(LE16(wav, 34), 16u);
    EXPECT_EQ(LE32(wav, 40), wav.size() - 44);
    return LE32(wav, 24);
}

/** True when every pair of 4-byte frames (0,1), (2,3), ... is equal (frames written twice). */
bool FramesRepeated(const std::string& data)
{
    // Data without a full pair also pass, so the caller checks the frame count as well.
    for (size_t at = 0; at + 8 <= data.size(); at += 8)
        if (data.compare(at, 4, data, at + 4, 4) != 0)
            return false;
    return true;
}

/** True when left and right are equal in every frame. */
bool ChannelsEqual(const std::string& data)
{
    for (size_t at = 0; at + 4 <= data.size(); at += 4)
        if (data.compare(at, 2, data, at + 2, 2) != 0)
            return false;
    return true;
}

} // namespace

TEST(SWaveExpanderTest, ExpandsAtTheChosenRate)
{
    enum Check { kSameAsDecoded, kHalved, kRepeated, kMonoOnBoth, kFrameCount };
    struct RateCase { const char* name; long rate; int channels; int32_t choice; uint32_t outputRate; Check check; };
    const RateCase cases[] = {
        {"44100 kept for 44k, sample for sample", 44100, 2, kExpandRate44k, 44100, kSameAsDecoded},
        {"44100 halved for 22k", 44100, 2, kExpandRate22k, 22050, kHalved},
        {"22050 doubled for 44k", 22050, 2, kExpandRate44k, 44100, kRepeated},
        {"22050 kept for 22k", 22050, 2, kExpandRate22k, 22050, kFrameCount},
        {"48000 kept whatever the choice", 48000, 2, kExpandRate22k, 48000, kFrameCount},
        {"another choice keeps the rate", 44100, 2, 7, 44100, kFrameCount},
        {"mono on both channels", 44100, 1, kExpandRate44k, 44100, kMonoOnBoth},
        {"mono doubled", 22050, 1, kExpandRate44k, 44100, kRepeated},
    };
    TempFolder folder;
    for (const RateCase& c : cases) {
        SCOPED_TRACE(c.name);
        // About half a second, with 77 added so that the length is no round number: 44100 gives
        // 22127 frames and 22050 gives 11102.
        const long frames = c.rate / 2 + 77;
        ASSERT_TRUE(WriteOgg(folder / "in.ogg", c.rate, c.channels, frames));
        // Each case writes over the files of the one before. The halved output is shorter than the
        // first, so bytes left over from it would break the size checks in CheckedRate.
        EXPECT_EQ(ExpandSoundFileToWave(c.choice, SFileSpec(folder / "in.ogg"), SFileSpec(folder / "out.OVS"), nullptr), 0);
        const std::string wav = TempFolder::Read(folder / "out.OVS");
        EXPECT_EQ(CheckedRate(wav), c.outputRate);
        const std::string data = wav.substr(std::min<size_t>(44, wav.size()));
        const long outFrames = static_cast<long>(data.size() / 4);
        switch (c.check) {
        case kSameAsDecoded:
            EXPECT_EQ(data, DecodeAll(folder / "in.ogg"));
            EXPECT_EQ(outFrames, frames);
            break;
        case kHalved:
            EXPECT_EQ(data, HalvedBlocks(folder / "in.ogg"));
            // Only an upper bound is certain, since each block with an odd frame count loses a
            // frame: 22127 frames give at most 11063.
            EXPECT_LE(outFrames, frames / 2);
            break;
        case kRepeated:
            EXPECT_EQ(outFrames, 2 * frames);
            EXPECT_TRUE(FramesRepeated(data));
            break;
        case kMonoOnBoth:
            EXPECT_EQ(outFrames, frames);
            EXPECT_TRUE(ChannelsEqual(data));
            break;
        case kFrameCount:
            EXPECT_EQ(outFrames, frames);
            break;
        }
    }
    // The name given is written, never a file whose name differs only in case.
    const std::string other = folder.Write("keep.ovs", "the user's");
    EXPECT_EQ(ExpandSoundFileToWave(kExpandRate44k, SFileSpec(folder / "in.ogg"), SFileSpec(folder / "KEEP.OVS"), nullptr), 0);
    EXPECT_EQ(TempFolder::Read(other), "the user's");
    EXPECT_GT(TempFolder::Read(folder / "KEEP.OVS").size(), 44u);
}

TEST(SWaveExpanderTest, FailuresGiveTheirCodes)
{
    TempFolder folder;
    TempFolder::WriteFile(folder / "text.ogg", "This is no Ogg stream, only some text.\n");
    ASSERT_TRUE(WriteOgg(folder / "chained.ogg", 44100, 2, 30000, 1));
    ASSERT_TRUE(WriteOgg(folder / "chained.ogg", 44100, 2, 30000, 2, true));
    ASSERT_TRUE(WriteOgg(folder / "surround.ogg", 44100, 3, 5000));
    ASSERT_TRUE(WriteOgg(folder / "short.ogg", 44100, 2, 100));

    // What a failed expansion leaves at the destination. Unlike the downloader, the step can leave
    // a file behind, so a caller must go by the code and not by the file's existence.
    enum Left { kNoFile, kEmptyFile, kPlaceholders, kAnything };
    struct FailCase { const char* name; std::string source; std::string destination; int16_t code; Left left; };
    // The leftovers show how far the step got: a missing source creates nothing, text or three
    // channels leave a file without a header, and chained streams fail only after the header was
    // written but before the real sizes replaced the placeholders.
    const FailCase cases[] = {
        {"missing source", folder / "missing.ogg", folder / "out.OVS", kExpandFileError, kNoFile},
        {"destination folder missing", folder / "short.ogg", folder / "none/out.OVS", kExpandFileError, kNoFile},
        {"not Ogg Vorbis", folder / "text.ogg", folder / "out.OVS", kExpandNotVorbis, kEmptyFile},
        {"chained streams", folder / "chained.ogg", folder / "out.OVS", kExpandFormatError, kPlaceholders},
        {"three channels", folder / "surround.ogg", folder / "out.OVS", kExpandFormatError, kEmptyFile},
        {"nothing can be written", folder / "short.ogg", "/dev/full", kExpandWriteError, kAnything},
    };
    for (const FailCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(folder / "out.OVS");
        EXPECT_EQ(ExpandSoundFileToWave(kExpandRate44k, SFileSpec(c.source), SFileSpec(c.destination), nullptr), c.code);
        const bool exists = std::filesystem::exists(c.destination);
        // /dev/full refuses writes for lack of space but reads as endless zeros, so it must not be
        // read back.
        const std::string out = exists && c.left != kAnything ? TempFolder::Read(c.destination) : std::string();
        switch (c.left) {
        case kNoFile:
            EXPECT_FALSE(exists);
            break;
        case kEmptyFile:
            EXPECT_TRUE(exists);
            EXPECT_EQ(out, "");
            break;
        case kPlaceholders:
            ASSERT_GE(out.size(), 44u);
            EXPECT_EQ(LE32(out, 4), SWaveExpander::kRiffSizePlaceholder);
            EXPECT_EQ(LE32(out, 40), SWaveExpander::kDataSizePlaceholder);
            break;
        case kAnything:
            break;
        }
    }
}

TEST(SWaveExpanderTest, ReportsWholePercentsAndCannotBeCancelled)
{
    TempFolder folder;
    ASSERT_TRUE(WriteOgg(folder / "in.ogg", 44100, 2, 88200));
    RecordingQTProgressBox box;
    box.answer = false;  // a cancel the step does not heed
    // With a null progress argument the expansion reports to this global box. It is reset before
    // the checks, as the box is local to the test and the pointer would outlive it.
    DefaultExpansionProgress = &box;
    const int16_t code = ExpandSoundFileToWave(kExpandRate44k, SFileSpec(folder / "in.ogg"), SFileSpec(folder / "Cue.OVS"), nullptr);
    DefaultExpansionProgress = nullptr;

    EXPECT_EQ(code, 0);
    EXPECT_FALSE(box.IsCancelAllowed());
    ASSERT_GE(box.calls.size(), 3u);
    EXPECT_EQ(box.calls.front(), "ProgressOpen Saving Cue.OVS");
    EXPECT_EQ(box.calls.back(), "ProgressClose");
    EXPECT_EQ(box.calls[box.calls.size() - 2], "ProgressPercent 100");
    int last = 0;
    // Leaves out the opening and closing calls. Starting from 0 and growing strictly means that 0
    // is not reported and no percentage comes twice.
    for (size_t i = 1; i + 1 < box.calls.size(); ++i) {
        const int percent = std::stoi(box.calls[i].substr(std::strlen("ProgressPercent ")));
        EXPECT_GT(percent, last);
        last = percent;
    }
    // 88200 frames of 4 bytes make 352800: the refused cancel did not shorten the file.
    EXPECT_EQ(LE32(TempFolder::Read(folder / "Cue.OVS"), 40), 88200u * 4);
}
