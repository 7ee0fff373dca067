/*
 * Builds adaptive layers from a cue and a source and keeps them. BuildLayer finds a blocking that
 * matches the source's file and hands it through BuildLayerFromBlocking to AddLayer; a null on the
 * way leaves the manager unchanged. Callers get a raw pointer that is good only until the layer is
 * released.
 */
#include "model/SFlexsManager.h"

#include "library/SCueInfo.h"
#include "library/SBlockingInfo.h"
#include "library/SLibraryManager.h"
#include "model/SSequence.h"
#include "model/SSequenceManager.h"

namespace {

/** The cue's blocking when it fits the source, else none. */
std::unique_ptr<SBlockingInfo> FittingBlocking(const SCueInfo& cue, const SSequence& source, SCueFilesHost& library)
{
    const int32_t format = cue.GetFormatOfFileSpec(source.GetFile());
    if (format == 0 || !cue.IsUsable(format))
        return nullptr;
    std::unique_ptr<SBlockingInfo> blocking = library.GetCueBlocking(cue);
    if (!blocking || !blocking->GetBlock(1))
        return nullptr;
    if (!SLibraryManager::VerifyCueSoundFile(source.GetFile(), *blocking))
        return nullptr;
    return blocking;
}

} // namespace

SFlexLayer* SFlexsManager::BuildLayer(const SCueInfo& cue, SSequence* source, SCueFilesHost& library)
{
    if (!source || !cue.IsValid())
        return nullptr;
    // A copy, because the fallback replaces it: the layer takes its name from the instance whose
    // blocking fitted, which need not be the cue asked for.
    SCueInfo chosen(cue);
    std::unique_ptr<SBlockingInfo> blocking = FittingBlocking(chosen, *source, library);
    if (!blocking) {
        chosen = library.GetBestInstanceOfCue(cue);
        if (chosen.IsValid())
            blocking = FittingBlocking(chosen, *source, library);
    }
    if (!blocking)
        return nullptr;
    return BuildLayerFromBlocking(*blocking, chosen.GetName(), source);
}

SFlexLayer* SFlexsManager::BuildLayerFromBlocking(const DUZOBase& cue, const std::string& name, SSequence* source)
{
    return AddLayer(SFlexLayer::ReadBlocking(cue, name, source));
}

SFlexLayer* SFlexsManager::AddLayer(std::unique_ptr<SFlexLayer> layer)
{
    if (!layer)
        return nullptr;
    // Taken before the move, which leaves layer empty.
    SFlexLayer* raw = layer.get();
    Add(std::move(layer));
    return raw;
}

bool SFlexsManager::ReleaseLayer(SFlexLayer* layer)
{
    // Places count from 1, so 0 means not found.
    const int32_t index = IndexOf(layer);
    if (index == 0)
        return false;
    RemoveAt(index);
    return true;
}
