// Building and reading sample descriptions.
#include "platform/movie/CSampleDescription.h"

#include "platform/movie/internal/CBigEndian.h"

#include <bit>
#include <cmath>
#include <cstring>

using namespace movie_bytes;

// The format code follows the 4-byte size field. A description too short to hold it gives 0.
COSType SampleDescriptionFormat(const CBytes& description)
{
    return description.size() >= 8 ? Get32(description.data() + 4) : 0;
}

// The index is the last field of the 16-byte header that PutHeader writes. A shorter description
// counts as using data reference 1.
int SampleDescriptionDataRefIndex(const CBytes& description)
{
    return description.size() >= 16 ? Get16(description.data() + 14) : 1;
}

// A description shorter than the header is left unchanged, without an error.
void SetSampleDescriptionDataRefIndex(CBytes& description, int index)
{
    if (description.size() >= 16)
        Set16(description.data() + 14, uint32_t(index));
}

// 0 means there is no fixed frame size, as for compressed sound. Stereo of 24 bits gives 2 x 3 =
// 6.
int CSoundFormat::FrameSize() const
{
    if (encoding == CSoundEncoding::Compressed || channels <= 0 || bitsPerSample <= 0)
        return 0;
    return channels * (bitsPerSample / 8);
}

// Writes the 16 bytes that start each kind of description: size, format, six zero bytes and the
// data reference index. `size` is only recorded here, so a caller has to append exactly size - 16
// bytes more.
static void PutHeader(CBytes& out, uint32_t size, COSType format, int dataRefIndex)
{
    Put32(out, size);
    Put32(out, format);
    PutZeros(out, 6);
    Put16(out, uint32_t(dataRefIndex));
}

CBytes MakeSoundDescriptionOfFormat(COSType format, int channels, int bitsPerSample, uint32_t sampleRate,
                                    int dataRefIndex)
{
    CBytes out;
    PutHeader(out, 36, format, dataRefIndex);
    Put16(out, 0);  // version
    Put16(out, 0);  // revision
    Put32(out, 0);  // vendor
    Put16(out, uint32_t(channels));
    Put16(out, uint32_t(bitsPerSample));
    Put16(out, 0);  // compression id
    Put16(out, 0);  // packet size
    // The rate is 16.16 fixed point: 44100 is stored as 0xAC440000. From 65536 up the whole part
    // no longer fits in 16 bits, so 0 is written; MakeSoundDescription uses the version 2 layout
    // for those rates.
    Put32(out, sampleRate < 65536 ? sampleRate << 16 : 0);
    return out;
}

// Version 2 'lpcm': any rate, the encoding in its flags.
static CBytes MakeLinearDescription(int channels, int bitsPerSample, uint32_t sampleRate, uint32_t flags,
                                    int dataRefIndex)
{
    CBytes out;
    PutHeader(out, 72, MovieType("lpcm"), dataRefIndex);
    Put16(out, 2);           // version
    Put16(out, 0);           // revision
    Put32(out, 0);           // vendor
    Put16(out, 3);           // always 3
    Put16(out, 16);          // always 16
    Put16(out, 0xFFFE);      // always -2
    Put16(out, 0);           // always 0
    Put32(out, 0x00010000);  // always 1.0
    Put32(out, 72);          // size of the structure
    // The rate is stored as the bits of a double at byte 40. Channels follow at 48, bits per
    // sample at 56 and flags at 60, which are the offsets ParseSoundDescription reads, so a field
    // added or resized here breaks reading.
    Put64(out, std::bit_cast<uint64_t>(double(sampleRate)));
    Put32(out, uint32_t(channels));
    Put32(out, 0x7F000000);
    Put32(out, uint32_t(bitsPerSample));
    Put32(out, flags);
    // Bytes per packet, with one frame in each packet as the next field says: 6 for 24-bit stereo.
    Put32(out, uint32_t(channels * (bitsPerSample / 8)));
    Put32(out, 1);
    return out;
}

// 48000 Hz gives the 36-byte form, 96000 Hz the 72-byte one. Wider samples than 8 bits are
// described as little-endian, the order RIFF stores them in, so file data can be referenced
// without conversion.
CBytes MakeSoundDescription(int channels, int bitsPerSample, uint32_t sampleRate, int dataRefIndex)
{
    if (sampleRate < 65536)
        return MakeSoundDescriptionOfFormat(bitsPerSample == 8 ? MovieType("raw ") : MovieType("sowt"),
                                            channels, bitsPerSample, sampleRate, dataRefIndex);
    // Flags: signed integer (4), packed (8); unsigned 8-bit sound has no signed flag.
    return MakeLinearDescription(channels, bitsPerSample, sampleRate, bitsPerSample == 8 ? 8u : 12u, dataRefIndex);
}

// Uses version 2 at any rate, because ParseSoundDescription takes 'fl32' and 'fl64' as big-endian.
// Flags 9 have bit 1 set and bit 2 clear, which reads back as FloatLE.
CBytes MakeFloatSoundDescription(int channels, int bitsPerSample, uint32_t sampleRate, int dataRefIndex)
{
    // Flags: floating point (1), packed (8), little-endian (no big-endian flag).
    return MakeLinearDescription(channels, bitsPerSample, sampleRate, 9u, dataRefIndex);
}

// Reads the version 0 fields first and lets version 2 replace them. `out` is meaningful only when
// true is returned, since a later check can fail after it has been filled.
bool ParseSoundDescription(const CBytes& d, CSoundFormat& out)
{
    // The stated size has to cover the fixed fields and stay within the bytes held, so the reads
    // up to byte 35 are inside the buffer.
    if (d.size() < 36 || Get32(d.data()) < 36 || Get32(d.data()) > d.size())
        return false;
    const uint8_t* p = d.data();
    out = CSoundFormat{};
    out.format = Get32(p + 4);
    const uint16_t version = Get16(p + 16);
    out.channels = Get16(p + 24);
    out.bitsPerSample = Get16(p + 26);
    out.sampleRate = double(Get32(p + 32)) / 65536.0;
    uint32_t lpcmFlags = 0;
    if (version == 2) {
        if (d.size() < 72)
            return false;
        out.sampleRate = std::bit_cast<double>(Get64(p + 40));
        // A count above 0x7FFFFFFF turns negative in the cast and is refused by the range check
        // below.
        out.channels = int(Get32(p + 48));
        out.bitsPerSample = int(Get32(p + 56));
        lpcmFlags = Get32(p + 60);
    }
    switch (out.format) {
    case MovieType("sowt"):
        out.encoding = out.bitsPerSample == 8 ? CSoundEncoding::Unsigned : CSoundEncoding::SignedLE;
        break;
    case MovieType("twos"):
    case MovieType("NONE"):
    case MovieType("in24"):
    case MovieType("in32"):
        out.encoding = out.bitsPerSample == 8 ? CSoundEncoding::Unsigned : CSoundEncoding::SignedBE;
        // The format code sets the width here, whatever the bits field says.
        if (out.format == MovieType("in24"))
            out.bitsPerSample = 24;
        if (out.format == MovieType("in32"))
            out.bitsPerSample = 32;
        break;
    case MovieType("raw "):
        out.encoding = out.bitsPerSample == 8 ? CSoundEncoding::Unsigned : CSoundEncoding::SignedBE;
        break;
    case MovieType("fl32"):
    case MovieType("fl64"):
        out.encoding = CSoundEncoding::FloatBE;
        out.bitsPerSample = out.format == MovieType("fl32") ? 32 : 64;
        break;
    case MovieType("lpcm"):
        // Bit 1 selects floating point, bit 4 signed integers and bit 2 big-endian order. Flags
        // 12, as written for 16-bit sound, have 4 set and 1 and 2 clear, giving SignedLE.
        if (lpcmFlags & 1)
            out.encoding = (lpcmFlags & 2) ? CSoundEncoding::FloatBE : CSoundEncoding::FloatLE;
        else if (lpcmFlags & 4)
            out.encoding = (lpcmFlags & 2) ? CSoundEncoding::SignedBE : CSoundEncoding::SignedLE;
        else
            out.encoding = CSoundEncoding::Unsigned;
        break;
    default:
        // An unknown format is not a failure: it still parses when its channels and rate are in
        // range, and its frame size is 0.
        out.encoding = CSoundEncoding::Compressed;
        break;
    }
    // A version 2 rate comes from raw bits and can be infinite or not a number, which a plain
    // comparison with 0 would let through. A rate or channel count of 0 is accepted.
    if (out.channels < 0 || out.channels > kMaxSoundChannels || !std::isfinite(out.sampleRate) || out.sampleRate < 0)
        return false;
    // Whole bytes only, so the division by 8 in FrameSize is exact; 20-bit sound is refused.
    // Compressed sound may state any width.
    if (out.encoding != CSoundEncoding::Compressed &&
        (out.bitsPerSample % 8 != 0 || out.bitsPerSample < 8 || out.bitsPerSample > 64))
        return false;
    return true;
}

// 0 stands both for a description that cannot be read and for compressed sound.
int SoundDescriptionFrameSize(const CBytes& description)
{
    CSoundFormat format;
    return ParseSoundDescription(description, format) ? format.FrameSize() : 0;
}

// The fields after the 16-byte header add up to 70 bytes, making the 86 given as the size.
// Changing a field means changing that number too.
CBytes MakeVideoDescription(COSType codec, int width, int height, int dataRefIndex)
{
    CBytes out;
    PutHeader(out, 86, codec, dataRefIndex);
    Put16(out, 0);           // version
    Put16(out, 0);           // revision
    Put32(out, 0);           // vendor
    Put32(out, 0);           // temporal quality
    Put32(out, 0);           // spatial quality
    Put16(out, uint32_t(width));
    Put16(out, uint32_t(height));
    Put32(out, 0x00480000);  // 72 dpi
    Put32(out, 0x00480000);
    Put32(out, 0);           // data size
    Put16(out, 1);           // frames per sample
    PutZeros(out, 32);       // compressor name
    Put16(out, 24);          // depth
    Put16(out, 0xFFFF);      // no colour table
    return out;
}

CBytes MakeTextDescription(int dataRefIndex)
{
    return MakePlainDescription(MovieType("text"), 60, dataRefIndex);
}

CBytes MakePlainDescription(COSType format, int size, int dataRefIndex)
{
    CBytes out;
    PutHeader(out, uint32_t(size), format, dataRefIndex);
    // For size 60 this adds 44 zeros. Without the test, a size below 16 would wrap to a huge count
    // when cast to size_t.
    if (size > 16)
        PutZeros(out, size_t(size - 16));
    out.resize(size_t(size < 16 ? 16 : size));
    return out;
}
