#include "model/SFlexsManager.h"

#include "foundation/SCore.h"
#include "library/SCueInfo.h"
#include "library/SLibraryCore.h"
#include "library/SLibraryManager.h"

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

bool SFlexsManager::FindCueByFileName(const std::string& fileName, SCueInfo& cue)
{
    const SLibraryCore* library = GetCoreAs<SLibraryCore>();
    SLibraryManager* manager = library ? library->GetLibraryManager() : nullptr;
    return manager && manager->FindCueByFileName(fileName, cue);
}
