#include "model/IGOR.h"

#include "foundation/SClockService.h"
#include "model/SFlexLayer.h"
#include "model/SSeqElementBlock.h"
#include "model/SSequence.h"
#include "model/StSuspendChanges.h"
#include "model/internal/SFlexSearchTables.h"

#include <algorithm>
#include <limits>

namespace {

constexpr int64_t kMaxTotal = std::numeric_limits<int32_t>::max();
// Candidates a search tries on the cheap tests alone before it makes the layer's distances.
constexpr int32_t kPlainTests = 300;
/** The next block in the layer's circle: block n is followed by block 1. */
int32_t Advance(int32_t block, int32_t count)
{
    int64_t next = int64_t(block) + 1;
    if (next > count)
        next = (next - 1) % count + 1;
    return static_cast<int32_t>(next);
}

} // namespace

IGOR::IGOR(const IGOR& other)
    : m_slots(other.m_slots), m_depth(other.m_depth), m_found(other.m_found), m_trimmed(other.m_trimmed),
      m_layer(other.m_layer)
{
}

IGOR& IGOR::operator=(const IGOR& other)
{
    if (this != &other) {
        m_slots = other.m_slots;
        m_depth = other.m_depth;
        m_found = other.m_found;
        m_trimmed = other.m_trimmed;
        m_layer = other.m_layer;
        m_loop = false;
        m_budget = 0;
    }
    return *this;
}

bool IGOR::Start(int32_t mode, int32_t wanted, int32_t maximum)
{
    if (!m_layer)
        return false;
    const SFlexSearchTables tables(*m_layer);
    return StartWith(tables, mode, wanted, maximum);
}

bool IGOR::Search(int32_t lower, int32_t upper)
{
    if (!m_layer)
        return Fail();
    const SFlexSearchTables tables(*m_layer);
    return SearchWith(tables, static_cast<uint32_t>(lower), static_cast<uint32_t>(upper));
}

bool IGOR::StartWith(const SFlexSearchTables& tables, int32_t mode, int32_t wanted, int32_t maximum)
{
    if (!m_layer)
        return false;
    m_budget = kBudgetTicks;
    int32_t remembered = 0;
    if (mode == kModeNew) {
        m_found = 0;
    } else if (mode == kModeNext) {
        m_depth = 1;
        remembered = m_slots[1].block;
        if (tables.count > 0)
            m_slots[1].block = Advance(remembered, tables.count);
        m_found = 1;
    }
    // Two's complement arithmetic throughout: out-of-range inputs give defined, if useless, bounds.
    const int32_t half = tables.slop / 2;
    const uint32_t lower = static_cast<uint32_t>(wanted) - static_cast<uint32_t>(half);
    uint32_t upper = static_cast<uint32_t>(maximum);
    if (static_cast<uint32_t>(maximum) < static_cast<uint32_t>(wanted))
        upper = lower + static_cast<uint32_t>(tables.slop);
    bool result = SearchWith(tables, lower, upper);
    if (mode == kModeNext) {
        m_depth = 1;
        if (remembered >= m_slots[1].block)
            result = false;
    }
    return result;
}

bool IGOR::Fail()
{
    m_found = 0;
    return false;
}

bool IGOR::PassesLoopRule(const SFlexSearchTables& t) const
{
    if (!m_loop || (t.flags[m_slots[1].block] & SFlexblock::kRepeatsAllowed))
        return true;
    SBlockSet seen;
    int32_t repeats = 0;
    for (int32_t d = 1; d <= m_found; ++d) {
        const int32_t b = m_slots[static_cast<size_t>(d)].block;
        if (seen.Has(b))
            ++repeats;
        else
            seen.Add(b);
    }
    return repeats <= std::max(0, m_found - 5);
}

// One search between two bounds over the layer's tables, in named stages: the path the object
// holds is taken up again (ResumePath); then, until a path is accepted or nothing is left, the clock
// is charged (ChargeClock), candidates are placed depth after depth (TryNext: FindCandidate, then
// Closes where the path may end), and a dead end takes the path back (Backtrack).
class IGOR::Walk
{
public:
    Walk(IGOR& search, const SFlexSearchTables& tables, uint32_t lower, uint32_t upper)
        : m_s(search), t(tables), m_lower(lower), m_upper(upper), n(tables.count), m_tc(GetTicks17()), m_t0(m_tc)
    {
    }

    /** The whole search; true when a path was found. */
    bool Run();

private:
    enum class Outcome { kOn, kDeadEnd, kFound };

    /** T from the path held (none: depth 1 at block 1); false when that path cannot be used. */
    bool ResumePath();
    /** Charges the ticks gone by to the budget, and after a while moves on to a later first
        block; false when Escape is down or the budget is spent. */
    bool ChargeClock();
    /** Takes the path back to the deepest depth that has a candidate left; false at depth 1. */
    bool Backtrack();
    /** Steps 5 to 8: places the next candidate at the current depth and closes on it where it
        may end. */
    Outcome TryNext();
    /** Step 5: the first candidate at the current depth, from its block round to its mark, that
        may stand there and has a path below it. 0 when none (the block is then left at the mark). */
    int32_t FindCandidate();
    /** Step 8: whether the path may end on b (first block f), cutting b when its end is
        trimmable. */
    bool Closes(int32_t b, int32_t f, bool unbounded);
    /** Whether a path through candidate c at depth d, with T before it and first block f, can
        still be accepted somewhere below (c included). False only when no accepted path lies
        under c. Short searches get by on the cheap tests; the distances are made once a search
        has tried many candidates. */
    bool Viable(int32_t c, int32_t d, int32_t f);

    Slot& SlotAt(int32_t d) { return m_s.m_slots[static_cast<size_t>(d)]; }

    IGOR& m_s;
    const SFlexSearchTables& t;
    const uint32_t m_lower;
    const uint32_t m_upper;
    const int32_t n;
    uint32_t m_tc;               // when the clock was last charged
    uint32_t m_t0;               // when the present first block was taken
    uint32_t T = 0;              // the lengths of the blocks at depths 1 to the current depth - 1
    int64_t m_lim = 0;           // a cut last block starts at the latest here
    int32_t m_half = 0;          // half the slop
    int32_t m_plainTests = 0;    // candidates left to the cheap tests
};

bool IGOR::SearchWith(const SFlexSearchTables& t, uint32_t lower, uint32_t upper)
{
    Walk walk(*this, t, lower, upper);
    return walk.Run();
}

bool IGOR::Walk::Run()
{
    if (m_lower == 0 || n <= 0)
        return m_s.Fail();
    m_s.m_trimmed = 0;
    if (!ResumePath())
        return m_s.Fail();
    m_lim = int64_t(static_cast<int32_t>(m_lower)) + t.slop - kShortestTrim;
    m_half = t.slop / 2;
    m_plainTests = t.HasDistances() ? 0 : kPlainTests;
    for (;;) {
        if (!ChargeClock())
            return m_s.Fail();
        Outcome outcome = Outcome::kOn;
        while (outcome == Outcome::kOn)
            outcome = TryNext();
        if (outcome == Outcome::kFound)
            return true;
        if (!Backtrack())
            return m_s.Fail();
    }
}

bool IGOR::Walk::ResumePath()
{
    if (m_s.m_found == 0) {
        m_s.m_depth = 1;
        SlotAt(1) = {1, 1};
        return true;
    }
    if (m_s.m_found >= kSlotCount)
        return false;
    int64_t total = 0;
    for (int32_t d = 1; d <= m_s.m_found; ++d) {
        Slot& slot = SlotAt(d);
        if (slot.block < 1 || slot.block > n)
            return false;
        if (d < m_s.m_found)
            total += t.length[slot.block];
        slot.mark = slot.block;
    }
    if (total > kMaxTotal)
        return false;
    T = static_cast<uint32_t>(total);
    m_s.m_depth = m_s.m_found;
    return true;
}

bool IGOR::Walk::ChargeClock()
{
    const uint32_t now = GetTicks17();
    const uint32_t elapsed = FlexTicksSince(m_tc, now);
    if (elapsed <= kClockCheckTicks)
        return true;
    if (IsModifierDown(kEscapeKey))
        return false;
    m_s.m_budget = static_cast<int32_t>(std::max<int64_t>(int64_t(m_s.m_budget) - elapsed, INT32_MIN));
    m_tc = now;
    if (FlexTicksSince(m_t0, now) > kRestartTicks) {
        m_s.m_depth = 1;
        SlotAt(1).block = Advance(SlotAt(1).block, n);
        T = 0;
        m_t0 = now;
    }
    return m_s.m_budget > 0;
}

bool IGOR::Walk::Backtrack()
{
    for (;;) {
        if (m_s.m_depth <= 1)
            return false;
        --m_s.m_depth;
        Slot& slot = SlotAt(m_s.m_depth);
        T -= static_cast<uint32_t>(t.length[slot.block]);
        slot.block = Advance(slot.block, n);
        if (slot.block != slot.mark)
            return true;
    }
}

IGOR::Walk::Outcome IGOR::Walk::TryNext()
{
    if (m_s.m_depth >= kSlotCount)
        return Outcome::kDeadEnd;
    const int32_t b = FindCandidate();
    if (!b)
        return Outcome::kDeadEnd;
    // Step 6: place b and open the next depth at the block after it.
    const int32_t f = m_s.m_depth == 1 ? b : SlotAt(1).block;
    const bool unbounded = (t.flags[f] & SFlexblock::kUnbounded) != 0;
    T += static_cast<uint32_t>(t.length[b]);
    const int32_t placed = m_s.m_depth++;
    if (m_s.m_depth < kSlotCount) {
        const int32_t next = Advance(b, n);
        SlotAt(m_s.m_depth) = {next, next};
    }
    // Step 7: too short yet, go deeper.
    if (T < m_lower && !unbounded)
        return Outcome::kOn;
    // Step 8: close on b.
    m_s.m_depth = placed;
    if (Closes(b, f, unbounded)) {
        m_s.m_found = m_s.m_depth;
        if (m_s.PassesLoopRule(t))
            return Outcome::kFound;
    }
    // Step on: deeper still, or back.
    ++m_s.m_depth;
    if (T <= m_upper)
        return Outcome::kOn;
    if (T > kUnboundedLimit || !unbounded || m_s.m_loop)
        return Outcome::kDeadEnd;
    return Outcome::kOn;
}

bool IGOR::Walk::Closes(int32_t b, int32_t f, bool unbounded)
{
    const int32_t len = t.length[b];
    const bool ends = m_s.m_loop ? t.follow[b].Has(f) : (t.flags[b] & SFlexblock::kMayEnd) != 0;
    if (ends && (T <= m_upper || unbounded))
        return true;
    if (m_s.m_loop || !(t.flags[b] & SFlexblock::kTrimmableEnd))
        return false;
    if (unbounded) {
        m_s.m_trimmed = len;
        return true;
    }
    const int64_t need = int64_t(static_cast<int32_t>(m_lower)) - (int64_t(T) - len);
    int64_t x = need + m_half;
    x = std::max<int64_t>(x, kShortestTrim);
    x = std::min<int64_t>(x, need + t.slop);
    x = std::min<int64_t>(x, len);
    if (x < kShortestTrim)
        return false;
    m_s.m_trimmed = static_cast<int32_t>(x);
    return true;
}

int32_t IGOR::Walk::FindCandidate()
{
    const int32_t d = m_s.m_depth;
    Slot& slot = SlotAt(d);
    const bool loop = m_s.m_loop;
    const SBlockSet& allowed = d == 1 ? (loop ? t.loopStarts : t.starts) : t.follow[SlotAt(d - 1).block];
    const int32_t first = d == 1 ? 0 : SlotAt(1).block;
    const bool anyRepeats = loop || d <= 2 || (t.flags[first] & SFlexblock::kRepeatsAllowed);
    const int32_t before = d >= 3 && SlotAt(d - 1).block == SlotAt(d - 2).block ? SlotAt(d - 1).block : 0;
    const auto scan = [&](int32_t from, int32_t to) -> int32_t {
        for (int32_t c = from <= to ? allowed.FirstIn(from, to) : 0; c != 0; c = c < to ? allowed.FirstIn(c + 1, to) : 0) {
            if (!anyRepeats && c == before)
                continue;
            if (Viable(c, d, d == 1 ? c : first))
                return c;
        }
        return 0;
    };
    const int32_t cur = slot.block;
    const int32_t mark = slot.mark;
    int32_t c = 0;
    if (cur < mark) {
        c = scan(cur, mark - 1);
    } else {
        c = scan(cur, n);
        if (!c)
            c = scan(1, mark == cur ? cur - 1 : mark - 1);
    }
    slot.block = c ? c : mark;
    return c;
}

bool IGOR::Walk::Viable(int32_t c, int32_t d, int32_t f)
{
    const bool loop = m_s.m_loop;
    const int64_t t1 = int64_t(T) + t.length[c];
    if (t1 > kMaxTotal)
        return false;
    const bool unbounded = (t.flags[f] & SFlexblock::kUnbounded) != 0;
    if (!unbounded) {
        const int64_t reach = std::min<int64_t>(t1 + int64_t(kSlotCount - 1 - d) * t.maxLength, kMaxTotal);
        if (reach < int64_t(m_lower))
            return false;
    }
    if (m_plainTests > 0) {
        if (--m_plainTests > 0)
            return true;
        t.MakeDistances();
    }
    const SFlexSearchTables::LoopTables* lt = loop ? &t.ForLoopFirst(f) : nullptr;
    if (unbounded) {
        const bool closes = loop ? t.follow[c].Has(f) : (t.flags[c] & (SFlexblock::kMayEnd | SFlexblock::kTrimmableEnd)) != 0;
        if (closes)
            return true;
        if (d >= kSlotCount - 1)
            return false;
        const int64_t cap = loop ? int64_t(m_upper) : std::max<int64_t>(m_upper, kUnboundedLimit);
        return t1 + (loop ? lt->beforeEnd[c] : t.beforeClose[c]) <= cap;
    }
    if (t1 + (loop ? lt->toEnd[c] : t.toEnd[c]) <= int64_t(m_upper))
        return true;
    if (loop)
        return false;
    if ((t.flags[c] & SFlexblock::kTrimmableEnd) && t.length[c] >= kShortestTrim && int64_t(T) <= m_lim)
        return true;
    return t1 + t.beforeTrim[c] <= m_lim;
}

std::vector<int32_t> IGOR::GetPath() const
{
    std::vector<int32_t> path;
    for (int32_t d = 1; d <= m_found && d < kSlotCount; ++d)
        path.push_back(m_slots[static_cast<size_t>(d)].block);
    return path;
}

std::string IGOR::GetPathText() const
{
    std::string text;
    if (!m_layer)
        return text;
    const std::vector<int32_t> path = GetPath();
    for (size_t i = 0; i < path.size();) {
        size_t repeats = 1;
        while (i + repeats < path.size() && path[i + repeats] == path[i])
            ++repeats;
        const SFlexblock* block = m_layer->GetBlock(path[i]);
        if (!text.empty())
            text += " - ";
        text += block ? block->GetName() : std::string("?");
        if (repeats > 1)
            text += " x" + std::to_string(repeats);
        i += repeats;
    }
    return text;
}

bool IGOR::SetTrimmedLength(int32_t n)
{
    if (m_found <= 0 || !m_layer)
        return false;
    if (n != 0 && (n < kShortestTrim || n > m_layer->GetBlockLength(m_slots[static_cast<size_t>(m_found)].block)))
        return false;
    m_trimmed = n;
    return true;
}

int32_t IGOR::GetTotalLength() const
{
    if (m_found <= 0 || !m_layer)
        return 0;
    int64_t total = 0;
    for (int32_t d = 1; d < m_found; ++d)
        total += m_layer->GetBlockLength(m_slots[static_cast<size_t>(d)].block);
    total += m_trimmed != 0 ? m_trimmed : m_layer->GetBlockLength(m_slots[static_cast<size_t>(m_found)].block);
    return static_cast<int32_t>(std::min(total, kMaxTotal));
}

std::string IGOR::GetFirstBlockName()
{
    m_depth = 1;
    const SFlexblock* block = m_layer ? m_layer->GetBlock(m_slots[1].block) : nullptr;
    return m_found > 0 && block ? block->GetName() : std::string();
}

std::unique_ptr<IGOR> IGOR::FromBlockIndexes(SFlexLayer* layer, const std::vector<int32_t>& blocks)
{
    if (!layer || blocks.empty() || blocks.size() >= static_cast<size_t>(kSlotCount))
        return nullptr;
    const int32_t count = std::min(layer->GetBlockCount(), SFlexblock::kMaxBlocks);
    int64_t total = 0;
    for (int32_t b : blocks) {
        if (b < 1 || b > count)
            return nullptr;
        total += layer->GetBlockLength(b);
    }
    if (total > kMaxTotal)
        return nullptr;
    auto igor = std::make_unique<IGOR>();
    igor->SetLayer(layer);
    for (size_t i = 0; i < blocks.size(); ++i)
        igor->m_slots[i + 1].block = blocks[i];
    igor->m_depth = igor->m_found = static_cast<int32_t>(blocks.size());
    return igor;
}

int32_t IGOR::GetPathClip(int32_t d, SSegmentClip& clip) const
{
    if (!m_layer || d < 1 || d > m_found) {
        clip = SSegmentClip();
        return 0;
    }
    clip = m_layer->GetBlockClip(m_slots[static_cast<size_t>(d)].block);
    if (d == m_found && m_trimmed != 0 && m_trimmed < clip.GetLength())
        clip.SetLength(m_trimmed);
    return clip.GetLength();
}

bool IGOR::WriteToSequence(SSequenceBasic& sequence) const
{
    if (GetTotalLength() == 0)
        return false;
    const StSuspendChanges quiet;
    sequence.RemoveAll();
    for (int32_t d = 1; d <= m_found; ++d) {
        std::unique_ptr<SSeqElementBlock> e = SSeqElementBlock::CreateFromLayer(*m_layer, m_slots[static_cast<size_t>(d)].block);
        if (!e)
            continue;
        if (d == m_found && m_trimmed != 0) {
            e->SetDuration(m_trimmed);
            e->SetBits(SElementBasic::kFadeOut, true);
        }
        sequence.InsertElement(std::move(e), sequence.GetDuration());
    }
    return true;
}

int16_t IGOR::InsertIntoMovie(SMovieBuild& movie, int32_t t, bool fade) const
{
    int16_t result = 0;
    int32_t track = -1;
    for (int32_t d = 1; d <= m_found; ++d) {
        SSegmentClip clip;
        const int32_t n = GetPathClip(d, clip);
        if (n == 0)
            continue;
        result = movie.InsertSound(clip, t, track);
        t += n;
        if (fade && IsTrimmedDepth(d) && track >= 0)
            result = movie.SetVolumeRamp(track, SRange(t - m_trimmed, t - 1), 256, 0);
    }
    return result;
}

std::unique_ptr<IGOR> IGOR::FromBlockElements(SElementBasic* element, SElementBasic** runFirst)
{
    const auto blockOf = [](SElementBasic* e) -> SSeqElementBlock* {
        return e && e->GetTypeCode() == SElementBasic::kTypeBlock ? dynamic_cast<SSeqElementBlock*>(e) : nullptr;
    };
    SSeqElementBlock* last = blockOf(element);
    SSequence* source = last ? last->GetSource() : nullptr;
    SFlexLayer* layer = source ? source->GetFlexLayer() : nullptr;
    if (!layer)
        return nullptr;
    const int32_t count = std::min(layer->GetBlockCount(), SFlexblock::kMaxBlocks);
    const auto names = [&](const SSeqElementBlock* b) { return b->GetBlockIndex() >= 1 && b->GetBlockIndex() <= count; };
    if (!names(last))
        return nullptr;
    std::vector<int32_t> blocks{last->GetBlockIndex()};
    SElementBasic* first = element;
    SSequenceBasic* owner = element->GetOwner();
    while (owner && blocks.size() < static_cast<size_t>(kSlotCount - 1)) {
        SSeqElementBlock* before = blockOf(owner->GetPrevElement(first));
        if (!before || before->GetSource() != source || !names(before))
            break;
        blocks.insert(blocks.begin(), before->GetBlockIndex());
        first = before;
    }
    std::unique_ptr<IGOR> igor = FromBlockIndexes(layer, blocks);
    if (igor && runFirst)
        *runFirst = first;
    return igor;
}
