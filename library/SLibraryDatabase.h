// A catalogue file (root "Libraries") opened as one XML database, with the state of the music
// search (query scope, query type, browse mode, the switches of the application defaults), the
// library lookups by format, CD volume and identifier, the catalogue queries and scopes, the
// find-or-add operations the user-data mirror uses, and the category tree of the music search.
//
// Records handed out (SLibraryInfo, SCueInfo) are cursors on this database carrying its owner value
// (the user-data database, so their user data is mirrored there). A lookup returns an owned record
// or none; a list operation clears the caller's list or set first and returns its size. Every value
// placed into a query is one XPath string literal. Records stay safe across Close and reload (see
// SCatalogueRecord). User-interface thread only.
#pragma once

#include "foundation/SVolume.h"
#include "foundation/xml/DUZODatabase.h"
#include "library/SCatalogueQueries.h"
#include "library/SCategoryTree.h"
#include "library/SCueInfo.h"
#include "library/SLibraryInfo.h"

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

/** The two switches of the application defaults that a library database reads once. */
struct SCatalogueSwitches
{
    bool showDuplicates = false;  // no query folds cues by UID
    bool useCDWording = false;    // the category menus say CD for library

    /** Reads "Data.def" of the program folder (or the file given); false for both when missing. */
    static SCatalogueSwitches FromAppDefaults(const SFileSpec& file = SFileSpec());
};

class SLibraryDatabase : public DUZODatabase
{
public:
    /** A database for the file; the switches come from the application defaults. */
    explicit SLibraryDatabase(const SFileSpec& file = SFileSpec());
    /** A database for the file with the switches given. */
    SLibraryDatabase(const SFileSpec& file, const SCatalogueSwitches& switches);
    /** Leaves every record of this database without database and node. */
    ~SLibraryDatabase() override;

    /** Every record lets its node go (to find it again in the next document), then the document
        closes. */
    void Close() override;
    /** Empties the cue cache. */
    void ClearCaches() override;

    /** The library database an owner value names while it lives; none otherwise. */
    static SLibraryDatabase* LiveDatabase(intptr_t owner);

    // Search state.
    int32_t GetQueryScope() const { return m_queryScope; }
    void SetQueryScope(int32_t scope) { m_queryScope = scope; }
    int32_t GetQueryType() const { return m_queryType; }
    void SetQueryType(int32_t type) { m_queryType = type; }
    int32_t GetBrowseMode() const { return m_browseMode; }
    void SetBrowseMode(int32_t mode) { m_browseMode = mode; }
    bool GetUserFilesOffered() const { return m_userFilesOffered; }
    bool GetShowDuplicates() const { return m_showDuplicates; }
    bool GetUseCDWording() const { return m_useCDWording; }
    bool GetAllowWavFilesAsNative() const { return m_allowWavFilesAsNative; }
    void SetAllowWavFilesAsNative(bool allow) { m_allowWavFilesAsNative = allow; }

    // Libraries by format, identifier and CD volume.
    /** The first library having a "Formats" element whose "name" is the base name. */
    std::unique_ptr<SLibraryInfo> FindLibraryByFormat(const std::string& baseName);
    /** The first library with that "LibID". */
    std::unique_ptr<SLibraryInfo> FindLibraryByLibID(const std::string& libId);
    /** The libraries whose "CDVolumeName" is the volume's label; 0 for an unlabelled volume. */
    int CountLibrariesOnVolume(const SVolume& volume);
    /** The first library whose "CDVolumeName" is the volume's label (an empty label included). */
    std::unique_ptr<SLibraryInfo> FindLibraryOnVolume(const SVolume& volume);
    /** Every library whose "CDVolumeName" is the volume's label, in document order. */
    int GetLibrariesOnVolume(const SVolume& volume, std::vector<SLibraryInfo>& libraries);
    bool HasLibraryOnVolume(const SVolume& volume);

    // Library lists and copies.
    /** The libraries of the library scope (value: the style, instrument, band or keyword). */
    int GetLibraries(int32_t libraryScope, const std::string& value, std::vector<SLibraryInfo>& libraries);
    /** The XPath of the libraries of the library scope. */
    std::string BuildLibraryQuery(int32_t libraryScope, const std::string& value) const;
    /** The distinct names of those libraries. */
    int GetLibraryNames(int32_t libraryScope, const std::string& value, std::set<std::string>& names);
    /** Appends a deep copy of another database's library under "/Libraries". */
    bool ImportLibrary(const SLibraryInfo& library);

    // Cue lookups.
    /** The first cue with the UID, as its best instance; none for an empty UID. */
    std::unique_ptr<SCueInfo> FindCueByUID(const std::string& uid);
    /** Points the record at the first cue having a format with that file name (a copy name is cut
        before "~", and refused when its id does not match), as its best instance; the record's
        validity. */
    bool FindCueByFileName(const std::string& fileName, SCueInfo& cue);
    /** The first cue so named in the library so named; none when either name is empty. */
    std::unique_ptr<SCueInfo> FindCue(const std::string& libraryName, const std::string& cueName);
    /** The cue itself when it is on disk and playable (or has no UID of its own); else the best of
        the cues sharing its UID. */
    SCueInfo GetBestInstanceOfCue(const SCueInfo& cue);

    // Cue queries.
    /** The cues of the query kind with its arguments. Folded kinds give one record per UID (the
        best), ordered by UID, then the cues whose UID is "0" or missing in document order; the
        others (and every kind while duplicates are shown) give every cue in document order. A kind
        outside the list, or too few arguments, gives none. */
    int QueryCues(int32_t kind, const std::vector<std::string>& arguments, std::vector<SCueInfo>& cues);
    /** QueryCues with the text as the one argument (none when it is empty). */
    int QueryCuesBy(int32_t kind, const std::string& text, std::vector<SCueInfo>& cues);
    /** QueryCues with the two texts as arguments (an empty text is left out). */
    int QueryCuesByPair(int32_t kind, const std::string& first, const std::string& second, std::vector<SCueInfo>& cues);
    /** The XPath of the query kind, scope expanded; empty for an unknown kind or too few arguments. */
    std::string BuildCueQuery(int32_t kind, const std::vector<std::string>& arguments) const;
    /** The text with its first "|QueryScope|" replaced by the predicate of the current scope and
        type; unchanged without a placeholder; empty for a scope outside 1 to 9. */
    std::string ExpandQueryScope(const std::string& text) const;
    /** The text with its first "|QueryScope|" replaced by the library scope's predicate (itself
        scope-expanded); empty for a library scope outside 0 to 8. */
    std::string ExpandLibraryScope(int32_t libraryScope, const std::string& text, const std::string& value) const;

    // Category values of the cues in scope.
    /** The XPath of a category value list with its filter (the filters of the lists below); empty
        for a filter outside the list's. */
    std::string BuildCategoryQuery(SCategoryList list, int32_t filter, const std::string& value) const;
    /** Filters: 0 none, 1 keyword (left out of the set), 2 style, 3 band, 4 instrument, 5 library. */
    int GetKeywords(int32_t filter, const std::string& value, std::set<std::string>& keywords);
    /** Filters: 0 none, 1 library, 2 band, 3 instrument, 4 keyword. */
    int GetStyles(int32_t filter, const std::string& value, std::set<std::string>& styles);
    /** Filters: 0 none, 1 instrument (kept in the set), 2 style, 3 band, 4 keyword, 5 library. */
    int GetInstruments(int32_t filter, const std::string& value, std::set<std::string>& instruments);
    /** GetInstruments with an empty filter value. */
    int GetAllInstruments(int32_t filter, std::set<std::string>& instruments);
    /** The band names that occur, in band order. Filters: 0 none, 1 style, 2 instrument, 3 keyword,
        4 library. */
    int GetIntensities(int32_t filter, const std::string& value, std::vector<std::string>& bands);

    // Find or add (on the database that receives the elements: the user data).
    /** The library with that LibID, else a new one with name and LibID; none for an empty name. */
    std::unique_ptr<SLibraryInfo> FindOrAddLibrary(const std::string& libId, const std::string& name);
    /** In that library (found or added), the cue so named, else a new one with name, UID and a
        "User File" format. */
    std::unique_ptr<SCueInfo> FindOrAddCue(const std::string& libId, const std::string& libraryName,
                                           const std::string& uid, const std::string& cueName);
    /** FindOrAddCue for a cue of another database; none for an invalid cue. */
    std::unique_ptr<SCueInfo> FindOrAddCueFor(const SCueInfo& cue);

    // Category tree.
    /** The menu entries below the parent's level (none: the query types). */
    int GetBrowseChoices(const SNodeInfo* parent, std::vector<SNodeInfo>& choices);
    /** The children of a tree node for the current browse mode (none: the top). A scope of 2
        becomes 3 for good. */
    int GetChildNodes(const SNodeData* parent, std::vector<SNodeData>& nodes, bool cuesWanted);
    /** The XPath whose nodes give those children (a scope of 2 becomes 3 here too); empty when
        there are none. */
    std::string GetChildNodesQuery(const SNodeData* parent, bool cuesWanted);

protected:
    /** Cue lists kept by a text key; the queries neither fill nor read it. */
    std::map<std::string, std::vector<SCueInfo>> m_cueCache;

private:
    friend class SCatalogueRecord;

    /** The records of the selected nodes, one per node, in order. */
    template <class Record>
    int SelectRecords(const std::string& path, std::vector<Record>& records);
    /** A record of the first node of the path, or none. */
    template <class Record>
    std::unique_ptr<Record> FirstRecord(const std::string& path);
    /** The cues of the query kind as QueryCues gives them, in its order: `reserve` learns how many
        at most, then `add` receives each with its name when that was read (none otherwise). */
    void PickCues(int32_t kind, const std::vector<std::string>& arguments, const std::function<void(size_t)>& reserve,
                  const std::function<void(xercesc::DOMNode*, const std::string*)>& add);
    /** Fills a text set from the category list with its filter. */
    int CategorySet(SCategoryList list, int32_t filter, const std::string& value, std::set<std::string>& texts);

    int32_t m_queryScope = 4;
    int32_t m_queryType = 1;
    int32_t m_browseMode = 4;
    bool m_userFilesOffered = true;
    bool m_showDuplicates = false;
    bool m_useCDWording = false;
    bool m_allowWavFilesAsNative = false;
    SCatalogueRecord* m_firstRecord = nullptr;  // the records standing in this database
};

/** Appends a deep copy of the source record's node to the target record's node; false unless both
    are valid. */
bool ImportRecord(DUZOBase& target, const DUZOBase& source);
