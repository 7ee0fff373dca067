// Movies with files.
#include "media/SMovie.h"

#include "foundation/SCore.h"
#include "foundation/SFileChooser.h"
#include "foundation/SFourCharCode.h"
#include "foundation/SMessageDialogBase.h"
#include "media/SMediaLayer.h"
#include "media/SQTExportComponent.h"
#include "platform/audio/CMoviePlayback.h"
#include "platform/movie/CMovieExport.h"
#include "platform/movie/CMovieFile.h"
#include "platform/movie/CMovieOpen.h"
#include "platform/SPlatformErrors.h"

#include <algorithm>
#include <cctype>
#include <map>

namespace {

// Movie files made by CreateFile: reference number -> path.
std::map<int16_t, std::string>& MovieFiles()
{
    static std::map<int16_t, std::string> files;
    return files;
}

int16_t NewFileReference(const std::string& path)
{
    static int16_t next = 0;
    auto& files = MovieFiles();
    do {
        next = int16_t(next == INT16_MAX ? 1 : next + 1);
    } while (files.count(next));
    files[next] = path;
    return next;
}

std::function<bool()>& MouseHook()
{
    static std::function<bool()> hook;
    return hook;
}

std::function<int32_t()>& DoubleClickHook()
{
    static std::function<int32_t()> hook;
    return hook;
}

std::string Upper(std::string text)
{
    for (char& c : text)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

}  // namespace

SMovie::~SMovie()
{
    SMovie::DisposeMovie();
}

void SMovie::DisposeMovie()
{
    CloseFile();
    SMovieWrapper::DisposeMovie();
}

void SMovie::CloseFile()
{
    if (m_fileReference != 0 && m_owned)
        MovieFiles().erase(m_fileReference);
    m_fileReference = 0;
}

bool SMovie::IsPlaying() const
{
    return m_movie && m_movie->Rate() != 0 && !m_movie->IsDone();
}

bool SMovie::IsDone() const
{
    return !m_movie || m_movie->IsDone();
}

bool SMovie::Stop()
{
    if (!IsPlaying())
        return false;
    m_movie->Stop();
    // The sound ends now, also when a controller shows the movie (it services only a playing one).
    TaskMovie(m_movie, 0);
    return true;
}

void SMovie::Play(int32_t from, int32_t to)
{
    if (!m_movie)
        return;
    if (to != 0) {
        m_movie->SetActiveSegment(from, int64_t(to) - from + 1);
        SetTime(from);
    } else if (from != -1) {
        SetTime(from);
    }
    if (PrepareToPlay())
        m_movie->Start();
}

void SMovie::Task()
{
    if (m_movie)
        TaskMovie(m_movie, 0);
}

int16_t SMovie::OpenFromFile(const SFileSpec& spec, bool active)
{
    DisposeMovie();
    if (!spec.Exists())
        return -43;
    const uint32_t flags = active ? kNewMovieActive : kNewMovieActive | kNewMovieDontResolveDataRefs;
    std::unique_ptr<CMovie> movie;
    int err = NewMovieFromDataRef(CDataRef::ForURL(spec.GetURL()), flags | kNewMovieAsyncOK, movie);
    if (err != 0 && !spec.IsURL()) {
        // The file itself, named by path.
        err = NewMovieFromDataRef(CDataRef::ForFile(spec.GetDiskPath()), flags, movie);
    }
    if (err != 0)
        return ToShortCode(err);
    TakeMovie(std::move(movie));
    m_name = spec.GetName();
    return 0;
}

int SMovie::CreateFile(const SFileSpec* record, uint32_t /*creator*/, uint32_t /*fileType*/)
{
    DisposeMovie();
    if (!record)
        return 0;
    // The file is written (through a temporary file) when the movie is; an existing file stays
    // whole until then.
    TakeMovie(std::make_unique<CMovie>(44100));
    m_fileReference = NewFileReference(record->GetExactPath());
    return 0;
}

int SMovie::WriteMovieResource(int16_t /*resourceId*/, const std::vector<const CMovie*>& openMovies)
{
    m_unreadable.clear();
    auto it = MovieFiles().find(m_fileReference);
    if (!m_movie || m_fileReference == 0 || it == MovieFiles().end())
        return kMovieParamErr;
    // A movie file holds one movie: writing replaces the one there.
    return WriteMovieFile(*m_movie, it->second, openMovies, &m_unreadable);
}

int SMovie::SaveToFile(SFileSpec* spec, bool ask, uint32_t fileType, SQTExportComponent* exporter)
{
    m_unreadable.clear();
    if (!m_movie)
        return kMovieParamErr;
    SFileSpec none;
    if (!spec) {
        spec = &none;
        ask = true;
    }
    SetMovieFileExtension(*spec, fileType);
    uint32_t flags = kMovieExportReplaceFile | kMovieExportPathValid | kMovieExportOnly;
    if (ask) {
        if (UseQTExportBoxFlag())
            flags |= kMovieExportShowDialog;  // the exporter's own settings and file dialog ask
        else if (!AskSaveFile(*spec, fileType))
            return -128;
    }
    SetProgressText("Saving " + spec->GetName());
    // Written under the full name as given, through a private temporary file: never to a file of
    // another case or a shortened name that might belong to another file.
    std::string path = spec->GetExactPath();
    int result = 0;
    if (!UseQTExportBoxFlag() && fileType == FourCC("MooV")) {
        result = FlattenMovieFile(*m_movie, path, {}, &m_unreadable);
    } else {
        if (flags & kMovieExportShowDialog)
            SetProgressText("Saving File...");
        result = ConvertMovieToFile(*m_movie, nullptr, path, fileType, flags & 0xFFFF,
                                    exporter ? exporter->GetInstance() : nullptr, &m_unreadable);
    }
    if (result == kMovieExportCancelledErr)
        result = -128;
    if (result == 0)
        spec->SetPath(path);  // the file written (a dialog may have chosen another)
    return result;
}

void SetMovieFileExtension(SFileSpec& spec, uint32_t fileType)
{
    const std::string title = spec.GetTitle();
    switch (fileType) {
    case FourCC("WAVE"):
        if (Upper(spec.GetExtension()) != "OVS")
            spec.SetName(title + ".wav");
        break;
    case FourCC("MooV"): spec.SetName(title + ".mov"); break;
    case FourCC("AIFF"): spec.SetName(title + ".aif"); break;
    case FourCC("VfW "):
    case 0: spec.SetName(title + ".avi"); break;
    default: spec.SetName(title); break;
    }
}

bool AskSaveFile(SFileSpec& spec, uint32_t /*fileType*/)
{
    SFileChooser chooser;
    const std::string extension = Upper(spec.GetExtension());
    SFileSpec chosen = extension.empty() ? chooser.SaveAs(nullptr, spec, "Save the Tonvale")
                                         : chooser.SaveFile(nullptr, spec, 0, "Save the " + extension);
    spec = chosen;
    if (!spec.IsSet())
        return false;
    if (spec.IsReadOnly()) {
        HandOff<SMessageDialogBase>().ShowMessage("QM_CANT_SAVE_FILE", kMessageInformation, std::string(), std::string());
        return false;
    }
    return true;
}

int LoadMovieIntoMemory(CMovie* movie, int32_t /*start*/, int32_t /*duration*/, bool /*keep*/)
{
    return movie ? 0 : kMovieParamErr;
}

void TaskMovie(CMovie* movie, int32_t /*allowance*/)
{
    // One bounded step: playback follows the movie's rate and the output's clock.
    if (movie)
        CMoviePlayback::Task(*movie);
}

int32_t GetDoubleClickTicks()
{
    if (!DoubleClickHook())
        return 30;  // half a second
    // Milliseconds to ticks of 1/60 second, rounded; a click always has at least one tick.
    const int64_t milliseconds = std::clamp<int64_t>(DoubleClickHook()(), 0, 60000);
    return std::max<int32_t>(1, int32_t((milliseconds * 60 + 500) / 1000));
}

StDoubleClickInterval::StDoubleClickInterval(std::function<int32_t()> milliseconds)
    : m_previous(std::move(DoubleClickHook()))
{
    DoubleClickHook() = std::move(milliseconds);
}

StDoubleClickInterval::~StDoubleClickInterval()
{
    DoubleClickHook() = std::move(m_previous);
}

bool IsMouseButtonDown()
{
    return MouseHook() ? MouseHook()() : false;
}

void SetMouseButtonHook(std::function<bool()> hook)
{
    MouseHook() = std::move(hook);
}

StMouseButtonHook::StMouseButtonHook(std::function<bool()> hook) : m_previous(std::move(MouseHook()))
{
    SetMouseButtonHook(std::move(hook));
}

StMouseButtonHook::~StMouseButtonHook()
{
    SetMouseButtonHook(std::move(m_previous));
}
