/*
 * Makes the description of a text track's samples and reads its size and format fields, both
 * big-endian, through one helper that answers 0 when the handle is missing or too short.
 */
#include "media/STextDesc.h"

#include "platform/movie/CSampleDescription.h"

namespace {

uint32_t Field32(const SHandleBytes* h, size_t at)
{
    if (!h || h->size() < at + 4)
        return 0;
    const uint8_t* p = h->data() + at;
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

}  // namespace

void STextDesc::MakeDefault(int dataRefIndex)
{
    SetHandle(std::make_unique<SHandleBytes>(MakeTextDescription(dataRefIndex)));
}

uint32_t STextDesc::GetSize() const
{
    return Field32(GetHandle(), 0);
}

uint32_t STextDesc::GetDataFormat() const
{
    return Field32(GetHandle(), 4);
}
