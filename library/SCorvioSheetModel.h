// The search wizard's rules, without windows: six pages (welcome, type, style, keyword, selection,
// summary) lead the user to one cue of the catalogue, which the summary opens as a source of the
// project and, with a document, inserts into its soundtrack.
//
// The wizard searches with the catalogue's own search settings only for its own run: it keeps the
// catalogue's query scope, query type and browse mode when it is made and puts them back when it is
// destroyed (whether the user finished or cancelled). The lists come from the catalogue's category
// tree under browse mode 4 (style, then keyword). The pages share one query state (style node,
// keyword node, cue). What the summary does with the chosen cue goes through the finder's target
// (SMusicFinderTarget), which the window layer implements over the sequence document.
// User-interface thread only.
#pragma once

#include "library/SCategoryTree.h"
#include "library/SCueInfo.h"
#include "library/SMusicFinderModel.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class SLibraryDatabase;
class SLibraryInfo;
class SPrefsApp;

class SCorvioSheetModel
{
public:
    /** The six pages in order. */
    enum Page : int { kWelcome = 0, kScope = 1, kStyle = 2, kKeyword = 3, kCue = 4, kSummary = 5 };
    /** The browse mode and search settings the wizard searches with. */
    static constexpr int32_t kWizardScope = 4, kWizardType = 1, kWizardBrowseMode = 4;

    /** Keeps the catalogue's scope, type and browse mode and sets 4, 1 and 4. `prefs` holds the two
        choices of the type page ("ApB1" effects, "ApB2" search all); `isOnline` tells whether a
        library's disc is mounted (none: never). */
    SCorvioSheetModel(SLibraryDatabase& catalogue, SPrefsApp& prefs,
                  std::function<bool(const SLibraryInfo&)> isOnline = {});
    /** Puts the catalogue's three search settings back. */
    ~SCorvioSheetModel();
    SCorvioSheetModel(const SCorvioSheetModel&) = delete;
    SCorvioSheetModel& operator=(const SCorvioSheetModel&) = delete;

    // --- type page ---------------------------------------------------------------------------
    /** The page's two choices as the preferences keep them. */
    bool GetEffectsChosen() const;
    bool GetSearchAllChosen() const;
    /** Next: query type 2 (effects) or 1 (music), scope 5 (search all) or 4; both choices stored. */
    void ScopeNext(bool effects, bool searchAll);

    // --- style page --------------------------------------------------------------------------
    /** Activation: fills the styles again when the scope or type changed since the last fill (or
        none was made); true when it filled. */
    bool ActivateStylePage();
    /** The styles of the current scope and type, in tree order. */
    const std::vector<SNodeData>& GetStyles() const { return m_styles; }
    /** The row to show selected: the chosen style's row (by node); when none was chosen or it is
        no longer listed, the first row, so that Next goes on at once; -1 without styles. */
    int GetStyleSelection() const;
    /** Next with the selected row (-1 none): false (stay) without one; else the style is chosen. */
    bool StyleNext(int row);

    // --- keyword page ------------------------------------------------------------------------
    /** Activation: the keywords of the chosen style again, and the row to preselect. */
    void ActivateKeywordPage();
    /** The rows: row 0 "All - n Keyword(s)", then one per keyword. */
    std::vector<std::string> GetKeywordRows() const;
    const std::vector<SNodeData>& GetKeywords() const { return m_keywords; }
    /** The preselected row: 0 when "All" was chosen before; else the row of the chosen keyword's
        label; else 0 when the style has exactly one keyword; else -1. */
    int GetKeywordSelection() const { return m_keywordSelection; }
    /** Next with the selected row: false without one; row 0 chooses every keyword of the style
        (the keyword node becomes a copy of the style node), another row its keyword. */
    bool KeywordNext(int row);

    // --- selection page ----------------------------------------------------------------------
    /** Activation: the cues under the keyword node, sorted by name without regard to case; the
        preselected row is the one named as the chosen cue, else row 0 (none when empty). */
    void ActivateCuePage();
    const std::vector<SCueInfo>& GetCues() const { return m_cues; }
    int GetCueSelection() const { return m_cueSelection; }
    /** What the page shows of a row's cue. */
    struct SCueDetails
    {
        std::string libraryName;
        std::string notes;        // shown in bold, before the description
        std::string description;
    };
    /** The row's cue, shown: a Local best format whose file is gone is located CDMount (its
        library online) or CD first. Also the page's selection. Empty details for a row outside. */
    SCueDetails ShowCue(int row);
    /** Next with the selected row: false without one; else the chosen cue is the catalogue's best
        instance of the row's cue. */
    bool CueNext(int row);

    // --- summary page ------------------------------------------------------------------------
    /** The texts of the summary. */
    std::string GetCueName() const { return m_cue.GetName(); }
    std::string GetStyleLabel() const { return m_styleNode.label; }
    /** The chosen keyword's label; "All" when every keyword of the style was chosen. */
    std::string GetKeywordLabel() const;
    /** The insert controls are shown: a document and a playable cue. */
    bool ShowsInsertControls() const;
    /** The fields' start values: the document's insert range at its playhead (0 and 0 without a
        document). */
    void GetInsertRange(int32_t& start, int32_t& length) const;
    /** Finish: true when the wizard ends. A playable cue is opened (and, with a document and
        `insert`, inserted at start for length); a failed opening keeps the wizard on the page. A cue
        that is not playable is looked up again in the catalogue and the wizard stays. */
    bool Finish(bool insert, int32_t start, int32_t length);

    /** What a list page still needs when its Next was refused (nothing selected): a sentence the
        page shows under its list. `listEmpty` when the list has no rows to choose from. */
    static std::string MissingChoiceText(Page page, bool listEmpty);

    /** The cue the wizard chose (empty until the selection page's Next). */
    const SCueInfo& GetCue() const { return m_cue; }
    const SNodeData& GetStyleNode() const { return m_styleNode; }
    const SNodeData& GetKeywordNode() const { return m_keywordNode; }

    /** The catalogue's libraries changed (10012): the style list and, when filled, the keyword and
        cue lists are filled again. */
    void OnLibrariesChanged();
    /** The target of the summary (not owned; none: no document and nothing opened). */
    void SetTarget(SMusicFinderTarget* target) { m_target = target; }

private:
    void FillStyles();
    void FillKeywords();
    void FillCues();

    SLibraryDatabase& m_catalogue;
    SPrefsApp& m_prefs;
    std::function<bool(const SLibraryInfo&)> m_isOnline;
    SMusicFinderTarget* m_target = nullptr;
    int32_t m_savedScope, m_savedType, m_savedBrowseMode;  // the catalogue's settings at the start
    std::vector<SNodeData> m_styles;
    int32_t m_styleScope = -1, m_styleType = -1;  // the scope and type of the last style fill
    std::vector<SNodeData> m_keywords;
    int m_keywordSelection = -1;
    bool m_keywordsFilled = false;
    std::vector<SCueInfo> m_cues;
    int m_cueSelection = -1;
    bool m_cuesFilled = false;
    SNodeData m_styleNode;
    SNodeData m_keywordNode;
    SCueInfo m_cue;
};
