#include "library/SCueList.h"

#include "foundation/xml/DUZONodes.h"
#include "foundation/xpath/SXPathIndex.h"
#include "library/SCatalogueQueries.h"
#include "library/SLibraryDatabase.h"

#include <xercesc/dom/DOMDocument.hpp>
#include <xercesc/dom/DOMNode.hpp>

#include <deque>
#include <memory>
#include <string_view>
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

namespace {

// U+00C0 to U+00FF: the letters of Latin-1 as their plain lower-case letters (none: as they stand).
const char* const kLatin1Plain[64] = {
    "a", "a", "a", "a", "a", "a", "ae", "c", "e", "e", "e", "e", "i", "i", "i", "i",
    "d", "n", "o", "o", "o", "o", "o", nullptr, "o", "u", "u", "u", "u", "y", "th", "ss",
    "a", "a", "a", "a", "a", "a", "ae", "c", "e", "e", "e", "e", "i", "i", "i", "i",
    "d", "n", "o", "o", "o", "o", "o", nullptr, "o", "u", "u", "u", "u", "y", "th", "y"};

} // namespace

std::string FoldForSort(const std::string& text)
{
    std::string folded;
    folded.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c >= 'A' && c <= 'Z') {
            folded += static_cast<char>(c + 32);
        } else if ((c == 0xC3 || c == 0xC2) && i + 1 < text.size()) {
            const unsigned char next = static_cast<unsigned char>(text[i + 1]);
            const unsigned code = ((c & 0x1Fu) << 6) | (next & 0x3Fu);
            const char* plain = code >= 0xC0 && code <= 0xFF ? kLatin1Plain[code - 0xC0] : nullptr;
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

/** FoldForSort of the text's UTF-8 form, made straight from the UTF-16 text into `folded`. */
void FoldInto(std::u16string_view text, std::string& folded)
{
    folded.clear();
    for (size_t i = 0; i < text.size();) {
        const char16_t c = text[i];
        if (c < 0x80) {
            folded += static_cast<char>(c >= u'A' && c <= u'Z' ? c + 32 : c);
            ++i;
        } else if (c < 0x100) {
            if (const char* plain = c >= 0xC0 ? kLatin1Plain[c - 0xC0] : nullptr) {
                folded += plain;
            } else {
                folded += static_cast<char>(0xC0 | (c >> 6));
                folded += static_cast<char>(0x80 | (c & 0x3F));
            }
            ++i;
        } else {
            // Beyond Latin-1 nothing folds: the run as UTF-8 (surrogates as the converter takes them).
            size_t end = i;
            while (end < text.size() && text[end] >= 0x100)
                ++end;
            folded += xml_nodes::ToUtf8(text.substr(i, end - i));
            i = end;
        }
    }
}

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

/** The string value of an element, viewed in place when it is a single text (the usual case), else
    gathered into `scratch`. */
std::u16string_view TextOf(const DOMNode* node, std::u16string& scratch)
{
    const DOMNode* first = node ? node->getFirstChild() : nullptr;
    if (!first)
        return {};
    if (!first->getNextSibling() && first->getNodeType() == DOMNode::TEXT_NODE)
        return reinterpret_cast<const char16_t*>(first->getNodeValue());
    scratch.clear();
    AppendText(node, scratch);
    return scratch;
}

/** The leading decimal number of the text (blanks, sign, digits; 0 when there is none), clamped to
    32 bits, as the records read numbers. */
int32_t LeadingNumber(std::u16string_view text)
{
    size_t i = 0;
    while (i < text.size() && (text[i] == u' ' || (text[i] >= u'\t' && text[i] <= u'\r')))
        ++i;
    const bool negative = i < text.size() && text[i] == u'-';
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+'))
        ++i;
    int64_t value = 0;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i)
        value = std::min<int64_t>(value * 10 + (text[i] - u'0'), int64_t(1) << 32);
    return static_cast<int32_t>(std::clamp<int64_t>(negative ? -value : value, INT32_MIN, INT32_MAX));
}

/** Folded keys kept in blocks that never move, so a view of one stays valid as more are kept. */
class SKeyStore
{
public:
    std::string_view Keep(std::string_view text)
    {
        if (text.size() > m_left) {
            const size_t size = std::max(kBlockSize, text.size());
            m_blocks.push_back(std::make_unique<char[]>(size));
            m_next = m_blocks.back().get();
            m_left = size;
        }
        char* kept = m_next;
        std::copy(text.begin(), text.end(), kept);
        m_next += text.size();
        m_left -= text.size();
        return {kept, text.size()};
    }

private:
    static constexpr size_t kBlockSize = 64 * 1024;
    std::vector<std::unique_ptr<char[]>> m_blocks;
    char* m_next = nullptr;
    size_t m_left = 0;
};

/** The sort keys of the cues of a catalogue document (/Libraries/Library/Cue), kept beside the
    catalogue's indexes. A key is read from its cue the first time a sort needs it: only the cues
    of the lists sorted, only the columns sorted by, each text folded once. Later sorts, on the same
    records or on fresh ones, find it here. Reading a value costs a walk through nodes scattered in
    memory, so a change within one cue (a favourite, a note, a new name) forgets that cue's keys
    alone, one within a library that library's, one of the list of libraries the keys of libraries
    no longer in it; the indexes drop the table on any other change. */
class SSortKeyTable final : public SIndexAttachment
{
public:
    enum : uint8_t { kName = 1, kLibrary = 2, kType = 4, kIntensity = 8, kUnchecked = 16, kOutside = 32 };

    struct SKeys
    {
        std::string_view name, library, type;  // folded for comparing
        int32_t intensity = 0;
        uint8_t read = 0;                       // the keys above that are read; kUnchecked, kOutside
        const DOMNode* parent = nullptr;        // the cue's library
    };

    explicit SSortKeyTable(const xercesc::DOMDocument* document) : m_document(document)
    {
        const DOMNode* root = document->getDocumentElement();
        if (root && xml_nodes::NameOf(root) == u"Libraries")
            m_root = root;
    }

    const xercesc::DOMDocument* Document() const { return m_document; }

    /** The keys of each cue with at least the wanted ones read; none for a node that is not a cue
        of the document's library list. */
    void Read(const std::vector<const DOMNode*>& cues, uint8_t wanted, std::vector<const SKeys*>& found)
    {
        m_keys.reserve(cues.size());
        found.assign(cues.size(), nullptr);
        std::vector<SKeys*> unread;
        std::vector<const DOMNode*> unreadCues;
        for (size_t i = 0; i < cues.size(); ++i) {
            auto [at, added] = m_keys.try_emplace(cues[i]);
            SKeys& keys = at->second;
            if (added)
                keys.read = kUnchecked;
            found[i] = &keys;
            if ((keys.read & (wanted | kUnchecked)) != wanted) {
                unread.push_back(&keys);
                unreadCues.push_back(cues[i]);
            }
        }
        // A cue's values lie in nodes scattered through memory, each one a wait for memory: the
        // cues are read a block at a time, the nodes of the whole block asked for before any is
        // used, so that the waits overlap.
        auto blockAt = [&](size_t first) { return first < unread.size() ? std::min(kBlock, unread.size() - first) : 0; };
        Prefetch(unreadCues.data(), blockAt(0));
        for (size_t first = 0; first < unread.size(); first += kBlock) {
            Prefetch(unreadCues.data() + first + blockAt(first), blockAt(first + kBlock));
            ReadBlock(&unreadCues[first], &unread[first], blockAt(first), wanted);
        }
        for (const SKeys*& keys : found) {
            if (keys->read & kOutside)
                keys = nullptr;
        }
    }

    /** The table of the cue's catalogue, made when there is none for its document now; none when
        the catalogue keeps no indexes. */
    static SSortKeyTable* Of(const SCueInfo& cue)
    {
        SLibraryDatabase* catalogue = cue.GetCatalogue();
        SXPathIndex* index = catalogue ? catalogue->GetIndex() : nullptr;
        const xercesc::DOMDocument* document = catalogue ? catalogue->GetDocument() : nullptr;
        if (!index || !document)
            return nullptr;
        static const char key = 0;
        if (auto* table = dynamic_cast<SSortKeyTable*>(index->GetAttachment(&key)); table && table->Document() == document)
            return table;
        auto table = std::make_unique<SSortKeyTable>(document);
        SSortKeyTable* kept = table.get();
        index->SetAttachment(&key, std::move(table));
        return kept;
    }

    bool KeepsAfterChangeWithin(const DOMNode* node) override
    {
        if (node && node->getNodeType() == DOMNode::ATTRIBUTE_NODE)
            node = xml_nodes::ParentOf(node);
        if (!xml_nodes::IsElement(node) || node->getOwnerDocument() != m_document || !m_root)
            return false;
        if (node == m_root) {
            // Libraries added or removed: the cues of a library no longer in the list go.
            std::erase_if(m_libraries, [&](const auto& entry) { return entry.first->getParentNode() != m_root; });
            std::erase_if(m_keys, [&](const auto& entry) {
                return (entry.second.read & (kOutside | kUnchecked)) || entry.second.parent->getParentNode() != m_root;
            });
            return true;
        }
        if (IsLibrary(node)) {
            // Its name, or its cues as a whole (one added or removed; a node once outside the list
            // may be in it now).
            m_libraries.erase(node);
            std::erase_if(m_keys, [&](const auto& entry) {
                return entry.second.parent == node || (entry.second.read & kOutside);
            });
            return true;
        }
        for (const DOMNode* at = node; at && at != m_root; at = at->getParentNode()) {
            if (ListedCueLibrary(at)) {
                m_keys.erase(at);
                break;
            }
        }
        return true;  // the cues' keys lie within them, their libraries' names on the libraries
    }

private:
    static constexpr size_t kBlock = 16;
    // How much of a cue's element to ask for ahead: the parser makes the element, its attributes
    // and their texts one after the other, in about a kilobyte; where they lie elsewhere this only
    // costs the asking.
    static constexpr int kHeadLines = 18;

    static void Prefetch(const DOMNode* const* cues, size_t count)
    {
        for (size_t k = 0; k < count; ++k) {
            for (int line = 0; line < kHeadLines; ++line)
                __builtin_prefetch(reinterpret_cast<const char*>(cues[k]) + 64 * line);
        }
    }

    /** Reads the wanted keys of up to kBlock cues. */
    void ReadBlock(const DOMNode* const* cues, SKeys* const* keys, size_t count, uint8_t wanted)
    {
        uint8_t missing[kBlock] = {};  // the keys of each cue to read
        for (size_t k = 0; k < count; ++k) {
            if (keys[k]->read & kUnchecked) {
                keys[k]->parent = ListedCueLibrary(cues[k]);
                keys[k]->read = keys[k]->parent ? 0 : kOutside;
            }
            if (!(keys[k]->read & kOutside))
                missing[k] = wanted & ~keys[k]->read;
        }
        for (size_t k = 0; k < count; ++k) {
            if (missing[k] & kName)
                keys[k]->name = Fold(xml_nodes::AttributeView(cues[k], u"name"));
            if (missing[k] & kLibrary)
                keys[k]->library = LibraryKey(keys[k]->parent);
        }
        if (wanted & kType)
            ReadChildTexts(cues, missing, count, kType, u"GroupType",
                           [&](size_t k, std::u16string_view text) { keys[k]->type = Fold(text); });
        if (wanted & kIntensity)
            ReadChildTexts(cues, missing, count, kIntensity, u"Intensity",
                           [&](size_t k, std::u16string_view text) { keys[k]->intensity = LeadingNumber(text); });
        for (size_t k = 0; k < count; ++k)
            keys[k]->read |= missing[k];
    }

    /** Hands on the text of the first child element of that name of each cue missing the key. */
    template <class Use>
    void ReadChildTexts(const DOMNode* const* cues, const uint8_t* missing, size_t count, uint8_t key,
                        std::u16string_view name, Use use)
    {
        const DOMNode* parents[kBlock];
        const DOMNode* children[kBlock];
        for (size_t k = 0; k < count; ++k)
            parents[k] = missing[k] & key ? cues[k] : nullptr;
        FirstChildrenNamed(parents, count, name, children);
        for (size_t k = 0; k < count; ++k) {
            if (parents[k])
                use(k, TextOf(children[k], m_scratch));
        }
    }

    /** The first child element of that name of each node (none for none), the children of all
        the nodes walked side by side. */
    static void FirstChildrenNamed(const DOMNode* const* nodes, size_t count, std::u16string_view name,
                                   const DOMNode** found)
    {
        const DOMNode* at[kBlock];
        for (size_t k = 0; k < count; ++k) {
            at[k] = nodes[k] ? nodes[k]->getFirstChild() : nullptr;
            found[k] = nullptr;
        }
        for (bool walking = true; walking;) {
            walking = false;
            for (size_t k = 0; k < count; ++k) {
                if (!at[k])
                    continue;
                if (xml_nodes::IsElementNamed(at[k], name)) {
                    found[k] = at[k];
                    at[k] = nullptr;
                } else {
                    at[k] = at[k]->getNextSibling();
                    if (at[k]) {
                        __builtin_prefetch(at[k]);  // wanted when the other nodes have taken their step
                        __builtin_prefetch(reinterpret_cast<const char*>(at[k]) + 64);
                        walking = true;
                    }
                }
            }
        }
    }

    bool IsLibrary(const DOMNode* node) const
    {
        return m_root && node->getParentNode() == m_root && xml_nodes::IsElementNamed(node, u"Library");
    }

    /** The library of a cue of the library list; none for any other node. */
    const DOMNode* ListedCueLibrary(const DOMNode* cue) const
    {
        if (!m_root || !xml_nodes::IsElementNamed(cue, u"Cue") || cue->getOwnerDocument() != m_document)
            return nullptr;
        const DOMNode* library = cue->getParentNode();
        return library && IsLibrary(library) ? library : nullptr;
    }

    std::string_view Fold(std::u16string_view text)
    {
        FoldInto(text, m_folded);
        return m_store.Keep(m_folded);
    }

    std::string_view LibraryKey(const DOMNode* library)
    {
        auto [at, added] = m_libraries.try_emplace(library);
        if (added)
            at->second = Fold(xml_nodes::AttributeView(library, u"name"));
        return at->second;
    }

    const xercesc::DOMDocument* m_document;
    const DOMNode* m_root = nullptr;  // the document element when it is "Libraries"
    std::unordered_map<const DOMNode*, SKeys> m_keys;
    std::unordered_map<const DOMNode*, std::string_view> m_libraries;
    SKeyStore m_store;
    std::string m_folded;      // scratch
    std::u16string m_scratch;  // scratch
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
    SSortKeyTable* table = SSortKeyTable::Of(m_cues->front());
    const uint8_t wanted = SSortKeyTable::kName | (column == kCueColumnLibrary     ? SSortKeyTable::kLibrary
                                                   : column == kCueColumnType      ? SSortKeyTable::kType
                                                   : column == kCueColumnIntensity ? SSortKeyTable::kIntensity
                                                                                   : 0);
    std::vector<const SSortKeyTable::SKeys*> found;
    if (table) {
        std::vector<const DOMNode*> nodes(n);
        for (size_t i = 0; i < n; ++i)
            nodes[i] = (*m_cues)[i].GetNode();
        table->Read(nodes, wanted, found);
    }
    std::vector<std::string_view> names(n), texts;
    std::vector<int32_t> numbers;
    std::deque<std::string> read;  // keys read from records, kept for the sort
    if (column == kCueColumnLibrary || column == kCueColumnType)
        texts.resize(n);
    if (column == kCueColumnIntensity)
        numbers.resize(n);
    for (size_t i = 0; i < n; ++i) {
        if (const SSortKeyTable::SKeys* keys = table ? found[i] : nullptr) {
            names[i] = keys->name;
            if (column == kCueColumnLibrary)
                texts[i] = keys->library;
            else if (column == kCueColumnType)
                texts[i] = keys->type;
            else if (column == kCueColumnIntensity)
                numbers[i] = keys->intensity;
            continue;
        }
        const SCueInfo& cue = (*m_cues)[i];
        names[i] = read.emplace_back(FoldForSort(cue.GetName()));
        if (column == kCueColumnLibrary)
            texts[i] = read.emplace_back(FoldForSort(cue.GetLibraryName()));
        else if (column == kCueColumnType)
            texts[i] = read.emplace_back(FoldForSort(cue.GetGroupType()));
        else if (column == kCueColumnIntensity)
            numbers[i] = cue.GetIntensity();
    }
    const bool ascending = m_sortColumn > 0;
    auto compare = [&](int a, int b) {
        int result = 0;
        if (!texts.empty())
            result = texts[size_t(a)].compare(texts[size_t(b)]);
        else if (!numbers.empty())
            result = numbers[size_t(a)] < numbers[size_t(b)] ? -1 : numbers[size_t(a)] > numbers[size_t(b)] ? 1 : 0;
        if (result == 0)
            result = names[size_t(a)].compare(names[size_t(b)]);
        return ascending ? result < 0 : result > 0;
    };
    std::stable_sort(m_index.begin(), m_index.end(), compare);
}
