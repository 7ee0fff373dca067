// A library's blocking file (".BLX" in the blocking folder): the same vocabulary as the catalogue,
// each cue carrying its "Blocking"; cues are found by "UID". The manager keeps one per library.
#pragma once

#include "library/SBlockingInfo.h"
#include "library/SLibraryDatabase.h"

#include <memory>

class SLibraryBlocking : public SLibraryDatabase
{
public:
    explicit SLibraryBlocking(const SFileSpec& file = SFileSpec());

    /** The blocking of the first cue in the file with the cue's UID, whatever its library; none when
        there is none or the cue has no UID. */
    std::unique_ptr<SBlockingInfo> GetBlocking(const SCueInfo& cue);
};
