// One "Cue" element of a library database: its name, identity, library, formats and where each
// format's sound file lies, which format is best to use or to preview, and the user's own data
// (favourite, notes), which is mirrored into the user-data database (the owner value).
//
// Format arguments are format codes (SLibraryFormats.h); a format's element is the first "Format"
// child whose "name" is the format's name. Reads give the empty text, 0 or none when an element or
// attribute is missing; writes answer false when their node cannot be found or made. Nothing is
// shown. Another record on the same element keeps its own caches: a caller that changes locations
// through one record and reads the best format through another uses a fresh record.
#pragma once

#include "foundation/SFileSpec.h"
#include "library/SCatalogueRecord.h"

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class SLibraryInfo;

class SCueInfo : public SCatalogueRecord
{
public:
    SCueInfo() = default;
    SCueInfo(DUZODatabase* database, xercesc::DOMNode* node, intptr_t owner = 0);
    SCueInfo(SLibraryDatabase* catalogue, xercesc::DOMNode* node, intptr_t owner = 0);
    SCueInfo(const SCueInfo& other) = default;
    SCueInfo& operator=(const SCueInfo& other) = default;
    ~SCueInfo() override = default;

    /** Clears every cached value. */
    void OnNodeChanged() override;

    /** Attribute "name" (cached). */
    std::string GetName() const;
    /** Attribute "UID". */
    std::string GetUID() const;
    /** "LibID" of the cue's library. */
    std::string GetLibID() const;
    /** "name" of the cue's library (cached). */
    std::string GetLibraryName() const;
    /** Text of the library's "CDVolumeName". */
    std::string GetCDVolumeName() const;
    /** The cue's library, in the same database with the same owner; none when there is none. */
    std::unique_ptr<SLibraryInfo> GetLibrary() const;
    /** Text of "GroupType" (cached). */
    std::string GetGroupType() const;
    /** Number in "Intensity", 0 when missing (cached). */
    int32_t GetIntensity() const;
    /** Writes "type": 0 "Music", 1 "SFX", 2 "UserFile"; another code writes an empty value. */
    bool SetType(int32_t type);

    /** The location code of the format (0 when it has no element or an unknown location). */
    int32_t GetLocationType(int32_t format) const;
    /** Writes the format's location (a code outside 0 to 4 writes an empty value) and forgets both
        best formats. */
    bool SetLocationType(int32_t format, int32_t location);
    /** The CD path when the format is located CDMount, else the format's "FilePath". */
    SFileSpec GetFilePath(int32_t format) const;
    /** The format's "CDPath" (a path, or a volume label with colon-separated folders). */
    SFileSpec GetCDPath(int32_t format) const;
    /** The format's "Filename": the file's name without extension, the same for every copy. */
    std::string GetFileName(int32_t format) const;
    /** Same as GetFileName. */
    std::string GetFormatFileName(int32_t format) const { return GetFileName(format); }
    /** Stores the file's full path as the format's "FilePath" (made when missing); false when the
        format has no element. */
    bool SetFilePath(int32_t format, const SFileSpec& file);
    /** The format whose "Filename" is the name cut before its first "."; 0 when none. */
    int32_t GetFormatOfFile(const std::string& fileName) const;
    /** GetFormatOfFile of the file's title. */
    int32_t GetFormatOfFileSpec(const SFileSpec& file) const;

    /** User File when Local; else 48k, 44k, 22k located Local or CDMount; else those on CD; else
        Streaming when Internet; else 0 (cached when not 0). */
    int32_t GetBestFormat() const;
    /** As GetBestFormat with Streaming before the formats on CD (cached when not 0). */
    int32_t GetBestPreviewFormat() const;
    /** By the library's installed format: Undefined none, User File any, else only that format. */
    bool IsUsable(int32_t format) const;
    /** IsUsable of the file's format. */
    bool IsFileUsable(const SFileSpec& file) const;
    /** The best format is located Local or CDMount. */
    bool IsOnDisk() const;
    /** The best format is usable and located Local, CDMount or CD. */
    bool IsPlayable() const;
    /** The best format is located Local, CDMount or Internet. */
    bool IsAvailable() const;
    /** Formats 22k, 44k and 48k located CDMount become CD. */
    void MarkCDFormatsUnmounted();
    /** Local: the best format becomes Local. Else by the library: None when it is not installed,
        CDMount when a volume with its CD label is mounted, CD otherwise. */
    void UpdateLocation(bool local);

    /** Text of "UserNotes". */
    std::string GetUserNotes() const;
    /** Writes "favorite" ("Yes" or "No"), then, unless mirrorOff, the same into the mirror. The
        result is the own write's, false also when the mirror cue cannot be found or made. */
    bool SetFavorite(bool favorite, bool mirrorOff = false);
    /** Stores the notes as "UserNotes" (also after they were emptied), then mirrors as SetFavorite. */
    bool SetUserNotes(const std::string& notes, bool mirrorOff = false);
    /** Replaces "Keywords" with one "Keyword" element per word, in order. False, changing nothing,
        when a word holds a line break or a character XML cannot hold. */
    bool SetKeywords(const std::vector<std::string>& words);
    /** The cue's "LicenseAgreement", else its library's agreement. */
    std::string GetLicenseAgreement() const;
    /** Takes over the notes (when not empty) and the favourite flag (when "Yes") of a user-data cue,
        without mirroring. True. */
    bool CopyUserData(const SCueInfo& userCue);
    /** Equal names and equal library names (exact). */
    bool IsSameCue(const SCueInfo& other) const;

    /** The cue's "Company" text, else its library's. */
    std::string GetCompany() const;
    /** Clears the list and fills it with (name, affiliation) of the cue's elements of that kind
        ("Composer" or "Publisher") in document order, or of its library's when the cue has none;
        the affiliation is that of the first element carrying the name. The list's size. */
    int GetCredits(const std::string& kind, std::vector<std::pair<std::string, std::string>>& credits) const;

private:
    friend class SLibraryDatabase;  // fills the name cache while it reads each cue of a query

    /** The locations of formats 0 to 5, read in one pass over the "Format" children. */
    void ReadLocations(int32_t locations[6]) const;
    /** The steps of choosing a best format, tried in a given order. */
    enum SChoice { kUserFileLocal, kOnDisk, kOnCD, kStreaming };
    /** The format of the first step that finds one; 0 when none does. */
    int32_t ChooseFormat(std::initializer_list<SChoice> order) const;
    /** Applies the change to the same cue in the mirror, when there is one; false when that cue
        cannot be found, made or changed, else the result of the own change. */
    bool Mirror(bool result, const std::function<bool(SCueInfo&)>& change);
    /** The cue's "Library" element, or none. */
    xercesc::DOMNode* LibraryNode() const;
    /** The format's element, or none. */
    xercesc::DOMNode* FindFormat(int32_t format) const;

    mutable std::string m_name;              // empty = not read
    mutable std::string m_libraryName;       // empty = not read
    mutable std::string m_groupType;         // empty = not read
    mutable int32_t m_intensity = -1;        // -1 = not read
    mutable int32_t m_bestFormat = 0;        // 0 = not computed
    mutable int32_t m_bestPreviewFormat = 0; // 0 = not computed
};
