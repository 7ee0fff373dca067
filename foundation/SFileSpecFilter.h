// Filters that thin out a list of file specs in place, keeping the order of what stays.
#pragma once

#include "foundation/SFileSpec.h"

#include <cstdint>
#include <string>
#include <vector>

class SFileSpecFilter
{
public:
    virtual ~SFileSpecFilter() = default;
    /** Removes from the list the specs that do not pass. */
    virtual void Filter(SFileSpecList& list) = 0;
};

/** Keeps (include) or drops (not include) the specs whose extension is one of a list, compared
    without regard to case. */
class SFileSpecExtensionFilter : public SFileSpecFilter
{
public:
    SFileSpecExtensionFilter() = default;
    SFileSpecExtensionFilter(bool include, std::vector<std::string> extensions)
        : m_extensions(std::move(extensions)), m_include(include)
    {
    }
    /** Applies the filter's own extensions. */
    virtual void Matches(SFileSpecList& list);
    /** Applies the given extensions in place of the filter's own. */
    virtual void MatchesName(const std::vector<std::string>& extensions, SFileSpecList& list);
    void Filter(SFileSpecList& list) override { Matches(list); }
    /** Whether the filter keeps the one spec. */
    bool Passes(const SFileSpec& spec) const;

    /** The extensions, without dots; users fill them in place. */
    std::vector<std::string> m_extensions;

private:
    bool m_include = true;
};

/** Filters by 4-character file type. Files on this platform carry no type, so every spec passes. */
class SFileSpecFileTypeFilter : public SFileSpecFilter
{
public:
    explicit SFileSpecFileTypeFilter(std::vector<uint32_t> types = {}) : m_types(std::move(types)) {}
    void Filter(SFileSpecList&) override {}

private:
    std::vector<uint32_t> m_types;
};

/** The files the program opens, by extension (in capitals): movies (files with a picture, whose
    sound plays too) and sound files. The file choosers offer them and the library takes them as
    the user's own cues. */
SFileSpecExtensionFilter MovieFileFilter();
SFileSpecExtensionFilter SoundFileFilter();
/** Both kinds. */
SFileSpecExtensionFilter MediaFileFilter();
