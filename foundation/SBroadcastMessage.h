// One broadcast message: a numeric id from 10000 to 10022 and one pointer-sized parameter (a
// number, or the address of an object of this process). Two messages are equal when both fields
// are equal; there is no other order between them. The ids and what each carries are listed here.
#pragma once

#include <cstdint>

enum : int32_t {
    MSG_FIRST = 10000,
    MSG_SEQUENCE_LISTED = 10000,           // a sequence became listed (the sequence); queued
    MSG_SEQUENCE_UNLISTED = 10001,         // a sequence is no longer listed (the sequence); at once
    MSG_DOCUMENT_CHANGED = 10002,          // the sequence document or its movie changed (0 or the document); at once
    MSG_SEQUENCE_CHANGED = 10003,          // change message of a sequence (the sequence)
    MSG_CURRENT_SEQUENCE_CHANGED = 10004,  // the current sequence document switched (the document or 0)
    MSG_RESERVED_10005 = 10005,
    MSG_RESERVED_10006 = 10006,
    MSG_PLAYHEAD_MOVED = 10007,            // the document playhead moved
    MSG_MARKERS_CHANGED = 10008,           // change message of a marker list (the list)
    MSG_ELEMENT_REBUILT = 10009,           // an element rebuilt its media
    MSG_SELECTION_CHANGED = 10010,         // selection or navigation changed (the sequence or 0)
    MSG_RESERVED_10011 = 10011,
    MSG_LIBRARIES_CHANGED = 10012,         // a library was installed or uninstalled; at once
    MSG_RESERVED_10013 = 10013,            // at once
    MSG_PREFERENCES_APPLIED = 10014,       // the preferences sheet was applied
    MSG_ELEMENT_NEEDS_REBUILD = 10015,     // consumed by the core: the element rebuilds (its SRebuildable)
    MSG_RESERVED_10016 = 10016,
    MSG_RESERVED_10017 = 10017,
    MSG_RESERVED_10018 = 10018,
    MSG_OBJECT_CHANGED = 10019,            // consumed by the core: the object commits (its SChanges)
    MSG_LIBRARY_ONLINE = 10020,            // libraries of a volume came online
    MSG_LIBRARY_OFFLINE = 10021,           // libraries of a volume went offline
    MSG_RESERVED_10022 = 10022,
    MSG_LAST = 10022,
};

struct SBroadcastMessage
{
    int32_t id = 0;
    intptr_t parameter = 0;

    bool operator==(const SBroadcastMessage& other) const
    {
        return id == other.id && parameter == other.parameter;
    }
};

/** False for the ids that Broadcast delivers at once (10001, 10002, 10012, 10013), true for
    every other id (queued). */
bool IsDeferredMessage(int32_t id);

/** The parameter that names an object. Pass the address of the part of the object that the
    receivers cast back to (an SChanges, an SRebuildable, or the class the message table names). */
inline intptr_t MessageParam(const void* object)
{
    return reinterpret_cast<intptr_t>(object);
}

/** The object a parameter names, as the type it was sent as. */
template <class T>
T* MessageObject(intptr_t parameter)
{
    return reinterpret_cast<T*>(parameter);
}
