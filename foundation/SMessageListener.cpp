/*
 * Ties a listener's place in the core's list to its lifetime and turns each numbered message into
 * a call of the matching virtual handler. A subclass overrides the handlers it needs, and a
 * handler's answer goes back to the caller unchanged. HandleMessage does not look at the enabled
 * flag, so whoever delivers has to check it first.
 */
#include "foundation/SMessageListener.h"

#include "foundation/SBroadcastMessage.h"
#include "foundation/SCore.h"

SMessageListener::SMessageListener()
{
    // Runs before the subclass constructor, so a message delivered this early would reach the base
    // handlers. Without a core the listener stays unregistered; nothing here tries again later.
    if (SCore* core = GetCore())
        core->AddListener(this);
}

SMessageListener::~SMessageListener()
{
    if (SCore* core = GetCore())
        core->RemoveListener(this);
}

bool SMessageListener::HandleMessage(int32_t id, intptr_t parameter)
{
    switch (id) {
    case MSG_SEQUENCE_LISTED: return HandleSequenceListed(parameter);
    case MSG_SEQUENCE_UNLISTED: return HandleSequenceUnlisted(parameter);
    case MSG_DOCUMENT_CHANGED: return HandleDocumentChanged(parameter);
    case MSG_SEQUENCE_CHANGED: return HandleSequenceChanged(parameter);
    case MSG_CURRENT_SEQUENCE_CHANGED: return HandleCurrentSequenceChanged(parameter);
    case MSG_RESERVED_10005: return HandleReserved10005(parameter);
    case MSG_RESERVED_10006: return HandleReserved10006(parameter);
    case MSG_PLAYHEAD_MOVED: return HandlePlayheadMoved(parameter);
    case MSG_MARKERS_CHANGED: return HandleMarkersChanged(parameter);
    case MSG_ELEMENT_REBUILT: return HandleElementRebuilt(parameter);
    case MSG_SELECTION_CHANGED: return HandleSelectionChanged(parameter);
    // Handlers declared without an argument drop the parameter.
    case MSG_RESERVED_10011: return HandleReserved10011();
    case MSG_LIBRARIES_CHANGED: return HandleLibrariesChanged();
    // Nothing sends 10013; its handler gets the parameter as it is and never reads through it.
    case MSG_RESERVED_10013: return HandleReserved10013(parameter);
    case MSG_PREFERENCES_APPLIED: return HandlePreferencesApplied();
    case MSG_ELEMENT_NEEDS_REBUILD: return HandleElementNeedsRebuild(parameter);
    case MSG_RESERVED_10016: return HandleReserved10016(parameter);
    case MSG_RESERVED_10017: return HandleReserved10017(parameter);
    case MSG_RESERVED_10018: return HandleReserved10018();
    case MSG_OBJECT_CHANGED: return HandleObjectChanged(parameter);
    case MSG_LIBRARY_ONLINE: return HandleLibraryOnline();
    case MSG_LIBRARY_OFFLINE: return HandleLibraryOffline();
    case MSG_RESERVED_10022: return HandleReserved10022(parameter);
    // Answering true keeps an unknown id from stopping delivery to the listeners that follow.
    default: return true;
    }
}
