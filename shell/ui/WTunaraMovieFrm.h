// The "Movie Window": the timeline's movie view, showing the reference movie of the current document.
// Closing it only hides it.
#pragma once

#include "shell/ui/WTunaraMDIChildFrm.h"
#include "timeline/STimelineHost.h"

class WTunaraMovieView;

class WTunaraMovieFrm : public WTunaraMDIChildFrm
{
    Q_OBJECT
public:
    WTunaraMovieFrm(QMdiArea& client, SPrefsCore& prefs);
    WTunaraMovieView& View() { return *m_view; }

private:
    /** The movie view's project: the application's current one. */
    struct Host : STimelineHost
    {
        SSeqDocPackage* GetProject() override;
        void MarkProjectModified() override;
    };

    Host m_host;
    WTunaraMovieView* m_view;
};
