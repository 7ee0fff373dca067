// The music finder's rules, without a window: the four browse levels (query type, scope, first and
// second category) read from and written into the catalogue's search settings, the category lists
// with their "All" rows, the cue list, the free-text search with its typing pause (575 ms on the
// injected clock; Enter searches at once), the details of the selected cue, the favourite flag,
// copying a cue from its CD, the preview, and Open, which hands the cue to the project or inserts
// it into the soundtrack (browse mode) or closes with it (pick mode, when the cue fills a
// placeholder). Library messages (online, offline, changed) refresh the lists and keep the selected
// cue. The window (library/ui/WMusicFinderDlg) shows this state and forwards every click and key;
// it is told what changed through the change callback. User-interface thread only.
#pragma once

#include "foundation/SMessageListener.h"
#include "foundation/SWindowRef.h"
#include "library/SCategoryTree.h"
#include "library/SCueList.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class SCuePreview;
class SLibraryManager;

/** Where "Open" sends the chosen cue: the project's sources and, with a document, its soundtrack.
    The program's target lives in the shell, where the finder meets the document; tests record. */
class SMusicFinderTarget
{
public:
    virtual ~SMusicFinderTarget() = default;
    /** A document is there to insert into. */
    virtual bool HasDocument() const { return false; }
    /** The document's suggested insert range (samples) at the time; -1: at the playhead. */
    virtual void GetInsertRange(int32_t time, int32_t& start, int32_t& length)
    {
        (void)time;
        start = 0;
        length = 0;
    }
    /** Opens the cue as a source of the project (locating its file, asking for its CD). With
        `insert` the document inserts it over start..start + length; then the fields get the
        suggested range at the new element's end and the playhead moves to its start. False when
        the cue could not be opened (or inserted); the fields are then unchanged. */
    virtual bool OpenCue(const SCueInfo& cue, bool insert, int32_t& start, int32_t& length) = 0;
    /** Delivers every queued broadcast message. */
    virtual void DeliverMessages() {}
};

/** One row of a category list: the "All" row (no node) or a value with its node. */
struct SCategoryRow
{
    std::string text;
    bool hasNode = false;
    SNodeData node;
};

/** What the details area of the selected cue shows. */
struct SCueDetails
{
    bool shown = false;          // a cue is selected: the detail controls show, "No Selection" hides
    std::string group;           // the cue's name (the group's title)
    std::string library, format, location, type, tempo, instruments;
    std::string notes;           // shown in bold before the description
    std::string description;     // the whole text of the field: notes, two line breaks, description
    bool favorite = false;
    bool openEnabled = false;
    int action = 0;              // 1: copy the cue from its CD to disk
    std::string actionText;
    bool previewFailed = false;  // the message shows instead of the playing-from text
    std::string playingFrom;
    std::string previewMessage;
};

/** What the finder runs with, as the document fills it (model/SMusicFinderDlg adds the document
    and DoModal): the cue to show first, which the run's chosen cue replaces; pick mode (the chosen
    cue fills a placeholder: Select and Cancel, no add-at controls); and whether Open may add the cue
    to the soundtrack. The finder's rules below are built on it. */
struct SMusicFinderDlgBase
{
    bool pickMode = false;
    bool mayAdd = true;
    SCueInfo* cue = nullptr;  // in: selected when listed (same name and library); out: the chosen cue
};

class SMusicFinderModel : public SMessageListener
{
public:
    static constexpr uint32_t kSearchPause = 575;  // ms after the last keystroke

    /** Parts of the window a change touches. */
    enum : unsigned {
        kChangedButtons = 1,      // query type, category buttons, their texts and arrows
        kChangedScopes = 2,
        kChangedFirstList = 4,
        kChangedSecondList = 8,
        kChangedCues = 16,        // the cue list, its count and the selected row
        kChangedDetails = 32,
        kChangedSearch = 64,      // the search text or its label
        kChangedFields = 128,     // the add-at check box, start and length
    };

    /** A finder over the catalogue, previewing in the player (none: no preview) and handing cues
        to the target (none: Open only picks). The cue list's sort index is `rows` when given (the
        window's list, which shows it), else the finder's own. Nothing is read before Start. */
    SMusicFinderModel(SLibraryManager& catalogue, SCuePreview* preview, SMusicFinderTarget* target, const SMusicFinderDlgBase& run,
                    SCueList* rows = nullptr);
    ~SMusicFinderModel() override;

    /** Told after every change, with the parts it touched. */
    void SetChangeCallback(std::function<void(unsigned)> callback) { m_changed = std::move(callback); }
    /** Fills everything as the window opens and selects the initial cue. */
    void Start();

    // Browse levels.
    const SNodeInfo& QueryTypeNode() const { return m_queryTypeNode; }
    const SNodeInfo& ScopeNode() const { return m_scopeNode; }
    const SNodeInfo& FirstCategoryNode() const { return m_firstNode; }
    const SNodeInfo& SecondCategoryNode() const { return m_secondNode; }
    bool SecondButtonHasArrow() const { return m_secondArrow; }
    /** The offered choices of each button's menu. */
    std::vector<SNodeInfo> QueryTypeChoices();
    std::vector<SNodeInfo> FirstCategoryChoices();
    std::vector<SNodeInfo> SecondCategoryChoices();
    /** A menu choice; the checked item (same label) or an empty choice changes nothing. */
    void ChooseQueryType(const SNodeInfo& choice);
    void ChooseFirstCategory(const SNodeInfo& choice);
    void ChooseSecondCategory(const SNodeInfo& choice);

    // The three lists (rows and the selected row, -1 when none).
    const std::vector<SNodeInfo>& ScopeRows() const { return m_scopeRows; }
    int SelectedScopeRow() const { return m_scopeRow; }
    const std::vector<SCategoryRow>& FirstRows() const { return m_firstRows; }
    int SelectedFirstRow() const { return m_firstRow; }
    const std::vector<SCategoryRow>& SecondRows() const { return m_secondRows; }
    int SelectedSecondRow() const { return m_secondRow; }
    /** A click on a row (or Up/Down onto it). */
    void ClickScopeRow(int row);
    void ClickFirstRow(int row);
    void ClickSecondRow(int row);

    // Search.
    const std::string& SearchText() const { return m_searchText; }
    std::string SearchLabel() const;
    const std::string& LastSearchText() const { return m_lastSearchText; }
    /** The user edited the field: the search runs kSearchPause after the last edit. */
    void EditSearchText(const std::string& text);
    /** Enter: the pending search is dropped and the field's text searched at once. */
    void PressEnter();
    /** The clear button: empties the field; the search with the empty text runs at the next Poll. */
    void ClearSearch();
    /** Runs the pending search when its time has come; true when it ran. */
    bool Poll();
    /** Milliseconds until the pending search is due (0: now); -1 when none is pending. */
    int64_t MillisecondsToSearch() const;
    /** The words of a search text: trimmed, cut at every blank, each trimmed. */
    static std::vector<std::string> SplitWords(const std::string& text);

    // The cue list.
    const std::vector<SCueInfo>& Cues() const { return m_cues; }
    const SCueList& List() const { return m_list; }
    std::string StatusText() const;
    const SNodeData& CurrentNode() const { return m_currentNode; }
    /** The selected row, -1 when none. */
    int SelectedRow() const;
    const SCueInfo* SelectedCue() const;
    /** A click on a row, or the highlight moved onto it by any key (-1: no row). The already
        selected cue is not shown again. */
    void ClickCueRow(int row);
    /** Up (-1) or Down (+1) with a row selected. */
    void MoveCueSelection(int delta);
    /** A click on a column header; the selected cue stays selected. */
    void ClickHeader(int column);
    bool UseCDWording() const;

    // The details and the buttons under them.
    const SCueDetails& Details() const { return m_details; }
    void SetFavorite(bool favorite);
    /** The action button: copies the selected cue from its CD to disk. */
    void RunAction(SWindowRef parentWindow = nullptr);
    /** The more-info sheet was closed: with OK the details are read again. */
    void MoreInfoClosed(bool ok);
    /** Left, Right or Space: the preview plays or stops. */
    void TogglePreview();
    /** Double click: the preview plays from its current time. */
    void PlayPreview();

    // Add to the soundtrack and Open.
    bool PickMode() const { return m_run.pickMode; }
    /** The add-at controls show (may add and a document). */
    bool ShowsAddAt() const;
    bool AddAtChecked() const;
    void SetAddAt(bool on);
    int32_t InsertStart() const { return m_start; }
    int32_t InsertLength() const { return m_length; }
    void SetInsertRange(int32_t start, int32_t length);
    /** Open (Select in pick mode): true when the window is to close with OK. */
    bool Open();
    /** The cue handed back, and whether "Select" closed the window. */
    const SCueInfo& ResultCue() const { return m_result; }
    bool Selected() const { return m_selected; }
    /** Done or Cancel: stops the preview and stores the scope in the application preferences. */
    void Close();

    /** The run-wide memory of the add-at check box (on at program start). */
    static bool& AddAtMemory();

    // Library messages: the lists are read again and the selected cue stays selected.
    bool HandleLibrariesChanged() override;
    bool HandleLibraryOnline() override;
    bool HandleLibraryOffline() override;

private:
    void Changed(unsigned parts);
    void ShowQueryType();
    void FillScopeList();
    void UpdateCategoryButtons();
    void FillFirstCategoryList();
    void FillSecondCategoryList(const SNodeData* node);
    void ShowCuesOfNode(const SNodeData* node);
    void RunTextSearch(const std::string& text);
    void SearchOrShowAll();
    void AfterCuesFilled();
    /** Re-applies the scope row and selects the cue of that name again. */
    void RefreshKeepingSelection();
    void SelectCueAt(int row);
    void ShowCueDetails(bool force);
    void ClearCueDetails(bool keep);
    std::string AllRowText(size_t count, const std::string& label) const;
    std::vector<SNodeInfo> Offered(const SNodeInfo* parent);

    SMusicFinderDlgBase m_run;      // its cue pointer is read only as the finder starts
    SLibraryManager& m_catalogue;
    SCuePreview* m_preview;         // not owned
    SMusicFinderTarget* m_target;   // not owned
    std::function<void(unsigned)> m_changed;

    SNodeInfo m_queryTypeNode, m_scopeNode, m_firstNode, m_secondNode;
    bool m_secondArrow = false;
    std::vector<SNodeInfo> m_scopeRows;
    int m_scopeRow = -1;
    std::vector<SCategoryRow> m_firstRows, m_secondRows;
    int m_firstRow = -1, m_secondRow = -1;

    std::string m_searchText;
    std::string m_lastSearchText;
    bool m_searchPending = false;
    uint32_t m_searchArmedAt = 0;
    uint32_t m_searchPeriod = 0;

    std::vector<SCueInfo> m_cues;
    SCueList m_ownList;
    SCueList& m_list;               // the sort index: m_ownList or the window's list
    SNodeData m_currentNode;
    int m_selectedIndex = -1;       // vector index of the selected cue
    int m_lastShownIndex = -1;
    SCueDetails m_details;

    int32_t m_start = 0, m_length = 0;
    SCueInfo m_result;
    bool m_selected = false;
};
