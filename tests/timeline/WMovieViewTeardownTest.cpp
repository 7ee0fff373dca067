// The Movie view's teardown: its video window calls the view's controller as it goes, so it goes
// while the controller is still there, whatever kind of window the view holds. The view makes the
// window class of each kind.
#include "SampleProject.h"

#include "media/ui/WDirectShowWnd.h"
#include "media/ui/WHybridMovieWnd.h"
#include "media/ui/WQTMovieWnd.h"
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
        WVideoWnd* video = view->GetVideoWindow();
        ASSERT_NE(video, nullptr);
        // Each kind is its own window class; the hybrid is a kind-0 window with a file-player part.
        EXPECT_EQ(video->State().GetKind(), kind);
        EXPECT_EQ(dynamic_cast<WQTMovieWnd*>(video) != nullptr, kind != SVideoWindow::kFilePlayer);
        EXPECT_EQ(dynamic_cast<WDirectShowWnd*>(video) != nullptr, kind == SVideoWindow::kFilePlayer);
        if (auto* hybrid = dynamic_cast<WHybridMovieWnd*>(video))
            EXPECT_EQ(hybrid->PartWindow().parentWidget(), hybrid);
        else
            EXPECT_NE(kind, SVideoWindow::kHybrid);
        bool gone = false;
        QObject::connect(view->GetVideoWindow(), &QObject::destroyed, [&gone] { gone = true; });
        view.reset();
        EXPECT_TRUE(gone);
    }
}
