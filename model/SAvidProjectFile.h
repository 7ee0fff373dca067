// A video editor's project exported as XML. The user tags enhancement clips and locators in the
// editor with the sub-type "Tonvale Tunara"; the tagged clips become adaptive placeholders on the
// soundtrack and the tagged locators user markers (SSequenceDocument::ImportEditorProject).
//
// Times in the file are timecodes "hh:mm:ss:ff" in one of five frame-rate columns; they are read
// as sample positions at 44100 per second, computed in 64 bits and held to the sample range.
#pragma once

#include "foundation/xml/DUZODatabase.h"

#include <cstdint>
#include <string>
#include <vector>

/** A sample position (44100 per second) of a timecode "hh:mm:ss:ff" at the frame-rate code (1:
    24 frames, 2 and 3: 25, 4 and 5: 30); each part read like the C library's decimal conversion;
    fewer than three ":" give 0. Held to 0..2147483647. */
int32_t TimecodeToSamples(int code, const std::string& text);

/** A cursor on one tagged clip. */
class SAvidClipInfo : public DUZOBase
{
public:
    using DUZOBase::DUZOBase;
    /** The clip's name (empty when missing). */
    std::string GetName() const;
    int32_t GetStart() const;
    int32_t GetEnd() const;
};

/** A cursor on one tagged locator. */
class SAvidLocatorInfo : public DUZOBase
{
public:
    using DUZOBase::DUZOBase;
    std::string GetName() const;
    int32_t GetPosition() const;
};

class SAvidProjectFile : public DUZODatabase
{
public:
    using DUZODatabase::DUZODatabase;
    /** Adds the tagged clips to the list, ordered by start (equal starts in file order); the
        list's size. */
    int CollectClips(std::vector<SAvidClipInfo>& list);
    /** The same for the tagged locators, ordered by position. */
    int CollectLocators(std::vector<SAvidLocatorInfo>& list);
};
