// The component registry.
#include "platform/movie/CComponents.h"

#include "platform/movie/CSampleDescription.h"

#include <algorithm>
#include <cctype>
#include <list>
#include <mutex>

// One registry entry of either of two sorts: a registered component answers calls through entry,
// while a built-in exporter has a non-zero exporterSubType and no entry. OpenComponent chooses by
// exporterSubType.
struct CComponentRecord
{
    CComponentDescription description;
    CComponentEntry entry;       // registered components
    COSType exporterSubType = 0; // built-in exporters
    bool removed = false;
};

namespace {

// Held while the list is searched or extended and while a removed mark changes; not recursive, so
// no component entry may be called under it.
std::mutex g_lock;

// Records are never freed (a removed one is only marked), so a CComponent stays a valid pointer.
std::list<CComponentRecord>& Registry()
{
    // Filled on first use, so components registered later come after the built-in exporters in a
    // search.
    static std::list<CComponentRecord> registry = [] {
        std::list<CComponentRecord> r;
        r.push_back(CComponentRecord{{kMovieExportType, MovieType("WAVE"), MovieType("soun"), kCanMovieExportFiles, 0},
                                     nullptr, MovieType("WAVE"), false});
        r.push_back(CComponentRecord{{kMovieExportType, MovieType("snd "), MovieType("soun"), kCanMovieExportToHandle, 0},
                                     nullptr, MovieType("snd "), false});
        return r;
    }();
    return registry;
}

bool Fits(const CComponentDescription& have, const CComponentDescription& want)
{
    // A zero type, subType or manufacturer matches anything. Only flag bits inside flagsMask are
    // compared, so a mask of 0 accepts whatever flags the component has.
    return (want.type == 0 || want.type == have.type) && (want.subType == 0 || want.subType == have.subType) &&
           (want.manufacturer == 0 || want.manufacturer == have.manufacturer) &&
           (have.flags & want.flagsMask) == (want.flags & want.flagsMask);
}

}  // namespace

int32_t CComponentInstance::Call(CComponentCall& call)
{
    call.self = this;
    // Built-in exporters have no entry and answer here with an error.
    if (!m_component || !m_component->entry)
        return kMovieBadSelectorErr;
    return m_component->entry(call, m_storage);
}

CComponent FindNextComponent(CComponent after, const CComponentDescription& looking)
{
    return FindNextComponentIncludingRemoved(after, looking, false);
}

CComponent FindNextComponentIncludingRemoved(CComponent after, const CComponentDescription& looking, bool removedToo)
{
    std::lock_guard lock(g_lock);
    auto& registry = Registry();
    auto it = registry.begin();
    if (after) {
        // Looked up by address, removed records included, so a search can go on from a component
        // unregistered meanwhile. An unknown pointer leaves the iterator at the end and gives
        // null, not a restart.
        it = std::find_if(registry.begin(), registry.end(), [after](const CComponentRecord& r) { return &r == after; });
        if (it != registry.end())
            ++it;
    }
    for (; it != registry.end(); ++it)
        if ((removedToo || !it->removed) && Fits(it->description, looking))
            return &*it;
    return nullptr;
}

CComponentDescription GetComponentDescription(CComponent component)
{
    // Null gives an empty description, so callers need not check first.
    return component ? component->description : CComponentDescription{};
}

std::unique_ptr<CComponentInstance> OpenComponent(CComponent component)
{
    if (!component)
        return nullptr;
    // Built-in exporters get their own class and no open call.
    if (component->exporterSubType != 0)
        return std::make_unique<CMovieExporter>(component, component->exporterSubType);
    auto instance = std::make_unique<CComponentInstance>(component);
    CComponentCall call;
    call.selector = kComponentOpenSelect;
    // Called without g_lock, so an entry may itself search or register components. If it refuses,
    // the instance is dropped without a close call.
    if (instance->Call(call) != kMovieNoErr)
        return nullptr;
    return instance;
}

int CloseComponent(CComponentInstance& instance)
{
    // Without an entry there is nobody to tell, so closing succeeds. The instance itself stays
    // with the caller.
    if (!instance.Component() || !instance.Component()->entry)
        return kMovieNoErr;
    CComponentCall call;
    call.selector = kComponentCloseSelect;
    return instance.Call(call);
}

CComponent RegisterComponent(const CComponentDescription& description, CComponentEntry entry)
{
    std::lock_guard lock(g_lock);
    Registry().push_back(CComponentRecord{description, std::move(entry), 0, false});
    // The address stays valid as the list grows, because std::list never moves its elements.
    return &Registry().back();
}

void UnregisterComponent(CComponent component)
{
    std::lock_guard lock(g_lock);
    for (auto& r : Registry())
        if (&r == component)
            r.removed = true;
}

void SetComponentRegistered(CComponent component, bool registered)
{
    std::lock_guard lock(g_lock);
    for (auto& r : Registry())
        if (&r == component)
            r.removed = !registered;
}

CComponent FindImporterForExtension(const std::string& extension)
{
    // A subType holds four characters, so a longer extension cannot match one.
    if (extension.empty() || extension.size() > 4)
        return nullptr;
    char code[5] = "    ";
    // "wav" becomes "WAV ": upper case, with the blanks of the initial value as padding.
    for (size_t i = 0; i < extension.size(); ++i)
        code[i] = char(std::toupper(static_cast<unsigned char>(extension[i])));
    // The flag is both wanted and in the mask, so an importer whose subType is not a file
    // extension is passed over.
    CComponentDescription want{kMovieImportType, MovieType(code), 0, kMovieImportSubTypeIsFileExtension,
                               kMovieImportSubTypeIsFileExtension};
    return FindNextComponent(nullptr, want);
}

CMovieExporter::CMovieExporter(CComponent component, COSType subType)
    : CComponentInstance(component), m_subType(subType), m_sound(MakeSoundDescription(2, 16, 44100))
{
}

int CMovieExporter::SetSampleDescription(const CBytes& description, COSType mediaType)
{
    if (mediaType != kSoundMediaType)
        return kMovieParamErr;
    CSoundFormat format;
    // Parsing serves only as a check; the bytes are stored as given, and a rejected description
    // leaves the earlier one in force.
    if (!ParseSoundDescription(description, format))
        return kMovieParamErr;
    m_sound = description;
    return kMovieNoErr;
}

namespace {
CMovieExportDialogHook& DialogHook()
{
    // Created on first use, so the hook can be set even while other statics are being initialised.
    static CMovieExportDialogHook hook;
    return hook;
}
}  // namespace

void SetMovieExportDialogHook(CMovieExportDialogHook hook)
{
    DialogHook() = std::move(hook);
}

CMovieExportDialogHook GetMovieExportDialogHookForExport()
{
    // Returned by value, so setting another hook later does not change the one a caller already
    // holds.
    return DialogHook();
}
