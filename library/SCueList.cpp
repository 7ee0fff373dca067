#include "library/SCueList.h"

#include "foundation/xml/DUZONodes.h"
#include "foundation/xpath/SXPathIndex.h"
#include "library/SCatalogueQueries.h"
#include "library/SLibraryDatabase.h"

#include <xercesc/dom/DOMDocument.hpp>
#include <xercesc/dom/DOMNode.hpp>

#include <deque>
#include <unordered_map>

#include <algorithm>
#include <cstdlib>
#include <numeric>

int CueLocationImage(const SCueInfo& cue)
{
    const int32_t best = cue.GetBestFormat();
    if (best != 0 && cue.GetLocationType(best) == 1)
        return 1;
    if (cue.IsOnDisk())
        return 2;
    if (cue.IsPlayable())
        return 3;
    if (cue.IsAvailable())
        return 5;
    return 6;
}

std::string FoldForSort(const std::string& text)
{
    // U+00C0 to U+00FF: the letters of Latin-1 as their plain lower-case letters.
    static const char* const kLatin1[64] = {
        "a", "a", "a", "a", "a", "a", "ae", "c", "e", "e", "e", "e", "i", "i", "i", "i",
        "d", "n", "o", "o", "o", "o", "o", nullptr, "o", "u", "u", "u", "u", "y", "th", "ss",
        "a", "a", "a", "a", "a", "a", "ae", "c", "e", "e", "e", "e", "i", "i", "i", "i",
        "d", "n", "o", "o", "o", "o", "o", nullptr, "o", "u", "u", "u", "u", "y", "th", "y"};
    std::string folded;
    folded.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c >= 'A' && c <= 'Z') {
            folded += static_cast<char>(c + 32);
        } else if ((c == 0xC3 || c == 0xC2) && i + 1 < text.size()) {
            const unsigned char next = static_cast<unsigned char>(text[i + 1]);
            const unsigned code = ((c & 0x1Fu) << 6) | (next & 0x3Fu);
            const char* plain = code >= 0xC0 && code <= 0xFF ? kLatin1[code - 0xC0] : nullptr;
            if (plain)
                folded += plain;
            else
                folded.append(text, i, 2);
            ++i;
        } else {
            folded += static_cast<char>(c);
        }
    }
    return folded;
}

namespace {

using xercesc::DOMNode;

/** The string value of a node: the text of all its descendant text nodes, in order. */
void AppendText(const DOMNode* node, std::u16string& text)
{
    for (const DOMNode* part = node->getFirstChild(); part; part = part->getNextSibling()) {
        const auto type = part->getNodeType();
        if (type == DOMNode::TEXT_NODE || type == DOMNode::CDATA_SECTION_NODE)
            text += reinterpret_cast<const char16_t*>(part->getNodeValue());
        else if (type == DOMNode::ELEMENT_NODE)
            AppendText(part, text);
    }
}

/** The leading decimal number of the text (blanks, sign, digits; 0 when there is none), clamped to
    32 bits, as the records read numbers. */
int32_t LeadingNumber(const std::string& text)
{
    size_t i = text.find_first_not_of(" \t\n\r\f\v");
    if (i == std::string::npos)
        return 0;
    const bool negative = text[i] == '-';
    if (negative || text[i] == '+')
        ++i;
    int64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        value = std::min<int64_t>(value * 10 + (text[i] - '0'), int64_t(1) << 32);
    return static_cast<int32_t>(std::clamp<int64_t>(negative ? -value : value, INT32_MIN, INT32_MAX));
}

/** The sort keys of every cue of a catalogue document (/Libraries/Library/Cue), read in one pass in
    document order and kept beside the catalogue's indexes, which drop it whenever the document
    changes. Reading a value from the document costs a walk through scattered nodes; a list of
    20,000 fresh records would pay it for every row of every sort. */
class SSortKeyTable final : public SIndexAttachment
{
public:
    struct SKeys
    {
        std::string name, library, type;  // folded for comparing
        int32_t intensity = 0;
    };

    explicit SSortKeyTable(const xercesc::DOMDocument* document) : m_document(document)
    {
        const DOMNode* root = document->getDocumentElement();
        if (!root || xml_nodes::NameOf(root) != u"Libraries")
            return;
        for (const DOMNode* library = xml_nodes::FirstChildElement(root, u"Library"); library;
             library = xml_nodes::NextSiblingElement(library, u"Library")) {
            const std::string libraryName = FoldForSort(xml_nodes::AttributeText(library, u"name"));
            for (const DOMNode* cue = xml_nodes::FirstChildElement(library, u"Cue"); cue;
                 cue = xml_nodes::NextSiblingElement(cue, u"Cue")) {
                SKeys& keys = m_keys[cue];
                keys.name = FoldForSort(xml_nodes::AttributeText(cue, u"name"));
                keys.library = libraryName;
                bool typeRead = false, intensityRead = false;
                for (const DOMNode* child = cue->getFirstChild(); child && !(typeRead && intensityRead);
                     child = child->getNextSibling()) {
                    if (!typeRead && xml_nodes::IsElementNamed(child, u"GroupType")) {
                        keys.type = FoldForSort(Text(child));
                        typeRead = true;
                    } else if (!intensityRead && xml_nodes::IsElementNamed(child, u"Intensity")) {
                        keys.intensity = LeadingNumber(Text(child));
                        intensityRead = true;
                    }
                }
            }
        }
    }

    const xercesc::DOMDocument* Document() const { return m_document; }
    const SKeys* Find(const DOMNode* cue) const
    {
        const auto found = m_keys.find(cue);
        return found == m_keys.end() ? nullptr : &found->second;
    }

    /** The table of the cue's catalogue, made when there is none for its document now; none when
        the catalogue keeps no indexes. */
    static const SSortKeyTable* Of(const SCueInfo& cue)
    {
        SLibraryDatabase* catalogue = cue.GetCatalogue();
        SXPathIndex* index = catalogue ? catalogue->GetIndex() : nullptr;
        const xercesc::DOMDocument* document = catalogue ? catalogue->GetDocument() : nullptr;
        if (!index || !document)
            return nullptr;
        static const char key = 0;
        if (const auto* table = dynamic_cast<const SSortKeyTable*>(index->GetAttachment(&key));
            table && table->Document() == document)
            return table;
        auto table = std::make_unique<SSortKeyTable>(document);
        const SSortKeyTable* kept = table.get();
        index->SetAttachment(&key, std::move(table));
        return kept;
    }

private:
    static std::string Text(const DOMNode* node)
    {
        std::u16string text;
        AppendText(node, text);
        return xml_nodes::ToUtf8(text);
    }

    const xercesc::DOMDocument* m_document;
    std::unordered_map<const DOMNode*, SKeys> m_keys;
};

} // namespace

std::string SCueList::ColumnTitle(int column, bool cdWording)
{
    switch (column) {
    case kCueColumnTitle: return "Title";
    case kCueColumnLibrary: return cdWording ? "CD" : "Library";
    case kCueColumnType: return "Type";
    case kCueColumnIntensity: return "Intensity";
    default: return {};
    }
}

std::vector<int> SCueList::ColumnWidths(int windowWidth, int scrollBarWidth)
{
    static const double kShares[kCueColumnCount] = {0.33, 0.27, 0.2, 0.2};
    const double available = std::max(0, windowWidth - 4 - scrollBarWidth);
    std::vector<int> widths;
    for (double share : kShares)
        widths.push_back(static_cast<int>(available * share));
    return widths;
}

void SCueList::SetSortColumn(int signedColumn)
{
    if (signedColumn != 0 && std::abs(signedColumn) <= kCueColumnCount)
        m_sortColumn = signedColumn;
}

void SCueList::SetCues(const std::vector<SCueInfo>* cues)
{
    m_cues = cues;
    Refresh();
}

void SCueList::Refresh()
{
    // The index is rebuilt every time, so a vector refilled to the same size never keeps the order
    // of the cues it held before.
    m_index.resize(m_cues ? m_cues->size() : 0);
    std::iota(m_index.begin(), m_index.end(), 0);
    Sort();
}

void SCueList::ClearIndex()
{
    m_index.clear();
}

const SCueInfo* SCueList::GetCueAt(int row) const
{
    const int index = IndexAtRow(row);
    return index < 0 ? nullptr : &(*m_cues)[static_cast<size_t>(index)];
}

int SCueList::IndexAtRow(int row) const
{
    if (!m_cues || row < 0 || row >= GetRowCount())
        return -1;
    const int index = m_index[static_cast<size_t>(row)];
    return index < static_cast<int>(m_cues->size()) ? index : -1;
}

int SCueList::FindRowByName(const std::string& name) const
{
    if (!m_cues)
        return -1;
    for (size_t i = 0; i < m_cues->size(); ++i) {
        if ((*m_cues)[i].GetName() == name)
            return RowOfIndex(static_cast<int>(i));
    }
    return -1;
}

int SCueList::FindRowOfCue(const SCueInfo& cue) const
{
    if (!m_cues)
        return -1;
    const std::string name = cue.GetName();
    const std::string library = cue.GetLibraryName();
    for (size_t i = 0; i < m_cues->size(); ++i) {
        const SCueInfo& candidate = (*m_cues)[i];
        if (candidate.GetName() == name && candidate.GetLibraryName() == library)
            return RowOfIndex(static_cast<int>(i));
    }
    return -1;
}

int SCueList::RowOfIndex(int index) const
{
    const auto found = std::find(m_index.begin(), m_index.end(), index);
    return found == m_index.end() ? -1 : static_cast<int>(found - m_index.begin());
}

int SCueList::ClickHeader(int column, int selectedRow)
{
    const int selected = IndexAtRow(selectedRow);
    if (column >= 0 && column < kCueColumnCount)
        m_sortColumn = std::abs(m_sortColumn) - 1 == column ? -m_sortColumn : column + 1;
    Refresh();
    return selected < 0 ? -1 : RowOfIndex(selected);
}

std::string SCueList::GetText(int row, int column) const
{
    const SCueInfo* cue = GetCueAt(row);
    if (!cue)
        return {};
    switch (column) {
    case kCueColumnTitle: return cue->GetName();
    case kCueColumnLibrary: return cue->GetLibraryName();
    case kCueColumnType: return cue->GetGroupType();
    case kCueColumnIntensity: return IntensityToName(cue->GetIntensity());
    default: return {};
    }
}

int SCueList::GetImage(int row) const
{
    const SCueInfo* cue = GetCueAt(row);
    return cue ? CueLocationImage(*cue) : 0;
}

void SCueList::Sort()
{
    if (!m_cues || m_cues->empty())
        return;
    const int column = std::abs(m_sortColumn) - 1;
    const size_t n = m_cues->size();
    // The keys of every row, from the catalogue's table where it holds the cue, else read from the
    // record; then an index sort over them.
    const SSortKeyTable* table = SSortKeyTable::Of(m_cues->front());
    std::vector<const std::string*> names(n), texts;
    std::vector<int32_t> numbers;
    std::deque<std::string> read;  // keys read from records, kept for the sort
    if (column == kCueColumnLibrary || column == kCueColumnType)
        texts.resize(n);
    if (column == kCueColumnIntensity)
        numbers.resize(n);
    for (size_t i = 0; i < n; ++i) {
        const SCueInfo& cue = (*m_cues)[i];
        if (const SSortKeyTable::SKeys* keys = table ? table->Find(cue.GetNode()) : nullptr) {
            names[i] = &keys->name;
            if (column == kCueColumnLibrary)
                texts[i] = &keys->library;
            else if (column == kCueColumnType)
                texts[i] = &keys->type;
            else if (column == kCueColumnIntensity)
                numbers[i] = keys->intensity;
            continue;
        }
        names[i] = &read.emplace_back(FoldForSort(cue.GetName()));
        if (column == kCueColumnLibrary)
            texts[i] = &read.emplace_back(FoldForSort(cue.GetLibraryName()));
        else if (column == kCueColumnType)
            texts[i] = &read.emplace_back(FoldForSort(cue.GetGroupType()));
        else if (column == kCueColumnIntensity)
            numbers[i] = cue.GetIntensity();
    }
    const bool ascending = m_sortColumn > 0;
    auto compare = [&](int a, int b) {
        int result = 0;
        if (!texts.empty())
            result = texts[size_t(a)]->compare(*texts[size_t(b)]);
        else if (!numbers.empty())
            result = numbers[size_t(a)] < numbers[size_t(b)] ? -1 : numbers[size_t(a)] > numbers[size_t(b)] ? 1 : 0;
        if (result == 0)
            result = names[size_t(a)]->compare(*names[size_t(b)]);
        return ascending ? result < 0 : result > 0;
    };
    std::stable_sort(m_index.begin(), m_index.end(), compare);
}
