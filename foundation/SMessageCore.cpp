#include "foundation/SMessageCore.h"

#include "foundation/SChanges.h"
#include "foundation/SMessageListener.h"
#include "foundation/SRebuildable.h"

#include <algorithm>

bool IsDeferredMessage(int32_t id)
{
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
    RemoveQueued(id, parameter);
    Deliver(id, parameter);
}

void SMessageCore::RemoveQueued(int32_t id, intptr_t parameter)
{
    if (const int32_t index = m_queue.Find(id, parameter))
        m_queue.RemoveAt(index);
}

void SMessageCore::WithdrawQueued(intptr_t parameter)
{
    m_queue.RemoveAllNaming(parameter);
}

bool SMessageCore::DispatchNext()
{
    const std::unique_ptr<SBroadcastMessage> message = m_queue.TakeFirst();
    if (!message)
        return false;
    Deliver(message->id, message->parameter);
    return true;
}

void SMessageCore::DispatchAll()
{
    while (DispatchNext()) {
    }
}

void SMessageCore::AddListener(SMessageListener* listener)
{
    if (listener && !IsListening(listener))
        m_listeners.push_back(listener);
}

void SMessageCore::RemoveListener(SMessageListener* listener)
{
    const auto it = std::find(m_listeners.begin(), m_listeners.end(), listener);
    if (it != m_listeners.end())
        m_listeners.erase(it);
}

bool SMessageCore::IsListening(const SMessageListener* listener) const
{
    return std::find(m_listeners.begin(), m_listeners.end(), listener) != m_listeners.end();
}

void SMessageCore::Deliver(int32_t id, intptr_t parameter)
{
    if (PreDispatch(id, parameter))
        return;
    // Handlers may register or unregister listeners (a window closing destroys its listener):
    // walk a copy and pass over any listener that has left the list since the walk began.
    const std::vector<SMessageListener*> listeners = m_listeners;
    for (SMessageListener* listener : listeners) {
        if (!IsListening(listener) || !listener->IsEnabled())
            continue;
        if (!listener->HandleMessage(id, parameter))
            return;
    }
}
