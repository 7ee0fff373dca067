/*
 * Supplies the cells of two tables, one with the blocks of a single source and one with the listed
 * sources, and starts drags from them. Cell numbers run from 1 and are looked up afresh on each
 * call, so nothing is cached that a change to the sequence or list could leave behind. The block
 * table also shows which blocks may follow a marked one. That mark is shared by the whole process:
 * TrackCurrentBlock sets it, and DrawCell reads it through MayFollowMarked.
 */
#include "timeline/STableData.h"

#include "foundation/SCore.h"
#include "foundation/SDrawing.h"
#include "model/SDragValueHost.h"
#include "model/SFlexLayer.h"
#include "model/SFlexblock.h"
#include "model/SSeqElementBlock.h"
#include "model/SSequenceClip.h"
#include "timeline/SSourceDrag.h"

namespace {

constexpr int kFollowIcon = 37;
constexpr int32_t kFollowStripWidth = 4;

// The block of the timeline's selected element, shared by every blocks table (one process, one
// user-interface thread).
SFlexLayer* g_markedLayer = nullptr;
// Numbered from 1; 0 means no block is marked. The layer pointer above is not owned.
int32_t g_markedBlock = 0;

SRect Shrink(const SRect& r, int32_t by)
{
    // A 90 by 30 cell shrunk by 2 leaves 86 by 26.
    return SRect{r.left + by, r.top + by, r.right - by, r.bottom - by};
}

} // namespace

// --- STableDataSequence -------------------------------------------------------------------------------

int32_t STableDataSequence::GetCount() const
{
    return GetSequence() ? GetSequence()->CountElements() : 0;
}

SElementBasic* STableDataSequence::GetItem(int32_t n) const
{
    return GetSequence() ? GetSequence()->GetElement(n) : nullptr;
}

void STableDataSequence::DrawCell(int32_t n, const SRect& rect, bool selected)
{
    SElementBasic* element = GetItem(n);
    if (!element)
        return;
    const SRect inner = Shrink(rect, 2);
    element->Draw(inner, selected);
    // Drawn after the element, so the marker lies on top of its left edge.
    if (MayFollowMarked(n))
        DrawIcon(kFollowIcon, SRect{inner.left, inner.top, inner.left + kFollowStripWidth, inner.bottom}, false);
}

int32_t STableDataSequence::StartDrag(int32_t n)
{
    // The cell number only has to name an existing element; what travels is a clip made from the
    // whole sequence, not from cell n.
    if (!GetItem(n))
        return 0;
    SSequenceClip clip;
    clip.SetSource(GetSequence());
    clip.MakeCopy();
    return clip.DoDrag();
}

bool STableDataSequence::TrackCurrentBlock(const SSequence* sequence) const
{
    // Clearing first means that each early return below leaves no block marked.
    ClearMarkedBlock();
    if (!sequence)
        return false;
    SElementBasic* element = sequence->GetSelectedElement();
    if (!element || element->GetTypeCode() != SElementBasic::kTypeBlock || !element->GetSource())
        return false;
    g_markedLayer = element->GetSource()->GetFlexLayer();
    // The cast relies on the type code tested above.
    g_markedBlock = static_cast<const SSeqElementBlock*>(element)->GetBlockIndex();
    // The mark stays set even when this is false, since a table showing another source of the same
    // layer may still need it.
    return element->GetSource() == GetSequence();
}

bool STableDataSequence::MayFollowMarked(int32_t n) const
{
    const SSequence* source = GetSequence();
    // Layers are compared, not sources, so sources sharing a layer all show the markers.
    if (!g_markedLayer || g_markedBlock == 0 || !source || source->GetFlexLayer() != g_markedLayer)
        return false;
    const int32_t blocks = g_markedLayer->GetBlockCount();
    // Both numbers are checked before GetBlock and CanFollow see them: with 10 blocks in the
    // layer, cell 11 is turned down here.
    if (g_markedBlock < 1 || g_markedBlock > blocks || n < 1 || n > blocks || n > SFlexblock::kMaxBlocks)
        return false;
    return g_markedLayer->GetBlock(g_markedBlock)->CanFollow(n);
}

SFlexLayer* STableDataSequence::GetMarkedLayer()
{
    return g_markedLayer;
}

int32_t STableDataSequence::GetMarkedBlock()
{
    return g_markedBlock;
}

void STableDataSequence::ClearMarkedBlock()
{
    g_markedLayer = nullptr;
    g_markedBlock = 0;
}

// --- STableDataFiles ----------------------------------------------------------------------------------

int32_t STableDataFiles::GetCount() const
{
    if (!m_sources)
        return 0;
    int32_t count = 0;
    // Must apply the same listed test as GetItem and NumberOf, or counts and cell numbers would
    // drift apart.
    for (int32_t i = 1; i <= m_sources->GetCount(); ++i)
        count += m_sources->GetAt(i)->HasBits(SSequence::kListed) ? 1 : 0;
    return count;
}

SSequence* STableDataFiles::GetItem(int32_t n) const
{
    if (!m_sources || n < 1)
        return nullptr;
    for (int32_t i = 1; i <= m_sources->GetCount(); ++i) {
        SSequence* source = m_sources->GetAt(i);
        // n is counted down at listed sources only. With A listed, B not and C listed, n = 2 drops
        // to 1 at A, skips B and reaches 0 at C.
        if (source->HasBits(SSequence::kListed) && --n == 0)
            return source;
    }
    return nullptr;
}

int32_t STableDataFiles::NumberOf(const SSequence* source) const
{
    if (!m_sources || !source)
        return 0;
    int32_t n = 0;
    for (int32_t i = 1; i <= m_sources->GetCount(); ++i) {
        const SSequence* s = m_sources->GetAt(i);
        if (!s->HasBits(SSequence::kListed))
            continue;
        // The inverse of GetItem: in a list where A and C are listed and B between them is not, C
        // gets number 2.
        ++n;
        if (s == source)
            return n;
    }
    return 0;
}

void STableDataFiles::DrawCell(int32_t n, const SRect& rect, bool selected)
{
    SSequence* source = GetItem(n);
    if (!source)
        return;
    const SRect inner = Shrink(rect, 1);
    std::string label;
    // An empty layer name counts as none, so the cell falls back to the source's own name.
    if (!source->GetFlexLayerName(label) || label.empty())
        label = source->GetName();
    DrawElementFrame(inner, source->GetColourIndex() + 16, selected, 0);
    DrawElementLabel(inner, label, source->HasFlexLayer(), 0);
}

int32_t STableDataFiles::StartDrag(int32_t n)
{
    SSequence* source = GetItem(n);
    if (!source)
        return 0;
    // The token is a local that lives until DoDragValue has returned, so it outlasts the drag call
    // that uses its value.
    StSourceDragToken token(source);
    return HandOff<SDragValueHost>().DoDragValue(token.GetValue(), StSourceDragToken::kDragFormat);
}
