#include "model/SFlexsManager.h"

SFlexLayer* SFlexsManager::BuildLayerFromBlocking(const DUZOBase& cue, const std::string& name, SSequence* source)
{
    return AddLayer(SFlexLayer::ReadBlocking(cue, name, source));
}

SFlexLayer* SFlexsManager::AddLayer(std::unique_ptr<SFlexLayer> layer)
{
    if (!layer)
        return nullptr;
    SFlexLayer* raw = layer.release();
    Add(raw);
    return raw;
}

bool SFlexsManager::ReleaseLayer(SFlexLayer* layer)
{
    const int32_t index = IndexOf(layer);
    if (index == 0)
        return false;
    RemoveAt(index);
    return true;
}
