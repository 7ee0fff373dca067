// Why a zip extraction failed (block kErrArchiveFirst of platform/SPlatformErrors.h).
#pragma once

#include "platform/SPlatformErrors.h"

enum : int {
    kErrArchiveOpen = kErrArchiveFirst,  // the archive could not be opened (or holds no entry)
    kErrArchiveEntryRefused,             // an entry's name would leave the folder or is no plain name
    kErrArchiveTooLarge,                 // the entries expand beyond the limit or the free space
    kErrArchiveEntryRead,                // an entry could not be opened or read
    kErrArchiveEntryCrc,                 // an entry's data does not match its checksum
    kErrArchiveEntryWrite,               // an entry's file could not be written
    kErrArchiveNoBuffer,                 // no transfer buffer could be made
};
