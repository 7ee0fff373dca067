/*
 * Keeps a first-in, first-out message array and two count maps in step. Append raises both counts,
 * and TakeFirst and RemoveAt lower them through Forget, which lets Find and RemoveAllNaming answer
 * a miss without walking the array.
 */
#include "foundation/SMessages.h"

SMessages::SMessages()
{
    SetComparator(this, false);
}

int32_t SMessages::Find(int32_t id, intptr_t parameter) const
{
    if (m_counts.find({id, parameter}) == m_counts.end())
        return 0;
    SBroadcastMessage probe{id, parameter};
    return FindEqual(&probe);
}

bool SMessages::Append(int32_t id, intptr_t parameter)
{
    // Indexing creates a missing entry with count 0, which the increment below makes 1; duplicates
    // are refused, so no count goes higher.
    int32_t& count = m_counts[{id, parameter}];
    if (count != 0)
        return false;
    Add(new SBroadcastMessage{id, parameter});
    ++count;
    ++m_naming[parameter];
    return true;
}

std::unique_ptr<SBroadcastMessage> SMessages::TakeFirst()
{
    std::unique_ptr<SBroadcastMessage> message(DetachAt(1));
    if (message)
        Forget(*message);
    return message;
}

void SMessages::RemoveAllNaming(intptr_t parameter)
{
    if (parameter == 0)
        return;
    const auto named = m_naming.find(parameter);
    if (named == m_naming.end())
        return;
    // From the newest back, until the last message naming it is gone.
    int32_t left = named->second;
    // RemoveAt lowers and at last erases the entry behind named, so the loop counts on its own
    // copy. Walking backwards keeps the positions still to be visited unchanged.
    for (int32_t i = GetCount(); i >= 1 && left > 0; --i)
        if (GetAt(i)->parameter == parameter) {
            RemoveAt(i);
            --left;
        }
}

void SMessages::RemoveAt(int32_t i)
{
    if (const SBroadcastMessage* message = GetAt(i)) {
        // Must come first: the base RemoveAt deletes the message that Forget reads.
        Forget(*message);
        SArray<SBroadcastMessage>::RemoveAt(i);
    }
}

void SMessages::Forget(const SBroadcastMessage& message)
{
    if (const auto it = m_counts.find({message.id, message.parameter}); it != m_counts.end() && --it->second <= 0)
        m_counts.erase(it);
    if (const auto it = m_naming.find(message.parameter); it != m_naming.end() && --it->second <= 0)
        m_naming.erase(it);
}
