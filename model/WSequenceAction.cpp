/*
 * Reverses and repeats a sequence edit by swapping in whole copies of its elements. The action
 * must be constructed before the edit, since the constructor takes the copy that Undo puts back;
 * Redo restores nothing until an Undo has run.
 */
#include "model/WSequenceAction.h"

#include "model/SSequence.h"

namespace {

int32_t FirstStart(const SSequenceBasic& sequence)
{
    const SElementBasic* e = sequence.GetFirstElement();
    return e ? e->first : 0;
}

} // namespace

WSequenceAction::WSequenceAction(SUndoOwner owner, SSequenceBasic& sequence, int32_t kind)
    : CAction(owner, kActionNameBase + uint32_t(kind), true)
    , m_sequence(sequence)
    , m_before(sequence.CopyRange(nullptr, false))
    , m_beforeStart(FirstStart(sequence))
{
}

void WSequenceAction::Undo()
{
    // Must come before Restore, which removes the edited elements; later undos reuse this copy.
    if (!m_after) {
        m_after = m_sequence.CopyRange(nullptr, false);
        m_afterStart = FirstStart(m_sequence);
    }
    Restore(*m_before, m_beforeStart);
    CAction::Undo();
}

void WSequenceAction::Redo()
{
    if (m_after)
        Restore(*m_after, m_afterStart);
    CAction::Redo();
}

void WSequenceAction::Restore(SSequenceBasic& memento, int32_t start)
{
    // Emptied first, so the paste replaces the elements instead of adding to them.
    m_sequence.RemoveAll();
    m_sequence.PasteSequence(memento, start, nullptr, false);
    m_sequence.SSelectionRange::Clear();
}

bool WSequenceAction::UsesSource(const SSequence* source) const
{
    return &m_sequence == static_cast<const SSequenceBasic*>(source) || m_before->AnyElementUsesSource(source) ||
           (m_after && m_after->AnyElementUsesSource(source));
}
