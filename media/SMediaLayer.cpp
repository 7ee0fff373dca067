// Media layer state.
#include "media/SMediaLayer.h"

#include "foundation/SCore.h"
#include "foundation/SFourCharCode.h"
#include "foundation/SMessageDialogBase.h"
#include "media/SMovie.h"
#include "media/SMovieEngine.h"
#include "media/SQTExportComponent.h"
#include "media/SSoundFileImporter.h"
#include "media/SVolumeEnvelope.h"
#include "platform/audio/CMoviePlayback.h"
#include "platform/movie/CComponents.h"
#include "platform/movie/CMovieToolbox.h"

#include <memory>

namespace {

// The state shared by the functions below. The progress target is borrowed, not owned, while the
// offscreen port and the sound exporter are owned and made on first use.
struct MediaLayerState
{
    bool started = false;
    bool entered = false;
    int32_t version = 0;
    SQTProgressBoxBase* target = nullptr;
    bool procedureSet = false;
    std::string progressText;
    std::unique_ptr<SOffscreenPort> offscreen;
    std::unique_ptr<SQTExportComponent> soundExporter;
    uint8_t useExportBox = 1;
    uint8_t tracksAreRAM = 1;
};

// A static inside the function is built on the first call, so even a caller running during static
// initialization gets a constructed state.
MediaLayerState& State()
{
    static MediaLayerState state;
    return state;
}

// The array reference admits only literals of four characters plus the terminator, as a
// four-character code needs.
void Report(bool report, int code, const char (&context)[5])
{
    if (!report)
        return;
    HandOff<SMessageDialogBase>().ShowError(code, FourCC(context));
}

}  // namespace

// Opens the toolbox first and then checks it. The version and component checks both run, so one
// call can report two errors; either failure clears started, and the toolbox is terminated again
// at the end. Once started, further calls return true at once without looking at minimumVersion.
bool StartQuickTime(bool report, int32_t minimumVersion, bool useDirectSound)
{
    MediaLayerState& s = State();
    if (s.started)
        return true;
    if (InitializeMovieToolbox(useDirectSound ? 0 : kMovieToolboxNoDirectSound) != 0) {
        Report(report, kErrMediaLayerMissing, "NoQT");
        return false;
    }
    // Set before the check because GetQuickTimeVersion answers 0 while this is false, which would
    // fail any minimum above 0.
    s.started = true;
    if (GetQuickTimeVersion() < minimumVersion) {
        Report(report, kErrMediaLayerTooOld, "OLQT");
        s.started = false;
    }
    if (!HasSoundExportComponents()) {
        Report(report, kErrMediaLayerIncomplete, "QTNE");
        s.started = false;
    } else if (s.started) {
        s.entered = true;  // entering our toolbox cannot fail
    }
    RegisterSoundFileImporter();
    SetVolumeEnvelopeHook(&VolumeEnvelopeOf);
    if (!s.started)
        TerminateMovieToolbox();  // a layer that failed its checks is left again
    return s.started;
}

// Playback stops before the envelope hook is removed, and the toolbox is terminated last, after
// the exporter is closed and the offscreen port freed. The cleanup also runs when nothing was
// started; only the termination depends on started.
void StopQuickTime()
{
    MediaLayerState& s = State();
    SetProgressTarget(nullptr);
    CMoviePlayback::StopAll();
    SetVolumeEnvelopeHook(nullptr);
    if (s.soundExporter)
        s.soundExporter->Close();
    s.offscreen.reset();
    if (s.started) {
        s.started = false;
        s.entered = false;
        TerminateMovieToolbox();
    }
}

bool IsQuickTimeStarted()
{
    return State().started;
}

int32_t GetQuickTimeVersion()
{
    MediaLayerState& s = State();
    if (!s.started)
        return 0;
    // 0 stands for not asked yet; a version once read is kept, even across a stop and a new start.
    if (s.version == 0)
        s.version = GetMovieToolboxVersion();
    return s.version;
}

bool HasSoundExportComponents()
{
    const CComponentDescription wave{kMovieExportType, FourCC("WAVE"), FourCC("soun"), 0, 0};
    // The same flag as value and mask demands an exporter that can write to a handle; the zeros in
    // the description above demand no flag.
    const CComponentDescription snd{kMovieExportType, FourCC("snd "), FourCC("soun"), kCanMovieExportToHandle,
                                    kCanMovieExportToHandle};
    return FindNextComponent(nullptr, wave) && FindNextComponent(nullptr, snd);
}

namespace {

/** Where progress goes while no target is set: nowhere, and it is never cancelled. */
class SNoProgressBox final : public SQTProgressBoxBase
{
public:
    void ProgressOpen(const std::string&) override {}
    bool ProgressPercent(int) override { return true; }
    void ProgressClose() override {}
};

SNoProgressBox& NoProgressBox()
{
    static SNoProgressBox none;
    return none;
}

} // namespace

void SetProgressTarget(SQTProgressBoxBase* target)
{
    // GetProgressTarget hands out the placeholder when no target is set. A caller that saves that
    // and later puts it back must end up with no target again, not with the placeholder as a real
    // one.
    if (target == &NoProgressBox())
        target = nullptr;
    MediaLayerState& s = State();
    if (target == s.target)
        return;
    s.target = target;
    // Keeps procedureSet true exactly while a target is set.
    if (!target)
        s.procedureSet = false;
    else if (!s.procedureSet)
        s.procedureSet = true;
}

SQTProgressBoxBase& GetProgressTarget()
{
    SQTProgressBoxBase* target = State().target;
    return target ? *target : NoProgressBox();
}

bool HasProgressProc()
{
    return State().procedureSet;
}

void SetProgressText(const std::string& text)
{
    State().progressText = text;
}

const std::string& GetProgressText()
{
    return State().progressText;
}

// Passes a progress message to the current target. 0 lets the operation go on, -128 says that the
// target cancelled and -1 that it threw; no exception gets out to the caller.
int MediaProgressProc(CMovie* movie, int message, int operation, int32_t fraction, intptr_t refCon)
{
    MediaLayerState& s = State();
    SQTProgressBoxBase* target = s.target;
    if (!target)
        return 0;
    try {
        // The client data is cast back to SMovieWrapper first, so it must have been stored as that
        // type; a wrapper that is not an SMovie gives null.
        target->m_movie =
            movie && movie->ClientData() ? dynamic_cast<SMovie*>(static_cast<SMovieWrapper*>(movie->ClientData())) : nullptr;
        target->m_referenceValue = refCon;
        target->m_operation = operation;
        // The default is stored, so GetProgressText returns it too until another text is set.
        if (s.progressText.empty())
            s.progressText = "Processing...";
        switch (message) {
        case kMovieProgressOpen:
            target->ProgressOpen(s.progressText);
            return 0;
        case kMovieProgressUpdate:
            // The fraction counts 65536 as the whole: 32768 gives 50, and 65535 is cut down to 99.
            // The product is formed in 64 bits so that it cannot overflow.
            return target->ProgressPercent(int(int64_t(fraction) * 100 / 65536)) ? 0 : -128;
        case kMovieProgressClose:
            target->ProgressClose();
            return 0;
        default:
            return 0;
        }
    } catch (...) {
        return -1;
    }
}

// The port stays owned by the state; StopQuickTime frees it, which ends the use of pointers handed
// out before.
SOffscreenPort* GetOffscreenPort()
{
    MediaLayerState& s = State();
    if (!s.offscreen)
        s.offscreen = std::make_unique<SOffscreenPort>();
    return s.offscreen.get();
}

// One exporter serves all callers, so a later call changes the description on the object an
// earlier caller still holds. Null means that it could not be opened; the object is kept for the
// next attempt.
SQTExportComponent* GetSoundExporter(const SSoundDesc& description)
{
    MediaLayerState& s = State();
    if (!s.soundExporter)
        s.soundExporter = std::make_unique<SQTExportComponent>();
    if (!s.soundExporter->Open(FourCC("snd ")))
        return nullptr;
    s.soundExporter->SetSampleDescription(description);
    return s.soundExporter.get();
}

// Returned by reference so that StMediaFlagGuard, which takes this function as its template
// argument, can set the flag and put it back.
uint8_t& UseQTExportBoxFlag()
{
    return State().useExportBox;
}

uint8_t& TracksAreRAMFlag()
{
    return State().tracksAreRAM;
}
