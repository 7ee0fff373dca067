/*
 * Builds the Timeline window's bars and strip view, then hands the behaviour to an STimelineFrame
 * in m_rules. Calls run both ways: the rules work on the view and on this window, while the bars
 * ask this window as their host, which passes questions on to the current project, the view or the
 * rules. The project is looked up on each call and may be absent. After Detach the rules are gone
 * for good, so code here tests m_rules first, and Rules() must no longer be called.
 */
#include "shell/ui/WTunaraTimelineFrm.h"

#include "foundation/SPrefsCore.h"
#include "media/SMovieController.h"
#include "model/SSequenceManagerCore.h"
#include "shell/SApplication.h"
#include "shell/ui/WCommandActions.h"
#include "shell/ui/WOrvToolBar.h"
#include "timeline/ui/WStripView.h"
#include "timeline/ui/WTimelineBars.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {
// The tool bar's picture strips: normal, pressed and disabled.
enum : int { kToolBarNormal = 301, kToolBarPressed = 354, kToolBarDisabled = 429 };
} // namespace

WTunaraTimelineFrm::WTunaraTimelineFrm(QMdiArea& client, SCommandRouter& router, WCommandActions& actions,
                                       SSequenceManagerCore& sources, SPrefsCore& prefs)
    : WTunaraMDIChildFrm(EAppWindow::kTimeline, "Timeline", client, prefs), m_router(router)
{
    setObjectName("TimelineWindow");
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_toolBar = new WSeqToolBar(content);
    m_toolBar->setObjectName("TimelineToolBar");
    (void)m_toolBar->LoadBitmaps(kToolBarNormal, kToolBarPressed, kToolBarDisabled);
    layout->addWidget(m_toolBar);
    m_tabs = new WTunaraTimelineTabBar(*this, content);
    m_tabs->setObjectName("TimelineTabs");
    layout->addWidget(m_tabs);
    auto* middle = new QHBoxLayout;
    middle->setSpacing(0);
    m_view = new WStripView(content);
    m_view->setObjectName("StripView");
    // The stretch of 1 gives the strip view all spare width; the properties bar has none and keeps
    // to its own.
    middle->addWidget(m_view, 1);
    m_properties = new WTunaraTimelinePropertiesBar(*this, &sources.GetSequenceManager(), content);
    m_properties->setObjectName("TimelineProperties");
    middle->addWidget(m_properties);
    layout->addLayout(middle, 1);
    m_controls = new WTunaraTimelineControlBar(*this, content);
    m_controls->setObjectName("TimelineControls");
    layout->addWidget(m_controls);
    setWidget(content);
    // Made only after all the bars exist, because the rules receive this window and its ShowZoom
    // and SetButtonMode use m_controls and m_tabs without a null test.
    m_rules = std::make_unique<STimelineFrame>(*m_view, *this, prefs);
    actions.FillTimelineToolBar(*m_toolBar);
    // The view hands over the point of the click on the screen: the menu opens there.
    m_view->SetContextMenuHandler(
        [this, &actions](int32_t menu, QPoint screenPoint) { actions.PopupContextMenu(menu, this, screenPoint); });
    m_view->SetZoomHandler([this](int32_t percent) { ShowZoom(percent); });
    m_rules->RegisterCommands(router);
    // Replaces the default hiding: closing this window asks the application to close the project.
    // Without an application object nothing happens and the window stays open.
    SetCloseHandler([] {
        if (SApplication* app = GetTheApp())
            app->CloseProject();
    });
}

WTunaraTimelineFrm::~WTunaraTimelineFrm()
{
    Detach();
}

// Runs once; a second call, such as the destructor's after Retire, stops at the null test. The
// commands are taken off the router before the rules go, so that none can reach a destroyed
// object, and the view then drops its pane.
void WTunaraTimelineFrm::Detach()
{
    if (!m_rules)
        return;
    STimelineFrame::ForgetCommands(m_router);
    m_rules.reset();
    m_view->SetStripPane(nullptr, false);
}

// Detaching at once matters because the object lives on until the event loop deletes it, and no
// command or idle update may act on the old project meanwhile.
void WTunaraTimelineFrm::Retire()
{
    Detach();
    hide();
    deleteLater();
}

void WTunaraTimelineFrm::SetStatusText(const std::string& text)
{
    m_controls->SetWaveLoadingText(text);
}

void WTunaraTimelineFrm::SetStatusProgress(int percent)
{
    m_controls->SetWaveLoadingProgress(percent);
}

// A scroll area draws its content on the viewport, so that is the widget to update. The painting
// itself happens later, from the event loop.
void WTunaraTimelineFrm::Repaint()
{
    m_view->viewport()->update();
}

void WTunaraTimelineFrm::ShowZoom(int32_t percent)
{
    m_controls->SetZoomPercent(percent);
}

// Only 1 means blocking: it sets the control bar's flag to true and shows the kModeBlocking tab,
// while 0 or any other value gives false and kModeTimeline.
void WTunaraTimelineFrm::SetButtonMode(int32_t mode)
{
    m_controls->SetButtonMode(mode == 1);
    m_tabs->ShowMode(mode == 1 ? SSeqDocPackage::kModeBlocking : SSeqDocPackage::kModeTimeline);
}

void WTunaraTimelineFrm::SetLooping(bool on)
{
    if (SMovieController* controller = GetController())
        controller->SetLooping(on);
}

SSeqDocPackage* WTunaraTimelineFrm::GetProject()
{
    return GetCurrentProject();
}

// With no project there is nothing to save, so the answer is true and the caller may go on.
bool WTunaraTimelineFrm::QuerySaveModified()
{
    WSequenceDoc* project = GetCurrentProject();
    return !project || project->SaveModified();
}

bool WTunaraTimelineFrm::QuerySaveBlocking()
{
    WSequenceDoc* project = GetCurrentProject();
    return !project || project->QuerySaveBlocking();
}

void WTunaraTimelineFrm::ResetPathFromSequence()
{
    if (WSequenceDoc* project = GetCurrentProject())
        project->ResetPathFromSequence();
}

void WTunaraTimelineFrm::MarkProjectModified()
{
    if (WSequenceDoc* project = GetCurrentProject())
        project->SetModifiedFlag(true);
}

// Wave and volume are read straight from the App record and still answer after Detach; the grid
// state belongs to the rules and then reads as false.
bool WTunaraTimelineFrm::IsDisplayOn(Display which)
{
    switch (which) {
    case Display::Wave:
        return AppPrefs().ShWv;
    case Display::Volume:
        return AppPrefs().ShVl;
    case Display::Grid:
        return m_rules && m_rules->IsGridEnabled();
    }
    return false;
}

// Every switch is changed through the rules, so after Detach nothing is toggled and the result is
// false.
bool WTunaraTimelineFrm::ToggleDisplay(Display which)
{
    if (!m_rules)
        return false;
    switch (which) {
    case Display::Wave:
        return m_rules->ToggleWaveDisplay();
    case Display::Volume:
        return m_rules->ToggleVolumeDisplay();
    case Display::Grid:
        return m_rules->ToggleGrid();
    }
    return false;
}

int32_t WTunaraTimelineFrm::GetViewZoom()
{
    return m_view->GetZoomPercent();
}

void WTunaraTimelineFrm::SetViewZoom(int32_t percent)
{
    m_view->SetZoomPercent(percent);
    Repaint();
}
