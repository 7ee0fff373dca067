// Big-endian and little-endian integer access over byte buffers, for the movie file layout and RIFF.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

namespace movie_bytes {

// Two bytes must be readable at p, since none of these readers check bounds. The bytes 12 34 (hex)
// give 0x1234.
inline uint16_t Get16(const uint8_t* p) { return uint16_t((p[0] << 8) | p[1]); }
inline uint32_t Get32(const uint8_t* p)
{
    // Each byte is widened to unsigned before its shift: a plain uint8_t promotes to signed int,
    // where a first byte of 0x80 or more would be shifted into the sign bit.
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}
inline uint64_t Get64(const uint8_t* p) { return (uint64_t(Get32(p)) << 32) | Get32(p + 4); }
inline uint16_t GetLE16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
inline uint32_t GetLE32(const uint8_t* p)
{
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

// Takes 32 bits but stores the low 16: 0x12345 is written as 23 45, so the caller checks the
// range.
inline void Set16(uint8_t* p, uint32_t v) { p[0] = uint8_t(v >> 8); p[1] = uint8_t(v); }
inline void Set32(uint8_t* p, uint32_t v)
{
    p[0] = uint8_t(v >> 24); p[1] = uint8_t(v >> 16); p[2] = uint8_t(v >> 8); p[3] = uint8_t(v);
}

inline void Put8(std::vector<uint8_t>& out, uint32_t v) { out.push_back(uint8_t(v)); }
inline void Put16(std::vector<uint8_t>& out, uint32_t v) { out.push_back(uint8_t(v >> 8)); out.push_back(uint8_t(v)); }
inline void Put32(std::vector<uint8_t>& out, uint32_t v) { Put16(out, v >> 16); Put16(out, v & 0xFFFF); }
inline void Put64(std::vector<uint8_t>& out, uint64_t v) { Put32(out, uint32_t(v >> 32)); Put32(out, uint32_t(v)); }
inline void PutZeros(std::vector<uint8_t>& out, size_t n) { out.insert(out.end(), n, 0); }
inline void PutBytes(std::vector<uint8_t>& out, const void* p, size_t n)
{
    const uint8_t* b = static_cast<const uint8_t*>(p);
    // The source must not lie inside `out` itself, because the insertion may move the vector's
    // storage.
    out.insert(out.end(), b, b + n);
}

}  // namespace movie_bytes
