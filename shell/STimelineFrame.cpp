/*
 * Turns View commands, idle ticks and broadcast messages into calls on the current document, the
 * strip viewport and the window. The frame is a listener of the core from construction to
 * destruction and keeps no document pointer: the project's current one is looked up at each use,
 * since it may be absent or change with the edit mode. The display switches live in the App
 * record, where the toggles write them and the command states read them back. The handlers for
 * changed sequences and markers first compare the message parameter with the current document's
 * own objects.
 */
#include "shell/STimelineFrame.h"

#include "foundation/SBroadcastMessage.h"
#include "foundation/SCore.h"
#include "foundation/SPrefsCore.h"
#include "model/SDocumentCommandCodes.h"
#include "model/SMarkers.h"
#include "model/SSequence.h"
#include "shell/SApplication.h"
#include "timeline/SSequenceDocumentWithTimeline.h"
#include "timeline/SStripViewport.h"
#include "timeline/STimelineStripTNP.h"

namespace {

constexpr int32_t kZoomStep = 10;

// These must be the same commands that RegisterCommands registers: ForgetCommands walks this list,
// and one left out would stay in the router with callbacks that still point to a destroyed frame.
const AppCommandId kViewCommands[] = {kCommandZoomIn,        kCommandZoomOut,     kCommandZoomSelection, kCommandZoomAll,
                                      kCommandWaveDisplay,   kCommandVolumeDisplay, kCommandGridEnable,  kCommandRepeatPlay,
                                      kCommandScrollDuringPlayback};

SSequence* AsSequence(intptr_t parameter)
{
    return MessageObject<SSequence>(parameter);
}

} // namespace

STimelineFrame::STimelineFrame(SStripViewport& view, STimelineFrameWindow& window, SPrefsCore& prefs)
    : m_view(view), m_window(window), m_prefs(prefs)
{
    if (SCore* core = GetCore())
        core->AddListener(this);
}

STimelineFrame::~STimelineFrame()
{
    // The accessor is asked again because the core may have withdrawn itself meanwhile, as
    // STonvaleCore::Shutdown does; then there is nothing to leave.
    if (SCore* core = GetCore())
        core->RemoveListener(this);
}

SPrefsApp& STimelineFrame::AppPrefs()
{
    return m_prefs.GetAppPrefs();
}

SSequenceDocumentWithTimeline* STimelineFrame::GetCurrentDocument()
{
    WSequenceDoc* project = GetCurrentProject();
    return project ? &project->GetCurrentDocument() : nullptr;
}

void STimelineFrame::SetEditMode(int32_t mode)
{
    WSequenceDoc* project = GetCurrentProject();
    if (!project)
        return;
    // The project switches first, so that the document fetched next is the one of the new mode. A
    // mode that is neither timeline nor blocking leaves looping and buttons alone, but the view is
    // still refreshed.
    project->SetEditMode(mode);
    SSequenceDocumentWithTimeline& document = project->GetCurrentDocument();
    if (mode == SSeqDocPackage::kModeTimeline) {
        m_window.SetLooping(document.GetRepeat());
        m_window.SetButtonMode(0);
    } else if (mode == SSeqDocPackage::kModeBlocking) {
        m_window.SetLooping(false);
        m_window.SetButtonMode(1);
    }
    // The pane is exchanged before the layout and the scroll, so both work on the new document's
    // strip.
    m_view.SetStripPane(&document.GetTimelineStrip(), !document.IsBlocking());
    m_view.RecalcLayout();
    m_view.ScrollToTime(0, 0);
    m_window.Repaint();
}

void STimelineFrame::OnIdleUpdate()
{
    SSequenceDocumentWithTimeline* document = GetCurrentDocument();
    if (!document || !document->GetSequence())
        return;
    const int32_t playhead = document->GetPlayhead();
    // A playhead still in view causes no scroll, so the view stays still until the playhead leaves
    // it; the playhead display below is updated in either case.
    if (document->IsPlaying() && !m_view.IsTimeVisible(playhead) && AppPrefs().AtSr)
        m_view.ScrollToTime(playhead, 0);
    document->UpdateViewsPlayhead();
}

void STimelineFrame::ZoomBy(int32_t delta)
{
    m_view.SetZoomPercent(m_view.GetZoomPercent() + delta);
    // The percent is read back from the view instead of reusing the sum, so the bar shows what the
    // view holds: from 100, a step of 10 asks for 110, and the bar shows whatever the view made of
    // it.
    m_window.ShowZoom(m_view.GetZoomPercent());
}

void STimelineFrame::ZoomSelection()
{
    SSequenceDocumentWithTimeline* document = GetCurrentDocument();
    SSequence* sequence = document ? document->GetSequence() : nullptr;
    if (!sequence)
        return;
    const SRange& range = sequence->GetSelection();
    m_view.ZoomToRange(range.first, range.last);
    m_window.ShowZoom(m_view.GetZoomPercent());
}

void STimelineFrame::ZoomAll()
{
    m_view.ZoomAll();
    m_window.ShowZoom(m_view.GetZoomPercent());
}

bool STimelineFrame::ToggleWaveDisplay()
{
    SPrefsApp& prefs = AppPrefs();
    // The new state is the opposite of the App record's, not of the document's, so the switch
    // flips even without a project.
    const bool on = !prefs.ShWv;
    if (WSequenceDoc* project = GetCurrentProject())
        project->SetWaveDisplay(on);
    m_view.RecalcLayout();
    m_window.Repaint();
    prefs.ShWv = on;
    return on;
}

bool STimelineFrame::ToggleVolumeDisplay()
{
    SPrefsApp& prefs = AppPrefs();
    const bool on = !prefs.ShVl;
    // The strip is switched before the layout is computed, so that the layout already counts it as
    // shown or hidden.
    if (SSequenceDocumentWithTimeline* document = GetCurrentDocument())
        document->GetTimelineStrip().GetVolumeStrip().SetVisible(on);
    m_view.RecalcLayout();
    m_window.Repaint();
    prefs.ShVl = on;
    return on;
}

bool STimelineFrame::ToggleGrid()
{
    SPrefsApp& prefs = AppPrefs();
    const bool on = !prefs.ApB5;
    if (SSequenceDocumentWithTimeline* document = GetCurrentDocument())
        document->GetGrid().SetOn(on);
    m_window.Repaint();
    prefs.ApB5 = on;
    return on;
}

bool STimelineFrame::IsGridEnabled()
{
    // Asks the document's grid itself, while the command's check mark follows ApB5; without a
    // document the answer is false whatever the record says.
    SSequenceDocumentWithTimeline* document = GetCurrentDocument();
    return document && document->GetGrid().IsOn();
}

void STimelineFrame::RegisterCommands(SCommandRouter& router)
{
    // The callbacks capture this frame and look the document up each time they run, so they follow
    // project and mode changes. The frame must therefore outlive its registrations, or
    // ForgetCommands must run first.
    const auto hasSequence = [this](SCommandState& s) {
        SSequenceDocumentWithTimeline* document = GetCurrentDocument();
        s.enabled = document && document->GetSequence();
    };
    router.Handle(kCommandZoomIn, [this] { ZoomBy(kZoomStep); }, hasSequence);
    router.Handle(kCommandZoomOut, [this] { ZoomBy(-kZoomStep); }, hasSequence);
    router.Handle(kCommandZoomSelection, [this] { ZoomSelection(); }, [this](SCommandState& s) {
        SSequenceDocumentWithTimeline* document = GetCurrentDocument();
        SSequence* sequence = document ? document->GetSequence() : nullptr;
        // A first of -1 disables the command, and so does a last below first: 5 to 5 enables it, 5
        // to 4 does not. ZoomSelection itself does not repeat this test.
        s.enabled = sequence && sequence->GetSelection().first != -1 &&
                    sequence->GetSelection().last >= sequence->GetSelection().first;
    });
    router.Handle(kCommandZoomAll, [this] { ZoomAll(); }, [this](SCommandState& s) {
        SSequenceDocumentWithTimeline* document = GetCurrentDocument();
        s.enabled = document && document->GetSequence() && document->GetSequence()->GetDuration() > 0;
    });
    router.Handle(kCommandWaveDisplay, [this] { ToggleWaveDisplay(); }, [this](SCommandState& s) {
        s.checkable = true;
        s.checked = AppPrefs().ShWv;
    });
    router.Handle(kCommandVolumeDisplay, [this] { ToggleVolumeDisplay(); }, [this](SCommandState& s) {
        SSequenceDocumentWithTimeline* document = GetCurrentDocument();
        // Volume belongs to the timeline mode and the grid command below to the blocking mode, so
        // at most one of the two is enabled at a time.
        s.enabled = document && !document->IsBlocking();
        s.checkable = true;
        s.checked = AppPrefs().ShVl;
    });
    router.Handle(kCommandGridEnable, [this] { ToggleGrid(); }, [this](SCommandState& s) {
        SSequenceDocumentWithTimeline* document = GetCurrentDocument();
        s.enabled = document && document->IsBlocking();
        s.checkable = true;
        s.checked = AppPrefs().ApB5;
    });
    // Repeat play is kept by the document, so these callbacks need only the router, which passes
    // the command and its state on.
    SCommandRouter* owner = &router;
    router.Handle(kCommandRepeatPlay, [owner] { owner->DocumentCommand(kDocRepeatPlay); }, [owner](SCommandState& s) {
        s = owner->DocumentState(kDocRepeatPlay);
        // Set after the copy, which overwrites the whole state; the other fields stay as the
        // document reported them.
        s.checkable = true;
    });
    router.Handle(kCommandScrollDuringPlayback, [this] { AppPrefs().AtSr = !AppPrefs().AtSr; }, [this](SCommandState& s) {
        s.checkable = true;
        s.checked = AppPrefs().AtSr;
    });
}

void STimelineFrame::ForgetCommands(SCommandRouter& router)
{
    for (AppCommandId id : kViewCommands)
        router.Forget(id);
}

void STimelineFrame::MarkModified()
{
    if (WSequenceDoc* project = GetCurrentProject())
        project->SetModifiedFlag(true);
}

bool STimelineFrame::HandleSequenceListed(intptr_t sequence)
{
    SSequence* listed = AsSequence(sequence);
    SSequenceDocumentWithTimeline* document = GetCurrentDocument();
    if (listed && listed->HasBits(SSequence::kListed) && document && !document->IsBlocking())
        MarkModified();
    return true;
}

bool STimelineFrame::HandleDocumentChanged(intptr_t)
{
    m_view.UpdateScrollSizes();
    m_window.Repaint();
    return true;
}

bool STimelineFrame::HandleSequenceChanged(intptr_t sequence)
{
    SSequenceDocumentWithTimeline* document = GetCurrentDocument();
    SSequence* own = document ? document->GetSequence() : nullptr;
    // Changes to other sequences are ignored. A match also proves that `document` is set, because
    // `own` is taken from it.
    if (own && own->ChangeParameter() == sequence) {
        MarkModified();
        document->RebuildMovie(own);
        m_view.UpdateScrollSizes();
    }
    return true;
}

bool STimelineFrame::HandleMarkersChanged(intptr_t markers)
{
    SSequenceDocumentWithTimeline* document = GetCurrentDocument();
    if (!document)
        return true;
    // Markers and volume points arrive through the same message, and only the parameter tells
    // which list changed; a parameter that matches neither changes nothing.
    for (SMarkers* list : {&document->GetMarkers(), &document->GetVolumePoints()})
        if (list->ChangeParameter() == markers) {
            document->OnPartChanged(*list);
            MarkModified();
        }
    return true;
}

bool STimelineFrame::HandleElementRebuilt(intptr_t parameter)
{
    if (SSequenceDocumentWithTimeline* document = GetCurrentDocument())
        document->SelectSequencePart(AsSequence(parameter));
    return true;
}

bool STimelineFrame::HandleSelectionChanged(intptr_t sequence)
{
    SSequenceDocumentWithTimeline* document = GetCurrentDocument();
    // The sequence is tested before MessageParam is formed from it, and a selection in another
    // sequence leaves this document's as it is.
    if (document && document->GetSequence() && MessageParam(document->GetSequence()) == sequence)
        document->SelectSequencePartQuiet(document->GetSequence());
    return true;
}

bool STimelineFrame::HandlePreferencesApplied()
{
    m_window.Repaint();
    return true;
}
