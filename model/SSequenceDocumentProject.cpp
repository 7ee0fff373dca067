// Project files: a movie file whose movie is a copy of the document movie (so any player plays the
// soundtrack) and whose user data hold the model.
#include "model/SSequenceDocument.h"

#include "foundation/SAtomBase.h"
#include "foundation/SCore.h"
#include "foundation/SFourCharCode.h"
#include "foundation/SMessageDialogBase.h"
#include "model/SAliasRecord.h"
#include "model/SSequenceManagerCore.h"
#include "model/SSequenceMovie.h"
#include "model/internal/UpperExtension.h"
#include "platform/fs/SSameFile.h"
#include "platform/fs/SFileSystem.h"
#include "platform/movie/CMovie.h"
#include "platform/movie/CMovieErrors.h"

#include <algorithm>

namespace {

constexpr uint32_t kCreator = FourCC("OrVn");
constexpr uint32_t kTimelineFileType = FourCC("sQfl");
constexpr uint32_t kBlockingFileType = FourCC("MooV");
constexpr uint32_t kItemMarkers = FourCC("marK");
constexpr uint32_t kItemVolume = FourCC("volU");
constexpr uint32_t kItemDocument = FourCC("sDoc");
constexpr uint32_t kItemFiles = FourCC("filL");
constexpr uint32_t kItemBlocking = FourCC("Chop");
constexpr uint32_t kItemElements = FourCC("seqL");
constexpr uint32_t kItemVersion = FourCC("sVer");
constexpr SAtomType kAtomFile = FourCC("File");
constexpr SAtomType kAtomReference = FourCC("RefV");
constexpr SAtomType kAtomSoundtrackVolume = FourCC("xxx5");
constexpr int32_t kListVersion = 0x00010000;
constexpr int32_t kFileVersion = 0x00020000;

void ShowFailure(int code, uint32_t context)
{
    HandOff<SMessageDialogBase>().ShowError(code, context);
}

/** The save was refused before anything was written: the file holds sound that is in use. */
void ShowSourceInTheWay(const SFileSpec& file)
{
    HandOff<SMessageDialogBase>().ShowMessage("ERR_SAVE_OVER_SOUND_IN_USE", kMessageInformation, file.GetFullPath(),
                                              std::to_string(kErrMovieSoundInTarget));
}

/** A project that did not open, told by what lies at its path: a missing file by its code's text,
    a folder or a file that is no project in words of their own, each with the code after. */
void ShowOpenFailure(const SFileSpec& file, int code)
{
    constexpr uint32_t kContext = FourCC("OpSq");
    const fsys::SKind kind = fsys::KindOf(file.GetFullPath());
    if (kind != fsys::SKind::kFolder && kind != fsys::SKind::kFile) {
        ShowFailure(code, kContext);
        return;
    }
    const std::string detail = std::to_string(code) + " " + FourCCText(kContext);
    HandOff<SMessageDialogBase>().ShowMessage(kind == fsys::SKind::kFolder ? "ERR_PROJECT_IS_A_FOLDER" : "ERR_NOT_A_PROJECT",
                                              kMessageInformation, file.GetFullPath(), detail);
}

CBytes BigEndian(int32_t value)
{
    const auto v = uint32_t(value);
    return {uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)};
}

/** The listed sources as a project's element list names them: by their place in its file list.
    Entries that did not open stay empty, so later entries keep their numbers. */
class SProjectSources final : public SSourceDirectory
{
public:
    SSequence* GetListedSource(int32_t n) const override
    {
        return n >= 1 && size_t(n) <= sources.size() ? sources[size_t(n - 1)] : nullptr;
    }
    int32_t IndexOfListedSource(const SSequence* source) const override
    {
        const auto it = std::find(sources.begin(), sources.end(), source);
        return source && it != sources.end() ? int32_t(it - sources.begin()) + 1 : 0;
    }
    std::vector<SSequence*> sources;
};

/** Makes a directory the core's for its lifetime. */
class StProvideSources
{
public:
    explicit StProvideSources(SSourceDirectory& directory) : m_core(GetCore())
    {
        if (!m_core)
            return;
        m_previous = m_core->FindHandOff<SSourceDirectory>();
        m_core->Provide<SSourceDirectory>(directory);
    }
    ~StProvideSources()
    {
        if (m_core)
            m_core->Provide<SSourceDirectory>(m_previous ? *m_previous : SSourceDirectory::DoNothing());
    }
    StProvideSources(const StProvideSources&) = delete;
    StProvideSources& operator=(const StProvideSources&) = delete;

private:
    SCore* m_core;
    SSourceDirectory* m_previous = nullptr;
};

bool GetUserItem(const CUserData& data, uint32_t type, CBytes& bytes)
{
    return data.Get(type, 1, bytes) == 0;
}

/** The movies of the open sources, whose sound the writer keeps in place when the file it replaces
    holds it; `inTheWay` tells whether a source other than `own` is the very file. */
std::vector<const CMovie*> OpenSourceMovies(SSequenceManagerCore& sequences, const SFileSpec& file,
                                            const SSequence* own, bool& inTheWay)
{
    inTheWay = false;
    std::vector<const CMovie*> movies;
    SSequenceManager* manager = sequences.PeekSequenceManager();
    for (int32_t i = 1; manager && i <= manager->GetCount(); ++i) {
        const SSequence* source = manager->GetAt(i);
        if (const SMovieWrapper* wrapper = SSequenceMovie::WrapperOf(source->GetMovie()); wrapper && wrapper->GetMovie())
            movies.push_back(wrapper->GetMovie());
        if (source != own && fsys::IsSameFile(source->GetFile().GetFullPath(), file.GetFullPath()))
            inTheWay = true;
    }
    return movies;
}

} // namespace

int SSequenceDocument::SaveProject(const SFileSpec& file, bool /*newFile*/)
{
    // The former file is never deleted first: the new file replaces it only once written whole,
    // so a failed save leaves it as it was (a file deleted meanwhile is simply written anew).
    SSequence* sequence = GetSequence();
    // A sound file open as a source is replaced only by its own blocking, which keeps the sound in
    // place; any other save over it would take its sound away from the source and from the projects
    // that use it.
    bool inTheWay = false;
    const std::vector<const CMovie*> openMovies =
        OpenSourceMovies(m_links.sequences, file, m_blocking ? sequence : nullptr, inTheWay);
    if (inTheWay) {
        ShowSourceInTheWay(file);
        return kErrMovieSoundInTarget;
    }
    SMovie project;
    const uint32_t fileType = m_blocking ? kBlockingFileType : kTimelineFileType;
    int code = project.CreateFile(&file, kCreator, fileType);
    if (code == 0) {
        if (sequence && sequence->GetName().empty())
            sequence->SetName(file.GetTitle());
        if (SMovie* source = GetPlayMovie(); source && source->GetMovie())
            code = project.PasteMovieAt(*source, 0);
    }
    if (code == 0 && project.CountTracks() == 0) {
        // A movie without any track is no valid movie: one empty sound track.
        if (CTrack* track = project.GetMovie()->NewTrack(0, 0, 256))
            track->NewMedia(FourCC("soun"), 44100, CDataRef::InMemory());
    }
    if (code == 0)
        code = WriteProjectUserData(project, file);
    if (code == 0)
        code = project.WriteMovieResource(128, openMovies);
    const std::string unreadable = project.UnreadableSource();
    project.DisposeMovie();
    if (code == kErrMovieSourceCut && !unreadable.empty()) {
        HandOff<SMessageDialogBase>().ShowMessage("ERR_SOURCE_CUT", kMessageInformation, unreadable,
                                                  std::to_string(code) + " " + FourCCText(FourCC("SvSq")));
        return code;
    }
    if (code == kErrMovieSoundInTarget) {
        ShowSourceInTheWay(file);
        return code;
    }
    if (code != 0) {
        ShowFailure(code, FourCC("SvSq"));
        return code;
    }
    if (sequence) {
        sequence->GetFile() = file;
        sequence->ClearModified();
    }
    return 0;
}

int SSequenceDocument::WriteProjectUserData(SMovieWrapper& movie, const SFileSpec& file)
{
    const SFileSpec projectFolder = file.IsSet() ? file.GetFolder() : SFileSpec();
    CUserData* data = movie.GetUserData();
    if (!data)
        return 0;
    for (const uint32_t type : {kItemDocument, kItemMarkers, kItemVolume})
        while (data->Remove(type, 1) == 0) {
        }
    if (m_markers.GetCount() > 0)
        if (auto bytes = m_markers.WriteToBytes())
            data->Add(kItemMarkers, *bytes);
    if (m_volumePoints.GetCount() > 0)
        if (auto bytes = m_volumePoints.WriteToBytes())
            data->Add(kItemVolume, *bytes);
    if (m_blocking) {
        SAtomBase chop;
        (void)chop.Create();
        if (chop.WriteContentVersion(kListVersion) == kAtomNoErr)
            if (auto bytes = chop.GetContainer()->Flatten())
                data->Add(kItemBlocking, *bytes);
    } else {
        SAtomBase values;
        (void)values.Create();
        if (WriteToContainer(*values.GetContainer()) == kAtomNoErr) {
            if (m_video.State().hasVideo && m_video.File().IsSet())
                if (auto alias = MakeAlias(m_video.File(), projectFolder))
                    (void)values.AddHandle(kAtomReference, &*alias);
            if (auto bytes = values.GetContainer()->Flatten())
                data->Add(kItemDocument, *bytes);
        }
        SAtomBase files;
        (void)files.Create();
        (void)files.WriteContentVersion(kListVersion);
        const SSourceDirectory& directory = HandOff<SSourceDirectory>();
        for (int32_t n = 1; SSequence* source = directory.GetListedSource(n); ++n) {
            auto alias = MakeAlias(source->GetFile(), projectFolder);
            const SAtomBytes none;
            (void)files.AddChildData(kAtomFile, alias ? alias->data() : none.data(),
                                     alias ? int32_t(alias->size()) : 0);
        }
        if (auto bytes = files.GetContainer()->Flatten())
            data->Add(kItemFiles, *bytes);
    }
    if (SSequence* sequence = GetSequence()) {
        std::optional<SAtomBytes> bytes;
        if (const int code = sequence->WriteElementList(bytes); code != 0)
            return code;
        if (bytes)
            data->Add(kItemElements, *bytes);
    }
    (void)data->Set(kItemVersion, 1, BigEndian(kFileVersion));
    return 0;
}

int SSequenceDocument::OpenProject(const SFileSpec& file)
{
    if (model_internal::UpperExtension(file) == "XML")
        return ImportEditorProject(file);
    SSequence* sequence = GetSequence();
    if (sequence)
        sequence->GetFile() = file;
    SMovie project;
    if (const int code = project.OpenFromFile(file, false); code != 0) {
        ShowOpenFailure(file, code);
        return code;
    }
    const int code = ReadProjectUserData(project, file);
    project.DisposeMovie();
    if (code != 0)
        return code;
    if ((sequence = GetSequence()) != nullptr)
        sequence->SetName(file.GetTitle());
    // The file's tracks are not used: the document movie is laid anew from the model.
    RebuildDocumentMovie();
    return 0;
}

int SSequenceDocument::ReadProjectUserData(SMovieWrapper& movie, const SFileSpec& file)
{
    const CUserData* data = movie.GetUserData();
    if (!data)
        return 0;
    SSequenceManager& manager = m_links.sequences.GetSequenceManager();
    SLocator plainLocator(&manager);
    SLocator& locator = m_locatorService ? *m_locatorService : plainLocator;
    const SFileSpec projectFolder = file.GetFolder();
    CBytes bytes;

    // The sound files, each opened as a listed source; an element names its source by the place
    // of the source's entry in this list.
    SProjectSources sources;
    if (GetUserItem(*data, kItemFiles, bytes)) {
        SAtomBase list;
        if (list.AttachFlattened(bytes) == kAtomNoErr) {
            std::vector<SSequence*> opened;  // sources this open made, closed again on failure
            std::string missing;             // the names of the files not found, a line each
            for (int32_t i = 1;; ++i) {
                int32_t size = 0;
                const uint8_t* alias = list.GetChildData(kAtomFile, i, size);
                if (!alias)
                    break;
                const std::span<const uint8_t> record(alias, size_t(size));
                // Once a file is missing the project is not opened: the rest are only looked for,
                // in the library and beside the project as before (nobody is asked again), so that
                // the message names every file that is missing and no other.
                const SFileSpec found = locator.Locate(record, true, projectFolder, missing.empty());
                if (!found.IsSet()) {
                    SAliasRecord stored;
                    missing += (missing.empty() ? "" : "\n") + (stored.FromBytes(record) ? stored.path : "?");
                    continue;
                }
                if (!missing.empty())
                    continue;
                const SSequence* before = manager.FindSourceByFile(found);
                SSequence* source = nullptr;
                if (manager.OpenSource(found, SSequence::kListed) == 0)
                    source = manager.FindSourceByFile(found);
                if (source && !before)
                    opened.push_back(source);
                sources.sources.push_back(source);
            }
            if (!missing.empty()) {
                for (SSequence* source : opened)
                    manager.CloseSource(source);
                HandOff<SMessageDialogBase>().ShowMessage("QM_CANT_OPEN_PROJECT", kMessageInformation, file.GetName(), missing);
                return -43;
            }
        }
    }

    if (GetUserItem(*data, kItemMarkers, bytes))
        m_markers.ReadFromBytes(bytes);
    if (GetUserItem(*data, kItemVolume, bytes))
        m_volumePoints.ReadFromBytes(bytes);

    if (GetUserItem(*data, kItemDocument, bytes)) {
        SAtomBase values;
        if (values.AttachFlattened(bytes) == kAtomNoErr) {
            (void)ReadFromHandle(bytes, SMissingItem::Absent);
            int32_t size = 0;
            if (!values.GetChildData(kAtomSoundtrackVolume, 1, size))
                m_soundtrackVolume = 100;
            if (const SAtomHandle alias = values.GetHandle(kAtomReference)) {
                SFileSpec video;
                const std::span<const uint8_t> record(alias->data(), alias->size());
                if (SetFromAlias(video, record) != 0 || !video.ExistsLocally()) {
                    SAliasRecord stored;
                    video.Clear();
                    if (stored.FromBytes(record)) {
                        SFileSpec beside;
                        beside.SetFolderAndName(projectFolder.GetFolderPath(), stored.name);
                        if (beside.ExistsLocally())
                            video = beside;
                    }
                    if (!video.IsSet())
                        video = locator.Locate(record, false, projectFolder);
                }
                if (video.IsSet() && video.ExistsLocally()) {
                    const int32_t volume = m_movieAudioVolume;
                    // Chapters were made markers when the video was attached ('marK' holds them).
                    if (ImportMovie(&video, false) == 0)
                        SetMovieAudioVolume(volume);
                    NotifyMovieChanged();
                }
            }
        }
    }

    if (GetUserItem(*data, kItemElements, bytes))
        if (SSequence* sequence = GetSequence()) {
            StProvideSources provide(sources);
            (void)sequence->ReadElementList(bytes);
        }
    return 0;
}
