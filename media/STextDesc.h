// A text description: the media-layer handle that describes the samples of a text track (the
// chapter markers). The program makes it as 60 bytes: size field 60, data format 'text', the data
// reference index, all else zero.
#pragma once

#include "foundation/SHandleWrapper.h"

#include <cstdint>

class STextDesc : public SHandleWrapper<unsigned char>
{
public:
    using SHandleWrapper<unsigned char>::SHandleWrapper;
    STextDesc() = default;
    ~STextDesc() override = default;

    /** A new owned 60-byte text description pointing at data reference `dataRefIndex`. */
    void MakeDefault(int dataRefIndex = 1);
    /** The size field (0 without a handle or when too short). */
    uint32_t GetSize() const;
    uint32_t GetDataFormat() const;

    /** The description's bytes (empty without a handle). */
    SHandleBytes Bytes() const { return GetHandle() ? *GetHandle() : SHandleBytes(); }
};
