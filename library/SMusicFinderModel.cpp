/*
 * Turns clicks, keys and library messages into catalogue search settings, category rows, a cue
 * vector and the selected cue's details, then reports the touched parts through one callback.
 * Control runs downwards: a choice at one browse level stores its value in the catalogue, rebuilds
 * the lists that depend on it and refills the cues, by node or by text search. The selection is an
 * index into m_cues rather than a row, so sorting leaves it valid, and both ways of refilling
 * clear it before the vector changes. Typing only arms a timer; the search itself runs when the
 * owner calls Poll. Start has to come before the other calls, because it sets the level nodes they
 * read.
 */
#include "library/SMusicFinderModel.h"

#include "foundation/SClockService.h"
#include "foundation/SCore.h"
#include "foundation/SPrefsCore.h"
#include "foundation/SStringDatabase.h"
#include "foundation/STextFormat.h"
#include "library/SCatalogueQueries.h"
#include "library/SCuePreview.h"
#include "library/SLibraryFormats.h"
#include "library/SLibraryManager.h"

namespace {

/** The message's text, or the fallback when there is no string database. */
std::string Text(const char* key, const char* fallback)
{
    // An empty text selects the fallback whatever the cause, so a key whose text is empty shows
    // the built-in words too.
    std::string text = GetMessageText(key);
    return text.empty() ? fallback : text;
}

std::string Trim(const std::string& text)
{
    const char* blanks = " \t\r\n";
    const size_t first = text.find_first_not_of(blanks);
    // Text made only of blanks has to leave here: npos as the start position would make substr
    // throw.
    if (first == std::string::npos)
        return {};
    // For " ab " first is 1 and the last non-blank is 2, so the length is 2 - 1 + 1 = 2.
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

} // namespace

SMusicFinderModel::SMusicFinderModel(SLibraryManager& catalogue, SCuePreview* preview, SMusicFinderTarget* target,
                                     const SMusicFinderDlgBase& run, SCueList* rows)
    : m_run(run), m_catalogue(catalogue), m_preview(preview), m_target(target),
      m_list(rows ? *rows : m_ownList)
{
    // The list gets the address of m_cues once, here. Refills therefore change that vector in
    // place and then call Refresh.
    m_list.SetCues(&m_cues);
}

SMusicFinderModel::~SMusicFinderModel() = default;

bool& SMusicFinderModel::AddAtMemory()
{
    // One value for the whole process, shared by every finder; the reference returned lets
    // SetAddAt write straight into it.
    static bool memory = true;
    return memory;
}

void SMusicFinderModel::Changed(unsigned parts)
{
    if (m_changed)
        m_changed(parts);
}

void SMusicFinderModel::Start()
{
    if (m_target && m_target->HasDocument())
        m_target->GetInsertRange(-1, m_start, m_length);
    // The order matters: the scopes are read under the query type node, the first categories under
    // the scope node, and the "All" row takes its label from the first category node. The second
    // list stays empty until a first-list row is clicked.
    ShowQueryType();
    FillScopeList();
    UpdateCategoryButtons();
    ShowCuesOfNode(nullptr);
    FillFirstCategoryList();
    ClearCueDetails(false);
    // The initial cue is looked up in the list, so this has to follow the filling of the cues. A
    // cue that is not listed leaves nothing selected.
    if (m_run.cue && m_run.cue->IsValid()) {
        const int row = m_list.FindRowOfCue(*m_run.cue);
        if (row >= 0)
            SelectCueAt(row);
    }
    Changed(~0u);
}

// --- browse levels -----------------------------------------------------------------------------

std::vector<SNodeInfo> SMusicFinderModel::Offered(const SNodeInfo* parent)
{
    std::vector<SNodeInfo> choices;
    m_catalogue.GetBrowseChoices(parent, choices);
    // Choices not marked as offered are dropped here, so callers may take the front of the result
    // as the first offered one.
    std::erase_if(choices, [](const SNodeInfo& choice) { return !choice.offered; });
    return choices;
}

std::vector<SNodeInfo> SMusicFinderModel::QueryTypeChoices()
{
    return Offered(nullptr);
}

std::vector<SNodeInfo> SMusicFinderModel::FirstCategoryChoices()
{
    return Offered(&m_scopeNode);
}

std::vector<SNodeInfo> SMusicFinderModel::SecondCategoryChoices()
{
    return Offered(&m_firstNode);
}

void SMusicFinderModel::ShowQueryType()
{
    const std::vector<SNodeInfo> choices = QueryTypeChoices();
    // The catalogue's stored query type wins while it is still offered. Otherwise the first
    // offered type replaces it and is written back, so that button and catalogue agree. With no
    // choices at all, both stay as they were.
    for (const SNodeInfo& choice : choices) {
        if (choice.value == m_catalogue.GetQueryType()) {
            m_queryTypeNode = choice;
            return;
        }
    }
    if (!choices.empty()) {
        m_queryTypeNode = choices.front();
        m_catalogue.SetQueryType(m_queryTypeNode.value);
    }
}

void SMusicFinderModel::FillScopeList()
{
    m_scopeRows = Offered(&m_queryTypeNode);
    // Row 0 is the default when the stored scope is not among the rows; -1 means that there are no
    // rows, and then m_scopeNode is left alone.
    m_scopeRow = m_scopeRows.empty() ? -1 : 0;
    for (size_t i = 0; i < m_scopeRows.size(); ++i) {
        if (m_scopeRows[i].value == m_catalogue.GetQueryScope()) {
            m_scopeRow = static_cast<int>(i);
            break;
        }
    }
    if (m_scopeRow >= 0) {
        m_scopeNode = m_scopeRows[size_t(m_scopeRow)];
        // Written back even after a match, which is harmless, so that the default row also becomes
        // the catalogue's scope.
        m_catalogue.SetQueryScope(m_scopeNode.value);
    }
}

void SMusicFinderModel::UpdateCategoryButtons()
{
    // Of each level the last choice with the browse mode's value, else the first.
    auto pick = [this](const std::vector<SNodeInfo>& choices, SNodeInfo& node) {
        if (choices.empty()) {
            node = SNodeInfo();
            return;
        }
        node = choices.front();
        for (const SNodeInfo& choice : choices) {
            if (choice.value == m_catalogue.GetBrowseMode())
                node = choice;
        }
    };
    // The first node has to be set before the second level is read, because SecondCategoryChoices
    // asks for the children of m_firstNode.
    pick(FirstCategoryChoices(), m_firstNode);
    const std::vector<SNodeInfo> second = SecondCategoryChoices();
    pick(second, m_secondNode);
    // The arrow stands for a real choice: a single second category gives none.
    m_secondArrow = second.size() > 1;
}

std::string SMusicFinderModel::AllRowText(size_t count, const std::string& label) const
{
    // The count is formatted first because the outer text has one placeholder: 12 nodes labelled
    // "Composer" give "12 Composer(s)", and the fallback turns that into "All (12 Composer(s))".
    const std::string counted = FormatText("%d %s(s)", {static_cast<int>(count), label});
    return FormatText(Text("MF_ALL_WITH_COUNT_LABEL", "All (%s)"), {counted});
}

void SMusicFinderModel::FillFirstCategoryList()
{
    std::vector<SNodeData> nodes;
    // False asks for the category nodes below the parent, while ShowCuesOfNode passes true and
    // takes the cue out of each node. A null parent stands for the top level.
    m_catalogue.GetChildNodes(nullptr, nodes, false);
    m_firstRows.clear();
    m_firstRows.push_back({AllRowText(nodes.size(), m_firstNode.label), false, SNodeData()});
    for (const SNodeData& node : nodes)
        m_firstRows.push_back({node.label, true, node});
    m_firstRow = 0;
}

void SMusicFinderModel::FillSecondCategoryList(const SNodeData* node)
{
    m_secondRows.clear();
    m_secondRow = -1;
    // Null means that no single value is chosen in the first list, so the second list has neither
    // rows nor a selected row, not even an "All" row.
    if (!node)
        return;
    std::vector<SNodeData> nodes;
    m_catalogue.GetChildNodes(node, nodes, false);
    m_secondRows.push_back({AllRowText(nodes.size(), m_secondNode.label), false, SNodeData()});
    for (const SNodeData& child : nodes)
        m_secondRows.push_back({child.label, true, child});
    m_secondRow = 0;
}

void SMusicFinderModel::SearchOrShowAll()
{
    if (!m_searchText.empty())
        RunTextSearch(m_searchText);
    else
        ShowCuesOfNode(nullptr);
}

void SMusicFinderModel::ChooseQueryType(const SNodeInfo& choice)
{
    if (choice.label.empty() || choice.label == m_queryTypeNode.label)
        return;
    m_queryTypeNode = choice;
    m_catalogue.SetQueryType(choice.value);
    if (const std::vector<SNodeInfo> first = FirstCategoryChoices(); !first.empty())
        m_catalogue.SetBrowseMode(first.front().value);
    FillScopeList();
    UpdateCategoryButtons();
    FillFirstCategoryList();
    FillSecondCategoryList(nullptr);
    // The search text survives a change of query type: a text in the field is searched again under
    // the new settings, and only an empty field shows all cues.
    SearchOrShowAll();
    Changed(~0u);
}

void SMusicFinderModel::ChooseFirstCategory(const SNodeInfo& choice)
{
    if (choice.label.empty() || choice.label == m_firstNode.label)
        return;
    m_firstNode = choice;
    const std::vector<SNodeInfo> second = SecondCategoryChoices();
    // The second category is carried over by its label. If the new first category also offers that
    // label, its own node is taken, because the value that becomes the browse mode may differ from
    // the old one. Otherwise the browse mode falls back to the first category's value.
    const auto kept = std::find_if(second.begin(), second.end(),
                                   [this](const SNodeInfo& c) { return c.label == m_secondNode.label; });
    if (kept != second.end()) {
        m_secondNode = *kept;
        m_catalogue.SetBrowseMode(kept->value);
    } else {
        m_catalogue.SetBrowseMode(m_firstNode.value);
        if (!second.empty())
            m_secondNode = second.front();
    }
    m_secondArrow = second.size() > 1;
    m_searchText.clear();
    m_searchPending = false;
    FillFirstCategoryList();
    FillSecondCategoryList(nullptr);
    ShowCuesOfNode(nullptr);
    Changed(~0u & ~kChangedScopes);
}

void SMusicFinderModel::ChooseSecondCategory(const SNodeInfo& choice)
{
    if (choice.label.empty() || choice.label == m_secondNode.label)
        return;
    m_secondNode = choice;
    m_catalogue.SetBrowseMode(choice.value);
    unsigned parts = kChangedButtons;
    // The second list hangs off the selected first-list row, so the row is opened again under the
    // new browse mode. On the "All" row there is no node: the second list is emptied and all cues
    // are shown.
    if (m_firstRow >= 0 && size_t(m_firstRow) < m_firstRows.size()) {
        const SCategoryRow row = m_firstRows[size_t(m_firstRow)];
        FillSecondCategoryList(row.hasNode ? &row.node : nullptr);
        ShowCuesOfNode(row.hasNode ? &row.node : nullptr);
        parts |= kChangedSecondList | kChangedCues | kChangedDetails | kChangedSearch;
    }
    Changed(parts);
}

// --- lists -------------------------------------------------------------------------------------

void SMusicFinderModel::ClickScopeRow(int row)
{
    if (row < 0 || size_t(row) >= m_scopeRows.size())
        return;
    // A click on the row already selected is not filtered out, because RefreshKeepingSelection
    // relies on it to read everything again.
    m_scopeRow = row;
    m_scopeNode = m_scopeRows[size_t(row)];
    m_catalogue.SetQueryScope(m_scopeNode.value);
    FillFirstCategoryList();
    FillSecondCategoryList(nullptr);
    SearchOrShowAll();
    Changed(~0u & ~kChangedButtons);
}

void SMusicFinderModel::ClickFirstRow(int row)
{
    if (row < 0 || size_t(row) >= m_firstRows.size())
        return;
    m_searchText.clear();
    // A search still waiting for its pause has to be dropped, or the next due Poll would replace
    // the cues chosen by this click.
    m_searchPending = false;
    m_firstRow = row;
    const SCategoryRow chosen = m_firstRows[size_t(row)];
    FillSecondCategoryList(chosen.hasNode ? &chosen.node : nullptr);
    ShowCuesOfNode(chosen.hasNode ? &chosen.node : nullptr);
    Changed(kChangedFirstList | kChangedSecondList | kChangedCues | kChangedDetails | kChangedSearch);
}

void SMusicFinderModel::ClickSecondRow(int row)
{
    if (row < 0 || size_t(row) >= m_secondRows.size())
        return;
    m_searchText.clear();
    m_searchPending = false;
    m_secondRow = row;
    const SCategoryRow chosen = m_secondRows[size_t(row)];
    if (chosen.hasNode) {
        ShowCuesOfNode(&chosen.node);
    } else if (m_firstRow >= 0 && size_t(m_firstRow) < m_firstRows.size()) {
        const SCategoryRow first = m_firstRows[size_t(m_firstRow)];
        ShowCuesOfNode(first.hasNode ? &first.node : nullptr);
    }
    Changed(kChangedSecondList | kChangedCues | kChangedDetails | kChangedSearch);
}

// --- cues --------------------------------------------------------------------------------------

void SMusicFinderModel::AfterCuesFilled()
{
    m_list.Refresh();
}

void SMusicFinderModel::ShowCuesOfNode(const SNodeData* node)
{
    // The selection and the sort index both refer to positions in m_cues, so they are cleared
    // before the vector is emptied and rebuilt.
    ClearCueDetails(false);
    m_list.ClearIndex();
    m_cues.clear();
    std::vector<SNodeData> nodes;
    m_catalogue.GetChildNodes(node, nodes, true);
    m_cues.reserve(nodes.size());
    for (SNodeData& cueNode : nodes)
        m_cues.push_back(std::move(cueNode.cue));
    AfterCuesFilled();
    m_currentNode = node ? *node : SNodeData();
    // An empty last search text marks the cue list as the result of browsing; RunTextSearch does
    // the reverse and resets the current node.
    m_lastSearchText.clear();
}

std::vector<std::string> SMusicFinderModel::SplitWords(const std::string& text)
{
    const std::string trimmed = Trim(text);
    std::vector<std::string> words;
    size_t start = 0;
    // Each single space cuts, so neighbouring spaces yield an empty word: "piano  solo" is cut at
    // 5 and 6 and gives "piano", "" and "solo". An empty text gives one empty word, so the result
    // has at least one element. Tabs do not cut; they are only trimmed from a word's ends.
    while (true) {
        const size_t blank = trimmed.find(' ', start);
        words.push_back(Trim(trimmed.substr(start, blank == std::string::npos ? std::string::npos : blank - start)));
        if (blank == std::string::npos)
            break;
        start = blank + 1;
    }
    return words;
}

void SMusicFinderModel::RunTextSearch(const std::string& text)
{
    m_currentNode = SNodeData();
    ClearCueDetails(false);
    // A text search is not tied to a category value, so any list that has rows goes back to its
    // "All" row.
    if (!m_firstRows.empty())
        m_firstRow = 0;
    if (!m_secondRows.empty())
        m_secondRow = 0;
    m_list.ClearIndex();
    m_cues.clear();
    m_catalogue.QueryCues(kCueQueryText, SplitWords(text), m_cues);
    AfterCuesFilled();
    m_lastSearchText = text;
}

std::string SMusicFinderModel::SearchLabel() const
{
    return FormatText(Text("MF_SEARCH_LABEL", "Search %s"), {m_scopeRow >= 0 ? m_scopeNode.label : std::string()});
}

void SMusicFinderModel::EditSearchText(const std::string& text)
{
    m_searchText = text;
    m_searchPending = true;
    // Every edit restarts the wait, so fast typing leads to one search after the last key.
    m_searchArmedAt = GetClockService().Milliseconds();
    m_searchPeriod = kSearchPause;
}

void SMusicFinderModel::PressEnter()
{
    m_searchPending = false;
    RunTextSearch(m_searchText);
    Changed(kChangedFirstList | kChangedSecondList | kChangedCues | kChangedDetails);
}

void SMusicFinderModel::ClearSearch()
{
    m_searchText.clear();
    m_searchPending = true;
    m_searchArmedAt = GetClockService().Milliseconds();
    // A period of 0 makes the search due at once, yet it still waits for Poll instead of running
    // inside this call.
    m_searchPeriod = 0;
    Changed(kChangedSearch);
}

int64_t SMusicFinderModel::MillisecondsToSearch() const
{
    if (!m_searchPending)
        return -1;
    // Unsigned subtraction keeps the wait right when the 32-bit clock wraps: armed 100 ms before
    // the wrap and read 50 ms after it gives 150, which leaves 575 - 150 = 425 ms.
    const uint32_t waited = GetClockService().Milliseconds() - m_searchArmedAt;
    return waited >= m_searchPeriod ? 0 : int64_t(m_searchPeriod - waited);
}

bool SMusicFinderModel::Poll()
{
    // Only 0 means due; -1 (nothing pending) and a positive remainder both end here.
    if (MillisecondsToSearch() != 0)
        return false;
    // Cleared before the search, so that a Poll made from the change callback does not run it a
    // second time.
    m_searchPending = false;
    RunTextSearch(m_searchText);
    Changed(kChangedFirstList | kChangedSecondList | kChangedCues | kChangedDetails);
    return true;
}

std::string SMusicFinderModel::StatusText() const
{
    return FormatText(Text("MF_STATUS_CUE_LIST", "Cues: %d"), {static_cast<int>(m_cues.size())});
}

int SMusicFinderModel::SelectedRow() const
{
    // The row is worked out at each call, because a sort moves the cue to another row while its
    // vector index stays.
    return m_selectedIndex < 0 ? -1 : m_list.RowOfIndex(m_selectedIndex);
}

const SCueInfo* SMusicFinderModel::SelectedCue() const
{
    return m_selectedIndex < 0 || size_t(m_selectedIndex) >= m_cues.size() ? nullptr : &m_cues[size_t(m_selectedIndex)];
}

bool SMusicFinderModel::UseCDWording() const
{
    return m_catalogue.GetUseCDWording();
}

void SMusicFinderModel::SelectCueAt(int row)
{
    m_selectedIndex = m_list.IndexAtRow(row);
    ShowCueDetails(false);
}

void SMusicFinderModel::ClickCueRow(int row)
{
    if (m_list.IndexAtRow(row) >= 0)
        SelectCueAt(row);
    else
        ClearCueDetails(false);
    Changed(kChangedDetails);
}

void SMusicFinderModel::MoveCueSelection(int delta)
{
    const int row = SelectedRow();
    // A step past either end of the list finds no index, so the selection stays where it is
    // instead of being cleared.
    if (row < 0 || m_list.IndexAtRow(row + delta) < 0)
        return;
    SelectCueAt(row + delta);
    Changed(kChangedDetails);
}

void SMusicFinderModel::ClickHeader(int column)
{
    m_list.ClickHeader(column, SelectedRow());
    Changed(kChangedCues);
}

// --- details -----------------------------------------------------------------------------------

void SMusicFinderModel::ClearCueDetails(bool keep)
{
    // With keep, the favourite flag and the description outlive the reset, and the area stays
    // shown while the next cue is read. Without it the last shown index is forgotten too, so that
    // selecting the same cue again is not skipped as already shown. Both forms hide the preview.
    const bool favorite = m_details.favorite;
    const std::string description = m_details.description;
    if (!keep) {
        m_selectedIndex = -1;
        m_lastShownIndex = -1;
    }
    m_details = SCueDetails();
    m_details.shown = keep;
    if (keep) {
        m_details.favorite = favorite;
        m_details.description = description;
    }
    if (m_preview)
        m_preview->Hide();
}

void SMusicFinderModel::ShowCueDetails(bool force)
{
    if (m_selectedIndex < 0 || size_t(m_selectedIndex) >= m_cues.size()) {
        ClearCueDetails(false);
        return;
    }
    // Showing the same cue again would start its preview anew, so this is skipped unless the
    // caller knows that the cue's data changed and passes force.
    if (!force && m_selectedIndex == m_lastShownIndex)
        return;
    ClearCueDetails(true);
    SCueInfo& cue = m_cues[size_t(m_selectedIndex)];
    int32_t best = cue.GetBestFormat();
    // A format recorded as local whose file is gone is changed to a CD location: mounted when the
    // cue's library is online, otherwise just CD. The best format is then asked for again, because
    // the new location can alter the answer, and the location, action and format below depend on
    // it.
    if (best != kFormatUndefined && cue.GetLocationType(best) == kLocationLocal && !cue.GetFilePath(best).Exists()) {
        const std::unique_ptr<SLibraryInfo> library = cue.GetLibrary();
        const bool online = library && m_catalogue.IsLibraryOnline(*library);
        cue.SetLocationType(best, online ? kLocationCDMount : kLocationCD);
        best = cue.GetBestFormat();
    }
    SCueDetails& d = m_details;
    d.group = cue.GetName();
    d.library = cue.GetLibraryName();
    d.format = FormatCodeToString(best);
    d.location = LocationToText(cue.GetLocationType(best));
    d.type = cue.GetGroupType();
    const int32_t tempo = cue.GetLong("Tempo");
    // A tempo that reads as 0 may be words rather than a number, so the raw string is shown,
    // except for a user file, where the 0 goes through TempoToText.
    d.tempo = tempo == 0 && best != kFormatUserFile ? cue.GetString("Tempo") : TempoToText(tempo);
    std::vector<std::string> instruments;
    cue.GetStringList("Instruments/Instrument", instruments);
    for (const std::string& instrument : instruments)
        d.instruments += (d.instruments.empty() ? "" : ", ") + instrument;
    // The notes are kept apart from the joined description because MoreInfoClosed compares them
    // with the cue's notes to detect an edit.
    d.notes = cue.GetUserNotes();
    const std::string description = cue.GetString("Description");
    d.description = d.notes.empty() ? description : d.notes + "\n\n" + description;
    d.favorite = cue.GetAttribute("favorite") == "Yes";
    d.openEnabled = cue.IsPlayable();
    // Copying is offered only for a cue on a mounted CD; RunAction checks for this same value 1.
    d.action = cue.GetLocationType(best) == kLocationCDMount ? 1 : 0;
    d.actionText = d.action == 1 ? Text("MF_ACTION_BUTTON_COPY_CUE", "Copy to Disk") : std::string();
    std::string failure;
    if (m_preview)
        m_preview->Play(cue, failure);
    // Play reports failure through the text, so an empty text means success, and also covers a
    // finder without a preview.
    d.previewFailed = !failure.empty();
    d.previewMessage = failure;
    d.playingFrom = LocationToText(cue.GetLocationType(cue.GetBestPreviewFormat()));
    m_lastShownIndex = m_selectedIndex;
}

void SMusicFinderModel::SetFavorite(bool favorite)
{
    if (m_selectedIndex < 0)
        return;
    m_cues[size_t(m_selectedIndex)].SetFavorite(favorite);
    // The flag is set directly in the details, since reading them all again would also restart the
    // preview.
    m_details.favorite = favorite;
    Changed(kChangedDetails);
}

void SMusicFinderModel::RunAction(SWindowRef parentWindow)
{
    if (m_selectedIndex < 0 || m_details.action != 1)
        return;
    if (m_preview)
        m_preview->StopPlaying();
    SCueInfo& cue = m_cues[size_t(m_selectedIndex)];
    m_catalogue.CopyCueToDisk(cue, parentWindow);
    cue.OnNodeChanged();  // the copy changed its locations through another record
    // Forced, because the selected index is unchanged and the details would otherwise keep the old
    // location and the copy button.
    ShowCueDetails(true);
    Changed(kChangedCues | kChangedDetails);
}

void SMusicFinderModel::MoreInfoClosed(bool ok)
{
    const SCueInfo* cue = SelectedCue();
    if (!cue)
        return;
    // Notes are written as the notes page is left, so a sheet closed without OK may have changed
    // them too: the details are read again whenever they no longer match.
    if (ok || cue->GetUserNotes() != m_details.notes) {
        ShowCueDetails(true);
        Changed(kChangedDetails);
    }
}

void SMusicFinderModel::TogglePreview()
{
    if (m_preview)
        m_preview->TogglePlay();
}

void SMusicFinderModel::PlayPreview()
{
    if (m_preview)
        m_preview->PlayFromCurrent();
}

// --- add and open ------------------------------------------------------------------------------

bool SMusicFinderModel::ShowsAddAt() const
{
    return !m_run.pickMode && m_run.mayAdd && m_target && m_target->HasDocument();
}

bool SMusicFinderModel::AddAtChecked() const
{
    return AddAtMemory();
}

void SMusicFinderModel::SetAddAt(bool on)
{
    AddAtMemory() = on;
    Changed(kChangedFields);
}

void SMusicFinderModel::SetInsertRange(int32_t start, int32_t length)
{
    m_start = start;
    m_length = length;
}

bool SMusicFinderModel::Open()
{
    const SCueInfo* selected = SelectedCue();
    if (!selected)
        return false;
    // A copy is taken because the pointer leads into m_cues and would dangle if a library message
    // refilled the vector while the target is at work.
    const SCueInfo cue = *selected;
    // A pick that may not add never reaches the target: the cue is only handed back through
    // m_result.
    if (m_run.pickMode && !m_run.mayAdd) {
        m_result = cue;
        m_selected = true;
        return true;
    }
    if (!m_target) {
        m_result = cue;
        m_selected = m_run.pickMode;
        return m_run.pickMode;
    }
    if (ShowsAddAt() && AddAtChecked()) {
        // The target works on local values, so a failed call leaves the fields untouched; after
        // success they take the range it suggests next.
        int32_t start = m_start, length = m_length;
        if (!m_target->OpenCue(cue, true, start, length))
            return false;
        m_start = start;
        m_length = length;
        Changed(kChangedFields);
    } else {
        int32_t start = 0, length = 0;
        if (!m_target->OpenCue(cue, false, start, length))
            return false;
        m_result = cue;
    }
    if (m_run.pickMode) {
        m_result = cue;
        m_selected = true;
        return true;
    }
    // In browse mode the finder stays open after Open, so queued messages are delivered here and
    // false is returned although the cue was opened.
    m_target->DeliverMessages();
    return false;
}

void SMusicFinderModel::Close()
{
    if (m_preview)
        m_preview->Stop();
    // The scope comes from the catalogue, where each scope choice has already been written, so no
    // row is needed here.
    m_catalogue.GetPrefs().GetAppPrefs().ApL3 = m_catalogue.GetQueryScope();
}

// --- library messages --------------------------------------------------------------------------

void SMusicFinderModel::RefreshKeepingSelection()
{
    const SCueInfo* selected = SelectedCue();
    // The name is copied before the refill, which destroys the cue that the pointer refers to.
    const std::string name = selected ? selected->GetName() : std::string();
    ClickScopeRow(m_scopeRow);
    if (!name.empty()) {
        // The refill may give the cue another index, so it is found again by name. If it is no
        // longer listed, the selection stays cleared.
        const int row = m_list.FindRowByName(name);
        if (row >= 0) {
            m_selectedIndex = m_list.IndexAtRow(row);
            ShowCueDetails(true);
        }
    }
    // ClickScopeRow has already reported its changes, but before the cue was selected again, so
    // the cues and details are reported once more.
    Changed(kChangedCues | kChangedDetails);
}

bool SMusicFinderModel::HandleLibrariesChanged()
{
    RefreshKeepingSelection();
    return true;
}

bool SMusicFinderModel::HandleLibraryOnline()
{
    RefreshKeepingSelection();
    return true;
}

bool SMusicFinderModel::HandleLibraryOffline()
{
    RefreshKeepingSelection();
    return true;
}
