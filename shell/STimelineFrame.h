// What the Timeline window decides, without the window: the edit-mode switch for its view and bars,
// following the playhead while playing, the View commands (zoom by ten percent, zoom to the
// selection or to everything, the wave, volume and grid displays, repeat play, scrolling during
// playback) with their states, and what its listener does with the broadcast messages. The window
// (shell/ui/WTunaraTimelineFrm) shows the view and the bars and forwards to it.
#pragma once

#include "foundation/SMessageListener.h"
#include "shell/SCommandRouter.h"

#include <cstdint>

class SPrefsApp;
class SPrefsCore;
class SSequenceDocumentWithTimeline;
class SStripViewport;
class WSequenceDoc;

/** What the Timeline window does for its rules. */
class STimelineFrameWindow
{
public:
    virtual ~STimelineFrameWindow() = default;
    /** The strip view is painted again. */
    virtual void Repaint() {}
    /** The control bar shows the zoom percent. */
    virtual void ShowZoom(int32_t percent) { (void)percent; }
    /** The control bar's buttons for the mode (0 timeline, 1 blocking). */
    virtual void SetButtonMode(int32_t mode) { (void)mode; }
    /** The movie controller loops (or stops looping). */
    virtual void SetLooping(bool on) { (void)on; }
    /** The movie controller plays. */
    virtual bool IsPlaying() { return false; }
};

class STimelineFrame : public SMessageListener
{
public:
    /** The display switches are kept in the App record of `prefs`. */
    STimelineFrame(SStripViewport& view, STimelineFrameWindow& window, SPrefsCore& prefs);
    ~STimelineFrame() override;

    /** The project's current document; none without a project. */
    SSequenceDocumentWithTimeline* GetCurrentDocument();

    /** The project switches to the mode; the controller's looping, the control bar and the view
        follow the document of that mode, and the view goes back to time 0. */
    void SetEditMode(int32_t mode);
    /** Every tick: scrolls to a playhead that left the view while playing (when the App record
        asks for it), then the playhead display. */
    void OnIdleUpdate();

    void ZoomBy(int32_t delta);
    void ZoomSelection();
    void ZoomAll();
    bool ToggleWaveDisplay();
    bool ToggleVolumeDisplay();
    bool ToggleGrid();
    bool IsGridEnabled();

    /** Registers the View commands with the router (they work from every window while this
        window exists); Forget takes them back. */
    void RegisterCommands(SCommandRouter& router);
    static void ForgetCommands(SCommandRouter& router);

    // --- the listener ------------------------------------------------------------------------------
    bool HandleSequenceListed(intptr_t sequence) override;
    bool HandleDocumentChanged(intptr_t document) override;
    bool HandleSequenceChanged(intptr_t sequence) override;
    bool HandleMarkersChanged(intptr_t markers) override;
    bool HandleElementRebuilt(intptr_t parameter) override;
    bool HandleSelectionChanged(intptr_t sequence) override;
    bool HandlePreferencesApplied() override;

private:
    void MarkModified();
    SPrefsApp& AppPrefs();

    SStripViewport& m_view;
    STimelineFrameWindow& m_window;
    SPrefsCore& m_prefs;
};
