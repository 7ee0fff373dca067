// Sound and sample descriptions: media-layer memory handles holding the description records as the
// movie file lays them out (big-endian). A sound description of version 0 is 36 bytes: size,
// data format, 6 reserved bytes, data reference index, version, revision, vendor, channels, sample
// size, compression id, packet size, sample rate (16.16).
#pragma once

#include "foundation/SHandleWrapper.h"

#include <cstdint>

class SSoundDesc : public SHandleWrapper<unsigned char>
{
public:
    using SHandleWrapper<unsigned char>::SHandleWrapper;
    SSoundDesc() = default;
    ~SSoundDesc() override = default;

    /** A new owned 36-byte handle with the program's standard description: 'sowt', data
        reference 1, 2 channels, 16 bits, 44100.0 Hz (0xAC440000). */
    void MakeDefault();
    /** Same data format, same whole sample rate (as 16-bit values), same sample size and channels. */
    bool IsSameFormat(const SSoundDesc& other) const;

    uint32_t GetDataFormat() const { return Field32(4); }
    void SetDataFormat(uint32_t format) { SetField32(4, format); }
    int16_t GetChannels() const { return int16_t(Field16(24)); }
    void SetChannels(int16_t channels) { SetField16(24, uint16_t(channels)); }
    int16_t GetSampleSize() const { return int16_t(Field16(26)); }
    void SetSampleSize(int16_t bits) { SetField16(26, uint16_t(bits)); }
    /** 16.16 fixed point. */
    uint32_t GetSampleRate() const { return Field32(32); }
    void SetSampleRate(uint32_t rate) { SetField32(32, rate); }

    /** The description's bytes (empty without a handle). */
    SHandleBytes Bytes() const { return GetHandle() ? *GetHandle() : SHandleBytes(); }

private:
    uint32_t Field32(size_t at) const;
    uint16_t Field16(size_t at) const;
    void SetField32(size_t at, uint32_t v);
    void SetField16(size_t at, uint16_t v);
};

class SSampleDesc : public SHandleWrapper<unsigned char>
{
public:
    using SHandleWrapper<unsigned char>::SHandleWrapper;
    SSampleDesc() = default;
    ~SSampleDesc() override = default;

    /** A new owned 16-byte handle: size field 16, all else zero. Reading a description grows it. */
    void MakeDefault();
    uint32_t GetDataFormat() const;
};
