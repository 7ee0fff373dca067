// The "Folders" page of the Options window, without windows: the data root shown for reference and
// the list of sound folders the catalogue rebuild scans, one of which receives the sound files
// copied from library discs (the copy destination). The first row is always the data root's "Sound
// Files" folder (the common row, not one of the user's sound folders).
//
// The rows are filled from the user data when the page is activated and applied to it (and to the
// user's sound folder, numbered folder 3) when the page is left. Sound folders that name the same
// folder give one row (names that differ in case are two folders), so exactly one row is the destination. `changed` tells the
// Options window that folders were added or removed, so the catalogue is rebuilt.
// User-interface thread only.
#pragma once

#include "foundation/SFileSpec.h"

#include <string>
#include <vector>

class SLibraryDatabase;
class SLibraryUserData;
class SLocationCore;

class SFoldersPage
{
public:
    /** Row images of the folder pictures. */
    enum : int { kImageFolder = 1, kImageDestination = 2 };

    struct SRow
    {
        SFileSpec folder;
        bool destination = false;
        bool common = false;
    };

    /** What a command did; a refusal names the message key the window shows. */
    struct SResult
    {
        bool done = false;
        std::string messageKey;  // a refusal's message (an information box)
        std::string text;        // the information text after Set Copy Destination
    };

    /** `catalogue` tells which folders lie on a library disc. */
    SFoldersPage(SLibraryUserData& userData, SLocationCore& locations, SLibraryDatabase& catalogue);

    /** The data root folder (numbered folder 12), shown with its link. */
    std::string GetDataRootPath() const;

    /** Activation: the rows from the user data. */
    void Fill();
    /** Leaving (another page or OK): the rows into the user data and the user's sound folder. */
    void Apply();
    const std::vector<SRow>& GetRows() const { return m_rows; }
    /** The row's text: the folder's path with a trailing separator. */
    static std::string RowText(const SRow& row);
    static int RowImage(const SRow& row) { return row.destination ? kImageDestination : kImageFolder; }

    /** "Add Folder...": refused when a row holds the folder (the same name in
        another case is another folder) or the folder lies on a
        library disc; else appended and `changed` set. */
    SResult Add(const SFileSpec& folder);
    /** "Remove Folder": the common and the destination row are refused; else removed and `changed`
        set. Nothing for a row outside. */
    SResult Remove(int row);
    /** "Set Copy Destination": the row becomes the only destination; the text tells the user where
        copies go from now on. `changed` is not set. */
    SResult SetDestination(int row);

    bool IsChanged() const { return m_changed; }

private:
    SLibraryUserData& m_userData;
    SLocationCore& m_locations;
    SLibraryDatabase& m_catalogue;
    std::vector<SRow> m_rows;
    bool m_changed = false;
};
