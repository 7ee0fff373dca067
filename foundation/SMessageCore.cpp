/*
 * Carries messages from broadcasters to registered listeners, either at once or through a queue.
 * Broadcast picks the way by id, and both ways end in Deliver, which offers the message to
 * PreDispatch and then walks the listeners. Because handlers may change the listeners or the queue
 * during a delivery, Deliver works on a copy of the list, and DispatchNext takes its message out
 * before delivering it.
 */
#include "foundation/SMessageCore.h"

#include "foundation/SChanges.h"
#include "foundation/SMessageListener.h"
#include "foundation/SRebuildable.h"

#include <algorithm>

bool IsDeferredMessage(int32_t id)
{
    // These ids reach the listeners before Broadcast returns; the rest wait for a dispatch.
    switch (id) {
    case MSG_SEQUENCE_UNLISTED:
    case MSG_DOCUMENT_CHANGED:
    case MSG_LIBRARIES_CHANGED:
    case MSG_RESERVED_10013:
        return false;
    default:
        return true;
    }
}

bool SMessageCore::PreDispatch(int32_t, intptr_t)
{
    return false;
}

bool SMessageCore::ConsumeModelMessage(int32_t id, intptr_t parameter)
{
    // Both ids count as consumed even when the parameter yields no object, so listeners never see
    // them from a PreDispatch that relies on this answer.
    switch (id) {
    case MSG_ELEMENT_NEEDS_REBUILD:
        if (SRebuildable* element = MessageObject<SRebuildable>(parameter))
            element->RebuildWaveDisplay();
        return true;
    case MSG_OBJECT_CHANGED:
        if (SChanges* object = MessageObject<SChanges>(parameter))
            object->NotifyChanged();
        return true;
    default:
        return false;
    }
}

void SMessageCore::Broadcast(int32_t id, intptr_t parameter)
{
    Post(id, parameter, IsDeferredMessage(id));
}

void SMessageCore::Post(int32_t id, intptr_t parameter, bool queued)
{
    if (queued) {
        m_queue.Append(id, parameter);
        return;
    }
    // The waiting twin goes first; otherwise listeners would hear the same message again when the
    // queue drains.
    RemoveQueued(id, parameter);
    Deliver(id, parameter);
}

void SMessageCore::RemoveQueued(int32_t id, intptr_t parameter)
{
    // Find answers 0 for no match, so 0 never reaches RemoveAt.
    if (const int32_t index = m_queue.Find(id, parameter))
        m_queue.RemoveAt(index);
}

void SMessageCore::WithdrawQueued(intptr_t parameter)
{
    m_queue.RemoveAllNaming(parameter);
}

bool SMessageCore::DispatchNext()
{
    // The message has left the queue before its handlers run, so one of them can queue an equal
    // message again without it being taken for a duplicate.
    const std::unique_ptr<SBroadcastMessage> message = m_queue.TakeFirst();
    if (!message)
        return false;
    Deliver(message->id, message->parameter);
    return true;
}

void SMessageCore::DispatchAll()
{
    // Ends only once handlers stop queueing: one that requeues its own message on every delivery
    // would keep this loop running.
    while (DispatchNext()) {
    }
}

void SMessageCore::AddListener(SMessageListener* listener)
{
    // A listener removed and added again gets a new serial and the last place, so a delivery
    // already under way passes it over.
    if (listener && !IsListening(listener))
        m_listeners.push_back({listener, m_nextSerial++});
}

void SMessageCore::RemoveListener(SMessageListener* listener)
{
    const auto it = std::find_if(m_listeners.begin(), m_listeners.end(),
                                 [listener](const Registration& r) { return r.listener == listener; });
    if (it != m_listeners.end())
        m_listeners.erase(it);
}

bool SMessageCore::IsListening(const SMessageListener* listener) const
{
    return std::any_of(m_listeners.begin(), m_listeners.end(),
                       [listener](const Registration& r) { return r.listener == listener; });
}

bool SMessageCore::IsRegistered(uint64_t serial) const
{
    // Serials rise along the list, so it is sorted by them.
    const auto it = std::lower_bound(m_listeners.begin(), m_listeners.end(), serial,
                                     [](const Registration& r, uint64_t s) { return r.serial < s; });
    return it != m_listeners.end() && it->serial == serial;
}

void SMessageCore::Deliver(int32_t id, intptr_t parameter)
{
    if (PreDispatch(id, parameter))
        return;
    // Handlers may register or unregister listeners (a window closing destroys its listener):
    // walk a copy and pass over every registration that has left the list since the walk began.
    // The serial, not the address, says whether it is still the same registration.
    const std::vector<Registration> listeners = m_listeners;
    for (const Registration& entry : listeners) {
        // The serial is tested before the pointer is followed, since a listener that has left the
        // list may already be destroyed.
        if (!IsRegistered(entry.serial) || !entry.listener->IsEnabled())
            continue;
        if (!entry.listener->HandleMessage(id, parameter))
            return;
    }
}
