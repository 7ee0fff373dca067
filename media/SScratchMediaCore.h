// The core's part that keeps the scratch movie file (the sequence manager's): media placed "in the
// scratch file" while tracks are not kept in memory refer to it. The media layer finds it with
// GetCoreAs<SScratchMediaCore>(); without one, such media live in memory.
#pragma once

#include "platform/movie/CMovie.h"

class SScratchMediaCore
{
public:
    virtual ~SScratchMediaCore() = default;
    /** The data reference of the scratch movie's first track, making the scratch movie first when
        there is none; false when it cannot be had (the maker reports that itself). */
    virtual bool GetTempMediaDataRef(CDataRef& ref) = 0;
};
