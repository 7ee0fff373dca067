// The Movie window's view rules without a window (layout, default place, the time field written
// only on change, the upside-down volume, the video window kind, refused drops) and the Blocks
// window's preview bar without a movie.
#include "TimelineFakes.h"

#include "model/SSequenceDocument.h"
#include "timeline/SMovieView.h"
#include "timeline/SPreviewController.h"

#include <gtest/gtest.h>

TEST(MovieViewTest, LayoutAndDefaultPlace)
{
    const SMovieView::Layout layout = SMovieView::LayoutFor(SRect{0, 0, 400, 300});
    EXPECT_EQ(layout.video, (SRect{8, 8, 350, 276}));
    EXPECT_EQ(layout.time, (SRect{8, 276, 350, 300}));
    EXPECT_EQ(layout.firstMeter, (SRect{358, 8, 372, 134}));
    EXPECT_EQ(layout.secondMeter, (SRect{378, 8, 392, 134}));
    EXPECT_EQ(layout.slider, (SRect{358, 134, 400, 251}));
    EXPECT_EQ(layout.caption, (SRect{350, 251, 400, 276}));

    EXPECT_EQ(SMovieView::GetDefaultPlacement(SRect{0, 0, 1000, 700}), (SRect{0, 350, 400, 700}));
    EXPECT_EQ(SMovieView::GetDefaultPlacement(SRect{0, 0, 1000, 500}), (SRect{0, 300, 400, 500}));
    // An area lower than 300 pixels still gives a rectangle the right way up.
    EXPECT_EQ(SMovieView::GetDefaultPlacement(SRect{0, 0, 1000, 200}), (SRect{0, 200, 400, 200}));
}

TEST(MovieViewTest, TimeVolumeKindAndDrops)
{
    SMovieView view;
    EXPECT_EQ(view.GetTimeText(), "00:00:00:00");
    EXPECT_FALSE(view.UpdateTime(0));
    EXPECT_TRUE(view.UpdateTime(44100 * 61));
    EXPECT_FALSE(view.UpdateTime(44100 * 61 + 10));  // the same frame: the field is left alone

    TimelineTestCore core;
    DocumentParts parts;
    SSequenceDocument document{parts.Links()};
    document.CreateSequence();
    EXPECT_EQ(SMovieView::ReleaseVolume(&document, 30), 70);
    EXPECT_EQ(document.GetMovieAudioVolume(), 70);
    EXPECT_EQ(SMovieView::ReleaseVolume(nullptr, 0), 100);

    EXPECT_EQ(SMovieView::KindForDocument(document), 0);
    EXPECT_FALSE(SMovieView::IsVolumeEnabled(false, document));
    EXPECT_TRUE(SMovieView::IsVolumeEnabled(true, document));
    document.ReferenceState().hasVideo = true;
    EXPECT_EQ(SMovieView::KindForDocument(document), 2);
    document.ReferenceState().mediaLayer = true;
    EXPECT_EQ(SMovieView::KindForDocument(document), 0);

    for (const auto& [path, refused] : std::vector<std::pair<std::string, bool>>{
             {"/tmp/Project.SEQ", true}, {"a.seq", true}, {"/m/Movie.mov", false}, {"/x.seq/clip", false}, {"seq", false}})
        EXPECT_EQ(SMovieView::IsRefusedDrop(path), refused) << path;
    EXPECT_EQ(SMovieView::RefusedDropText("/p/A.seq"), "Can't drop \"/p/A.seq\" in this window.\nOpen it as a project instead.");
    EXPECT_EQ(SMovieView::Title(""), "Movie Window");
    EXPECT_EQ(SMovieView::Title("Clip"), "Movie Window: Clip");

    SPreviewController preview;
    EXPECT_FALSE(preview.IsEnabled());
    EXPECT_FALSE(preview.TogglePlay());
    EXPECT_EQ(preview.GetPosition(), 0);
    preview.MoveTo(500);
}
