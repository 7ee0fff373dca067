// The queue of deferred broadcast messages: an owning, unsorted array of messages, appended at the
// end and taken from the front (first in, first out). Its comparator answers 0 for equal messages
// and 1 otherwise; it serves only to find an equal message. Destroying the queue deletes the
// messages still in it, undelivered.
#pragma once

#include "foundation/SArray.h"
#include "foundation/SBroadcastMessage.h"

#include <memory>

class SMessages : public SArray<SBroadcastMessage>, public SComparator<SBroadcastMessage*>
{
public:
    SMessages();

    int Compare(SBroadcastMessage* a, SBroadcastMessage* b) override { return *a == *b ? 0 : 1; }

    /** The 1-based position of the first queued message equal to (id, parameter), 0 when none. */
    int32_t Find(int32_t id, intptr_t parameter) const;
    /** Appends (id, parameter) unless an equal message waits already. True when appended. */
    bool Append(int32_t id, intptr_t parameter);
    /** Takes the oldest message out of the queue; none when the queue is empty. */
    std::unique_ptr<SBroadcastMessage> TakeFirst();
    /** Removes every queued message with this parameter, whatever its id; 0 withdraws nothing. */
    void RemoveAllNaming(intptr_t parameter);
};
