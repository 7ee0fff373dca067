// The Timeline window of the open project: its tool bar (the commands' buttons), the Soundtrack /
// Blocking tabs, the strip view of the current document with the properties bar on its right, and
// the control bar below (display toggles, zoom, soundtrack volume and the progress of long work). Its
// rules are STimelineFrame's; it is also the timeline's host (timeline/STimelineHost.h) for the bars
// and property tabs.
#pragma once

#include "shell/STimelineFrame.h"
#include "shell/ui/WTunaraMDIChildFrm.h"
#include "timeline/STimelineHost.h"

#include <memory>

class SSequenceManagerCore;
class WCommandActions;
class WSeqToolBar;
class WStripView;
class WTunaraTimelineControlBar;
class WTunaraTimelinePropertiesBar;
class WTunaraTimelineTabBar;

class WTunaraTimelineFrm : public WTunaraMDIChildFrm, public STimelineFrameWindow, public STimelineHost
{
    Q_OBJECT
public:
    /** The properties bar lists the sources of the core's sequence manager part; the display
        switches are kept in the App record of `prefs`. */
    WTunaraTimelineFrm(QMdiArea& client, SCommandRouter& router, WCommandActions& actions, SSequenceManagerCore& sources,
                       SPrefsCore& prefs);
    ~WTunaraTimelineFrm() override;

    STimelineFrame& Rules() { return *m_rules; }
    WStripView& View() { return *m_view; }
    WSeqToolBar& ToolBar() { return *m_toolBar; }

    /** The status text of long work (empty: the label and the progress bar hide). */
    void SetStatusText(const std::string& text);
    void SetStatusProgress(int percent);
    /** Every tick of the main window. */
    void OnIdleUpdate()
    {
        if (m_rules)
            m_rules->OnIdleUpdate();
    }
    /** The project goes: the view lets go of its pane, the commands and the listener stop, the
        window hides and is deleted once control returns to the event loop (it may be closing). */
    void Retire();

    // --- STimelineFrameWindow ---------------------------------------------------------------------
    void Repaint() override;
    void ShowZoom(int32_t percent) override;
    void SetButtonMode(int32_t mode) override;
    void SetLooping(bool on) override;

    // --- STimelineHost ------------------------------------------------------------------------------
    SSeqDocPackage* GetProject() override;
    bool QuerySaveModified() override;
    bool QuerySaveBlocking() override;
    void ResetPathFromSequence() override;
    void MarkProjectModified() override;
    void SetEditMode(int32_t mode) override
    {
        if (m_rules)
            m_rules->SetEditMode(mode);
    }
    void RepaintTimeline() override { Repaint(); }
    bool HasTimelineWindow() override { return true; }
    bool IsDisplayOn(Display which) override;
    bool ToggleDisplay(Display which) override;
    int32_t GetViewZoom() override;
    void SetViewZoom(int32_t percent) override;

private:
    void Detach();

    SCommandRouter& m_router;
    WStripView* m_view = nullptr;
    WSeqToolBar* m_toolBar = nullptr;
    WTunaraTimelineTabBar* m_tabs = nullptr;
    WTunaraTimelinePropertiesBar* m_properties = nullptr;
    WTunaraTimelineControlBar* m_controls = nullptr;
    std::unique_ptr<STimelineFrame> m_rules;
};
