/*
 * Finds sample data by walking a file's outermost chunks or atoms from header to header, without
 * reading their payloads. The first twelve bytes choose the walk: RIFF is taken only as WAVE, and
 * anything else is tried as movie atoms. The ranges found are what LiesInSampleData then tests a
 * span against.
 */
#include "platform/movie/internal/CSampleData.h"

#include "platform/movie/internal/CFileReader.h"

#include <algorithm>
#include <cstring>

namespace {

// A hostile file of tiny atoms or chunks is not walked for ever: real files hold a few.
constexpr int kMostBlocks = 4096;

uint32_t BigEndian32(const uint8_t* b)
{
    return uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | b[3];
}

uint32_t LittleEndian32(const uint8_t* b)
{
    return uint32_t(b[3]) << 24 | uint32_t(b[2]) << 16 | uint32_t(b[1]) << 8 | b[0];
}

void RiffDataRanges(const CFileReader& file, std::vector<std::pair<int64_t, int64_t>>& ranges)
{
    const int64_t size = file.Size();
    // The first chunk follows "RIFF", a 4-byte size and "WAVE".
    int64_t at = 12;
    for (int n = 0; n < kMostBlocks && at + 8 <= size; ++n) {
        uint8_t header[8];
        if (!file.ReadAt(at, header, 8))
            return;
        const int64_t length = LittleEndian32(header + 4);
        if (std::memcmp(header, "data", 4) == 0)
            ranges.emplace_back(at + 8, std::min(length, size - at - 8));
        // Chunks are padded to an even length: one of 5 bytes at 12 puts the next at 12 + 8 + 5 +
        // 1 = 26.
        at += 8 + length + (length & 1);
    }
}

void MovieDataRanges(const CFileReader& file, std::vector<std::pair<int64_t, int64_t>>& ranges)
{
    const int64_t size = file.Size();
    int64_t at = 0;
    bool movie = false;  // a movie file has its 'moov'; without one no range counts
    for (int n = 0; n < kMostBlocks && at + 8 <= size; ++n) {
        uint8_t header[16];
        if (!file.ReadAt(at, header, 8))
            return;
        int64_t length = BigEndian32(header);
        int64_t headerSize = 8;
        // A 32-bit length of 1 means the real length follows the type as 64 bits, making the
        // header 16 bytes.
        if (length == 1) {
            if (at + 16 > size || !file.ReadAt(at + 8, header + 8, 8))
                return;
            const uint64_t wide = uint64_t(BigEndian32(header + 8)) << 32 | BigEndian32(header + 12);
            if (wide > uint64_t(INT64_MAX))
                return;
            length = int64_t(wide);
            headerSize = 16;
        } else if (length == 0) {
            length = size - at;  // the last atom runs to the file's end
        }
        // An atom's length includes its header, so a smaller one is malformed and could keep the
        // walk from advancing.
        if (length < headerSize)
            return;
        // A 32-byte atom at 100 gives the range (108, 24). One that claims more than the file
        // holds is cut at its end.
        if (std::memcmp(header + 4, "mdat", 4) == 0)
            ranges.emplace_back(at + headerSize, std::min(length, size - at) - headerSize);
        movie = movie || std::memcmp(header + 4, "moov", 4) == 0;
        if (length > size - at)
            break;
        at += length;
    }
    if (!movie)
        ranges.clear();
}

} // namespace

std::vector<std::pair<int64_t, int64_t>> SampleDataRanges(const CFileReader& file)
{
    std::vector<std::pair<int64_t, int64_t>> ranges;
    uint8_t head[12];
    if (!file.IsOpen() || !file.ReadAt(0, head, sizeof head))
        return ranges;
    if (std::memcmp(head, "RIFF", 4) == 0) {
        if (std::memcmp(head + 8, "WAVE", 4) == 0)
            RiffDataRanges(file, ranges);
        return ranges;
    }
    MovieDataRanges(file, ranges);
    return ranges;
}

bool LiesInSampleData(const std::vector<std::pair<int64_t, int64_t>>& ranges, int64_t offset, int64_t bytes)
{
    if (offset < 0 || bytes < 0)
        return false;
    // The span must fit in a single range. Subtracting instead of adding offset and bytes avoids
    // overflow: in (108, 24), 12 bytes at 120 fit, 13 do not.
    return std::any_of(ranges.begin(), ranges.end(), [&](const std::pair<int64_t, int64_t>& r) {
        return offset >= r.first && bytes <= r.second && offset - r.first <= r.second - bytes;
    });
}
