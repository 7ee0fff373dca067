// Opening a video editor's XML export as a project.
#include "model/SSequenceDocument.h"

#include "foundation/SCore.h"
#include "foundation/SMessageDialogBase.h"
#include "model/SAvidProjectFile.h"
#include "model/SSeqElementFlex.h"

#include <algorithm>

namespace {

constexpr const char* kPlaceholderName = "Tonvale Placeholder";
constexpr int32_t kClipPad = 1470;                      // one frame at 30 per second
constexpr uint64_t kLargestEditorFile = 64ull << 20;    // bigger files are no editor export
// The latest sample an imported clip or locator reaches: 12 hours. A timecode may name any time up
// to the end of the sample range; the soundtrack's own arithmetic (an element's last + 1, the
// elements an insertion pushes along) needs room above its end.
constexpr int32_t kLatestSample = 12 * 3600 * 44100;

void ShowInformation(const char* key, const SFileSpec& file)
{
    HandOff<SMessageDialogBase>().ShowMessage(key, kMessageInformation, file.GetName(), "");
}

/** Reads the export and collects its tagged clips and locators; the key of the one message that
    says why it cannot be imported, or null. The parse problem itself is not shown: the message
    names the file. */
const char* ReadEditorProject(const SFileSpec& file, SAvidProjectFile& editor, std::vector<SAvidClipInfo>& clips,
                              std::vector<SAvidLocatorInfo>& locators)
{
    editor.SetShowsParseProblems(false);
    if (file.GetFileSize() > kLargestEditorFile || !editor.Load(file))
        return "QM_AVID_CANT_OPEN_PROJECT";
    editor.CollectClips(clips);
    editor.CollectLocators(locators);
    return clips.empty() && locators.empty() ? "QM_AVID_CANT_LOCATE_TV_INFO" : nullptr;
}

} // namespace

bool SSequenceDocument::CheckEditorProject(const SFileSpec& file)
{
    SAvidProjectFile editor;
    std::vector<SAvidClipInfo> clips;
    std::vector<SAvidLocatorInfo> locators;
    if (const char* refusal = ReadEditorProject(file, editor, clips, locators)) {
        ShowInformation(refusal, file);
        return false;
    }
    return true;
}

int SSequenceDocument::ImportEditorProject(const SFileSpec& file)
{
    SSequence* sequence = GetSequence();
    if (sequence) {
        // The project is saved next to the XML file, never over a project already there.
        SFileSpec project = file;
        project.SetExtension("SEQ");
        if (project.ExistsLocally())
            project.MakeUniqueName();
        sequence->GetFile() = project;
        sequence->SetName(file.GetTitle());
    }
    SAvidProjectFile editor;
    std::vector<SAvidClipInfo> clips;
    std::vector<SAvidLocatorInfo> locators;
    if (const char* refusal = ReadEditorProject(file, editor, clips, locators)) {
        ShowInformation(refusal, file);
        return -1;
    }
    // Each insert and refit leaves the elements free of overlaps, and nothing else moves them here.
    bool overlapFree = false;
    if (sequence)
        for (const SAvidClipInfo& clip : clips) {
            const int32_t start = clip.GetStart();
            const int32_t end = clip.GetEnd();
            // An inserted element pushes the ones after it along by at most its length, so a clip
            // is shortened until both its own end and the soundtrack's stay within the latest
            // sample; one with no room left is not imported.
            const int64_t room = std::min<int64_t>(int64_t(kLatestSample) - start,
                                                   int64_t(kLatestSample) - sequence->GetDuration()) -
                                 SSeqElementFlex::kLongestOverrun;
            if (room < 1)
                continue;
            if (SElementBasic* covering = sequence->GetElementAt(start); covering && covering->first < start) {
                // It ends just before the clip, so the placeholder lands on the clip's start.
                covering->AdjustDuration(start - covering->last - 1);
                sequence->RefitElement(covering);
            }
            const int64_t length = int64_t(end) - start + kClipPad;
            std::unique_ptr<SSeqElementFlex> element =
                SSeqElementFlex::Create(int32_t(std::clamp<int64_t>(length, 0, room)), nullptr);
            if (element->GetDuration() > room + SSeqElementFlex::kLongestOverrun)
                continue;
            if (const std::string name = clip.GetName(); name != kPlaceholderName)
                element->SetName(name);
            sequence->InsertElement(std::move(element), start, overlapFree);
            overlapFree = true;
        }
    for (const SAvidLocatorInfo& locator : locators) {
        const int32_t at = locator.GetPosition();
        if (at > kLatestSample)
            continue;
        const int32_t nearest = m_markers.NearestMarkerIndex(at);
        if (nearest != 0 && m_markers.StartOf(nearest) == at)
            continue;
        const std::string name = locator.GetName();
        const std::string none;
        m_markers.SetMarker(SMarkerType::kUserMarker, at, name == kPlaceholderName ? &none : &name);
    }
    if (!locators.empty())
        m_markers.MarkChanged();
    return 0;
}
