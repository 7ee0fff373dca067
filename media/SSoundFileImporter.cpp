/*
 * Answers the movie toolbox's calls to the sound importer. One entry point switches on the call's
 * selector, and both import selectors end in the same helper, which has the RIFF reader add the
 * sound to the movie. A file call is first turned into a data reference call. Registration hands
 * the entry point to the toolbox and keeps the component it gets back.
 */
#include "media/SSoundFileImporter.h"

#include "foundation/SFourCharCode.h"
#include "platform/movie/CRiffSound.h"

#include <array>
#include <mutex>

namespace {

int32_t ImportDataRef(CComponentCall& call)
{
    // Cleared before the checks, so a refused call leaves no stale flags with the caller.
    if (call.outFlags)
        *call.outFlags = 0;
    if (call.inFlags & kMovieImportUseTrack)
        return kMovieParamErr;
    if (!call.dataRef || !call.movie)
        return kMovieParamErr;
    CTrack* track = nullptr;
    const int result = ImportRiffSoundInPlace(*call.dataRef, *call.movie, call.atTime, &track, call.addedDuration);
    if (call.outFlags)
        *call.outFlags |= kMovieImportCreateTrack;
    if (call.usedTrack)
        *call.usedTrack = track;
    return result;
}

}  // namespace

int32_t SoundFileImporterEntry(CComponentCall& call, std::shared_ptr<void>& storage)
{
    static constexpr std::array<int16_t, 7> kSelectors = {
        kComponentOpenSelect,     kComponentCloseSelect,      kComponentCanDoSelect,
        kComponentVersionSelect,  kMovieImportFileSelect,     kMovieImportDataRefSelect,
        kMovieImportGetMIMETypeListSelect};
    switch (call.selector) {
    case kComponentOpenSelect: {
        // 16 zeroed bytes whose first word names the instance.
        auto block = std::make_shared<std::array<uintptr_t, 4>>();
        (*block)[0] = reinterpret_cast<uintptr_t>(call.self);
        // The instance's storage owns the block from here until the close call resets it.
        storage = block;
        return 0;
    }
    case kComponentCloseSelect:
        storage.reset();
        return 0;
    case kComponentCanDoSelect:
        // Answers 1 just for the selectors in the table; a selector added to the switch must be
        // added there too.
        for (int16_t s : kSelectors)
            if (s == call.askedSelector)
                return 1;
        return 0;
    case kComponentVersionSelect:
        return kSoundFileImporterVersion;
    case kMovieImportFileSelect: {
        // The file becomes an alias data reference, imported through the instance's own call.
        const CDataRef alias = CDataRef::ForFile(call.filePath);
        // Working on a copy leaves the caller's selector and data reference as they were, while
        // the copied output pointers still deliver the results to the caller. The alias is a
        // local, so it has to outlive the nested call.
        CComponentCall inner = call;
        inner.selector = kMovieImportDataRefSelect;
        inner.dataRef = &alias;
        return call.self ? call.self->Call(inner) : ImportDataRef(inner);
    }
    case kMovieImportDataRefSelect:
        return ImportDataRef(call);
    case kMovieImportGetMIMETypeListSelect:
        return kMovieResNotFoundErr;  // the component supplies no MIME list
    default:
        return kMovieBadSelectorErr;
    }
}

CComponent RegisterSoundFileImporter()
{
    static std::once_flag once;
    static CComponent component = nullptr;
    // Threads that arrive during the first registration wait here, so none of them returns a
    // component that is still null.
    std::call_once(once, [] {
        component = RegisterComponent({kMovieImportType, FourCC("OVS "), FourCC("soun"), kSoundFileImporterFlags, 0},
                                      SoundFileImporterEntry);
    });
    return component;
}
