// The search side of the library database: scope predicates, query texts, cue lookups and queries
// with the folding of cues that share a UID, category value lists and the find-or-add operations.
// Values are quoted into the texts only after the scope placeholder has been expanded, so a value
// that holds the placeholder's text cannot move the scope.
#include "library/SLibraryDatabase.h"

#include "foundation/STextFormat.h"
#include "foundation/xpath/SXPath.h"
#include "foundation/xpath/SXPathIndex.h"
#include "library/SCopyNames.h"
#include "library/SLibraryFormats.h"
#include "foundation/xml/DUZONodes.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string_view>
#include <unordered_map>

using xercesc::DOMElement;
using xercesc::DOMNode;

namespace {

const std::string kPlaceholder = kQueryScopePlaceholder;

struct SBand
{
    const char* name;
    int32_t lowest;
    int32_t highest;
};

constexpr std::array<SBand, 6> kBands = {{
    {"Calm", 1, 399},
    {"Moderate Activity", 400, 599},
    {"Energetic", 600, 699},
    {"Very Energetic", 700, 799},
    {"Intense", 800, 899},
    {"Very Intense", 900, 1000},
}};

/** How a cue query kind is written: its template and what its arguments are. Each letter of `args`
    is one argument: 'v' a value written as a string literal, 'b' a band name written as its lowest
    and highest intensity. */
struct SCueQuery
{
    int32_t kind;
    const char* text;
    const char* args;
    bool folded;
};

constexpr SCueQuery kCueQueries[] = {
    {0, "/Libraries/Library/Cue", "", false},
    {1, "/Libraries/Library/Cue[|QueryScope|]", "", true},
    {2, "/Libraries/Library/Cue[@UID=%s]", "v", false},
    {3, "/Libraries/Library/Cue[ Format[ @location = \"CDMount\" ] ]", "", false},
    {5, "/Libraries/Library/Cue[@favorite=\"Yes\"]", "", true},
    {6, "/Libraries/Library/Cue[|QueryScope| and @favorite=\"Yes\"]", "", true},
    {7, nullptr, "", true},
    {8, "/Libraries/Library/Cue[@name=%s]", "v", true},
    {9, nullptr, "", true},
    {10, "/Libraries/Library/Cue[|QueryScope| and Style = %s]", "v", true},
    {11, "/Libraries/Library/Cue[|QueryScope| and Intensity >= %d and Intensity <= %d]", "b", true},
    {12, "//Library[@name=%s]/Cue[|QueryScope|]", "v", false},
    {13, "/Libraries/Library/Cue[|QueryScope| and Instruments[Instrument = %s]]", "v", true},
    {14, nullptr, "", true},
    {15, "/Libraries/Library/Cue[|QueryScope| and Style = %s and (Intensity >= %d and Intensity <= %d)]", "vb", true},
    {16, "/Libraries/Library/Cue[|QueryScope| and Style = %s and Instruments[Instrument = %s]]", "vv", true},
    {17, "/Libraries/Library/Cue[|QueryScope| and Style = %s and Keywords[Keyword = %s]]", "vv", true},
    {18, "/Libraries/Library[@name=%s]/Cue[|QueryScope| and Style = %s]", "vv", true},
    {19, "/Libraries/Library[@name=%s]/Cue[|QueryScope| and (Intensity >= %d and Intensity <= %d)]", "vb", true},
    {20, "/Libraries/Library[@name=%s]/Cue[|QueryScope| and Instruments[Instrument = %s]]", "vv", true},
    {21, "/Libraries/Library[@name=%s]/Cue[|QueryScope| and Keywords[Keyword = %s]]", "vv", true},
    {22, "/Libraries/Library/Cue[|QueryScope| and Instruments[Instrument = %s] and (Intensity >= %d and Intensity <= %d)]", "vb", true},
    {23, "/Libraries/Library/Cue[|QueryScope| and Keywords[Keyword = %s] and (Intensity >= %d and Intensity <= %d)]", "vb", true},
    {24, "/Libraries/Library/Cue[|QueryScope| and Keywords[Keyword = %s] and Instruments[Instrument = %s]]", "vv", true},
    {25, nullptr, "", false},
};

const SCueQuery* FindCueQuery(int32_t kind)
{
    for (const SCueQuery& query : kCueQueries) {
        if (query.kind == kind)
            return &query;
    }
    return nullptr;
}

/** The template filled from the values by the letters of `args`; values are quoted literals. */
std::string Fill(const std::string& text, const char* args, const std::vector<std::string>& values)
{
    std::vector<SFormatArg> filled;
    for (size_t i = 0; args[i]; ++i) {
        if (args[i] == 'b') {
            filled.emplace_back(IntensityNameToMin(values[i]));
            filled.emplace_back(IntensityNameToMax(values[i]));
        } else {
            filled.emplace_back(XPathQuote(values[i]));
        }
    }
    return FormatText(text, filled);
}

/** The terms, each the format filled with one quoted value, joined by the separator. */
std::string JoinTerms(const char* format, const std::vector<std::string>& values, const char* separator)
{
    std::string joined;
    for (const std::string& value : values) {
        if (!joined.empty())
            joined += separator;
        joined += FormatText(format, {XPathQuote(value)});
    }
    return joined;
}

/** Upper-cases the letters a to z only, as the text query's translate() does. */
std::string UpperAscii(std::string text)
{
    for (char& c : text) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    }
    return text;
}

/** The leading decimal integer of a text; 0 when there is none. */
int32_t LeadingNumber(const std::string& text)
{
    return static_cast<int32_t>(std::strtol(text.c_str(), nullptr, 10));
}

/** What makes a cue the better instance: its best format Local (4), on disk (2), playable (1), as
    its best format's location and IsOnDisk and IsPlayable tell, its formats read once for all three. */
int CueRank(const SCueInfo& cue)
{
    const int32_t best = cue.GetBestFormat();
    const int32_t location = cue.GetLocationType(best);
    const bool onDisk = location == kLocationLocal || location == kLocationCDMount;
    const bool playable = (onDisk || location == kLocationCD) && cue.IsUsable(best);
    return (location == kLocationLocal ? 4 : 0) | (onDisk ? 2 : 0) | (playable ? 1 : 0);
}

/** Whether a cue of the first rank takes the place of one of the second: it is Local and the
    choice is not, or on disk and the choice is not, or playable and the choice is not. */
bool IsBetterRank(int candidate, int choice)
{
    return (candidate & ~choice) != 0;
}

/** Whether the candidate takes the place of the current choice. */
bool IsBetterCue(const SCueInfo& candidate, const SCueInfo& choice)
{
    return IsBetterRank(CueRank(candidate), CueRank(choice));
}

/** A UID that names no cue of its own: missing, or the "0" every user file carries. */
bool IsSharedUID(const std::string& uid)
{
    return uid.empty() || uid == "0";
}

// Category value lists: one template per filter kind; a band filter has two %d places.
const char* const kKeywordTemplates[] = {
    "/Libraries/Library/Cue[|QueryScope|]/Keywords/Keyword",
    "/Libraries/Library/Cue[|QueryScope| and Keywords[Keyword = %s]]/Keywords/Keyword",
    "/Libraries/Library/Cue[|QueryScope| and Style = %s]/Keywords/Keyword",
    "/Libraries/Library/Cue[|QueryScope| and Intensity >= %d and Intensity <= %d]/Keywords/Keyword",
    "/Libraries/Library/Cue[|QueryScope| and Instruments[Instrument = %s]]/Keywords/Keyword",
    "/Libraries/Library[@name=%s]/Cue[|QueryScope|]/Keywords/Keyword",
};
const char* const kStyleTemplates[] = {
    "/Libraries/Library/Cue[|QueryScope|]/Style",
    "/Libraries/Library[@name=%s]/Cue[|QueryScope|]/Style",
    "/Libraries/Library/Cue[|QueryScope| and Intensity >= %d and Intensity <= %d]/Style",
    "/Libraries/Library/Cue[|QueryScope| and Instruments[Instrument = %s]]/Style",
    "/Libraries/Library/Cue[|QueryScope| and Keywords[Keyword = %s]]/Style",
};
const char* const kInstrumentTemplates[] = {
    "/Libraries/Library/Cue[|QueryScope|]/Instruments/Instrument",
    "/Libraries/Library/Cue[|QueryScope| and Instruments[Instrument = %s]]/Instruments/Instrument",
    "/Libraries/Library/Cue[|QueryScope| and Style = %s]/Instruments/Instrument",
    "/Libraries/Library/Cue[|QueryScope| and (Intensity >= %d and Intensity <= %d)]/Instruments/Instrument",
    "/Libraries/Library/Cue[|QueryScope| and Keywords[Keyword = %s]]/Instruments/Instrument",
    "/Libraries/Library[@name=%s]/Cue[|QueryScope|]/Instruments/Instrument",
};
const char* const kIntensityTemplates[] = {
    "/Libraries/Library/Cue[|QueryScope|]/Intensity",
    "/Libraries/Library/Cue[|QueryScope| and Style = %s]/Intensity",
    "/Libraries/Library/Cue[|QueryScope| and Instruments[Instrument = %s]]/Intensity",
    "/Libraries/Library/Cue[|QueryScope| and Keywords[Keyword = %s]]/Intensity",
    "/Libraries/Library[@name=%s]/Cue[|QueryScope|]/Intensity",
};

/** The templates of a category list, one per filter kind. */
std::pair<const char* const*, int32_t> CategoryTemplates(SCategoryList list)
{
    switch (list) {
    case SCategoryList::Keywords: return {kKeywordTemplates, 6};
    case SCategoryList::Styles: return {kStyleTemplates, 5};
    case SCategoryList::Instruments: return {kInstrumentTemplates, 6};
    case SCategoryList::Intensities: return {kIntensityTemplates, 5};
    }
    return {nullptr, 0};
}

} // namespace

/** What the folding of cues reads of each cue of one level of the indexes (the cues that a query's
    steps reach, see SXPathLevelPlaces): its UID and name as UTF-8, the place of its UID in the
    order of all UIDs (code points), and its rank once needed (the UIDs and names taken from
    the attributes gathered while parsing where the level has them).
    Built once and kept beside the level, so it is dropped whenever the document changes or closes. */
class SCueTable final : public SIndexAttachment
{
public:
    static constexpr uint32_t kUnordered = UINT32_MAX;
    static constexpr size_t kReadAhead = 16;
    struct SRow
    {
        std::string uid;
        std::string name;
        uint32_t order = kUnordered;  // equal UIDs have equal places
        mutable int rank = -1;        // the cue's rank (CueRank) once it was needed
    };

    explicit SCueTable(const SXPathLevelPlaces& level)
    {
        const std::vector<DOMNode*>& cues = *level.nodes;
        m_rows.reserve(cues.size());
        // The attributes gathered while parsing where there are (each cue's found at once), else
        // each cue's read from the document.
        std::vector<DOMNode*> uids, names;
        std::vector<const char16_t*> uidValues, nameValues;
        auto text = [](DOMNode* attribute, const char16_t* parsed) {
            return xml_nodes::ToUtf8(parsed ? std::u16string_view(parsed) : xml_nodes::AttributeNodeView(attribute));
        };
        if (GatheredAttributesOfLevel(level, u"UID", uids, uidValues)
            && GatheredAttributesOfLevel(level, u"name", names, nameValues)) {
            for (size_t i = 0; i < cues.size(); ++i) {
                // The texts lie apart in the document: those some rows ahead are asked for early.
                if (i + kReadAhead < cues.size()) {
                    __builtin_prefetch(uidValues[i + kReadAhead]);
                    __builtin_prefetch(nameValues[i + kReadAhead]);
                }
                m_rows.push_back(SRow{text(uids[i], uidValues[i]), text(names[i], nameValues[i])});
            }
        } else {
            for (DOMNode* cue : cues)
                m_rows.push_back(SRow{xml_nodes::AttributeText(cue, u"UID"), xml_nodes::AttributeText(cue, u"name")});
        }
        std::vector<SRow*> byUID;
        byUID.reserve(m_rows.size());
        for (SRow& row : m_rows)
            byUID.push_back(&row);
        // UTF-8 bytes sort as code points do.
        std::sort(byUID.begin(), byUID.end(), [](const SRow* a, const SRow* b) { return a->uid < b->uid; });
        for (size_t i = 0; i < byUID.size(); ++i) {
            if (i > 0 && byUID[i]->uid != byUID[i - 1]->uid)
                ++m_orders;
            byUID[i]->order = m_orders;
        }
        m_orders += byUID.empty() ? 0 : 1;
    }

    /** How many distinct UIDs the table holds (places 0 to this one less). */
    uint32_t CountOrders() const { return m_orders; }
    /** The row of the level's cue at that place. */
    const SRow& Row(uint32_t place) const { return m_rows[place]; }

private:
    std::vector<SRow> m_rows;
    uint32_t m_orders = 0;
};

std::string IntensityToName(int32_t intensity)
{
    if (intensity < 1)
        return {};
    for (const SBand& band : kBands) {
        if (intensity <= band.highest)
            return band.name;
    }
    return kBands.back().name;
}

int32_t IntensityNameToMin(const std::string& band)
{
    for (const SBand& b : kBands) {
        if (band == b.name)
            return b.lowest;
    }
    return 0;
}

int32_t IntensityNameToMax(const std::string& band)
{
    for (const SBand& b : kBands) {
        if (band == b.name)
            return b.highest;
    }
    return 1;
}

const std::vector<std::string>& IntensityBandNames()
{
    static const std::vector<std::string> names = [] {
        std::vector<std::string> all;
        for (const SBand& band : kBands)
            all.emplace_back(band.name);
        return all;
    }();
    return names;
}

std::string BuildTextQuery(const std::vector<std::string>& words)
{
    std::vector<std::string> upper;
    for (const std::string& word : words)
        upper.push_back(UpperAscii(word));
    const std::string terms = JoinTerms(
        "*[contains(translate(.,\"abcdefghijklmnopqrstuvwxyz\", \"ABCDEFGHIJKLMNOPQRSTUVWXYZ\"),%s)]", upper, " and ");
    return FormatText("/Libraries/Library/Cue[|QueryScope| and %s]", {terms});
}

std::string BuildKeywordsQuery(const std::vector<std::string>& keywords)
{
    return FormatText("/Libraries/Library/Cue[|QueryScope| and Keywords[%s]]",
                      {JoinTerms("Keyword = %s", keywords, " and ")});
}

std::string BuildInstrumentsQuery(const std::vector<std::string>& instruments)
{
    return FormatText("/Libraries/Library/Cue[|QueryScope| and Instruments[%s]]",
                      {JoinTerms("Instrument = %s", instruments, " and ")});
}

std::string BuildFileNamesQuery(const std::vector<std::string>& names)
{
    return FormatText("/Libraries/Library/Cue[ Format[ %s ]]", {JoinTerms("Filename = %s", names, " or ")});
}

SCueInfo ChooseBestCue(const std::vector<SCueInfo>& cues)
{
    SCueInfo choice;
    for (const SCueInfo& cue : cues) {
        if (!choice.IsValid() || IsBetterCue(cue, choice))
            choice = cue;
    }
    return choice;
}

std::string SLibraryDatabase::ExpandQueryScope(const std::string& text) const
{
    const size_t at = text.find(kPlaceholder);
    if (at == std::string::npos)
        return text;
    std::string type;
    if (m_queryType >= 1 && m_queryType <= 3)
        type = FormatText("and @%s = \"%s\"", {"type", CueTypeToString(m_queryType - 1)});
    const std::string active = FormatText("@%s=\"%s\" ", {"active", "Yes"});
    std::string predicate;
    switch (m_queryScope) {
    case 1:
        predicate = FormatText("((%s[@%s != \"%s\" and @%s != \"%s\"] or %s)%s)",
                               {"Format", "location", "None", "location", "Internet", active, type});
        break;
    case 2:
        predicate = FormatText("((%s[@%s = \"%s\"])%s)", {"Format", "location", "Local", type});
        break;
    case 3:
        predicate = FormatText("((%s[@%s = \"%s\"] or %s[@%s = \"%s\"])%s)",
                               {"Format", "location", "Local", "Format", "location", "CDMount", type});
        break;
    case 4:
        predicate = FormatText("((%s[@%s = \"%s\"] or %s[@%s = \"%s\"] or %s[@%s = \"%s\"])%s)",
                               {"Format", "location", "Local", "Format", "location", "CDMount", "Format", "location",
                                "CD", type});
        break;
    case 5:
        predicate = FormatText("(%s[@%s = \"%s\"] or %s[@%s = \"%s\"] or %s[@%s = \"%s\"] or (%s[@%s = \"%s\"] and %s)) %s",
                               {"Format", "location", "Local", "Format", "location", "CDMount", "Format", "location",
                                "CD", "Format", "location", "Internet", active, type});
        break;
    case 6:
        predicate = FormatText("(%s[@%s = \"%s\"] and %s%s)", {"Format", "location", "Internet", active, type});
        break;
    case 7:
        predicate = FormatText("(@%s = \"%s\"%s)", {"favorite", "Yes", type});
        break;
    case 8:
        predicate = FormatText("(%s[ string-length(.) != 0 ]%s)", {"UserNotes", type});
        break;
    case 9:
        predicate = FormatText("(%s[@%s = \"%s\"]%s)", {"Format", "location", "None", type});
        break;
    default:
        return {};
    }
    return text.substr(0, at) + predicate + text.substr(at + kPlaceholder.size());
}

std::string SLibraryDatabase::ExpandLibraryScope(int32_t libraryScope, const std::string& text,
                                                 const std::string& value) const
{
    const size_t at = text.find(kPlaceholder);
    if (at == std::string::npos)
        return text;
    std::string predicate;
    switch (libraryScope) {
    case 0:
        predicate = FormatText("@%s", {"LibID"});
        break;
    case 1:
        predicate = FormatText("@%s = \"%s\" or @%s = \"%s\" or @%s = \"%s\" or @%s = \"%s\"",
                               {"status", "22k", "status", "44k", "status", "48k", "status", "User File"});
        break;
    case 2:
        predicate = FormatText("@%s = \"%s\"", {"status", "Undefined"});
        break;
    case 3:
        predicate = FormatText("%s[%s and %s]", {"Cue", kPlaceholder, "Style"});
        break;
    case 4:
        predicate = FormatText("%s[%s and %s]", {"Cue", kPlaceholder, "Intensity"});
        break;
    case 5:
        predicate = FormatText("%s[%s and %s = %s]", {"Cue", kPlaceholder, "Style", XPathQuote(value)});
        break;
    case 6:
        predicate = FormatText("%s[%s and %s = %s]", {"Cue", kPlaceholder, "Instruments/Instrument", XPathQuote(value)});
        break;
    case 7:
        predicate = FormatText("%s[%s and (%s >= %d and %s <= %d)]",
                               {"Cue", kPlaceholder, "Intensity", IntensityNameToMin(value), "Intensity",
                                IntensityNameToMax(value)});
        break;
    case 8:
        predicate = FormatText("%s[%s and %s = %s]", {"Cue", kPlaceholder, "Keywords/Keyword", XPathQuote(value)});
        break;
    default:
        return {};
    }
    // The cue placeholder comes before the value, so the first one found is the template's own.
    return text.substr(0, at) + ExpandQueryScope(predicate) + text.substr(at + kPlaceholder.size());
}

std::string SLibraryDatabase::BuildCueQuery(int32_t kind, const std::vector<std::string>& arguments) const
{
    const SCueQuery* query = FindCueQuery(kind);
    if (!query)
        return {};
    switch (kind) {
    case kCueQueryText:
        return ExpandQueryScope(BuildTextQuery(arguments));
    case kCueQueryKeywords:
        return ExpandQueryScope(BuildKeywordsQuery(arguments));
    case kCueQueryInstruments:
        return ExpandQueryScope(BuildInstrumentsQuery(arguments));
    case kCueQueryFileNames:
        return BuildFileNamesQuery(arguments);
    default:
        break;
    }
    if (arguments.size() < std::strlen(query->args))
        return {};
    const std::string expanded = ExpandQueryScope(query->text);
    if (expanded.empty())
        return {};
    return Fill(expanded, query->args, arguments);
}

int SLibraryDatabase::QueryCues(int32_t kind, const std::vector<std::string>& arguments, std::vector<SCueInfo>& cues)
{
    cues.clear();
    PickCues(kind, arguments, [&](size_t count) { cues.reserve(count); },
             [&](DOMNode* cue, const std::string* name) {
                 cues.emplace_back(this, cue, GetOwner());
                 if (name)
                     cues.back().m_name = *name;
             });
    return static_cast<int>(cues.size());
}

void SLibraryDatabase::PickCues(int32_t kind, const std::vector<std::string>& arguments,
                                const std::function<void(size_t)>& reserve,
                                const std::function<void(DOMNode*, const std::string*)>& add)
{
    const SCueQuery* query = FindCueQuery(kind);
    const std::string path = BuildCueQuery(kind, arguments);
    if (!query || path.empty())
        return;
    const bool folded = query->folded && !m_showDuplicates;
    // Through the indexes the selected cues come as places in their level, beside which the table
    // of their UIDs and names is kept (made for the folding); otherwise as nodes, whose UIDs and
    // names are read from the document.
    SXPathIndex* index = GetIndex();
    const SXPathExpression* expression = index ? GetExpression(path) : nullptr;
    SXPathLevelPlaces selected;
    const SCueTable* table = nullptr;
    size_t count = 0;
    if (expression && expression->SelectLevelPlaces(GetDocument(), *index, selected)) {
        count = selected.places.size();
        if (count > 0 && (folded || dynamic_cast<const SCueTable*>(selected.attachment->get())))
            table = &AttachmentOfLevel<SCueTable>(selected);
    } else {
        count = static_cast<size_t>(SelectNodes(path));
    }
    auto nodeAt = [&](size_t i) {
        return selected.nodes ? (*selected.nodes)[selected.places[i]] : GetSelectedNode(static_cast<int>(i));
    };
    if (!folded) {
        reserve(count);
        for (size_t i = 0; i < count; ++i)
            add(nodeAt(i), table ? &table->Row(selected.places[i]).name : nullptr);
        return;
    }
    // One cue per UID, the best of those sharing it; cues without a UID of their own all stay.
    // Records are made only for the few cues that share a UID, to rank them.
    std::deque<SCueTable::SRow> unlisted;
    auto rowAt = [&](size_t i) -> const SCueTable::SRow* {
        if (table)
            return &table->Row(selected.places[i]);
        DOMNode* node = nodeAt(i);
        return &unlisted.emplace_back(SCueTable::SRow{xml_nodes::AttributeText(node, u"UID"), xml_nodes::AttributeText(node, u"name")});
    };
    struct SChoice
    {
        DOMNode* node;
        const SCueTable::SRow* row;
        int rank;  // -1 until a second cue with the UID is met
    };
    // The choice of each UID: by its place in the table, or by its text without a table.
    std::vector<SChoice> byPlace(table ? table->CountOrders() : 0, SChoice{nullptr, nullptr, -1});
    std::unordered_map<std::string_view, SChoice> byText;
    std::vector<std::pair<DOMNode*, const SCueTable::SRow*>> unfolded;
    auto rankOf = [this](DOMNode* cue, const SCueTable::SRow* of) {
        if (of->rank < 0)
            of->rank = CueRank(SCueInfo(this, cue));
        return of->rank;
    };
    for (size_t i = 0; i < count; ++i) {
        DOMNode* node = nodeAt(i);
        const SCueTable::SRow* row = rowAt(i);
        if (IsSharedUID(row->uid)) {
            unfolded.emplace_back(node, row);
            continue;
        }
        SChoice* choice = nullptr;
        if (row->order != SCueTable::kUnordered) {
            choice = &byPlace[row->order];
            if (!choice->node) {
                *choice = {node, row, -1};
                continue;
            }
        } else {
            auto [stored, inserted] = byText.try_emplace(row->uid, SChoice{node, row, -1});
            if (inserted)
                continue;
            choice = &stored->second;
        }
        if (choice->rank < 0)
            choice->rank = rankOf(choice->node, choice->row);
        const int rank = rankOf(node, row);
        if (IsBetterRank(rank, choice->rank))
            *choice = {node, row, rank};
    }
    // Ordered by UID text, byte by byte as UTF-8, which is the order of the code points: the
    // table's places follow that order; without a table the cues are sorted by their texts.
    std::vector<const SChoice*> ordered;
    for (const SChoice& choice : byPlace) {
        if (choice.node)
            ordered.push_back(&choice);
    }
    if (!byText.empty()) {
        for (const auto& entry : byText)
            ordered.push_back(&entry.second);
        std::sort(ordered.begin(), ordered.end(),
                  [](const SChoice* a, const SChoice* b) { return a->row->uid < b->row->uid; });
    }
    reserve(ordered.size() + unfolded.size());
    for (const SChoice* choice : ordered)
        add(choice->node, &choice->row->name);
    for (const auto& [node, row] : unfolded)
        add(node, &row->name);
}

int SLibraryDatabase::QueryCuesBy(int32_t kind, const std::string& text, std::vector<SCueInfo>& cues)
{
    std::vector<std::string> arguments;
    if (!text.empty())
        arguments.push_back(text);
    return QueryCues(kind, arguments, cues);
}

int SLibraryDatabase::QueryCuesByPair(int32_t kind, const std::string& first, const std::string& second,
                                      std::vector<SCueInfo>& cues)
{
    std::vector<std::string> arguments;
    if (!first.empty())
        arguments.push_back(first);
    if (!second.empty())
        arguments.push_back(second);
    return QueryCues(kind, arguments, cues);
}

SCueInfo SLibraryDatabase::GetBestInstanceOfCue(const SCueInfo& cue)
{
    if (!cue.IsValid() || (cue.IsOnDisk() && cue.IsPlayable()))
        return cue;
    const std::string uid = cue.GetUID();
    if (IsSharedUID(uid))
        return cue;
    std::vector<SCueInfo> sharing;
    if (QueryCuesBy(kCueQueryUID, uid, sharing) >= 2)
        return ChooseBestCue(sharing);
    return cue;
}

std::unique_ptr<SCueInfo> SLibraryDatabase::FindCueByUID(const std::string& uid)
{
    if (uid.empty())
        return nullptr;
    const std::unique_ptr<SCueInfo> first =
        FirstRecord<SCueInfo>(FormatText("/Libraries/Library/Cue[@UID=%s]", {XPathQuote(uid)}));
    return first ? std::make_unique<SCueInfo>(GetBestInstanceOfCue(*first)) : nullptr;
}

bool SLibraryDatabase::FindCueByFileName(const std::string& fileName, SCueInfo& cue)
{
    if (fileName.empty())
        return false;
    if (HasTilde(fileName) && !IsTildeCrcName(fileName))
        return false;
    const std::string name = NamePartBeforeTilde(fileName);
    DOMNode* node = SelectSingleNode(FormatText("/Libraries/Library/Cue[Format[Filename=%s]]", {XPathQuote(name)}));
    cue.SetCursor(this, node, GetOwner());
    if (cue.IsValid())
        cue = GetBestInstanceOfCue(cue);
    return cue.IsValid();
}

std::unique_ptr<SCueInfo> SLibraryDatabase::FindCue(const std::string& libraryName, const std::string& cueName)
{
    if (libraryName.empty() || cueName.empty())
        return nullptr;
    return FirstRecord<SCueInfo>(FormatText("/Libraries/Library[@name=%s]/Cue[@name=%s]",
                                            {XPathQuote(libraryName), XPathQuote(cueName)}));
}

std::string SLibraryDatabase::BuildLibraryQuery(int32_t libraryScope, const std::string& value) const
{
    return ExpandLibraryScope(libraryScope, "/Libraries/Library[|QueryScope|]", value);
}

int SLibraryDatabase::GetLibraries(int32_t libraryScope, const std::string& value, std::vector<SLibraryInfo>& libraries)
{
    return SelectRecords(BuildLibraryQuery(libraryScope, value), libraries);
}

int SLibraryDatabase::GetLibraryNames(int32_t libraryScope, const std::string& value, std::set<std::string>& names)
{
    names.clear();
    const int count = SelectNodes(BuildLibraryQuery(libraryScope, value));
    for (int i = 0; i < count; ++i) {
        std::string name = DUZOBase(this, GetSelectedNode(i)).GetAttribute("name");
        if (!name.empty())
            names.insert(std::move(name));
    }
    return static_cast<int>(names.size());
}

bool SLibraryDatabase::ImportLibrary(const SLibraryInfo& library)
{
    return library.IsValid() && ImportNode(library, "/Libraries");
}

std::string SLibraryDatabase::BuildCategoryQuery(SCategoryList list, int32_t filter, const std::string& value) const
{
    const auto [templates, count] = CategoryTemplates(list);
    if (filter < 0 || filter >= count)
        return {};
    // The scope first, then the value, so that a value holding the placeholder stays a value.
    const char* text = templates[filter];
    const std::string expanded = ExpandQueryScope(text);
    if (!std::strchr(text, '%'))
        return expanded;
    return Fill(expanded, std::strstr(text, "%d") ? "b" : "v", {value});
}

int SLibraryDatabase::CategorySet(SCategoryList list, int32_t filter, const std::string& value,
                                  std::set<std::string>& texts)
{
    if (CategoryTemplates(list).second <= filter || filter < 0)
        return 0;
    return GetStringSet(BuildCategoryQuery(list, filter, value), texts);
}

int SLibraryDatabase::GetKeywords(int32_t filter, const std::string& value, std::set<std::string>& keywords)
{
    const int count = CategorySet(SCategoryList::Keywords, filter, value, keywords);
    if (filter == 1 && count > 0) {
        keywords.erase(value);
        return static_cast<int>(keywords.size());
    }
    return count;
}

int SLibraryDatabase::GetStyles(int32_t filter, const std::string& value, std::set<std::string>& styles)
{
    return CategorySet(SCategoryList::Styles, filter, value, styles);
}

int SLibraryDatabase::GetInstruments(int32_t filter, const std::string& value, std::set<std::string>& instruments)
{
    return CategorySet(SCategoryList::Instruments, filter, value, instruments);
}

int SLibraryDatabase::GetAllInstruments(int32_t filter, std::set<std::string>& instruments)
{
    return GetInstruments(filter, std::string(), instruments);
}

int SLibraryDatabase::GetIntensities(int32_t filter, const std::string& value, std::vector<std::string>& bands)
{
    bands.clear();
    const std::string path = BuildCategoryQuery(SCategoryList::Intensities, filter, value);
    if (filter < 0 || filter >= CategoryTemplates(SCategoryList::Intensities).second)
        return 0;
    std::set<std::string> texts;  // the bands seen, not how often
    GetStringSet(path, texts);
    bool seen[kBands.size()] = {};
    for (const std::string& text : texts) {
        const std::string band = IntensityToName(LeadingNumber(text));
        for (size_t i = 0; i < kBands.size(); ++i) {
            if (band == kBands[i].name)
                seen[i] = true;
        }
    }
    for (size_t i = 0; i < kBands.size(); ++i) {
        if (seen[i])
            bands.emplace_back(kBands[i].name);
    }
    return static_cast<int>(bands.size());
}

std::unique_ptr<SLibraryInfo> SLibraryDatabase::FindOrAddLibrary(const std::string& libId, const std::string& name)
{
    if (name.empty() || !GetDocument())
        return nullptr;
    DOMNode* libraries = SelectSingleNode("/Libraries");
    if (!libraries) {
        DOMNode* root = SelectSingleNode("/*");
        libraries = AddElement("Libraries", root ? root : static_cast<DOMNode*>(GetDocument()));
        if (!libraries)
            return nullptr;
    }
    if (std::unique_ptr<SLibraryInfo> found = FindLibraryByLibID(libId))
        return found;
    DOMElement* library = AddElementWithAttribute("Library", "name", name, libraries);
    if (!library)
        return nullptr;
    AddAttribute("LibID", libId, library);
    return std::make_unique<SLibraryInfo>(this, library, GetOwner());
}

std::unique_ptr<SCueInfo> SLibraryDatabase::FindOrAddCue(const std::string& libId, const std::string& libraryName,
                                                         const std::string& uid, const std::string& cueName)
{
    const std::unique_ptr<SLibraryInfo> library = FindOrAddLibrary(libId, libraryName);
    if (!library)
        return nullptr;
    if (std::unique_ptr<SCueInfo> found = library->FindCueByName(cueName))
        return found;
    DOMElement* cue = AddElementWithAttribute("Cue", "name", cueName, library->GetNode());
    if (!cue || !AddAttribute("UID", uid, cue))
        return nullptr;
    if (!AddElementWithAttribute("Format", "name", FormatCodeToString(kFormatUserFile), cue))
        return nullptr;
    return std::make_unique<SCueInfo>(this, cue, GetOwner());
}

std::unique_ptr<SCueInfo> SLibraryDatabase::FindOrAddCueFor(const SCueInfo& cue)
{
    if (!cue.IsValid())
        return nullptr;
    return FindOrAddCue(cue.GetLibID(), cue.GetLibraryName(), cue.GetUID(), cue.GetName());
}
