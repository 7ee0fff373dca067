/*
 * Walks the user from a broad search to one cue by asking the catalogue's tree for children, each
 * page using the node chosen on the page before. Each list page has an activation that fills its
 * list and a Next that checks the row and copies the chosen entry into the shared state. ScopeNext
 * only changes the catalogue's settings; the style page notices the difference when it is
 * activated. Finish checks the chosen cue once more before it hands it to the target, which may be
 * absent.
 */
#include "library/SCorvioSheetModel.h"

#include "foundation/SPrefsCore.h"
#include "foundation/STextFormat.h"
#include "library/SLibraryDatabase.h"
#include "library/SLibraryFormats.h"
#include "library/SLibraryInfo.h"

#include <algorithm>
#include <cctype>

namespace {

/** Orders texts without regard to (ASCII) case; equal texts keep their order. */
bool LessNoCase(const std::string& a, const std::string& b)
{
    // The characters are taken as unsigned because std::tolower is undefined for negative values,
    // which a plain char above 127 can give.
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](unsigned char x, unsigned char y) {
        return std::tolower(x) < std::tolower(y);
    });
}

} // namespace

SCorvioSheetModel::SCorvioSheetModel(SLibraryDatabase& catalogue, SPrefsApp& prefs,
                             std::function<bool(const SLibraryInfo&)> isOnline)
    : m_catalogue(catalogue),
      m_prefs(prefs),
      m_isOnline(std::move(isOnline)),
      m_savedScope(catalogue.GetQueryScope()),
      m_savedType(catalogue.GetQueryType()),
      m_savedBrowseMode(catalogue.GetBrowseMode())
{
    // The initialisers have already read the old settings, so overwriting them has to stay in the
    // body. The tree lists depend on these values while the model lives.
    m_catalogue.SetQueryScope(kWizardScope);
    m_catalogue.SetQueryType(kWizardType);
    m_catalogue.SetBrowseMode(kWizardBrowseMode);
}

SCorvioSheetModel::~SCorvioSheetModel()
{
    // The catalogue is held by reference and written here, so it must outlive the model.
    m_catalogue.SetQueryScope(m_savedScope);
    m_catalogue.SetQueryType(m_savedType);
    m_catalogue.SetBrowseMode(m_savedBrowseMode);
}

// --- type page ---------------------------------------------------------------------------------

bool SCorvioSheetModel::GetEffectsChosen() const
{
    return m_prefs.ApB1;
}

bool SCorvioSheetModel::GetSearchAllChosen() const
{
    return m_prefs.ApB2;
}

void SCorvioSheetModel::ScopeNext(bool effects, bool searchAll)
{
    // The style list is not refilled here; ActivateStylePage compares these two settings with
    // those of its last fill.
    m_catalogue.SetQueryType(effects ? 2 : 1);
    m_catalogue.SetQueryScope(searchAll ? 5 : 4);
    m_prefs.ApB1 = effects;
    m_prefs.ApB2 = searchAll;
}

// --- style page --------------------------------------------------------------------------------

bool SCorvioSheetModel::ActivateStylePage()
{
    // The remembered values start at -1, which matches neither scope 4 or 5 nor type 1 or 2, so
    // the first activation fills the list.
    if (m_catalogue.GetQueryScope() == m_styleScope && m_catalogue.GetQueryType() == m_styleType)
        return false;
    FillStyles();
    return true;
}

void SCorvioSheetModel::FillStyles()
{
    // The settings are noted with the fill itself, so a refill from OnLibrariesChanged also counts
    // as current for the next activation.
    m_styleScope = m_catalogue.GetQueryScope();
    m_styleType = m_catalogue.GetQueryType();
    m_catalogue.GetChildNodes(nullptr, m_styles, false);
}

int SCorvioSheetModel::GetStyleSelection() const
{
    if (m_styles.empty())
        return -1;
    const auto found = std::find(m_styles.begin(), m_styles.end(), m_styleNode);
    // A page without a selection would refuse Next with no word: the first style is offered.
    return found == m_styles.end() || m_styleNode.kind == kNodeNone ? 0 : static_cast<int>(found - m_styles.begin());
}

bool SCorvioSheetModel::StyleNext(int row)
{
    if (row < 0 || row >= static_cast<int>(m_styles.size()))
        return false;
    // The node is copied, so the choice survives a later refill of m_styles.
    m_styleNode = m_styles[static_cast<size_t>(row)];
    return true;
}

// --- keyword page ------------------------------------------------------------------------------

void SCorvioSheetModel::ActivateKeywordPage()
{
    FillKeywords();
}

void SCorvioSheetModel::FillKeywords()
{
    m_keywordsFilled = true;
    // The keywords are the children of the chosen style node, so StyleNext has to come before this
    // for a useful list.
    m_catalogue.GetChildNodes(&m_styleNode, m_keywords, false);
    m_keywordSelection = -1;
    // "All" is stored as a copy of the style node, so equality with the current style means row 0.
    // After a change of style the old copy no longer matches, and the label search below decides.
    if (m_keywordNode.kind != kNodeNone && m_keywordNode == m_styleNode) {
        m_keywordSelection = 0;
        return;
    }
    for (size_t i = 0; i < m_keywords.size(); ++i) {
        if (m_keywordNode.kind != kNodeNone && m_keywords[i].label == m_keywordNode.label) {
            // Row 0 is "All", so keywords are shifted by one: the keyword at index 2 is row 3.
            m_keywordSelection = static_cast<int>(i) + 1;
            return;
        }
    }
    if (m_keywords.size() == 1)
        m_keywordSelection = 0;
}

std::vector<std::string> SCorvioSheetModel::GetKeywordRows() const
{
    std::vector<std::string> rows;
    rows.push_back(FormatText("All - %d Keyword(s)", {static_cast<int>(m_keywords.size())}));
    for (const SNodeData& keyword : m_keywords)
        rows.push_back(keyword.label);
    return rows;
}

bool SCorvioSheetModel::KeywordNext(int row)
{
    // The upper bound is inclusive because of the extra "All" row: with 3 keywords, rows 0 to 3
    // are valid and row 3 reads index 2.
    if (row < 0 || row > static_cast<int>(m_keywords.size()))
        return false;
    m_keywordNode = row == 0 ? m_styleNode : m_keywords[static_cast<size_t>(row - 1)];
    return true;
}

std::string SCorvioSheetModel::GetKeywordLabel() const
{
    // "All" keeps a copy of the style node: its label is the style's, not a keyword's.
    if (m_keywordNode.kind != kNodeNone && m_keywordNode == m_styleNode)
        return "All";
    return m_keywordNode.label;
}

std::string SCorvioSheetModel::MissingChoiceText(Page page, bool listEmpty)
{
    // The keyword page needs no text for an empty list, since its "All" row is there even without
    // keywords. Pages without a list get an empty text.
    switch (page) {
    case kStyle:
        return listEmpty ? "No styles were found for this search. Go Back to search other music."
                         : "Choose a style in the list, then press Next.";
    case kKeyword:
        return "Choose a keyword in the list (or All), then press Next.";
    case kCue:
        return listEmpty ? "No selections were found for this keyword. Go Back to choose another one."
                         : "Choose a selection in the list, then press Next.";
    default:
        return std::string();
    }
}

// --- selection page ----------------------------------------------------------------------------

void SCorvioSheetModel::ActivateCuePage()
{
    FillCues();
}

void SCorvioSheetModel::FillCues()
{
    m_cuesFilled = true;
    std::vector<SNodeData> nodes;
    m_catalogue.GetChildNodes(&m_keywordNode, nodes, true);
    m_cues.clear();
    for (const SNodeData& node : nodes) {
        // Nodes without a valid cue are dropped, so a row number is an index into m_cues and not
        // into the tree's nodes.
        if (node.cue.IsValid())
            m_cues.push_back(node.cue);
    }
    // The sort is stable, so cues whose names differ only in case stay in tree order.
    std::stable_sort(m_cues.begin(), m_cues.end(),
                     [](const SCueInfo& a, const SCueInfo& b) { return LessNoCase(a.GetName(), b.GetName()); });
    m_cueSelection = m_cues.empty() ? -1 : 0;
    if (m_cue.IsValid()) {
        // The match is by name because m_cue is the catalogue's best instance and need not be the
        // row it was chosen from. With several cues of that name the first row wins.
        const std::string name = m_cue.GetName();
        for (size_t i = 0; i < m_cues.size(); ++i) {
            if (m_cues[i].GetName() == name) {
                m_cueSelection = static_cast<int>(i);
                break;
            }
        }
    }
}

SCorvioSheetModel::SCueDetails SCorvioSheetModel::ShowCue(int row)
{
    SCueDetails details;
    if (row < 0 || row >= static_cast<int>(m_cues.size())) {
        m_cueSelection = -1;
        return details;
    }
    m_cueSelection = row;
    // Taken by reference, so the location change below also resets the best format remembered by
    // the list's own entry.
    SCueInfo& cue = m_cues[static_cast<size_t>(row)];
    const int32_t best = cue.GetBestFormat();
    // Only a format marked Local is corrected. If its file is gone and the library is online it
    // becomes CDMount; without a library or an online check it becomes CD.
    if (cue.GetLocationType(best) == kLocationLocal && !cue.GetFilePath(best).ExistsLocally()) {
        const std::unique_ptr<SLibraryInfo> library = cue.GetLibrary();
        const bool online = library && m_isOnline && m_isOnline(*library);
        cue.SetLocationType(best, online ? kLocationCDMount : kLocationCD);
    }
    details.libraryName = cue.GetLibraryName();
    details.notes = cue.GetUserNotes();
    details.description = cue.GetString("Description");
    return details;
}

bool SCorvioSheetModel::CueNext(int row)
{
    if (row < 0 || row >= static_cast<int>(m_cues.size()))
        return false;
    m_cue = m_catalogue.GetBestInstanceOfCue(m_cues[static_cast<size_t>(row)]);
    return true;
}

// --- summary page ------------------------------------------------------------------------------

bool SCorvioSheetModel::ShowsInsertControls() const
{
    // A copy is used because this method is const and clearing the remembered formats changes the
    // object.
    SCueInfo cue(m_cue);
    cue.OnNodeChanged();  // its location may have changed since it was chosen
    return m_target && m_target->HasDocument() && cue.IsValid() && cue.IsPlayable();
}

void SCorvioSheetModel::GetInsertRange(int32_t& start, int32_t& length) const
{
    start = 0;
    length = 0;
    if (m_target && m_target->HasDocument())
        m_target->GetInsertRange(-1, start, length);
}

bool SCorvioSheetModel::Finish(bool insert, int32_t start, int32_t length)
{
    if (!m_cue.IsValid())
        return false;
    m_cue.OnNodeChanged();  // its location may have changed since it was chosen (a disc went away)
    if (!m_cue.IsPlayable()) {
        // The replacement is stored but not opened in this call; the next Finish tests it afresh.
        m_cue = m_catalogue.GetBestInstanceOfCue(m_cue);
        return false;
    }
    if (!m_target)
        return false;
    // Without a document the insert wish is dropped, yet the cue is still opened.
    const bool inserting = insert && m_target->HasDocument();
    // A failed opening keeps the wizard on the page, with or without a document: the user is not
    // told the cue was taken when it was not.
    return m_target->OpenCue(m_cue, inserting, start, length);
}

void SCorvioSheetModel::OnLibrariesChanged()
{
    // The lists are refilled from the outermost level inwards, and a page never activated stays
    // empty. The chosen nodes and cue are kept, so each fill can find its selection again.
    FillStyles();
    if (m_keywordsFilled)
        FillKeywords();
    if (m_cuesFilled)
        FillCues();
}
