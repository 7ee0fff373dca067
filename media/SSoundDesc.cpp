/*
 * Reads and writes description records byte by byte in big-endian order, so the result does not
 * depend on the machine's own byte order. The sound description's accessors go through four field
 * helpers that check the handle and its size first: a read that does not fit gives 0, a write that
 * does not fit is dropped. The sample description reads its format by itself under the same rule.
 */
#include "media/SSoundDesc.h"

uint32_t SSoundDesc::Field32(size_t at) const
{
    const SHandleBytes* h = GetHandle();
    if (!h || h->size() < at + 4)
        return 0;
    const uint8_t* p = h->data() + at;
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

uint16_t SSoundDesc::Field16(size_t at) const
{
    const SHandleBytes* h = GetHandle();
    if (!h || h->size() < at + 2)
        return 0;
    return uint16_t(((*h)[at] << 8) | (*h)[at + 1]);
}

void SSoundDesc::SetField32(size_t at, uint32_t v)
{
    SHandleBytes* h = GetHandle();
    if (!h || h->size() < at + 4)
        return;
    for (int i = 0; i < 4; ++i)
        (*h)[at + size_t(i)] = uint8_t(v >> (24 - 8 * i));
}

void SSoundDesc::SetField16(size_t at, uint16_t v)
{
    SHandleBytes* h = GetHandle();
    if (!h || h->size() < at + 2)
        return;
    (*h)[at] = uint8_t(v >> 8);
    (*h)[at + 1] = uint8_t(v);
}

void SSoundDesc::MakeDefault()
{
    // The handle must be in place before the fields are set, because the setters do nothing
    // without one.
    SetHandle(std::make_unique<SHandleBytes>(36, 0));
    SetField32(0, 36);
    SetDataFormat(0x736F7774);  // 'sowt'
    SetField16(14, 1);          // data reference index
    SetChannels(2);
    SetSampleSize(16);
    SetSampleRate(0xAC440000);
}

bool SSoundDesc::IsSameFormat(const SSoundDesc& other) const
{
    // The shift drops the fraction of the 16.16 rate, so 44100.5 Hz matches 44100.0 Hz.
    return GetDataFormat() == other.GetDataFormat() && uint16_t(GetSampleRate() >> 16) == uint16_t(other.GetSampleRate() >> 16) &&
           GetSampleSize() == other.GetSampleSize() && GetChannels() == other.GetChannels();
}

void SSampleDesc::MakeDefault()
{
    auto h = std::make_unique<SHandleBytes>(16, 0);
    (*h)[3] = 16;
    SetHandle(std::move(h));
}

uint32_t SSampleDesc::GetDataFormat() const
{
    const SHandleBytes* h = GetHandle();
    if (!h || h->size() < 8)
        return 0;
    return (uint32_t((*h)[4]) << 24) | (uint32_t((*h)[5]) << 16) | (uint32_t((*h)[6]) << 8) | (*h)[7];
}
