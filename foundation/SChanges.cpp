#include "foundation/SChanges.h"

#include "foundation/SCore.h"

bool SuspendChangeNotifications = false;
bool MessagesShutDown = false;

SChanges& SChanges::operator=(const SChanges& other)
{
    m_modified = other.m_modified;
    return *this;
}

SChanges::~SChanges()
{
    // Not only the commit: a change message (10003, 10008) or any other queued message that names
    // this object would otherwise reach a listener after the object is gone.
    if (SCore* core = GetCore())
        core->WithdrawQueued(ChangeParameter());
}

void SChanges::NotifyChanged()
{
    if (SuspendChangeNotifications)
        return;
    m_pending = false;
    OnCommit();
    const int32_t message = GetChangeMessage();
    if (message != 0)
        if (SCore* core = GetCore())
            core->Broadcast(message, ChangeParameter());
}

void SChanges::CommitNow()
{
    if (!MessagesShutDown)
        if (SCore* core = GetCore())
            core->RemoveQueued(MSG_OBJECT_CHANGED, ChangeParameter());
    NotifyChanged();
}

void SChanges::MarkChanged()
{
    if (SuspendChangeNotifications)
        return;
    SetModified(true);
    m_pending = true;
    if (!MessagesShutDown)
        if (SCore* core = GetCore())
            core->Broadcast(MSG_OBJECT_CHANGED, ChangeParameter());
}
