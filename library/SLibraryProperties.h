// The library properties sheet's page, without windows: one library's name, description and cues
// ("selections") with whether each was copied to the hard drive, the counts, and the copy and
// removal of the selected cues' sound files. A clicked cue is previewed in the player the window
// gives (Play, Stop, Hide of SCuePreviewBase); its failure text is the note line.
//
// The page hears 10020 (a library disc arrived) while it exists and fills its rows again. A cue of
// the "User Files" library is the user's own file: neither the button nor the Left and Right keys
// ever remove it. The local count is counted from the rows after every change, so a copy of rows
// that were already local does not count them twice.
// User-interface thread only.
#pragma once

#include "foundation/SMessageListener.h"
#include "foundation/SWindowRef.h"
#include "library/SCueInfo.h"
#include "library/SLibraryInfo.h"

#include <functional>
#include <string>
#include <vector>

class SCuePreviewBase;
class SLibraryManager;

class SLibraryPropertiesPage : public SMessageListener
{
public:
    struct SRow
    {
        SCueInfo cue;
        std::string copied;  // "Yes" or "No"
        int image = 1;       // CueLocationImage, the pictures of the cue lists
    };

    /** The page of the library (a copy); `preview` is the window's player (not owned; may be none). */
    SLibraryPropertiesPage(SLibraryManager& manager, const SLibraryInfo& library, SCuePreviewBase* preview = nullptr);

    /** "name (format)" for 22k, 44k or 48k, else the name. */
    std::string GetNameLine() const;
    std::string GetDescription() const;
    /** "X Selections in library" before the first fill, then "n selections in library, m copied to
        drive". */
    std::string GetCountLine() const;
    int GetCueCount() const { return m_cueCount; }
    int GetLocalCount() const { return m_localCount; }

    /** Fills the rows from the library's cues (nothing selected). */
    void Fill();
    const std::vector<SRow>& GetRows() const { return m_rows; }

    /** The selected rows change; the first one is shown: its preview plays and the note line takes
        the failure text. None: the player hides and the note empties. */
    void Select(const std::vector<int>& rows);
    const std::vector<int>& GetSelection() const { return m_selection; }
    /** The note line's text ("": hidden). */
    const std::string& GetNote() const { return m_note; }
    /** The first selected row's cue is not located Local and is available. */
    bool CanCopy() const;
    /** The first selected row's cue is located Local and is no user file. */
    bool CanRemove() const;

    /** Copies the selected rows' cues to disk; true when the manager reported success. */
    bool Copy(SWindowRef parent);
    /** Removes the local copies of the selected rows' cues (user files never); stops at the first
        failure, which is reported. True when nothing failed. */
    bool Remove(SWindowRef parent);
    /** Left or Right: removal when the first selected row's cue is Local, else the copy; nothing
        without a selection. */
    void LeftOrRight(SWindowRef parent);

    /** Called after rows changed (the window shows them again). */
    void SetChanged(std::function<void()> changed) { m_changed = std::move(changed); }

    bool HandleLibraryOnline() override;

private:
    /** The row's columns again from a fresh look at its cue; the local count recounted. */
    void UpdateRows();
    const SCueInfo* FirstSelected() const;
    static bool IsUserFile(const SCueInfo& cue);

    SLibraryManager& m_manager;
    SLibraryInfo m_library;
    SCuePreviewBase* m_preview;
    std::vector<SRow> m_rows;
    std::vector<int> m_selection;
    std::string m_note;
    int m_cueCount = 0;
    int m_localCount = 0;
    bool m_filled = false;
    std::function<void()> m_changed;
};
