// The "Libraries" page of the Options window, without windows: one row per library of the working
// catalogue (installed or not: a master library not yet installed, or a removed one, can still be
// opened with Properties to listen to and copy its cues), with its name and installed format,
// whether its disc is online and how much of it was copied to disk, sorted by text in the user's
// order (the window gives it); and the Add, Remove and Properties commands over the current row.
// The page hears 10012 (the libraries changed) while it exists and fills its rows again; the window
// is told through the refill callback.
//
// The current library is the selected row's, however it was selected (click or keyboard), so the
// commands always act on the row the user sees selected; after the properties sheet the row of the
// very library shown is selected again (by its name, not a row beginning with it).
// User-interface thread only.
#pragma once

#include "foundation/SMessageListener.h"
#include "foundation/SWindowRef.h"
#include "library/SLibraryInfo.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class SLibraryManager;

class SLibrariesPage : public SMessageListener
{
public:
    /** Row images of the library-state pictures. */
    enum : int { kImageOnline = 2, kImageOffline = 3 };

    struct SRow
    {
        SLibraryInfo library;
        std::string text;    // "name (22k)" or the bare name
        std::string copied;  // "Yes", "No" or "Partially"
        int image = kImageOffline;
    };

    explicit SLibrariesPage(SLibraryManager& manager);

    /** Column 0: "name (format)" for an installed format 22k, 44k or 48k, else the name alone. */
    static std::string RowText(const SLibraryInfo& library);
    /** Column 1 from the number of cues and of those with a format located Local: "Yes" when all
        are (also when there are none), "No" when none is, "Partially" otherwise. */
    static std::string CopiedText(int cues, int localCues);

    /** How row texts sort: `before(a, b)` is true when a comes first. By default byte order; the
        window gives the user's locale. */
    void SetTextOrder(std::function<bool(const std::string&, const std::string&)> before)
    {
        m_before = std::move(before);
    }
    /** Fills the rows again (sorted by text, no current row); with a name, the row of the library
        so named becomes current. */
    void Refill(const std::string& reselectName = {});
    const std::vector<SRow>& GetRows() const { return m_rows; }
    /** The selected row (-1: none) becomes the current one. */
    void SelectRow(int row);
    int GetCurrentRow() const { return m_currentRow; }
    /** The current row's library, or none. */
    const SLibraryInfo* GetCurrentLibrary() const;

    /** Remove: a current library that may be removed ("permanent" missing or 0). */
    bool CanRemove() const;
    /** Properties: a current library. */
    bool CanShowProperties() const { return GetCurrentLibrary() != nullptr; }

    /** "&Add...": the mounted volumes' libraries, or a description file the user chooses. True when
        a library was added (the rows come with the broadcast the install sends). */
    bool Add(SWindowRef parent);
    /** "&Remove": asks and removes the current library; true when it was removed (the rows are then
        filled again, none current). */
    bool Remove(SWindowRef parent);
    /** The properties sheet's title: "<name> Properties". */
    std::string PropertiesTitle() const;
    /** After the properties sheet of the library: the rows again, that library current. */
    void AfterProperties(const SLibraryInfo& shown);

    /** Called after every refill (the window shows the rows again). */
    void SetRefilled(std::function<void()> refilled) { m_refilled = std::move(refilled); }

    bool HandleLibrariesChanged() override;

private:
    SLibraryManager& m_manager;
    std::vector<SRow> m_rows;
    int m_currentRow = -1;
    std::function<void()> m_refilled;
    std::function<bool(const std::string&, const std::string&)> m_before;
};
