// The change part of model objects (sequences, elements, marker lists). Any number of changes
// marked before the next dispatch lead to one deferred commit (message 10019, consumed by the
// core, which calls NotifyChanged) and then one change message of the object's own (10003 for a
// sequence, 10008 for a marker list; elements have none and only commit).
//
// Messages name the object by the address of its SChanges part (ChangeParameter); an owner whose
// listeners read the parameter as the owner's class keeps SChanges as its first base, so both
// addresses agree. Destroying the object withdraws every queued message that names it.
#pragma once

#include "foundation/SBroadcastMessage.h"

#include <cstdint>

/** Set by the model around bulk element edits: model objects neither mark nor announce changes. */
extern bool SuspendChangeNotifications;
/** Set by the core's shut-down step, cleared by the next core's start (a process that runs the
    program again): while it is set no commit message is queued or removed. */
extern bool MessagesShutDown;

class SChanges
{
public:
    SChanges() = default;
    /** A copy starts with no commit pending (the queued one names the original). */
    SChanges(const SChanges& other) : m_modified(other.m_modified) {}
    SChanges& operator=(const SChanges& other);
    virtual ~SChanges();

    /** The commit: clears pending, runs OnCommit and broadcasts the change message, if any.
        Nothing while change notifications are suspended. */
    virtual void NotifyChanged();
    /** The id of the object's own change message; 0 for none. */
    virtual int32_t GetChangeMessage() { return 0; }
    /** What the object does when its changes are committed; the base does nothing. */
    virtual void OnCommit() {}
    /** Withdraws the queued commit and commits at once. */
    virtual void CommitNow();
    /** Marks the object modified with a commit pending and queues the commit message (once). */
    virtual void MarkChanged();
    virtual bool IsModified() const { return m_modified; }
    virtual void SetModified(bool modified) { m_modified = modified; }
    virtual void ClearModified() { m_modified = false; }

    /** True while a commit is queued. */
    bool IsPending() const { return m_pending; }
    /** The parameter that names this object in its messages. */
    intptr_t ChangeParameter() const { return MessageParam(this); }

private:
    bool m_pending = false;   // a commit is queued
    bool m_modified = false;  // changed since the last save
};
