// The holder through which a document owns (or borrows) its sequence. A replacement asks first
// (CanChangeSequence), releases the present sequence and tells the holder afterwards
// (OnSequenceChanged); the sequence document overrides both.
#pragma once

#include "model/SSequence.h"

#include <memory>

class SSeqWrapper
{
public:
    SSeqWrapper() = default;
    SSeqWrapper(const SSeqWrapper&) = delete;
    SSeqWrapper& operator=(const SSeqWrapper&) = delete;
    /** Releases the sequence (deleted when owned). */
    virtual ~SSeqWrapper();

    /** Called after the sequence was replaced; nothing here. */
    virtual void OnSequenceChanged() {}
    /** Asked before a replacement; true here. */
    virtual bool CanChangeSequence() { return true; }
    /** A new composed sequence, owned; none when the replacement is refused. */
    virtual SSequence* CreateSequence();

    SSequence* GetSequence() const { return m_sequence; }
    bool IsSequence(const SSequence* s) const { return s == m_sequence; }
    /** Borrows s (none: holds nothing): false when s is held already or the replacement is
        refused; otherwise releases the present sequence, holds s, calls OnSequenceChanged and
        answers true. */
    bool SetSequence(SSequence* s);
    /** As SetSequence, owning s; a refused one is deleted. */
    bool TakeSequence(std::unique_ptr<SSequence> s);
    /** Deletes the held sequence when owned; then holds nothing. */
    void ReleaseSequence();

private:
    bool Replace(SSequence* s, std::unique_ptr<SSequence> owned);

    SSequence* m_sequence = nullptr;
    std::unique_ptr<SSequence> m_owned;  // the sequence when it is owned
};
