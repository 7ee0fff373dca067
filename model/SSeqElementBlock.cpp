/*
 * Keeps its whole state in a source range and a block index, and derives length, look and clips
 * from them. Create sets the source before it calls SetDuration, which reads the source to find
 * how far the range may reach; CreateFromLayer builds on Create. SetDuration and TrimStart move
 * opposite ends of the range, and Join lengthens it through SetDuration. GetSegment turns the
 * range into a clip of the source's movie.
 */
#include "model/SSeqElementBlock.h"

#include "foundation/SAtomBase.h"
#include "foundation/SDrawing.h"
#include "foundation/SFourCharCode.h"
#include "model/SFlexLayer.h"
#include "model/SSequence.h"

#include <algorithm>
#include <limits>

namespace {

constexpr SAtomType kAtomSourceRange = FourCC("Esrn");
constexpr SAtomType kAtomBlockIndex = FourCC("Esmi");

} // namespace

SElementBasic* SSeqElementBlock::Clone() const
{
    auto* e = new SSeqElementBlock;
    e->CopyFrom(*this);
    e->m_sourceRange.Assign(m_sourceRange);
    e->m_blockIndex = m_blockIndex;
    return e;
}

void SSeqElementBlock::TrimStart(int32_t n)
{
    // Added in 64 bits so a large n cannot wrap. The upper bound leaves 2 samples: with range
    // 100..199 and n = 500 the start stops at 198. The inner max keeps the bounds in order when
    // last is 0, as std::clamp requires.
    const int64_t wanted = int64_t(m_sourceRange.first) + n;
    const int32_t newFirst = int32_t(std::clamp<int64_t>(wanted, 0, std::max(0, m_sourceRange.last - 1)));
    if (newFirst != m_sourceRange.first) {
        m_sourceRange.first = newFirst;
        MarkChanged();
    }
}

bool SSeqElementBlock::CanJoin(const SElementBasic* next) const
{
    // Only the continuation of this block's own material: a join never replaces the sound of the
    // next block with more of this one.
    const auto* block = dynamic_cast<const SSeqElementBlock*>(next);
    return block && block->GetTypeCode() == kTypeBlock && block->GetSource() == GetSource()
        && block->m_sourceRange.first == m_sourceRange.last + 1;
}

bool SSeqElementBlock::Join(SElementBasic* next)
{
    if (!CanJoin(next))
        return false;
    // Only the length of next is read. Range 0..99 joined with 100..149 gives a total of 150, so
    // last becomes 149.
    const int64_t total = int64_t(next->GetDuration()) + GetDuration();
    if (SetDuration(int32_t(std::min<int64_t>(total, INT32_MAX))))
        MarkChanged();
    return true;
}

bool SSeqElementBlock::CanExtendEnd() const
{
    return m_blockIndex != 0 && !HasNextAdjoining();
}

bool SSeqElementBlock::GetBoxLook(int& colour, int& shade) const
{
    colour = (GetSource() ? GetSource()->GetColourIndex() : 1) + 16;
    // Integer division gives neighbouring blocks the same shade in pairs: 2 and 3 both get 11, 4
    // and 5 get 12.
    shade = m_blockIndex / 2 + 10;
    return true;
}

void SSeqElementBlock::Draw(const SRect& rect, bool selected)
{
    int colour = 0, shade = 0;
    GetBoxLook(colour, shade);
    DrawElementFrame(rect, colour, selected, shade);
    std::string name;
    GetDisplayName(name, rect.Width() >= 181);
    DrawElementLabel(rect, name, false, GetFlags());
}

bool SSeqElementBlock::SetDuration(int32_t n)
{
    if (n == GetDuration())
        return false;
    // Positions are inclusive, hence the - 1: first 1000 and n = 500 give last 1499.
    int64_t newLast = int64_t(m_sourceRange.first) + n - 1;
    newLast = std::max<int64_t>(newLast, int64_t(m_sourceRange.first) + 1);  // at least 2 samples
    if (GetSource()) {
        // The last position is the movie's last sample: a block never reaches past its material.
        const int32_t end = GetSourceDuration() - 1;
        if (newLast > end)
            newLast = std::max<int64_t>(end, int64_t(m_sourceRange.first) + 1);
    }
    newLast = std::min<int64_t>(newLast, INT32_MAX);
    if (newLast == m_sourceRange.last)
        return false;
    m_sourceRange.last = int32_t(newLast);
    return true;
}

int32_t SSeqElementBlock::GetSegment(int32_t i, SSegmentClip& clip) const
{
    clip.movie = GetSourceMovie();
    if (!GetSource()) {
        clip.Clear();
        return clip.GetLength();
    }
    // A block at the very start of the source has nothing before it: first 0 gives 0..-1, an empty
    // range.
    if (i == -1)
        clip.Set(0, m_sourceRange.first - 1);
    else if (i == 1)
        clip.Assign(m_sourceRange);
    else
        clip.Clear();
    return clip.GetLength();
}

void SSeqElementBlock::WriteKindAtoms(SAtomParams& cursor) const
{
    (void)cursor.AddRange(kAtomSourceRange, m_sourceRange);
    (void)cursor.AddInt(kAtomBlockIndex, m_blockIndex);
}

bool SSeqElementBlock::ReadKindAtoms(SAtomParams& cursor)
{
    const SRange range = cursor.GetRange(kAtomSourceRange);
    // A last position of INT32_MAX is refused because the length, last - first + 1, would overflow
    // for a range starting at 0. The check comes before the assignment, so a refused item leaves
    // the range untouched.
    if (range.first < 0 || range.last < range.first || range.last == std::numeric_limits<int32_t>::max())
        return false;
    m_sourceRange.Assign(range);
    // A block index that names no block a layer can hold is dropped, never used.
    const int32_t index = cursor.GetInt(kAtomBlockIndex);
    m_blockIndex = index >= 0 && index <= SFlexblock::kMaxBlocks ? index : 0;
    return true;
}

std::unique_ptr<SSeqElementBlock> SSeqElementBlock::Create(SSequence* source, const SRange& range)
{
    auto e = std::make_unique<SSeqElementBlock>();
    e->SetSource(source);
    // Starts as one sample at range.first, which SetDuration then stretches, so a range running
    // past the source's material is cut there.
    e->m_sourceRange.Set(range.first, range.first);
    e->SetDuration(range.GetLength());
    return e;
}

std::unique_ptr<SSeqElementBlock> SSeqElementBlock::CreateFromLayer(const SFlexLayer& layer, int32_t i)
{
    const SFlexblock* block = layer.GetBlock(i);
    if (!block)
        return nullptr;
    std::unique_ptr<SSeqElementBlock> e = Create(layer.GetSource(), *block);
    e->SetName(block->GetName());
    e->m_blockIndex = i;
    e->SetBits(kKeepsStart, block->HasFlag(SFlexblock::kMayStart));
    e->SetBits(kKeepsEnd, block->HasFlag(SFlexblock::kMayEnd) || block->HasFlag(SFlexblock::kTrimmableEnd));
    return e;
}
