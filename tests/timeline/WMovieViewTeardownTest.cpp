// The Movie view's teardown: its video window calls the view's controller as it goes, so it goes
// while the controller is still there, whatever kind of window the view holds.
#include "SampleProject.h"

#include "media/ui/WVideoWnd.h"
#include "timeline/ui/WTunaraMovieView.h"

TEST(WMovieViewTeardownTest, TheVideoWindowGoesBeforeTheController)
{
    App();
    TimelineTestCore core;
    MediaLayerOn media;
    for (const int kind : {SVideoWindow::kMovieController, SVideoWindow::kFilePlayer, SVideoWindow::kHybrid}) {
        SCOPED_TRACE(kind);
        auto view = std::make_unique<WTunaraMovieView>();
        ASSERT_TRUE(view->CreateVideoWindow(kind));
        ASSERT_NE(view->GetVideoWindow(), nullptr);
        bool gone = false;
        QObject::connect(view->GetVideoWindow(), &QObject::destroyed, [&gone] { gone = true; });
        view.reset();
        EXPECT_TRUE(gone);
    }
}
