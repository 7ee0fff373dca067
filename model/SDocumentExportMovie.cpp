// Joining the reference video and an exported soundtrack into a new movie file: the picture is
// copied as it is, the new soundtrack (with the video's own sound at the movie audio volume) is the
// sound. The join runs while the progress box shows how far it got; its cancel button aborts it.
#include "model/SSequenceDocument.h"

#include "model/SDocumentExport.h"

#include "foundation/SCore.h"
#include "foundation/SFileChooser.h"
#include "foundation/SFourCharCode.h"
#include "foundation/SMessageDialogBase.h"
#include "foundation/SMessagePump.h"
#include "foundation/STextFormat.h"
#include "media/SMediaLayer.h"
#include "media/SQTProgressBoxBase.h"
#include "media/WMediaMultiplexer.h"
#include "platform/movie/CMovieErrors.h"

#include <chrono>
#include <thread>

namespace {

constexpr uint32_t kContextMovie = FourCC("exMS");
constexpr uint32_t kContextNoEditing = FourCC("NoDX");
constexpr uint32_t kContextJoin = FourCC("NoSC");
constexpr int kErrNoEditingServices = 206;
constexpr int kErrJoinFailed = 207;

/** Runs the render to its end with its progress in the media layer's progress box, whose cancel
    aborts it. 0 when the file was written whole, -128 when cancelled, else the failure's code. */
int WaitForMultiplexer(WMediaMultiplexer& mux, const std::string& title)
{
    SQTProgressBoxBase& box = GetProgressTarget();
    box.ProgressOpen(title);
    int result = 0;
    for (;;) {
        if (mux.CheckCompletion()) {
            result = mux.Succeeded() ? 0 : mux.GetResult();
            break;
        }
        if (!box.ProgressPercent(int(mux.GetProgress() * 100))) {
            mux.Abort();
            result = -128;
            break;
        }
        PumpMessages(50);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    box.ProgressClose();
    return result;
}

/** Adds the video at the level and the soundtrack, and renders into the target: 0, -128, or the
    failure's code (-1 when the render could not start). A file that could not be read whole
    fails it with kErrMovieSourceCut, named in `unreadable`. */
int JoinVideoAndSoundtrack(const SFileSpec& video, double level, const SFileSpec& soundtrack, const SFileSpec& target,
                           std::string& unreadable)
{
    WMediaMultiplexer mux;
    if (!mux.AddVideo(video.GetDiskPath(), level, 0.0) || !mux.AddAudio(soundtrack.GetDiskPath(), 1.0, 0.0) ||
        !mux.RenderToFile(target.GetFullPath(), false))
        return -1;
    const int code = WaitForMultiplexer(mux, FormatText("Saving %1...", {target.GetName()}));
    unreadable = code == kErrMovieSourceCut ? mux.GetUnreadableSource() : std::string();
    return code;
}

/** A join that failed on a file it could not read whole, by that file's name; false for any other
    failure. */
bool ShowUnreadableSource(int code, const std::string& unreadable, uint32_t context)
{
    if (code != kErrMovieSourceCut || unreadable.empty())
        return false;
    HandOff<SMessageDialogBase>().ShowMessage("ERR_SOURCE_CUT", kMessageInformation, unreadable,
                                              std::to_string(code) + " " + FourCCText(context));
    return true;
}

} // namespace

int SDocumentExport::ExportMovieWithSoundtrack(const SFileSpec& soundtrack, bool advanced)
{
    const SReferenceVideoState& reference = m_document.GetReferenceState();
    if (!reference.hasVideo || !reference.mediaLayer)
        return -1;
    // Suggested where the user keeps movies (the last folder a movie was saved to, else the movies
    // folder): neither a temporary folder nor the reference video's, which may be the program's.
    const uint32_t type = advanced ? 0 : FourCC("MooV");
    SFileSpec target(SFileChooser::SuggestedMovieFolder() + FullExportName());
    SetMovieFileExtension(target, type);
    target.MakeUniqueName();
    if (!AskSaveFile(target, type))
        return -128;
    const double level = m_document.GetMovieAudioVolume() * 0.01;
    std::string unreadable;
    int code = JoinVideoAndSoundtrack(m_document.GetReferenceFile(), level, soundtrack, target, unreadable);
    if (code == 0)
        SFileChooser::RememberSavedMovie(target);
    if (code != 0 && code != -128 && !ShowUnreadableSource(code, unreadable, kContextMovie)) {
        code = code == -1 ? kErrJoinFailed : code;
        HandOff<SMessageDialogBase>().ShowError(code, kContextMovie);
    }
    return code;
}

bool SDocumentExport::ExportDirectShowMovie(const SFileSpec& video, const SFileSpec& soundtrack)
{
    if (!m_document.GetReferenceState().usable)
        return false;
    if (!WMediaMultiplexer::IsAvailable()) {
        HandOff<SMessageDialogBase>().ShowError(kErrNoEditingServices, kContextNoEditing);
        return false;
    }
    SFileSpec suggested(SFileChooser::SuggestedMovieFolder() + FullExportName() + "." + video.GetExtension());
    suggested.MakeUniqueName();
    SFileChooser chooser;
    const SFileSpec target = chooser.SaveFile(nullptr, suggested, 0, "Save the Movie");
    if (!target.IsSet())
        return false;
    if (target.IsReadOnly()) {
        HandOff<SMessageDialogBase>().ShowMessage("QM_CANT_SAVE_FILE", kMessageInformation, std::string(), std::string());
        return false;
    }
    std::string unreadable;
    const int code = JoinVideoAndSoundtrack(video, m_document.GetMovieAudioVolume() * 0.01, soundtrack, target, unreadable);
    if (code == 0)
        SFileChooser::RememberSavedMovie(target);
    if (code != 0 && code != -128 && !ShowUnreadableSource(code, unreadable, kContextJoin))
        HandOff<SMessageDialogBase>().ShowError(kErrJoinFailed, kContextJoin);
    return code == 0;
}
