#include "foundation/SMessages.h"

SMessages::SMessages()
{
    SetComparator(this, false);
}

int32_t SMessages::Find(int32_t id, intptr_t parameter) const
{
    SBroadcastMessage probe{id, parameter};
    return FindEqual(&probe);
}

bool SMessages::Append(int32_t id, intptr_t parameter)
{
    if (Find(id, parameter) != 0)
        return false;
    Add(new SBroadcastMessage{id, parameter});
    return true;
}

std::unique_ptr<SBroadcastMessage> SMessages::TakeFirst()
{
    return std::unique_ptr<SBroadcastMessage>(DetachAt(1));
}

void SMessages::RemoveAllNaming(intptr_t parameter)
{
    if (parameter == 0)
        return;
    for (int32_t i = GetCount(); i >= 1; --i)
        if (GetAt(i)->parameter == parameter)
            RemoveAt(i);
}
