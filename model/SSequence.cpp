#include "model/SSequence.h"

#include "foundation/SAtomArray.h"
#include "foundation/SCore.h"
#include "model/SFlexLayer.h"
#include "media/SSoundPackage.h"
#include "media/SWaveDisplayPackage.h"
#include "model/SSeqElementBlock.h"
#include "model/SSequenceSound.h"

#include <limits>

SSequence::SSequence() : SBitFlags(0)
{
}

SSequence::~SSequence()
{
    // The elements go while the movie they may refer to still exists.
    SArray<SElementBasic>::RemoveAll();
}

int32_t SSequence::ReadSoundSamples(const SRange& range, SSoundPackage& package)
{
    return m_movie ? m_movie->ReadSoundSamples(range, package) : 0;
}

void SSequence::BuildOverview()
{
    if (m_overview.Get())
        return;
    auto* overview = new SWaveDisplayPackage;
    overview->SetSharedCount(1);
    CountLiveWaveDisplays(true);
    m_overview.Adopt(overview);
    SSequenceSound sound(*this);
    overview->Build(sound, SRange(0, GetLastTime()));
}

void SSequence::OnSelectionChanged()
{
    if (SCore* core = GetCore())
        core->Broadcast(MSG_SELECTION_CHANGED, MessageParam(this));
}

bool SSequence::SetBits(uint32_t mask, bool on)
{
    if (!on) {
        if ((m_flags & mask) == 0)
            return false;
        ClearBits(mask);
        return true;
    }
    if (HasBits(mask))
        return false;
    m_flags |= mask;
    if (mask & kListed)
        if (SCore* core = GetCore())
            core->Broadcast(MSG_SEQUENCE_LISTED, MessageParam(this));
    return true;
}

void SSequence::ClearBits(uint32_t mask)
{
    if (mask & kListed)
        if (SCore* core = GetCore())
            core->Broadcast(MSG_SEQUENCE_UNLISTED, MessageParam(this));
    m_flags &= ~mask;
}

bool SSequence::GetFlexLayerName(std::string& name) const
{
    if (!m_layer)
        return false;
    name = m_layer->GetName();
    return !name.empty();
}

void SSequence::BuildFromTrackEdits()
{
    RemoveAll();
    m_composed = false;
    if (const SModelMovie* movie = GetMovie()) {
        SRange r = movie->GetEditRangeAt(0);
        while (r.IsValid() && r.GetLength() >= 1) {
            std::unique_ptr<SSeqElementBlock> e = SSeqElementBlock::Create(this, r);
            e->SBitFlags::SetBits(SElementBasic::kPart, true);
            InsertElement(std::move(e), r.first);
            const SRange next = movie->GetEditRangeAt(r.GetEnd());
            if (next.first <= r.first)
                break;  // a movie whose edits do not advance ends the walk
            r = next;
        }
    }
    NumberParts();
}

void SSequence::BuildFromFlexLayer()
{
    if (!m_layer)
        return;
    RemoveAll();
    m_composed = false;
    for (int32_t i = 1; i <= m_layer->GetBlockCount(); ++i)
        if (std::unique_ptr<SSeqElementBlock> e = SSeqElementBlock::CreateFromLayer(*m_layer, i)) {
            const int32_t at = e->GetSourceRange().first;
            InsertElement(std::move(e), at);
        }
}

int SSequence::WriteElementList(std::optional<SAtomBytes>& list)
{
    list.reset();
    if (GetCount() == 0)
        return kAtomNoErr;
    SAtomArray2 items;
    for (int32_t i = 1; i <= GetCount(); ++i)
        GetAt(i)->WriteAtoms(items.Insert(i, nullptr, 0));
    // Every item went through the one item cursor: its write error is the first failure of any.
    if (const int error = items.GetItemCursor().GetWriteError())
        return error;
    std::optional<SAtomBytes> bytes = items.GetContainer()->Flatten();
    if (!bytes)
        return kAtomMemFullErr;
    list = std::move(bytes);
    m_stored = true;
    return kAtomNoErr;
}

bool SSequence::ReadElementList(std::span<const uint8_t> bytes)
{
    std::unique_ptr<SAtomContainer> container;
    if (SAtomContainer::Parse(bytes, container) != kAtomNoErr)
        return false;
    SAtomArray2 list;
    list.Attach(container.get(), false);
    const SAtomType sourceAtom = FourCC("Esrc");
    // Overlaps are fixed by moving elements later: an element placed at t lands at or after t, no
    // later than the sequence's end, and pushes the elements after it by at most its own length. So
    // the sequence ends no later than max(end, t) plus that length: an item that would take it past
    // the last sample position a time can name is skipped, and the arithmetic that follows stays in
    // range. Items that already lie one after another (as written) are all read.
    constexpr int64_t kLastEnd = std::numeric_limits<int32_t>::max();
    // Each insert leaves the elements free of overlaps, and nothing else moves them in between.
    bool overlapFree = GetCount() == 0;
    for (int32_t i = 1; i <= list.GetCount(); ++i) {
        SAtomParams& item = list.SelectAt(i);
        std::unique_ptr<SElementBasic> e = SElementBasic::CreateByType(uint32_t(item.GetInt(FourCC("Etyp"))));
        if (!e || !e->ReadAtoms(item))
            continue;  // a kind the factory does not make, or values out of bounds
        const int64_t end = GetCount() > 0 ? int64_t(GetAt(GetCount())->last) + 1 : 0;
        if (std::max<int64_t>(end, e->first) + e->GetDuration() > kLastEnd)
            continue;
        int32_t size = 0;
        const bool namesSource = item.GetChildData(sourceAtom, 1, size) != nullptr;
        if (!e->GetSource() && !namesSource && e->GetTypeCode() != SElementBasic::kTypeFlex) {
            // Written by a source about its own blocks: the source is this sequence.
            e->SetSource(this);
            m_composed = false;
        }
        const int32_t at = e->first;
        InsertElement(std::move(e), at, overlapFree);
        overlapFree = true;
    }
    m_stored = true;
    return true;
}
