// The category tree of the music search: the browse menus of each level and the children of a
// tree node for each of the 22 browse modes, built afresh from the catalogue on every call.
#include "library/SCategoryTree.h"

#include "foundation/SStringDatabase.h"
#include "foundation/STextFormat.h"
#include "library/SLibraryDatabase.h"

namespace {

/** The value list that gives the nodes of one browse level. */
enum class SList { Styles, Intensities, LibraryNames, Instruments, AllInstruments, Keywords };

/** One browse mode: its two categories, their value lists (with the filter kind or library scope)
    and the cue queries of a first-level and a second-level node. */
struct SBrowseMode
{
    // Must differ from secondKind, even where both levels show the same category: ChildrenOf tests
    // firstKind first, so with equal kinds a second-level node would be taken for a first-level
    // one.
    int32_t firstKind;
    int32_t secondKind;
    SList firstList;
    int32_t firstFilter;
    SList secondList;
    // The number has its own meaning in each list: under style nodes it is 1 for Intensities but 2
    // for Instruments and Keywords, and for LibraryNames it is a library scope code, 5 for a
    // style.
    int32_t secondFilter;
    int32_t firstCueKind;
    int32_t secondCueKind;
    // Two modes that mirror each other share a pair query, which takes its arguments in one fixed
    // order. Kind 18 gets library, then style: mode 9 finds the library in the node's value and
    // sets true, mode 2 finds it in the label and sets false.
    bool valueFirst;  // the pair query takes (value, label), else (label, value)
};

// Row n, from 0, holds mode n + 1, and the menus below name modes by number, so a row that moves
// must be renumbered there too. Mode 2, for instance, lists styles, then the libraries with a cue
// of that style, then the cues matching both.
constexpr SBrowseMode kModes[22] = {
    {kNodeStyle, kNodeIntensity, SList::Styles, 0, SList::Intensities, 1, 10, 15, true},
    {kNodeStyle, kNodeLibrary, SList::Styles, 0, SList::LibraryNames, 5, 10, 18, false},
    {kNodeStyle, kNodeInstrument, SList::Styles, 0, SList::Instruments, 2, 10, 16, true},
    {kNodeStyle, kNodeKeywordUnderCategory, SList::Styles, 0, SList::Keywords, 2, 10, 17, true},
    {kNodeIntensity, kNodeStyle, SList::Intensities, 0, SList::Styles, 2, 11, 15, false},
    {kNodeIntensity, kNodeLibrary, SList::Intensities, 0, SList::LibraryNames, 7, 11, 19, false},
    {kNodeIntensity, kNodeInstrument, SList::Intensities, 0, SList::Instruments, 3, 11, 22, false},
    {kNodeIntensity, kNodeKeyword, SList::Intensities, 0, SList::Keywords, 3, 11, 23, false},
    {kNodeLibrary, kNodeStyle, SList::LibraryNames, 3, SList::Styles, 1, 12, 18, true},
    {kNodeLibrary, kNodeIntensity, SList::LibraryNames, 3, SList::Intensities, 4, 12, 19, true},
    {kNodeLibrary, kNodeInstrument, SList::LibraryNames, 3, SList::Instruments, 5, 12, 20, true},
    {kNodeLibrary, kNodeKeyword, SList::LibraryNames, 3, SList::Keywords, 5, 12, 21, true},
    {kNodeInstrument, kNodeStyle, SList::AllInstruments, 0, SList::Styles, 3, 13, 16, false},
    {kNodeInstrument, kNodeIntensity, SList::AllInstruments, 0, SList::Intensities, 2, 13, 22, true},
    {kNodeInstrument, kNodeLibrary, SList::AllInstruments, 0, SList::LibraryNames, 6, 13, 20, false},
    {kNodeInstrument, kNodeInstrumentUnderInstrument, SList::AllInstruments, 0, SList::Instruments, 1, 13, 14, false},
    {kNodeInstrument, kNodeKeyword, SList::AllInstruments, 0, SList::Keywords, 4, 13, 24, false},
    {kNodeKeyword, kNodeKeywordUnderCategory, SList::Keywords, 0, SList::Keywords, 1, 9, 9, true},
    {kNodeKeyword, kNodeStyle, SList::Keywords, 0, SList::Styles, 4, 9, 17, false},
    {kNodeKeyword, kNodeIntensity, SList::Keywords, 0, SList::Intensities, 3, 9, 23, true},
    {kNodeKeyword, kNodeLibrary, SList::Keywords, 0, SList::LibraryNames, 8, 9, 21, false},
    {kNodeKeyword, kNodeInstrument, SList::Keywords, 0, SList::Instruments, 4, 9, 24, true},
};

/** A menu entry: message key, browse mode, offered. */
struct SChoice
{
    const char* key;  // nullptr: the library label (or the CD label)
    int32_t mode;
    bool offered;
};

const char* const kStyle = "MF_STYLE_LABEL";
const char* const kIntensity = "MF_INTENSITY_LABEL";
const char* const kInstrument = "MF_INSTRUMENT_LABEL";
const char* const kKeyword = "MF_KEYWORD_LABEL";
const char* const kEffectType = "MF_EFFECT_TYPE_LABEL";
// Resolved when a menu is built, as the wording depends on a setting of the database.
const char* const kLibrary = nullptr;

// All 22 modes appear, but one per category is offered: 4, 5, 9, 13 and 19. That mode is also the
// first entry of the category's menu in SecondCategories, so the two must be changed together.
const std::vector<SChoice> kFirstCategories = {
    {kStyle, 4, true},       {kStyle, 1, false},       {kStyle, 2, false},      {kStyle, 3, false},
    {kIntensity, 5, true},   {kIntensity, 6, false},   {kIntensity, 7, false},  {kIntensity, 8, false},
    {kLibrary, 9, true},     {kLibrary, 10, false},    {kLibrary, 11, false},   {kLibrary, 12, false},
    {kInstrument, 13, true}, {kInstrument, 14, false}, {kInstrument, 15, false}, {kInstrument, 16, false},
    {kInstrument, 17, false}, {kKeyword, 19, true},    {kKeyword, 20, false},   {kKeyword, 21, false},
    {kKeyword, 22, false},   {kKeyword, 18, false},
};

/** The second-category menu of music for a browse mode. */
std::vector<SChoice> SecondCategories(int32_t mode)
{
    // Each range covers the rows of kModes with the same first category. A mode number stands for
    // both choices at once, so from mode 4 the library entry leads to mode 2.
    if (mode >= 1 && mode <= 4)
        return {{kKeyword, 4, true}, {kIntensity, 1, true}, {kLibrary, 2, true}, {kInstrument, 3, true}};
    if (mode >= 5 && mode <= 8)
        return {{kStyle, 5, true}, {kLibrary, 6, true}, {kInstrument, 7, true}, {kKeyword, 8, true}};
    if (mode >= 9 && mode <= 12)
        return {{kStyle, 9, true}, {kIntensity, 10, true}, {kInstrument, 11, true}, {kKeyword, 12, true}};
    if (mode >= 13 && mode <= 17)
        return {{kStyle, 13, true}, {kIntensity, 14, true}, {kLibrary, 15, true}, {kInstrument, 16, true},
                {kKeyword, 17, true}};
    if (mode >= 18 && mode <= 22)
        return {{kStyle, 19, true}, {kIntensity, 20, true}, {kLibrary, 21, true}, {kInstrument, 22, true},
                {kKeyword, 18, true}};
    return {};
}

std::string ParentLabel(const SNodeData* parent)
{
    // At the root there is no parent, and the lists get an empty filter.
    return parent ? parent->label : std::string();
}

} // namespace

void SNodeInfo::Set(int32_t newLevel, const std::string& newLabel, int32_t newValue, bool newOffered)
{
    level = newLevel;
    label = newLabel;
    value = newValue;
    offered = newOffered;
}

// The parent's label goes into value, while label stays empty until the caller fills it; the cue
// record is built in place from the node.
SNodeData::SNodeData(int32_t nodeKind, const std::string& parentLabel, SLibraryDatabase* catalogue,
                     xercesc::DOMNode* node, intptr_t owner)
    : kind(nodeKind), value(parentLabel), cue(catalogue, node, owner)
{
}

void SNodeData::Set(int32_t newKind, const std::string& newLabel, const std::string& newValue, const SCueInfo& newCue)
{
    kind = newKind;
    label = newLabel;
    value = newValue;
    cue = newCue;
}

// The cue takes no part: two cues of the same name under the same parent label compare equal.
bool SNodeData::operator==(const SNodeData& other) const
{
    return label == other.label && kind == other.kind && value == other.value;
}

namespace {

/** One node per text, in order, labelled with it. */
template <class Texts>
void MakeLabelNodes(int32_t kind, const SNodeData* parent, const Texts& texts, std::vector<SNodeData>& out)
{
    // The parent is read after the list is emptied, so it must not point into out.
    out.clear();
    const std::string value = ParentLabel(parent);
    for (const std::string& text : texts) {
        out.emplace_back();
        out.back().Set(kind, text, value, SCueInfo());
    }
}

} // namespace

void MakeValueNodes(int32_t kind, const SNodeData* parent, const std::set<std::string>& texts,
                    std::vector<SNodeData>& out)
{
    MakeLabelNodes(kind, parent, texts, out);
}

// The vector keeps the bands in the order given; a set would put "Energetic" before "Moderate
// Activity".
void MakeIntensityNodes(int32_t kind, const SNodeData* parent, const std::vector<std::string>& bands,
                        std::vector<SNodeData>& out)
{
    MakeLabelNodes(kind, parent, bands, out);
}

std::string TempoToText(int32_t tempo)
{
    const char* key = nullptr;
    // 1 and below count as no specific tempo; 2 to 19 lie in no band and leave key null, so the
    // text to format is empty. 70 is slow, 71 medium.
    if (tempo <= 1)
        key = "MF_TEMPO_NOSPECIFIC";
    else if (tempo >= 20 && tempo <= 50)
        key = "MF_TEMPO_VERY_SLOW";
    else if (tempo >= 51 && tempo <= 70)
        key = "MF_TEMPO_SLOW";
    else if (tempo >= 71 && tempo <= 125)
        key = "MF_TEMPO_MEDIUM";
    else if (tempo >= 126 && tempo <= 230)
        key = "MF_TEMPO_FAST";
    else if (tempo >= 231)
        key = "MF_TEMPO_VERYFAST";
    const std::string text = key ? GetMessageText(key) : std::string();
    return FormatText(text, {tempo});
}

// Builds the menu one level below the parent. The scope menu goes by the parent's own value, but
// the category menus go by m_queryType, so the chosen query type must be stored in the database
// before they are asked for.
int SLibraryDatabase::GetBrowseChoices(const SNodeInfo* parent, std::vector<SNodeInfo>& choices)
{
    choices.clear();
    const std::string libraryKey = m_useCDWording ? "MF_CD_LABEL" : "MF_LIBRARY_LABEL";
    auto add = [&](const char* key, int32_t level, int32_t value, bool offered) {
        choices.emplace_back();
        choices.back().Set(level, GetMessageText(key ? key : libraryKey.c_str()), value, offered);
    };
    auto addAll = [&](const std::vector<SChoice>& list, int32_t level) {
        for (const SChoice& choice : list)
            add(choice.key, level, choice.mode, choice.offered);
    };
    switch (parent ? parent->level : 0) {
    case 0:
        add("MF_QUERYTYPE_MUSIC_LABEL", kLevelQueryType, kQueryTypeMusic, true);
        add("MF_QUERYTYPE_SOUNDEFFECTS_LABEL", kLevelQueryType, kQueryTypeSFX, true);
        if (m_userFilesOffered)
            add("MF_QUERYTYPE_USERFILES_LABEL", kLevelQueryType, kQueryTypeUserFile, true);
        break;
    case kLevelQueryType:
        if (parent->value >= 0 && parent->value <= 2) {
            // The setting hides the entry for the whole range in this branch; the user-file branch
            // below adds it without asking.
            if (!GetBool("/Libraries/HideCorvioAllScope"))
                add("MF_QUERYSCOPE_ALL_LABEL", kLevelScope, kScopeAvailable, true);
            add("MF_QUERYSCOPE_LOCAL_LABEL", kLevelScope, kScopeLocalMounted, true);
            add("MF_QUERYSCOPE_LOCAL_CD_LABEL", kLevelScope, kScopeLocalOrCD, true);
            add("MF_QUERYSCOPE_FAVORITES_LABEL", kLevelScope, kScopeFavorites, true);
            add("MF_QUERYSCOPE_USERNOTES_LABEL", kLevelScope, kScopeUserNotes, true);
        } else if (parent->value == kQueryTypeUserFile) {
            add("MF_QUERYSCOPE_ALL_LABEL", kLevelScope, kScopeAvailable, true);
            add("MF_QUERYSCOPE_LOCAL_LABEL", kLevelScope, kScopeLocalMounted, true);
            add("MF_QUERYSCOPE_FAVORITES_LABEL", kLevelScope, kScopeFavorites, true);
            add("MF_QUERYSCOPE_USERNOTES_LABEL", kLevelScope, kScopeUserNotes, true);
        }
        break;
    case kLevelScope:
        if (m_queryType == kQueryTypeAny || m_queryType == kQueryTypeMusic)
            addAll(kFirstCategories, kLevelFirstCategory);
        else if (m_queryType == kQueryTypeSFX)
            addAll({{kEffectType, 4, true}, {kLibrary, 9, true}, {kKeyword, 18, true}}, kLevelFirstCategory);
        else if (m_queryType == kQueryTypeUserFile)
            add(kKeyword, kLevelFirstCategory, 18, true);
        break;
    case kLevelFirstCategory:
        if (m_queryType == kQueryTypeAny || m_queryType == kQueryTypeMusic) {
            addAll(SecondCategories(parent->value), kLevelSecondCategory);
        } else if (m_queryType == kQueryTypeSFX) {
            // Sound effects use three modes, with the style list shown as effect types: 4 goes
            // from style to keyword, 9 from library to style, 18 from keyword to keyword.
            if (parent->value == 4)
                add(kKeyword, kLevelSecondCategory, 4, true);
            else if (parent->value == 9)
                add(kEffectType, kLevelSecondCategory, 9, true);
            else if (parent->value == 18)
                add(kKeyword, kLevelSecondCategory, 18, true);
        } else if (m_queryType == kQueryTypeUserFile) {
            // Mode 18 whatever the parent's value, since it is the one first category listed for
            // user files.
            add(kKeyword, kLevelSecondCategory, 18, true);
        }
        break;
    default:
        break;
    }
    return static_cast<int>(choices.size());
}

namespace {

/** What the children of a tree node are: values of a list (with its filter), cues of a query kind
    (with its arguments, empty texts left out as the pair queries do), or nothing. */
struct SChildren
{
    enum class What { Nothing, Values, Cues } what = What::Nothing;
    SList list = SList::Styles;
    int32_t filter = 0;         // the list's filter kind or library scope
    int32_t kind = kNodeNone;   // the kind of the value nodes
    int32_t cueKind = 0;
    std::vector<std::string> arguments;
};

// Decides from the parent's kind what comes next; GetChildNodesQuery and GetChildNodes share it so
// that query text and nodes agree. In mode 2 the root gives style names, a style node "Rock" gives
// library names of scope 5, and a library node "A" with value "Rock" gives cue kind 18 with "A"
// and "Rock".
SChildren ChildrenOf(int32_t browseMode, const SNodeData* parent, bool cuesWanted)
{
    SChildren children;
    if (browseMode < 1 || browseMode > 22)
        return children;
    const SBrowseMode& mode = kModes[browseMode - 1];
    auto values = [&](SList list, int32_t filter, int32_t kind) {
        children.what = SChildren::What::Values;
        children.list = list;
        children.filter = filter;
        children.kind = kind;
    };
    auto cues = [&](int32_t kind, std::initializer_list<std::string> arguments) {
        children.what = SChildren::What::Cues;
        children.cueKind = kind;
        for (const std::string& argument : arguments) {
            if (!argument.empty())
                children.arguments.push_back(argument);
        }
    };
    // With cuesWanted the cues come straight below the root or a first-level node, in place of the
    // value nodes of the next level.
    if (!parent) {
        if (cuesWanted)
            cues(kCueQueryInScope, {});
        else
            values(mode.firstList, mode.firstFilter, mode.firstKind);
    } else if (parent->kind == mode.firstKind) {
        if (cuesWanted)
            cues(mode.firstCueKind, {parent->label});
        else
            values(mode.secondList, mode.secondFilter, mode.secondKind);
    } else if (parent->kind == mode.secondKind) {
        // A second-level node has cues below it whether or not cuesWanted is set, chosen by its
        // own label and the first-level label kept in value. A node of neither kind falls through
        // and has no children.
        if (mode.valueFirst)
            cues(mode.secondCueKind, {parent->value, parent->label});
        else
            cues(mode.secondCueKind, {parent->label, parent->value});
    }
    return children;
}

} // namespace

// Gives the text of the query behind the nodes of GetChildNodes, or the empty text where the
// parent has no children.
std::string SLibraryDatabase::GetChildNodesQuery(const SNodeData* parent, bool cuesWanted)
{
    // Changes the stored scope, not a copy, so later calls also see mounted CD formats along with
    // the local ones.
    if (m_queryScope == kScopeLocal)
        m_queryScope = kScopeLocalMounted;
    const SChildren children = ChildrenOf(m_browseMode, parent, cuesWanted);
    const std::string filter = ParentLabel(parent);
    switch (children.what) {
    case SChildren::What::Cues:
        return BuildCueQuery(children.cueKind, children.arguments);
    case SChildren::What::Values:
        switch (children.list) {
        case SList::Intensities: return BuildCategoryQuery(SCategoryList::Intensities, children.filter, filter);
        case SList::Styles: return BuildCategoryQuery(SCategoryList::Styles, children.filter, filter);
        case SList::LibraryNames: return BuildLibraryQuery(children.filter, filter);
        case SList::Instruments: return BuildCategoryQuery(SCategoryList::Instruments, children.filter, filter);
        // This list stands at the first level, where there is no label to filter by.
        case SList::AllInstruments: return BuildCategoryQuery(SCategoryList::Instruments, children.filter, {});
        case SList::Keywords: return BuildCategoryQuery(SCategoryList::Keywords, children.filter, filter);
        }
        break;
    case SChildren::What::Nothing:
        break;
    }
    return {};
}

// Replaces the contents of nodes and returns their number. The list is emptied before the parent
// is read, so the parent must not be one of its elements; a caller that expands a node of the same
// list needs a copy of it.
int SLibraryDatabase::GetChildNodes(const SNodeData* parent, std::vector<SNodeData>& nodes, bool cuesWanted)
{
    nodes.clear();
    if (m_queryScope == kScopeLocal)
        m_queryScope = kScopeLocalMounted;
    const SChildren children = ChildrenOf(m_browseMode, parent, cuesWanted);
    const std::string filter = ParentLabel(parent);
    if (children.what == SChildren::What::Cues) {
        // The nodes are made as the query picks the cues, each cue's record in its node.
        PickCues(children.cueKind, children.arguments, [&](size_t count) { nodes.reserve(count); },
                 [&](xercesc::DOMNode* cue, const std::string* name) {
                     // Building in place after the reserve spares copies, and each copy of a cue
                     // record would have to link and unlink itself in the database's list.
                     SNodeData& node = nodes.emplace_back(kNodeCue, filter, this, cue, GetOwner());
                     // A name handed over with the cue is stored in the record as well; without
                     // one, GetName supplies the label.
                     if (name) {
                         node.label = *name;
                         node.cue.m_name = *name;
                     } else {
                         node.label = node.cue.GetName();
                     }
                 });
    } else if (children.what == SChildren::What::Values) {
        std::set<std::string> texts;
        switch (children.list) {
        case SList::Intensities: {
            std::vector<std::string> bands;
            // Bands leave the switch early: a vector holds them to keep their order, while the
            // other lists share the set below, which is sorted and free of duplicates.
            GetIntensities(children.filter, filter, bands);
            MakeIntensityNodes(children.kind, parent, bands, nodes);
            return static_cast<int>(nodes.size());
        }
        case SList::Styles: GetStyles(children.filter, filter, texts); break;
        case SList::LibraryNames: GetLibraryNames(children.filter, filter, texts); break;
        case SList::Instruments: GetInstruments(children.filter, filter, texts); break;
        case SList::AllInstruments: GetAllInstruments(children.filter, texts); break;
        case SList::Keywords: GetKeywords(children.filter, filter, texts); break;
        }
        MakeValueNodes(children.kind, parent, texts, nodes);
    }
    return static_cast<int>(nodes.size());
}
