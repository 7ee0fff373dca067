// The document's export (SDocumentExport, a part of the document): names of whole and segment files,
// the description the export dialog shows, writing each planned item as a WAV file, and the export
// as a whole.
#include "model/SSequenceDocument.h"

#include "model/SDocumentExport.h"

#include "foundation/SCore.h"
#include "foundation/SFileChooser.h"
#include "foundation/SFourCharCode.h"
#include "foundation/SMessageDialogBase.h"
#include "foundation/SPrefsCore.h"
#include "foundation/SStringDatabase.h"
#include "foundation/STextFormat.h"
#include "foundation/SampleTime.h"
#include "media/SMediaGuards.h"
#include "media/SQTExportComponent.h"
#include "media/STrack.h"
#include "model/SElementBasic.h"
#include "model/SExport.h"
#include "model/SExportJob.h"
#include "model/SExportHost.h"
#include "model/SSequence.h"
#include "platform/movie/CMovieErrors.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace {

// Handed to ShowExportFailure as the context of a failed item; the source-cut message prints it as
// text after the error code.
constexpr uint32_t kContextWritingItems = FourCC("exPc");

/** Minutes within the hour, seconds and frames of a sample count; frames stay below the rate. */
void SplitTime(int32_t samples, int32_t& minutes, int32_t& seconds, int32_t& frames)
{
    // A negative count is read as 0, so no field of a file name can come out negative.
    const SampleTime time(std::max(samples, 0));
    minutes = time.minutes;
    seconds = time.seconds;
    const int32_t rate = UsableFrameRate(DisplayFrameRate);
    // Where a frame is rounded down to whole samples, the end of a second can divide to one frame
    // too many: with 1837 samples at rate 24, 44099 / 1837 gives 24, and the limit holds it to 23.
    frames = std::min(time.remaining / SamplesPerFrame(rate), rate - 1);
}

/** A spec for the name in this process's private temporary folder (only this user can open it). */
SFileSpec PrivateTempSpec(const std::string& name)
{
    SFileSpec spec;
    // A failure gives an unset spec, which SaveExportItem tests for and turns into -1.
    if (spec.SetToTempFile(name + ".tmp") != 0)
        return SFileSpec();
    std::error_code ignored;
    // Must come before SetName: after it the path would be that of the wanted name, and the .tmp
    // file would stay behind. A failed removal is ignored, since the folder is still usable.
    std::filesystem::remove(spec.GetFullPath(), ignored);  // only its folder was wanted
    spec.SetName(name);
    return spec;
}

} // namespace

SSequence* SDocumentExport::GetSequence() const
{
    return m_document.GetSequence();
}

int32_t SDocumentExport::GetDisplayLength() const
{
    return m_document.GetDisplayLength();
}

// --- names ----------------------------------------------------------------------------------------

std::string SDocumentExport::FullExportName()
{
    // Three sources are tried in turn, each only while the name is still empty: the sequence's
    // name, the reference video's title, the first element's name. With none of them an empty
    // string goes to CleanExportFileName.
    SSequence* sequence = m_document.GetSequence();
    std::string name = sequence ? sequence->GetName() : std::string();
    if (name.empty() && m_document.GetReferenceState().hasVideo)
        name = m_document.GetReferenceFile().GetTitle();
    if (name.empty() && sequence && sequence->GetFirstElement())
        name = sequence->GetFirstElement()->GetName();
    return CleanExportFileName(name);
}

std::string SDocumentExport::SegmentExportName(int32_t first, int32_t length)
{
    // The user's template decides how the name is put together; the code below only supplies the
    // values it can draw on.
    SExportNaming naming(m_document.Links().prefs.GetUserPrefs().GetExportNameTemplate());
    SSequence* sequence = m_document.GetSequence();
    // The element under the segment's first sample names the block. Without a sequence or an
    // element there, block and source names are left as the naming object starts them.
    if (SElementBasic* element = sequence ? sequence->GetElementAt(first) : nullptr) {
        naming.SetBlockName(element->GetName());
        if (SSequence* source = element->GetSource()) {
            std::string layerName;
            if (source->GetFlexLayerName(layerName))
                naming.SetSourceName(layerName);
        }
    }
    // The sequence's name stands in when no element lies at the segment's start or the element has
    // no name.
    if (naming.blockName.empty() && sequence)
        naming.SetBlockName(sequence->GetName());
    // The second value is a duration, not an end position. A start of 2690100 samples is 61
    // seconds at 44100 per second, so it gives 1 minute, 1 second, 0 frames.
    SplitTime(first, naming.startMinutes, naming.startSeconds, naming.startFrames);
    SplitTime(length, naming.durationMinutes, naming.durationSeconds, naming.durationFrames);
    return CleanExportFileName(BuildExportName(naming));
}

std::string SDocumentExport::DescribeExport(const SExportSettings& settings)
{
    static const char* const kQualities[] = {"22k", "44k", "48k"};
    // A quality outside 0 to 2 is described as "44k" instead of indexing past the table.
    const std::string quality = settings.quality >= 0 && settings.quality <= 2 ? kQualities[settings.quality] : "44k";
    const SReferenceVideoState& reference = m_document.GetReferenceState();
    uint32_t format = FourCC("WAVE");
    std::string videoText;
    // The format stays WAVE unless a movie is asked for and the document has a reference video;
    // then mediaLayer chooses between QuickTime and AVI wording. The video text stays empty if the
    // QuickTime movie has no video track.
    if (settings.kind == SExportSettings::kMovieAndSoundtrack && reference.hasVideo) {
        if (reference.mediaLayer) {
            format = FourCC("MooV");
            int index = 0;
            if (CTrack* track = m_document.Video().Movie().NextTrackOfType(&index, FourCC("vide")))
                STrack(track).GetFormatText(&videoText);
        } else {
            format = FourCC("VfW ");
            videoText = "Windows media compatible";
        }
    }
    const char* formatName = format == FourCC("MooV") ? "QuickTime movie" : format == FourCC("VfW ") ? "AVI" : "Wave";
    const std::string sound = quality + " " + formatName;
    const std::string hint = GetMessageText("EXPORT_PRESS_ADVANCED_MESSAGE");
    // Joins the parts with one line break between them. Empty parts are dropped, so "a", "", "b"
    // gives two lines, and a part that already ends in a line break gets no second one.
    auto lines = [](std::initializer_list<std::string> parts) {
        std::string text;
        for (const std::string& part : parts) {
            if (part.empty())
                continue;
            if (!text.empty() && text.back() != '\n')
                text += "\n";
            text += part;
        }
        return text;
    };
    switch (settings.kind) {
    case SExportSettings::kCompleteSoundtrack:
        return lines({FormatText(GetMessageText("EXPORT_FULL_SOUNDTRACK_MESSAGE"), {"exported", sound}), hint});
    case SExportSettings::kMovieAndSoundtrack: {
        // The join keeps the picture's length: a longer soundtrack is cut at the movie's end.
        std::string cut;
        const SSequence* sequence = m_document.GetSequence();
        const int32_t soundtrack = sequence ? sequence->GetDuration() : 0;
        // A 75 second soundtrack over a 60 second movie gets the extra line. Equal lengths or an
        // unknown (0) movie length leave it empty, and the joining above then drops it.
        if (reference.hasVideo && reference.duration > 0 && soundtrack > reference.duration)
            cut = FormatText(GetMessageText("EXPORT_SOUNDTRACK_CUT_MESSAGE"),
                             {FormatSampleTime(reference.duration), FormatSampleTime(soundtrack)});
        return lines({FormatText(GetMessageText("EXPORT_SOUNDTRACK_AND_MOVIE_MESSAGE"), {"exported", videoText, sound}),
                      cut, reference.mediaLayer ? hint : std::string()});
    }
    case SExportSettings::kSegments: {
        // This job only plans: BuildItems makes the list that DescribeItems then puts into words,
        // and ExportItems is not called, so describing writes no file.
        SExportJob job(*this);
        const int32_t count = job.BuildItems(settings.segmenting);
        if (count == 0)
            return "No files will be created with the current settings";
        const std::string head = count >= 2
            ? FormatText(GetMessageText("EXPORT_INDIVIDUAL_BLOCKS_MESSAGE"), {count, sound})
            : FormatText(GetMessageText("EXPORT_INDIVIDUAL_ONE_BLOCK_MESSAGE"), {sound});
        return lines({head, job.DescribeItems(), hint});
    }
    default:
        return std::string();
    }
}

// --- writing --------------------------------------------------------------------------------------

int SDocumentExport::SaveExportItem(uint32_t flags, const SRange& range, const std::string& name, SFileSpec& file,
                                      SQTExportComponent* component)
{
    m_document.StopPlaying();
    // Works on a copy, so that the caller's spec changes only once the save has succeeded.
    SFileSpec target = file;
    if (!target.IsSet() || !target.IsFile())
        target = PrivateTempSpec(name);
    if (!target.IsSet())
        return -1;
    // The extension is set before the name is made unique, because the check for an existing file
    // has to see the final name.
    SetMovieFileExtension(target, FourCC("WAVE"));
    target.MakeUniqueName();  // an existing file is never written over

    SMovieEdit movie;
    movie.CreateEmptyMovie();
    int code = m_document.BuildSoundtrackMovie(movie);
    // From here on `code` keeps the first failure, and each later step runs only while it is 0.
    if (code == 0)
        code = movie.TrimToRange(range);
    if (code == 0) {
        movie.UseProgressBox(true, 1);
        const bool ask = (flags & (SExportJob::kAskForFile | SExportJob::kAdvanced)) != 0;
        // Asking means the save dialog: the file the user names is the one written and listed
        // (never a suggestion left in the temporary folder).
        StUseQTExportBoxGuard plainDialog(0);
        // The spec is passed by address because the save dialog may change it; `file` and the list
        // therefore take it after the call, not before.
        code = movie.SaveToFile(&target, ask, FourCC("WAVE"), component);
        // Fetched before the movie is disposed of, and on failure too, since ShowExportFailure
        // needs the name when a source was cut.
        m_unreadable = movie.UnreadableSource();
        if (code == 0) {
            file = target;
            m_files.push_back(target);
        }
    }
    // Reached after success and failure alike, so the movie is disposed of on every path that
    // created it.
    movie.DisposeMovie();
    return code;
}

void SDocumentExport::Export(SExportSettings& settings)
{
    SExportHost& host = HandOff<SExportHost>();
    const int answer = host.RunExportDialog(m_document, settings);
    // Any other answer ends the export before the file list or a file is touched.
    if (answer != SExportHost::kExport && answer != SExportHost::kAdvancedExport)
        return;
    const bool advanced = answer == SExportHost::kAdvancedExport;

    SQTExportComponent component(FourCC("WAVE"));
    // The component counts qualities from 1, the settings from 0: "22k" is 0 here and 1 there.
    component.SetSoundSettings(settings.quality + 1);
    // An advanced export gets no preset component. The component is declared before the job so
    // that it outlives the job holding its address.
    SExportJob job(*this, advanced ? nullptr : &component);
    // A failed export leaves its files listed, so the list is emptied before a new one starts.
    m_files.clear();

    int code = 0;
    bool write = true;
    int mode = advanced ? SExportJob::kAskAdvanced : SExportJob::kAsk;
    switch (settings.kind) {
    case SExportSettings::kMovieAndSoundtrack: {
        // The movie is made in two steps: the whole soundtrack is written without questions into
        // the private temporary folder, then joined to the reference video.
        job.Folder() = PrivateTempSpec("Temporary Soundtrack").GetFolder();
        job.AddFullItem().name = "Temporary Soundtrack";
        code = job.ExportItems(SExportJob::kSilent);
        const SFileSpec soundtrack = job.Items().front().file;
        if (code == 0) {
            if (m_document.GetReferenceState().mediaLayer)
                ExportMovieWithSoundtrack(soundtrack, advanced);
            else
                ExportDirectShowMovie(m_document.GetReferenceFile(), soundtrack);
        }
        // Deleted only if the job marked the item as done, so a path that was never written is
        // left alone.
        if (soundtrack.IsSet() && job.Items().front().done) {
            std::error_code ignored;
            std::filesystem::remove(soundtrack.GetFullPath(), ignored);
        }
        // The soundtrack was a step of the movie, not a file of its own.
        m_files.clear();
        // The item has already been exported; this keeps the common ExportItems call below from
        // writing it again.
        write = false;
        break;
    }
    case SExportSettings::kSegments: {
        job.SetSegments(true);
        const int32_t count = job.BuildItems(settings.segmenting);
        // Several files are asked for once, as a folder, and then written silently. A single file
        // or an advanced export keeps the mode that asks for each file. Cancelling the folder
        // dialog writes nothing.
        if (!advanced && count >= 2) {
            SFileChooser chooser;
            const SFileSpec folder = chooser.ChooseFolder(nullptr, "Select a folder to save the sound file(s):");
            write = folder.IsSet();
            job.Folder() = folder;
            mode = SExportJob::kSilent;
        }
        break;
    }
    default:
        job.BuildItems(SExportSettings::kFull);
        break;
    }
    // An empty plan is skipped and leaves the code at 0, so it is not reported as a failure.
    if (write && !job.Items().empty())
        code = job.ExportItems(mode);
    // A cancelled save (-128) shows no message and carries on: segments written before the cancel
    // still go to the host.
    if (code != 0 && code != -128) {
        ShowExportFailure(code, kContextWritingItems);
        return;  // the files written so far stay listed until the next export
    }
    host.InsertExportedFilesIntoHost(settings, m_files);
    m_files.clear();
}

void SDocumentExport::ShowExportFailure(int code, uint32_t context) const
{
    // The source is named only when the code and a stored name are both there; otherwise the
    // general error display takes over.
    if (code == kErrMovieSourceCut && !m_unreadable.empty()) {
        HandOff<SMessageDialogBase>().ShowMessage("ERR_SOURCE_CUT", kMessageInformation, m_unreadable,
                                                  std::to_string(code) + " " + FourCCText(context));
        return;
    }
    HandOff<SMessageDialogBase>().ShowError(code, context);
}

// --- the document's calls ---------------------------------------------------------------------------

std::string SSequenceDocument::FullExportName()
{
    return m_export.FullExportName();
}

std::string SSequenceDocument::SegmentExportName(int32_t first, int32_t length)
{
    return m_export.SegmentExportName(first, length);
}

std::string SSequenceDocument::DescribeExport(const SExportSettings& settings)
{
    return m_export.DescribeExport(settings);
}

void SSequenceDocument::Export()
{
    // The settings go in by reference, so the choices made in the dialog remain in the shared
    // object for the next export.
    m_export.Export(TheExportSettings());
}

int SSequenceDocument::ExportMovieWithSoundtrack(const SFileSpec& soundtrack, bool advanced)
{
    return m_export.ExportMovieWithSoundtrack(soundtrack, advanced);
}

bool SSequenceDocument::ExportDirectShowMovie(const SFileSpec& video, const SFileSpec& soundtrack)
{
    return m_export.ExportDirectShowMovie(video, soundtrack);
}
