// The queue of deferred broadcast messages: an owning, unsorted array of messages, appended at the
// end and taken from the front (first in, first out). Its comparator answers 0 for equal messages
// and 1 otherwise; it serves only to find an equal message. Destroying the queue deletes the
// messages still in it, undelivered. The queue counts its messages by (id, parameter) and by
// parameter, so that dropping a duplicate and withdrawing an object's messages need no walk over
// messages that cannot match: change it through its own members only.
#pragma once

#include "foundation/SArray.h"
#include "foundation/SBroadcastMessage.h"

#include <map>
#include <memory>
#include <utility>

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
    /** Removes (and deletes) message i; nothing outside 1..count. */
    void RemoveAt(int32_t i);

private:
    void Forget(const SBroadcastMessage& message);

    std::map<std::pair<int32_t, intptr_t>, int32_t> m_counts;  // queued messages per (id, parameter)
    std::map<intptr_t, int32_t> m_naming;                     // queued messages per parameter
};
