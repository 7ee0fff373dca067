/*
 * Puts the movie view into a child window and points the inherited transport at the view's video
 * window. The view reaches the project through Host, which looks up the application's current one
 * on each call, so a change of project needs no update here.
 */
#include "shell/ui/WTunaraMovieFrm.h"

#include "media/ui/WVideoWnd.h"
#include "shell/SApplication.h"
#include "timeline/ui/WTunaraMovieView.h"

#include <QMdiArea>

WTunaraMovieFrm::WTunaraMovieFrm(QMdiArea& client, SPrefsCore& prefs)
    : WTunaraMDIChildFrm(EAppWindow::kMovie, "Movie Window", client, prefs)
{
    setObjectName("MovieWindow");
    m_view = new WTunaraMovieView(nullptr, &m_host);
    m_view->setObjectName("MovieView");
    m_view->GetVideoWindow()->setObjectName("MovieVideo");
    setWidget(m_view);
    SetVideoWindow(m_view->GetVideoWindow());
    m_view->SetTitleHandler([this](const std::string& title) { setWindowTitle(QString::fromStdString(title)); });
    // A new video window drives the controller of this window and of the Timeline window.
    m_view->SetVideoWindowHandler([this, &client](WVideoWnd* video) {
        video->setObjectName("MovieVideo");
        SetVideoWindow(video);
        // The Timeline window holds the same unowned pointer and would keep the old one. The cast
        // relies on the object name that WTunaraTimelineFrm gives itself in its constructor.
        for (QMdiSubWindow* child : client.subWindowList())
            if (child->objectName() == "TimelineWindow")
                static_cast<WTunaraMDIChildFrm*>(child)->SetVideoWindow(video);
    });
}

SSeqDocPackage* WTunaraMovieFrm::Host::GetProject()
{
    return GetCurrentProject();
}

void WTunaraMovieFrm::Host::MarkProjectModified()
{
    if (WSequenceDoc* project = GetCurrentProject())
        project->SetModifiedFlag(true);
}
