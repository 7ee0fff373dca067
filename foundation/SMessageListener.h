// The receiver of broadcast messages. A listener registers with the core when it is made and
// unregisters when it is destroyed (nothing when no core exists then). Each message id has its own
// handler; every handler answers true to let the delivery go on to the next listener, and the base
// handlers do nothing and answer true. A disabled listener is passed over.
#pragma once

#include <cstdint>

class SMessageListener
{
public:
    SMessageListener();
    SMessageListener(const SMessageListener&) = delete;
    SMessageListener& operator=(const SMessageListener&) = delete;
    virtual ~SMessageListener();

    virtual bool HandleSequenceListed(intptr_t /*sequence*/) { return true; }            // 10000
    virtual bool HandleSequenceUnlisted(intptr_t /*sequence*/) { return true; }          // 10001
    virtual bool HandleDocumentChanged(intptr_t /*document*/) { return true; }           // 10002
    virtual bool HandleSequenceChanged(intptr_t /*sequence*/) { return true; }           // 10003
    virtual bool HandleCurrentSequenceChanged(intptr_t /*document*/) { return true; }    // 10004
    virtual bool HandleReserved10005(intptr_t) { return true; }
    virtual bool HandleReserved10006(intptr_t) { return true; }
    virtual bool HandlePlayheadMoved(intptr_t) { return true; }                          // 10007
    virtual bool HandleMarkersChanged(intptr_t /*markers*/) { return true; }             // 10008
    virtual bool HandleElementRebuilt(intptr_t) { return true; }                         // 10009
    virtual bool HandleSelectionChanged(intptr_t /*sequence*/) { return true; }          // 10010
    virtual bool HandleReserved10011() { return true; }
    virtual bool HandleLibrariesChanged() { return true; }                               // 10012
    virtual bool HandleReserved10013(intptr_t) { return true; }
    virtual bool HandlePreferencesApplied() { return true; }                             // 10014
    virtual bool HandleElementNeedsRebuild(intptr_t /*element*/) { return true; }        // 10015
    virtual bool HandleReserved10016(intptr_t) { return true; }
    virtual bool HandleReserved10017(intptr_t) { return true; }
    virtual bool HandleReserved10018() { return true; }
    virtual bool HandleObjectChanged(intptr_t /*object*/) { return true; }               // 10019
    virtual bool HandleLibraryOnline() { return true; }                                  // 10020
    virtual bool HandleLibraryOffline() { return true; }                                 // 10021
    virtual bool HandleReserved10022(intptr_t) { return true; }

    /** Passes the message to its handler; an id outside 10000..10022 reaches none (true). */
    bool HandleMessage(int32_t id, intptr_t parameter);

    bool IsEnabled() const { return m_enabled; }
    void SetEnabled(bool on) { m_enabled = on; }

private:
    bool m_enabled = true;
};
