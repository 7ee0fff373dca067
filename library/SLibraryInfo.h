// One "Library" element of a library database: its name, identity, installed format, the base
// names of its files, its agreement text and its cues. The installed format is mirrored into the
// user-data database (the owner value). Reads give the empty text, 0 or none when an element or
// attribute is missing; writes answer false when their node cannot be found or made.
#pragma once

#include "foundation/SFileSpec.h"
#include "library/SCatalogueRecord.h"

#include <memory>
#include <string>
#include <vector>

class SCueInfo;

class SLibraryInfo : public SCatalogueRecord
{
public:
    SLibraryInfo() = default;
    SLibraryInfo(DUZODatabase* database, xercesc::DOMNode* node, intptr_t owner = 0);
    SLibraryInfo(SLibraryDatabase* catalogue, xercesc::DOMNode* node, intptr_t owner = 0);
    SLibraryInfo(const SLibraryInfo& other) = default;
    SLibraryInfo& operator=(const SLibraryInfo& other) = default;
    ~SLibraryInfo() override = default;

    /** Clears the cached values. */
    void OnNodeChanged() override;

    /** Attribute "name" (cached). */
    std::string GetName() const;
    /** Attribute "LibID". */
    std::string GetLibID() const;
    /** Text of "Description" (cached). */
    std::string GetDescription() const;
    /** Stores the text in the cache and as "Description" (made when missing). */
    bool SetDescription(const std::string& description);
    /** "permanent" is missing or 0. */
    bool IsRemovable() const;
    /** The cached format when set, else "status" as a format code (missing: Undefined). */
    int32_t GetInstalledFormat() const;
    /** Caches the format, writes "status", then mirrors it into the user data. */
    bool SetInstalledFormat(int32_t format);
    /** The format named by "PreferredFormat", which then reads "Undefined" (made when missing). */
    int32_t TakePreferredFormat();
    /** The "name" of the "Formats" element whose text is the format's name (0: the installed one). */
    std::string GetFormatFileBase(int32_t format) const;
    /** The "name" of "BlockFile": the base name of the library's blocking file. */
    std::string GetBlockFileName() const;
    /** Text of "EnablerPath". */
    std::string GetDescriptionPath() const;
    /** Stores the file's full path as "EnablerPath". */
    bool SetDescriptionPath(const SFileSpec& file);
    /** "LicenseAgreement"; when empty, the shared agreement named by "LicenseAgreementRef". */
    std::string GetLicenseAgreement() const;

    /** The first cue of this library with that name, or none. */
    std::unique_ptr<SCueInfo> FindCueByName(const std::string& name) const;
    /** The first cue of this library with that UID, or none. */
    std::unique_ptr<SCueInfo> FindCueByUID(const std::string& uid) const;
    /** Empties the list and fills it with the cues the path selects (empty: "Cue"), in order. */
    int GetCues(std::vector<SCueInfo>& cues, const std::string& path = {}) const;
    /** SetLocationType on every cue; false when the library has no cues. */
    bool SetCueFormatState(int32_t format, int32_t location);
    /** Formats 22k, 44k, 48k of every cue: on, CD becomes CDMount; off, CDMount becomes CD. False
        when the library has no cues. */
    bool SetCuesAvailable(bool on);

private:
    /** A cue record of this library at the path (relative to the library), or none. */
    std::unique_ptr<SCueInfo> CueAt(const std::string& path) const;

    mutable std::string m_name;          // empty = not read
    mutable std::string m_description;   // empty = not read
    int32_t m_installedFormat = 0;       // 0 = not cached; only SetInstalledFormat fills it
};
