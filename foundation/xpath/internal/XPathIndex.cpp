#include "foundation/xpath/internal/XPathIndex.h"

#include "foundation/xpath/SXPathIndex.h"
#include "foundation/xpath/internal/XPathText.h"

#include <algorithm>
#include <cmath>

#include <xercesc/dom/DOMNamedNodeMap.hpp>

namespace xpath_internal {

// --- bit sets --------------------------------------------------------------------------------

SBits::SBits(size_t size, bool all) : m_size(size), m_words((size + 63) / 64, all ? ~uint64_t(0) : 0)
{
    if (all && (size & 63))
        m_words.back() = (uint64_t(1) << (size & 63)) - 1;
}

void SBits::SetRange(size_t from, size_t to)
{
    for (; from < to && (from & 63); ++from)
        Set(from);
    for (; from + 64 <= to; from += 64)
        m_words[from >> 6] = ~uint64_t(0);
    for (; from < to; ++from)
        Set(from);
}

bool SBits::None() const
{
    return std::all_of(m_words.begin(), m_words.end(), [](uint64_t w) { return w == 0; });
}

SBits& SBits::operator&=(const SBits& other)
{
    for (size_t w = 0; w < m_words.size(); ++w)
        m_words[w] &= other.m_words[w];
    return *this;
}

SBits& SBits::operator|=(const SBits& other)
{
    for (size_t w = 0; w < m_words.size(); ++w)
        m_words[w] |= other.m_words[w];
    return *this;
}

SBits& SBits::Remove(const SBits& other)
{
    for (size_t w = 0; w < m_words.size(); ++w)
        m_words[w] &= ~other.m_words[w];
    return *this;
}

Op MirroredOp(Op op)
{
    switch (op)
    {
    case Op::Lt: return Op::Gt;
    case Op::Le: return Op::Ge;
    case Op::Gt: return Op::Lt;
    case Op::Ge: return Op::Le;
    default: return op;
    }
}

bool CompareNumbers(Op op, double x, double y)
{
    switch (op)
    {
    case Op::Eq: return x == y;
    case Op::Ne: return x != y;
    case Op::Lt: return x < y;
    case Op::Le: return x <= y;
    case Op::Gt: return x > y;
    case Op::Ge: return x >= y;
    default: return false;
    }
}

namespace {

// --- levels ----------------------------------------------------------------------------------

std::u16string LevelKey(const Step& step)
{
    const bool attribute = step.axis == Axis::Attribute;
    if (step.test == TestKind::AnyName)
        return attribute ? u"@*" : u"*";
    return (attribute ? u"@" : u"e") + step.name;
}

// A step the levels hold: a child or attribute step by name or any name.
bool IsLevelStep(const Step& step)
{
    return (step.axis == Axis::Child || step.axis == Axis::Attribute)
        && (step.test == TestKind::Name || step.test == TestKind::AnyName);
}

bool AllInline(const Step& step)
{
    return step.inlinePredicates == step.predicates.size();
}

// "." : the context node itself.
bool IsSelf(const Expr* e)
{
    return e->op == Op::Path && e->start == PathStart::Context && e->steps.size() == 1
        && e->steps[0].axis == Axis::Self && e->steps[0].test == TestKind::AnyNode && e->steps[0].predicates.empty();
}

// A relative path of level steps whose predicates need no position.
bool IsLevelPath(const Expr* e)
{
    if (e->op != Op::Path || e->start != PathStart::Context || e->steps.empty())
        return false;
    return std::all_of(e->steps.begin(), e->steps.end(), [](const Step& s) { return IsLevelStep(s) && AllInline(s); });
}

// A constant operand of a comparison: a string literal, or a number (possibly negated).
bool ConstantOf(const Expr* e, double& number, const std::u16string*& text)
{
    text = nullptr;
    if (e->op == Op::Literal)
    {
        text = &e->literal;
        number = ParseNumber(e->literal);
        return true;
    }
    if (e->op == Op::NumberLiteral)
    {
        number = e->number;
        return true;
    }
    if (e->op == Op::Neg && e->a->op == Op::NumberLiteral)
    {
        number = -e->a->number;
        return true;
    }
    return false;
}

// Whether the table (which drops nothing) changes at most the ASCII case of a unit: a text's
// folded pairs are then those of the text through the table, folded.
bool ChangesCaseAtMost(const std::vector<uint32_t>& table)
{
    for (size_t c = 0; c < table.size(); ++c)
        if (table[c] != kTranslateKeep && Folded(char16_t(table[c])) != Folded(char16_t(c)))
            return false;
    return true;
}


// The text through a translate() table (empty: unchanged), as translate() makes it.
void ApplyTable(const std::vector<uint32_t>& table, std::u16string_view text, std::u16string& out)
{
    out.clear();
    for (char16_t c : text)
    {
        const uint32_t to = c < table.size() ? table[c] : kTranslateKeep;
        if (to == kTranslateKeep)
            out += c;
        else if (to != kTranslateDrop)
            out += static_cast<char16_t>(to);
    }
}

SPairMask PairsOf(std::u16string_view text)
{
    SPairMask mask;
    for (size_t i = 1; i < text.size(); ++i)
        AddPair(mask, text[i - 1], text[i]);
    return mask;
}

// A code unit through a translate() table that drops nothing (empty: unchanged).
inline char16_t Mapped(const std::vector<uint32_t>& table, char16_t c)
{
    if (c >= table.size())
        return c;
    const uint32_t to = table[c];
    return to == kTranslateKeep ? c : static_cast<char16_t>(to);
}

// Whether the null-ended text, each unit through the table (which drops nothing), holds the part
// (two units at least), read in place. With `learnt` the whole text is read and its pairs after
// the table are learnt on the way, as PairsOf gives them.
bool MappedContains(const std::vector<uint32_t>& table, const char16_t* text, std::u16string_view part,
                    SPairMask* learnt)
{
    bool found = false;
    char16_t previous = 0;
    for (const char16_t* p = text; *p; ++p)
    {
        const char16_t c = Mapped(table, *p);
        if (learnt && p != text)
            AddPair(*learnt, previous, c);
        previous = c;
        if (found || c != part[0])
            continue;
        size_t k = 1;
        while (k < part.size() && p[k] && Mapped(table, p[k]) == part[k])
            ++k;
        if (k == part.size())
        {
            found = true;
            if (!learnt)
                return true;
        }
    }
    return found;
}

// The level of every element child that the parse gathered for the level's nodes: the level's
// own (other than `besides`), or that of the level it was taken from, whose places `places` then
// receives (else null: the same places). None when the parse gathered none.
const SLevel* EveryChildLevel(const SLevel& level, const SLevel* besides, const std::vector<uint32_t>*& places)
{
    places = nullptr;
    if (const auto own = level.below.find(u"*"); own != level.below.end() && own->second && own->second.get() != besides)
        return own->second.get();
    if (!level.every)
        return nullptr;
    const auto from = level.every->below.find(u"*");
    if (from == level.every->below.end() || !from->second)
        return nullptr;
    places = &level.everyPlace;
    return from->second.get();
}

// A child step's name test over the nodes of a level of every element child, by the names the
// parse numbered (each number answered once); the host tests the others.
class SNameTest
{
public:
    SNameTest(const SIndexData& index, IndexHost& host, const Step& step, const SLevel& all)
        : m_index(index), m_host(host), m_step(step), m_all(all),
          m_matches(all.names.empty() || step.test != TestKind::Name ? 0 : index.NameCount() + 1, -1)
    {
    }
    bool operator()(uint32_t k)
    {
        if (m_step.test != TestKind::Name)
            return true;
        const uint16_t number = m_all.names.empty() ? 0 : m_all.names[k];
        if (number == 0)
            return m_host.PassesNameTest(m_step, m_all.nodes[k]);
        int8_t& match = m_matches[number];
        if (match < 0)
            match = std::u16string_view(m_index.NameText(number)) == m_step.name ? 1 : 0;
        return match == 1;
    }

private:
    const SIndexData& m_index;
    IndexHost& m_host;
    const Step& m_step;
    const SLevel& m_all;
    std::vector<int8_t> m_matches;
};

// Evaluates predicates over levels. See the top of XPathIndex.h.
class LevelEvaluator
{
public:
    LevelEvaluator(SIndexData& index, IndexHost& host) : m_index(index), m_host(host) {}

    // The nodes of `level` in `only` that pass every predicate of the step. With `anyPerOwner`
    // only whether some node of each owner passes matters (the step ends a path whose nodes are
    // taken back up to their owners): a last contains() may then stop at an owner's first match.
    SBits Predicates(SLevel& level, const Step& step, SBits only, bool anyPerOwner = false)
    {
        for (size_t k = 0; k < step.predicates.size(); ++k)
        {
            if (only.None())
                break;
            const Expr* p = step.predicates[k];
            if (anyPerOwner && k + 1 == step.predicates.size() && p->op == Op::Call && p->func == Func::Contains
                && !level.parent.empty())
                only = Contains(level, p, only, true);
            else
                only = Predicate(level, p, only);
        }
        return only;
    }

    // The nodes of a level below whose parents (in the level above it) are in `only`.
    SBits Down(const SLevel& sub, const SBits& only)
    {
        SBits bits(sub.nodes.size());
        only.ForEach([&](size_t p) { bits.SetRange(sub.start[p], sub.start[p + 1]); });
        return bits;
    }

    // The owners in `level` of the nodes set in `bits` of a level some steps below it.
    SBits Up(SLevel& level, SLevel* from, SBits bits)
    {
        while (from != &level)
        {
            SBits owners(from->up->nodes.size());
            bits.ForEach([&](size_t i) { owners.Set(from->parent[i]); });
            bits = std::move(owners);
            from = from->up;
        }
        return bits;
    }

    // Goes down a relative level path from the nodes of `only`: the nodes reached (with their
    // steps' predicates passed) on the last level, which `last` receives.
    SBits Walk(SLevel& level, const Expr* path, const SBits& only, SLevel*& last, bool anyPerOwner = false)
    {
        SLevel* at = &level;
        SBits bits = only;
        for (size_t k = 0; k < path->steps.size(); ++k)
        {
            const Step& step = path->steps[k];
            SLevel& sub = m_index.Below(*at, step, m_host);
            bits = Predicates(sub, step, Down(sub, bits), anyPerOwner && path->steps.size() == 1);
            at = &sub;
        }
        last = at;
        return bits;
    }

    SBits Predicate(SLevel& level, const Expr* p, const SBits& only)
    {
        switch (p->op)
        {
        case Op::And:
        {
            const bool swap = !Indexed(p->a) && Indexed(p->b);
            const SBits first = Predicate(level, swap ? p->b : p->a, only);
            if (first.None())
                return first;
            return Predicate(level, swap ? p->a : p->b, first);
        }
        case Op::Or:
        {
            SBits either = Predicate(level, p->a, only);
            SBits rest = only;
            rest.Remove(either);
            if (!rest.None())
                either |= Predicate(level, p->b, rest);
            return either;
        }
        case Op::Eq: case Op::Ne: case Op::Lt: case Op::Le: case Op::Gt: case Op::Ge:
        {
            SBits result;
            if (Comparison(level, p, only, result))
                return result;
            break;
        }
        case Op::Call:
            switch (p->func)
            {
            case Func::True: return only;
            case Func::False: return SBits(only.Size());
            case Func::Not:
            {
                SBits result = only;
                result.Remove(Predicate(level, p->args[0], only));
                return result;
            }
            case Func::Boolean:
                return Predicate(level, p->args[0], only);
            case Func::Contains:
                return Contains(level, p, only, false);
            default:
                break;
            }
            break;
        case Op::Path:
            if (IsLevelPath(p))
            {
                SBits owners;
                if (ChildContains(level, p, only, owners))
                    return owners;
                SLevel* last = nullptr;
                SBits reached = Walk(level, p, only, last, true);
                return Up(level, last, std::move(reached));
            }
            break;
        default:
            break;
        }
        return NodeByNode(level, p, only);
    }

private:
    // Whether the index answers the expression without asking node by node (roughly).
    static bool Indexed(const Expr* e)
    {
        switch (e->op)
        {
        case Op::And: case Op::Or: return Indexed(e->a) && Indexed(e->b);
        case Op::Path: return IsLevelPath(e);
        case Op::Eq: case Op::Ne: case Op::Lt: case Op::Le: case Op::Gt: case Op::Ge:
            return IsLevelPath(e->a) || IsLevelPath(e->b);
        default: return false;
        }
    }

    SBits NodeByNode(SLevel& level, const Expr* p, const SBits& only)
    {
        SBits result(only.Size());
        only.ForEach([&](size_t i) {
            if (m_host.Test(p, level.nodes[i]))
                result.Set(i);
        });
        return result;
    }

    // A level path compared with a constant.
    bool Comparison(SLevel& level, const Expr* p, const SBits& only, SBits& result)
    {
        Op op = p->op;
        const Expr* path = p->a;
        const Expr* constant = p->b;
        if (!IsLevelPath(path))
        {
            std::swap(path, constant);
            op = MirroredOp(op);
        }
        double number = 0;
        const std::u16string* text = nullptr;
        if (!IsLevelPath(path) || !ConstantOf(constant, number, text))
            return false;
        SLevel* last = nullptr;
        SBits reached = Walk(level, path, only, last);
        SBits match(last->nodes.size());
        if ((op == Op::Eq || op == Op::Ne) && text)
        {
            // Compared as strings: the nodes of the value, or all but those.
            Values(*last);
            SBits equal(last->nodes.size());
            if (auto it = last->values.find(std::u16string_view(*text)); it != last->values.end())
                for (uint32_t k = it->second.first; k < it->second.second; ++k)
                    equal.Set(last->valueNodes[k]);
            if (op == Op::Eq)
                match = std::move(equal);
            else
                match = SBits(last->nodes.size(), true).Remove(equal);
        }
        else
        {
            const std::vector<double>& numbers = Numbers(*last);
            reached.ForEach([&](size_t i) {
                if (CompareNumbers(op, numbers[i], number))
                    match.Set(i);
            });
        }
        reached &= match;
        result = Up(level, last, std::move(reached));
        return true;
    }

    // contains(S, "text") with S the node's own string-value, through a constant translate()
    // table or not: only nodes whose text holds every pair of characters of "text" can pass. A
    // node's pairs are learnt while parsing (the deepest gathered level) or the first time its
    // text is searched (until then it may hold any).
    // With `firstPerOwner` the other nodes of an owner that already has one are passed over.
    SBits Contains(SLevel& level, const Expr* p, const SBits& only, bool firstPerOwner)
    {
        STextTest test;
        if (!TextTestOf(p, test))
            return NodeByNode(level, p, only);
        const SLevel* parsed = ParsedPairs(level, *test.table);
        std::vector<SPairMask>* masks = parsed ? nullptr : &Pairs(level, *test.table);
        SBits result(only.Size());
        std::u16string buffer, translated;
        uint32_t ownerFound = UINT32_MAX;
        only.ForEach([&](size_t i) {
            if (firstPerOwner && level.parent[i] == ownerFound)
                return;
            // Pairs learnt while parsing are read in place (what a search learns of them is let go).
            SPairMask parsedMask;
            if (parsed)
                parsedMask = parsed->parsedPairs[parsed == &level ? i : level.everyPlace[i]];
            SPairMask& mask = masks ? (*masks)[i] : parsedMask;
            if (mask.Holds(test.wanted) && TextHolds(level.nodes[i], test, mask, buffer, translated))
            {
                result.Set(i);
                if (firstPerOwner)
                    ownerFound = level.parent[i];
            }
        });
        return result;
    }

    // A path of one child step whose one predicate is contains(), taken back up to the owners
    // (`owner[name[contains(...)]]`): answered from the level of every element child of the
    // level's nodes, with the pairs learnt while parsing, without making the step's own level;
    // each owner stops at its first child that holds the text. False when the path is not of that
    // form or the children's pairs were not learnt, and the path is to be walked.
    bool ChildContains(SLevel& level, const Expr* path, const SBits& only, SBits& owners)
    {
        if (path->steps.size() != 1)
            return false;
        const Step& step = path->steps[0];
        if (step.axis != Axis::Child || step.predicates.size() != 1 || step.predicates[0]->op != Op::Call
            || step.predicates[0]->func != Func::Contains)
            return false;
        STextTest test;
        const std::vector<uint32_t>* places = nullptr;
        const SLevel* all = EveryChildLevel(level, nullptr, places);
        const SLevel* parsed = all && TextTestOf(step.predicates[0], test) ? ParsedPairs(*all, *test.table) : nullptr;
        if (!parsed)
            return false;
        SNameTest passes(m_index, m_host, step, *all);
        owners = SBits(only.Size());
        std::u16string buffer, translated;
        only.ForEach([&](size_t p) {
            const uint32_t at = places ? (*places)[p] : uint32_t(p);
            for (uint32_t k = all->start[at]; k < all->start[at + 1]; ++k)
            {
                SPairMask mask = parsed->parsedPairs[parsed == all ? k : all->everyPlace[k]];
                if (mask.Holds(test.wanted) && passes(k) && TextHolds(all->nodes[k], test, mask, buffer, translated))
                {
                    owners.Set(p);
                    return;
                }
            }
        });
        return true;
    }

    // What contains() searches for, when the index can search for it: the node's own text
    // through `table` (empty: none), holding `part` (two units at least).
    struct STextTest
    {
        const std::vector<uint32_t>* table = nullptr;
        const std::u16string* part = nullptr;
        SPairMask wanted;
        bool inPlace = false;  // the table drops nothing
    };

    static bool TextTestOf(const Expr* p, STextTest& test)
    {
        const Expr* text = p->args[0];
        const Expr* part = p->args[1];
        static const std::vector<uint32_t> kNoTable;
        if (IsSelf(text) || (text->op == Op::Call && text->func == Func::String && text->args.empty()))
            test.table = &kNoTable;
        else if (text->op == Op::Call && text->func == Func::Translate && !text->translateTable.empty()
                 && IsSelf(text->args[0]))
            test.table = &text->translateTable;
        if (!test.table || part->op != Op::Literal || part->literal.size() < 2)
            return false;
        test.part = &part->literal;
        test.wanted = PairsOf(part->literal);
        // A table that drops nothing keeps every unit in its place: a text that is one DOM string is
        // then searched where it lies, through the table, without a copy of it translated.
        test.inPlace = std::find(test.table->begin(), test.table->end(), kTranslateDrop) == test.table->end();
        return true;
    }

    // Whether the node's text, whose pairs are `mask` (which holds the wanted ones, or is unknown
    // and then learnt here), holds the part, as the evaluator would search it. A text of several
    // pieces is put together once, then searched as one.
    bool TextHolds(DOMNode* node, const STextTest& test, SPairMask& mask, std::u16string& buffer,
                   std::u16string& translated)
    {
        const std::vector<uint32_t>& table = *test.table;
        const char16_t* own = test.inPlace ? m_host.OneText(node) : nullptr;
        if (test.inPlace && !own)
        {
            buffer.clear();
            if (m_host.StringValue(node, buffer).data() == buffer.data())
                own = buffer.c_str();
        }
        if (own)
        {
            if (!mask.IsUnknown())
                return MappedContains(table, own, *test.part, nullptr);
            SPairMask learnt;
            const bool holds = MappedContains(table, own, *test.part, &learnt);
            mask = learnt;
            return holds;
        }
        buffer.clear();
        std::u16string_view value = m_host.StringValue(node, buffer);
        if (!table.empty())
        {
            ApplyTable(table, value, translated);
            value = translated;
        }
        if (mask.IsUnknown())
        {
            mask = PairsOf(value);
            if (!mask.Holds(test.wanted))
                return false;
        }
        return value.find(*test.part) != std::u16string_view::npos;
    }

    void Values(SLevel& level)
    {
        if (level.valuesBuilt)
            return;
        // Each node's value numbered in order of first sight, then the nodes grouped by value.
        std::vector<uint32_t> slotOf(level.nodes.size());
        std::vector<uint32_t> counts;
        std::u16string buffer;
        std::unordered_map<std::u16string_view, uint32_t> slots;
        std::vector<std::u16string_view> keys;
        for (size_t i = 0; i < level.nodes.size(); ++i)
        {
            buffer.clear();
            // The values lie apart in the document: those some nodes ahead are asked for early.
            if (i + 16 < level.parsedValues.size())
                __builtin_prefetch(level.parsedValues[i + 16]);
            const char16_t* parsed = i < level.parsedValues.size() ? level.parsedValues[i] : nullptr;
            std::u16string_view value = parsed ? std::u16string_view(parsed) : m_host.StringValue(level.nodes[i], buffer);
            auto found = slots.find(value);
            if (found == slots.end())
            {
                if (value.data() == buffer.data())
                    value = level.ownedValues.emplace_back(buffer);
                found = slots.emplace(value, uint32_t(counts.size())).first;
                keys.push_back(value);
                counts.push_back(0);
            }
            slotOf[i] = found->second;
            ++counts[found->second];
        }
        std::vector<uint32_t> next(counts.size() + 1, 0);
        for (size_t s = 0; s < counts.size(); ++s)
            next[s + 1] = next[s] + counts[s];
        level.values.reserve(keys.size());
        for (size_t s = 0; s < keys.size(); ++s)
            level.values.emplace(keys[s], std::make_pair(next[s], next[s + 1]));
        level.valueNodes.resize(level.nodes.size());
        for (size_t i = 0; i < level.nodes.size(); ++i)
            level.valueNodes[next[slotOf[i]]++] = uint32_t(i);
        level.valuesBuilt = true;
    }

    const std::vector<double>& Numbers(SLevel& level)
    {
        if (!level.numbersBuilt)
        {
            std::u16string buffer;
            level.numbers.resize(level.nodes.size());
            for (size_t i = 0; i < level.nodes.size(); ++i)
            {
                buffer.clear();
                level.numbers[i] = ParseNumber(m_host.StringValue(level.nodes[i], buffer));
            }
            level.numbersBuilt = true;
        }
        return level.numbers;
    }

    // The pair masks of the level's nodes after the table, each unknown until its text is searched.
    std::vector<SPairMask>& Pairs(SLevel& level, const std::vector<uint32_t>& table)
    {
        auto found = level.pairs.find(table);
        if (found == level.pairs.end())
            found = level.pairs.emplace(table, std::vector<SPairMask>(level.nodes.size(), SPairMask::Unknown())).first;
        return found->second;
    }

    // The level whose pairs learnt while parsing serve the level's nodes through the table (one
    // that drops nothing and changes at most case): the level itself, or the one it was taken
    // from (then through everyPlace). None: the pairs are learnt as texts are searched.
    static const SLevel* ParsedPairs(const SLevel& level, const std::vector<uint32_t>& table)
    {
        const SLevel* parsed = !level.parsedPairs.empty() ? &level
            : level.every && !level.every->parsedPairs.empty() ? level.every : nullptr;
        if (!parsed || std::find(table.begin(), table.end(), kTranslateDrop) != table.end() || !ChangesCaseAtMost(table))
            return nullptr;
        return parsed;
    }

    SIndexData& m_index;
    IndexHost& m_host;
};

} // namespace

// --- the index -------------------------------------------------------------------------------

size_t SLevel::MemoryUse() const
{
    size_t bytes = sizeof(*this) + nodes.capacity() * sizeof(DOMNode*) + parent.capacity() * 4 + start.capacity() * 4
        + valueNodes.capacity() * 4 + everyPlace.capacity() * 4 + names.capacity() * 2 + parsedPairs.capacity() * sizeof(SPairMask) + parsedValues.capacity() * sizeof(char16_t*) + values.size() * 48 + numbers.capacity() * sizeof(double);
    for (const std::u16string& s : ownedValues)
        bytes += sizeof(s) + s.capacity() * 2;
    for (const auto& [table, masks] : pairs)
        bytes += table.capacity() * 4 + masks.capacity() * sizeof(SPairMask);
    for (const auto& [key, level] : below)
        bytes += level->MemoryUse();
    return bytes;
}

SLevel& SIndexData::Top(DOMNode* root)
{
    if (root != m_root || !m_top)
    {
        Clear();
        m_root = root;
        m_top = std::make_unique<SLevel>();
        m_top->nodes.push_back(root);
    }
    return *m_top;
}

SLevel& SIndexData::Restart(DOMNode* root)
{
    Clear();
    return Top(root);
}

SLevel& SIndexData::Below(SLevel& level, const Step& step, IndexHost& host)
{
    std::unique_ptr<SLevel>& sub = level.below[LevelKey(step)];
    if (sub)
    {
        // Attributes gathered while parsing find their owners' ranges the first time they are asked
        // for themselves (each owner has one at most, so until then their owners alone do).
        if (sub->start.empty() && sub->up == &level)
        {
            sub->start.assign(level.nodes.size() + 1, 0);
            size_t k = 0;
            for (size_t p = 0; p <= level.nodes.size(); ++p)
            {
                while (k < sub->parent.size() && sub->parent[k] < p)
                    ++k;
                sub->start[p] = uint32_t(k);
            }
        }
        return *sub;
    }
    sub = std::make_unique<SLevel>();
    sub->up = &level;
    sub->start.reserve(level.nodes.size() + 1);
    // Elements come from the level of every element child where the parse gathered one, without
    // walking the document: the level's own, or that of the level it was taken from.
    const std::vector<uint32_t>* places = nullptr;  // the level's nodes' places above `all` (none: the same)
    const SLevel* all = EveryChildLevel(level, sub.get(), places);
    const bool byName = step.test == TestKind::Name;
    if (step.axis == Axis::Child && (byName || step.test == TestKind::AnyName) && all)
    {
        // Where the parse gathered nothing below `all`, the new level's places in it serve nothing.
        const auto deeper = all->below.find(u"*");
        const bool keepPlaces = (deeper != all->below.end() && deeper->second) || all->attributesGathered;
        if (keepPlaces)
            sub->every = all;
        SNameTest passes(*this, host, step, *all);
        // The level is kept for as long as the document: counted first, it holds no room to grow.
        auto reserve = [&](size_t count) {
            sub->nodes.reserve(count);
            sub->parent.reserve(count);
            if (keepPlaces)
                sub->everyPlace.reserve(count);
        };
        if (!byName)  // every element of the owners, each owner's taken at once
        {
            size_t count = 0;
            for (size_t p = 0; p < level.nodes.size(); ++p)
            {
                const uint32_t at = places ? (*places)[p] : uint32_t(p);
                count += all->start[at + 1] - all->start[at];
            }
            reserve(count);
            for (size_t p = 0; p < level.nodes.size(); ++p)
            {
                sub->start.push_back(uint32_t(sub->nodes.size()));
                const uint32_t at = places ? (*places)[p] : uint32_t(p);
                const uint32_t from = all->start[at], to = all->start[at + 1];
                sub->nodes.insert(sub->nodes.end(), all->nodes.begin() + from, all->nodes.begin() + to);
                sub->parent.insert(sub->parent.end(), to - from, uint32_t(p));
                if (keepPlaces)
                    for (uint32_t k = from; k < to; ++k)
                        sub->everyPlace.push_back(k);
            }
            sub->start.push_back(uint32_t(sub->nodes.size()));
            return *sub;
        }
        size_t count = 0;
        for (size_t p = 0; p < level.nodes.size(); ++p)
        {
            const uint32_t at = places ? (*places)[p] : uint32_t(p);
            for (uint32_t k = all->start[at]; k < all->start[at + 1]; ++k)
                count += passes(k) ? 1 : 0;
        }
        reserve(count);
        for (size_t p = 0; p < level.nodes.size(); ++p)
        {
            sub->start.push_back(uint32_t(sub->nodes.size()));
            const uint32_t at = places ? (*places)[p] : uint32_t(p);
            for (uint32_t k = all->start[at]; k < all->start[at + 1]; ++k)
            {
                if (passes(k))
                {
                    sub->nodes.push_back(all->nodes[k]);
                    sub->parent.push_back(uint32_t(p));
                    if (keepPlaces)
                        sub->everyPlace.push_back(k);
                }
            }
        }
        sub->start.push_back(uint32_t(sub->nodes.size()));
        return *sub;
    }
    // Attributes by name come from those the parse gathered beside the level's elements (or beside
    // the level it was taken from): every attribute of that name, none when no element had one.
    const SLevel* owners = level.attributesGathered ? &level
        : level.every && level.every->attributesGathered ? level.every : nullptr;
    if (step.axis == Axis::Attribute && byName && owners)
    {
        const std::vector<uint32_t>* at = owners == &level ? nullptr : &level.everyPlace;
        const auto found = owners->below.find(LevelKey(step));
        const SLevel* gathered =
            found != owners->below.end() && found->second && found->second.get() != sub.get() ? found->second.get() : nullptr;
        // The level's places above ascend, as the gathered owners do. Walked twice: counted first,
        // so that the level kept holds no room to grow.
        auto walk = [&](auto&& take) {
            size_t k = 0;
            for (size_t p = 0; p < level.nodes.size() && gathered; ++p)
            {
                const uint32_t o = at ? (*at)[p] : uint32_t(p);
                while (k < gathered->parent.size() && gathered->parent[k] < o)
                    ++k;
                for (; k < gathered->parent.size() && gathered->parent[k] == o; ++k)
                    take(p, k);
            }
        };
        size_t count = 0;
        walk([&](size_t, size_t) { ++count; });
        sub->nodes.reserve(count);
        sub->parent.reserve(count);
        if (gathered && !gathered->parsedValues.empty())
            sub->parsedValues.reserve(count);
        walk([&](size_t p, size_t k) {
            sub->start.resize(p + 1, uint32_t(sub->nodes.size()));
            sub->nodes.push_back(gathered->nodes[k]);
            sub->parent.push_back(uint32_t(p));
            if (!gathered->parsedValues.empty())
                sub->parsedValues.push_back(gathered->parsedValues[k]);
        });
        sub->start.resize(level.nodes.size() + 1, uint32_t(sub->nodes.size()));
        return *sub;
    }
    for (size_t p = 0; p < level.nodes.size(); ++p)
    {
        sub->start.push_back(uint32_t(sub->nodes.size()));
        host.StepNodes(step, level.nodes[p], sub->nodes);
        sub->parent.resize(sub->nodes.size(), uint32_t(p));
    }
    sub->start.push_back(uint32_t(sub->nodes.size()));
    return *sub;
}

SLevel& SIndexData::Descendants(const Step& step, IndexHost& host)
{
    std::unique_ptr<SLevel>& level = m_descendants[LevelKey(step)];
    if (!level)
    {
        level = std::make_unique<SLevel>();
        host.Descendants(step, m_root, level->nodes);
        level->nested = host.AnyNested(level->nodes);
    }
    return *level;
}

void SIndexData::Clear()
{
    m_top.reset();
    m_descendants.clear();
    m_root = nullptr;
    m_names.clear();
    m_nameNumbers.clear();
}

uint16_t SIndexData::NameNumber(const char16_t* name)
{
    // A document uses a few names again and again: the first ones are looked through at once.
    for (size_t i = 0; i < m_names.size() && i < 16; ++i)
        if (m_names[i] == name)
            return uint16_t(i + 1);
    const auto [found, added] = m_nameNumbers.try_emplace(name, uint16_t(m_names.size() + 1));
    if (added)
    {
        if (m_names.size() >= UINT16_MAX - 1)
        {
            m_nameNumbers.erase(found);
            return 0;
        }
        m_names.push_back(name);
    }
    return found->second;
}

size_t SIndexData::MemoryUse() const
{
    size_t bytes = m_top ? m_top->MemoryUse() : 0;
    for (const auto& [key, level] : m_descendants)
        bytes += level->MemoryUse();
    return bytes;
}

bool IsIndexablePath(const Expr* path)
{
    if (path->op != Op::Path || path->start != PathStart::Root || path->steps.empty())
        return false;
    for (size_t i = 0; i < path->steps.size(); ++i)
    {
        const Step& s = path->steps[i];
        const bool descendants = i == 0 && s.axis == Axis::Descendant && s.test == TestKind::Name;
        if (!(descendants || IsLevelStep(s)) || !AllInline(s))
            return false;
    }
    return true;
}

bool SelectIndexedLevel(SIndexData& index, const Expr* path, DOMNode* root, IndexHost& host, SLevel*& last,
                        SBits& selected)
{
    LevelEvaluator levels(index, host);
    SLevel* level = &index.Top(root);
    SBits bits(1, true);
    size_t i = 0;
    if (path->steps[0].axis == Axis::Descendant)
    {
        const Step& first = path->steps[0];
        level = &index.Descendants(first, host);
        // The children of nodes that nest are not in document order when taken parent by parent.
        if (level->nested && path->steps.size() > 1)
            return false;
        bits = levels.Predicates(*level, first, SBits(level->nodes.size(), true));
        i = 1;
    }
    for (; i < path->steps.size() && !bits.None(); ++i)
    {
        const Step& step = path->steps[i];
        SLevel& sub = index.Below(*level, step, host);
        bits = levels.Predicates(sub, step, levels.Down(sub, bits));
        level = &sub;
    }
    last = i == path->steps.size() ? level : nullptr;
    selected = last ? std::move(bits) : SBits();
    return true;
}

bool SelectIndexed(SIndexData& index, const Expr* path, DOMNode* root, IndexHost& host, std::vector<DOMNode*>& out)
{
    SLevel* level = nullptr;
    SBits bits;
    if (!SelectIndexedLevel(index, path, root, host, level, bits))
        return false;
    if (level)
        bits.ForEach([&](size_t k) { out.push_back(level->nodes[k]); });
    return true;
}

} // namespace xpath_internal

// --- SXPathLevelSeed -------------------------------------------------------------------------

namespace {

// Elements down to this depth (the document's element is at 1) are gathered.
constexpr size_t kSeededDepth = 4;

// The level of every element child of the level's nodes, made the first time (then `made`).
xpath_internal::SLevel* EveryElementBelow(xpath_internal::SLevel& level, std::vector<xpath_internal::SLevel*>& made)
{
    std::unique_ptr<xpath_internal::SLevel>& every = level.below[u"*"];
    if (!every)
    {
        every = std::make_unique<xpath_internal::SLevel>();
        every->up = &level;
        every->attributesGathered = true;
        made.push_back(every.get());
    }
    return every.get();
}

} // namespace

SXPathLevelSeed::SXPathLevelSeed(xercesc::DOMNode* document) : m_data(std::make_unique<xpath_internal::SIndexData>())
{
    EveryElementBelow(m_data->Restart(document), m_levels);
}

SXPathLevelSeed::~SXPathLevelSeed() = default;

void SXPathLevelSeed::StartElement(xercesc::DOMNode* element)
{
    const SOpen owner = m_open.empty() ? SOpen{m_levels.front(), 0} : m_open.back();
    xpath_internal::SLevel* level = owner.children;
    if (!level)
    {
        m_open.push_back({nullptr, 0});
        return;
    }
    // The owners' places only grow: those without element children so far start where the next does.
    while (level->start.size() <= owner.place)
        level->start.push_back(uint32_t(level->nodes.size()));
    const uint32_t place = uint32_t(level->nodes.size());
    level->nodes.push_back(element);
    level->parent.push_back(owner.place);
    const XMLCh* space = element->getNamespaceURI();
    level->names.push_back(space && *space ? 0 : m_data->NameNumber(element->getNodeName()));
    // Its attributes (complete once the element has started), each in the level of its name, as
    // an attribute step by name selects them: "xmlns" is none.
    const xercesc::DOMNamedNodeMap* attributes = element->getAttributes();
    const XMLSize_t count = attributes ? attributes->getLength() : 0;
    if (count > 0)
    {
        auto& levels = m_attributeLevels[level];
        for (XMLSize_t a = 0; a < count; ++a)
        {
            xercesc::DOMNode* attribute = attributes->item(a);
            const XMLCh* name = attribute->getNodeName();
            if (std::u16string_view(name) == u"xmlns")
                continue;
            xpath_internal::SLevel* named = nullptr;
            for (const auto& [known, made] : levels)
                if (known == name)
                    named = made;
            if (!named)
            {
                std::unique_ptr<xpath_internal::SLevel>& made = level->below[u"@" + std::u16string(name)];
                if (!made)
                {
                    made = std::make_unique<xpath_internal::SLevel>();
                    made->up = level;
                    m_levels.push_back(made.get());
                }
                named = made.get();
                if (levels.size() < 64)  // names are pooled: a level meets a few
                    levels.emplace_back(name, named);
            }
            named->nodes.push_back(attribute);
            named->parent.push_back(place);
            // Its value as the DOM holds it, read while it is at hand: the text under the attribute.
            const xercesc::DOMNode* text = attribute->getFirstChild();
            named->parsedValues.push_back(!text ? u""
                                          : !text->getNextSibling() && text->getNodeType() == xercesc::DOMNode::TEXT_NODE
                                              ? text->getNodeValue()
                                              : nullptr);
        }
    }
    xpath_internal::SLevel* children = nullptr;
    if (m_open.size() + 1 < kSeededDepth)
        children = EveryElementBelow(*level, m_levels);
    m_open.push_back({children, place});
    // The deepest gathered elements learn their texts' pairs (those of the elements inside too).
    if (!children)
    {
        level->parsedPairs.emplace_back();
        m_learning = level;
        m_learningDepth = m_open.size();
        m_previous = 0;
    }
}

void SXPathLevelSeed::EndElement()
{
    if (m_open.size() == m_learningDepth)
        m_learning = nullptr;
    if (!m_open.empty())
        m_open.pop_back();
}

void SXPathLevelSeed::Characters(const char16_t* chars, size_t length)
{
    if (!m_learning || length == 0)
        return;
    xpath_internal::SPairMask& mask = m_learning->parsedPairs.back();
    char16_t previous = m_previous;
    for (size_t i = 0; i < length; ++i)
    {
        if (previous)
            xpath_internal::AddPair(mask, previous, chars[i]);
        previous = chars[i];
    }
    m_previous = previous;
}

// --- SXPathIndex -----------------------------------------------------------------------------

SXPathIndex::SXPathIndex() : m_data(std::make_unique<xpath_internal::SIndexData>()) {}

SXPathIndex::~SXPathIndex() = default;

void SXPathIndex::Clear()
{
    m_data->Clear();
    m_attachment.reset();
    m_keyedAttachments.clear();
}

bool SXPathIndex::IsEmpty() const
{
    return m_data->IsEmpty() && !m_attachment && m_keyedAttachments.empty();
}

SIndexAttachment* SXPathIndex::GetAttachment(const void* key) const
{
    const auto found = m_keyedAttachments.find(key);
    return found == m_keyedAttachments.end() ? nullptr : found->second.get();
}

void SXPathIndex::SetAttachment(const void* key, std::unique_ptr<SIndexAttachment> attachment)
{
    m_keyedAttachments[key] = std::move(attachment);
}

size_t SXPathIndex::MemoryUse() const
{
    return m_data->MemoryUse();
}

void SXPathIndex::Adopt(SXPathLevelSeed&& seed)
{
    // Every level is closed: the owners after the last with children start at its end.
    for (xpath_internal::SLevel* level : seed.m_levels)
    {
        // Attribute levels find their owners' ranges when first asked for (SIndexData::Below).
        const size_t owners = level->up->nodes.size();
        while (level->attributesGathered && level->start.size() <= owners)
            level->start.push_back(uint32_t(level->nodes.size()));
        // Kept for as long as the document: without the room they grew into.
        level->nodes.shrink_to_fit();
        level->parent.shrink_to_fit();
        level->start.shrink_to_fit();
        level->names.shrink_to_fit();
        level->parsedPairs.shrink_to_fit();
        level->parsedValues.shrink_to_fit();
    }
    seed.m_levels.clear();
    seed.m_open.clear();
    seed.m_attributeLevels.clear();
    m_data = std::move(seed.m_data);
    seed.m_data = std::make_unique<xpath_internal::SIndexData>();
}

xpath_internal::SIndexData& SXPathIndex::Data()
{
    return *m_data;
}

bool GatheredAttributesOfLevel(const SXPathLevelPlaces& selected, std::u16string_view name,
                               std::vector<xercesc::DOMNode*>& out, std::vector<const char16_t*>& values)
{
    out.clear();
    values.clear();
    const xpath_internal::SLevel* level = selected.level;
    if (!level)
        return false;
    // As SIndexData::Below takes them: beside the level's elements, or beside the level it was taken from.
    const xpath_internal::SLevel* owners = level->attributesGathered ? level
        : level->every && level->every->attributesGathered ? level->every : nullptr;
    if (!owners)
        return false;
    const std::vector<uint32_t>* at = owners == level ? nullptr : &level->everyPlace;
    out.assign(level->nodes.size(), nullptr);
    values.assign(level->nodes.size(), nullptr);
    const auto found = owners->below.find(u"@" + std::u16string(name));
    if (found == owners->below.end() || !found->second)
        return true;  // no element had one
    const xpath_internal::SLevel& gathered = *found->second;
    // Both the level's places above and the attributes' owners ascend; an element has one at most.
    size_t k = 0;
    for (size_t p = 0; p < level->nodes.size(); ++p)
    {
        const uint32_t o = at ? (*at)[p] : uint32_t(p);
        while (k < gathered.parent.size() && gathered.parent[k] < o)
            ++k;
        if (k < gathered.parent.size() && gathered.parent[k] == o)
        {
            out[p] = gathered.nodes[k];
            values[p] = k < gathered.parsedValues.size() ? gathered.parsedValues[k] : nullptr;
        }
    }
    return true;
}

void SXPathIndex::ClearAfterChangeWithin(const xercesc::DOMNode* node)
{
    m_data->Clear();
    m_attachment.reset();
    std::erase_if(m_keyedAttachments, [&](const auto& kept) { return !kept.second->KeepsAfterChangeWithin(node); });
}
