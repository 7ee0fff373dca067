// The undoable step of a sequence edit: a copy of the whole sequence taken before the edit and a
// copy taken at the first undo, each with the start of its first element. Undo and redo put a copy
// back in place of the elements, so both can repeat. The copies hold elements only; they share the
// sources, movies and overviews of the originals.
#pragma once

#include "foundation/CAction.h"
#include "model/SSequenceBasic.h"

#include <cstdint>
#include <memory>

class SSequence;

class WSequenceAction : public CAction
{
public:
    /** Takes the before copy of the owner's sequence. The name is action name 51375 + kind. */
    WSequenceAction(SUndoOwner owner, SSequenceBasic& sequence, int32_t kind);

    /** Closes the action (the edit itself is the caller's). */
    void Perform() override { Close(); }
    void Undo() override;
    void Redo() override;

    /** True when the step edits the source's own elements or a copy it keeps plays the source. */
    bool UsesSource(const SSequence* source) const;

private:
    /** Replaces the sequence's elements with copies of the memento's, at its recorded start. */
    void Restore(SSequenceBasic& memento, int32_t start);

    SSequenceBasic& m_sequence;                // the owner document's sequence
    std::unique_ptr<SSequenceBasic> m_before;  // the sequence before the edit
    int32_t m_beforeStart = 0;                 // its first element's start (0 when empty)
    std::unique_ptr<SSequenceBasic> m_after;   // taken at the first undo
    int32_t m_afterStart = 0;
};
