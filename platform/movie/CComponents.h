// Components of the movie toolbox: movie importers and movie exporters found by description (type,
// sub-type, manufacturer, flags under a mask), opened as instances and called by selector. The
// toolbox registers its own exporters at load ('spit' 'WAVE' to files, 'spit' 'snd ' to memory);
// a program registers importers of its own for a file extension (sub-type = the extension in upper
// case, padded with blanks), which opening a movie file then uses.
#pragma once

#include "platform/movie/CMovie.h"

#include <functional>
#include <memory>

struct CComponentDescription
{
    COSType type = 0;
    COSType subType = 0;
    COSType manufacturer = 0;
    uint32_t flags = 0;
    uint32_t flagsMask = 0;
};

constexpr COSType kMovieImportType = MovieType("eat ");
constexpr COSType kMovieExportType = MovieType("spit");
constexpr uint32_t kCanMovieImportFiles = 2;
constexpr uint32_t kCanMovieImportInPlace = 0x800;
constexpr uint32_t kMovieImportSubTypeIsFileExtension = 0x1000;
constexpr uint32_t kCanMovieImportDataReferences = 0x40000;
constexpr uint32_t kCanMovieExportToHandle = 8;
constexpr uint32_t kCanMovieExportFiles = 16;

// Standard selectors.
enum : int16_t {
    kComponentOpenSelect = -1,
    kComponentCloseSelect = -2,
    kComponentCanDoSelect = -3,
    kComponentVersionSelect = -4,
    kMovieImportFileSelect = 2,
    kMovieImportDataRefSelect = 16,
    kMovieImportGetMIMETypeListSelect = 18,
};
constexpr uint32_t kMovieImportCreateTrack = 1;      // out flag: a track was created
constexpr uint32_t kMovieImportUseTrack = 4;         // in flag: add to the target track

class CComponentInstance;

/** One call into a component: the selector and the parameters it uses. */
struct CComponentCall
{
    int16_t selector = 0;
    CComponentInstance* self = nullptr;
    int16_t askedSelector = 0;          // can-do: the selector asked about
    const CDataRef* dataRef = nullptr;  // import: the file
    std::string filePath;               // import file: the file's path
    CMovie* movie = nullptr;
    CTrack* targetTrack = nullptr;
    CTrack** usedTrack = nullptr;
    int64_t atTime = 0;
    int64_t* addedDuration = nullptr;
    uint32_t inFlags = 0;
    uint32_t* outFlags = nullptr;
};

/** A component's entry point; `storage` is the instance's own storage (set by its open call). */
using CComponentEntry = std::function<int32_t(CComponentCall& call, std::shared_ptr<void>& storage)>;

struct CComponentRecord;
using CComponent = const CComponentRecord*;

class CComponentInstance
{
public:
    explicit CComponentInstance(CComponent component) : m_component(component) {}
    virtual ~CComponentInstance() = default;
    CComponent Component() const { return m_component; }
    /** Calls the component's entry point (0x80008002 for a selector it does not know). */
    virtual int32_t Call(CComponentCall& call);
    std::shared_ptr<void>& Storage() { return m_storage; }

private:
    CComponent m_component;
    std::shared_ptr<void> m_storage;
};

/** The next component after `after` (none: from the first) that fits the description: 0 fields
    match anything; flags are compared under the mask. */
CComponent FindNextComponent(CComponent after, const CComponentDescription& looking);
/** The same, also finding removed components when `removedToo` (to take one back). */
CComponent FindNextComponentIncludingRemoved(CComponent after, const CComponentDescription& looking, bool removedToo);
CComponentDescription GetComponentDescription(CComponent component);
/** Opens an instance (its open selector runs); none on failure. */
std::unique_ptr<CComponentInstance> OpenComponent(CComponent component);
/** Runs the close selector; the instance is then destroyed by its owner. */
int CloseComponent(CComponentInstance& instance);
/** Registers a component with an entry point, for this process. */
CComponent RegisterComponent(const CComponentDescription& description, CComponentEntry entry);
/** Removes a component (instances already open keep working). */
void UnregisterComponent(CComponent component);
/** Takes a removed component back (or removes it): the toolbox's own exporters included. */
void SetComponentRegistered(CComponent component, bool registered);
/** The importer registered for a file extension ("ovs", any case), or none. */
CComponent FindImporterForExtension(const std::string& extension);

// --- movie exporters ----------------------------------------------------------------------------------

/** An open exporter: 'WAVE' writes a RIFF sound file, 'snd ' fills memory with an 84-byte header
    and 16-bit frames. The sound it produces is the sound description it was given. */
class CMovieExporter : public CComponentInstance
{
public:
    CMovieExporter(CComponent component, COSType subType);
    COSType SubType() const { return m_subType; }
    /** The format to produce for a media type ('soun'). */
    int SetSampleDescription(const CBytes& description, COSType mediaType);
    const CBytes& SoundDescription() const { return m_sound; }

private:
    COSType m_subType;
    CBytes m_sound;
};

/** Hook of the exporters' own settings and file dialog (the program's "advanced" export). It may
    change the path and file type; an answer of -2019 means the user cancelled. Without a hook the
    export goes on with what it was given. */
using CMovieExportDialogHook = std::function<int(std::string& path, COSType& fileType)>;
void SetMovieExportDialogHook(CMovieExportDialogHook hook);
