// The core's part that keeps the scratch movie file (the sequence manager's): media placed "in the
// scratch file" while tracks are not kept in memory refer to it. A hand-off of the core
// (foundation/SCore.h); the media layer reaches it with HandOff<SScratchMediaCore>(). Without a
// scratch file, such media live in memory.
#pragma once

#include "platform/movie/CMovie.h"

class SScratchMediaCore
{
public:
    virtual ~SScratchMediaCore() = default;
    /** The data reference of the scratch movie's first track, making the scratch movie first when
        there is none; false when it cannot be had (the maker reports that itself). */
    virtual bool GetTempMediaDataRef(CDataRef& ref) = 0;

    /** No scratch file: media stay in memory. */
    static SScratchMediaCore& DoNothing();
};

inline SScratchMediaCore& SScratchMediaCore::DoNothing()
{
    struct None final : SScratchMediaCore
    {
        bool GetTempMediaDataRef(CDataRef&) override { return false; }
    };
    static None none;
    return none;
}
