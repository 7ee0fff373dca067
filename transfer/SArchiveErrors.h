// Why a zip extraction failed (block kErrArchiveFirst of platform/SPlatformErrors.h).
#pragma once

#include "platform/SPlatformErrors.h"

enum : int {
    kErrArchiveOpen = kErrArchiveFirst,              // the archive could not be opened (or holds no entry)
    kErrArchiveEntryRefused = kErrArchiveFirst - 1,  // an entry's name would leave the folder or is no plain name
    kErrArchiveTooLarge = kErrArchiveFirst - 2,      // the entries expand beyond the limit or the free space
    kErrArchiveEntryRead = kErrArchiveFirst - 3,     // an entry could not be opened or read
    kErrArchiveEntryCrc = kErrArchiveFirst - 4,      // an entry's data does not match its checksum
    kErrArchiveEntryWrite = kErrArchiveFirst - 5,    // an entry's file could not be written
    kErrArchiveNoBuffer = kErrArchiveFirst - 6,      // no transfer buffer could be made
};
static_assert(IsInErrorBlock(kErrArchiveNoBuffer, kErrArchiveFirst));
