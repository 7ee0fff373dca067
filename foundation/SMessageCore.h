// The message centre, first base of the core object: the registered listeners in registration
// order and the queue of deferred messages. Messages are delivered at once or queued (first in,
// first out, never twice) and drained by the main frame's timer, one per tick, or by DispatchAll.
// The core may consume a message in PreDispatch before any listener sees it.
//
// User-interface thread only; no lock. Delivery is re-entrant: a handler may broadcast, post,
// register or unregister listeners. A delivery goes to the listeners registered when it began
// that are still registered when their turn comes; one registered meanwhile hears the next message.
// Each registration carries a serial that is never given again, so a listener made during a
// delivery at the address of one destroyed in it is a newcomer, not the one it replaced.
#pragma once

#include "foundation/SBroadcastMessage.h"
#include "foundation/SMessages.h"

#include <cstdint>
#include <vector>

class SMessageListener;

/** Base of anything that sends broadcast messages. */
class SBroadcaster
{
};

class SMessageCore : public SBroadcaster
{
public:
    SMessageCore() = default;
    SMessageCore(const SMessageCore&) = delete;
    SMessageCore& operator=(const SMessageCore&) = delete;
    virtual ~SMessageCore() = default;

    /** Asked first with every message; true when it consumed it. The base answers false. */
    virtual bool PreDispatch(int32_t id, intptr_t parameter);

    /** Post (id, parameter, IsDeferredMessage (id)). */
    void Broadcast(int32_t id, intptr_t parameter = 0);
    /** Queued: appends the message unless an equal one waits. At once: drops the first equal
        queued message, then delivers before returning. */
    void Post(int32_t id, intptr_t parameter, bool queued);
    /** Removes the first queued message equal to (id, parameter); nothing when there is none. */
    void RemoveQueued(int32_t id, intptr_t parameter);
    /** Removes every queued message whose parameter names this object, whatever its id. An object
        whose address travels in messages calls this as it is destroyed. */
    void WithdrawQueued(intptr_t parameter);
    /** Takes the oldest queued message out and delivers it; false when the queue is empty. */
    bool DispatchNext();
    /** Dispatches until the queue is empty, messages queued during the flush included. */
    void DispatchAll();
    int32_t CountQueued() const { return m_queue.GetCount(); }
    /** True when a message equal to (id, parameter) waits in the queue. */
    bool IsQueued(int32_t id, intptr_t parameter) const { return m_queue.Find(id, parameter) != 0; }

    /** Appends the listener unless it is listed already. */
    void AddListener(SMessageListener* listener);
    /** Removes the listener, keeping the others' order; nothing when it is not listed. */
    void RemoveListener(SMessageListener* listener);
    bool IsListening(const SMessageListener* listener) const;
    int32_t CountListeners() const { return static_cast<int32_t>(m_listeners.size()); }

    /** PreDispatch, then every enabled listener in registration order until one answers false. */
    void Deliver(int32_t id, intptr_t parameter);

protected:
    /** What the core consumes: 10015 asks the element (an SRebuildable) to rebuild, 10019 asks the
        object (an SChanges) to commit; true for these two ids, false for every other. */
    static bool ConsumeModelMessage(int32_t id, intptr_t parameter);

private:
    struct Registration
    {
        SMessageListener* listener;
        uint64_t serial;  // rising with registration order, never reused
    };
    /** True while the registration with this serial is listed. */
    bool IsRegistered(uint64_t serial) const;

    std::vector<Registration> m_listeners;  // registration order, each listener at most once
    uint64_t m_nextSerial = 1;
    SMessages m_queue;                      // deferred messages, oldest first
};
