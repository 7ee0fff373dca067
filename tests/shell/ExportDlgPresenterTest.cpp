// The export dialog's rules: the lists and their fallbacks, what is enabled, the summary, and what
// each way of closing leaves in the settings.
#include "shell/SExportDlgPresenter.h"

#include "fakes/FakeClockService.h"
#include "model/SExport.h"
#include "shell/SHostApps.h"

#include <gtest/gtest.h>

namespace {

// Checks the presenter without any widget, calling the methods a dialog would call and reading the
// shared settings after each step. Opening a presenter already changes the settings: values
// missing from the lists fall back and the host flag is cleared. Selections are then written at
// once, and closing decides whether the host flag survives. Several tests open a second presenter
// over the same settings, so what the first one left behind is the input of the next.
class ExportDlgPresenterTest : public ::testing::Test
{
protected:
    SExportDlgPresenter::Document Document(bool movie, bool otherPlayer = false)
    {
        SExportDlgPresenter::Document document;
        document.movieOpened = movie;
        document.movieThroughOtherPlayer = otherPlayer;
        // Counts its calls in the fixture, so a test can tell how often the summary was rebuilt.
        // It captures the fixture, which has to outlive every copy of the callback.
        document.describe = [this](const SExportSettings& s) {
            ++described;
            return "kind " + std::to_string(s.kind) + " quality " + std::to_string(s.quality) + " cut " +
                   std::to_string(s.segmenting);
        };
        return document;
    }
    // Compares the whole name, not a part of it. An unknown name throws, because a reference
    // cannot report "not found"; the exception fails the test.
    const WAppInfo& Host(const std::string& fragment)
    {
        for (const WAppInfo& host : detector.Hosts())
            if (host.GetName() == fragment)
                return host;
        throw std::runtime_error(fragment);
    }
    static std::vector<int32_t> Values(const std::vector<SExportDlgPresenter::Item>& items)
    {
        std::vector<int32_t> values;
        for (const auto& item : items)
            values.push_back(item.value);
        return values;
    }

    SExportSettings settings;
    WAppDetector detector{SHostWindowSystem::NoHostWindows()};
    int described = 0;
};

TEST_F(ExportDlgPresenterTest, ListsOfferTheMovieKindOnlyForAnOpenedMovieAndFallBackToTheFirstItem)
{
    // None of the three values can be shown: the movie kind is not listed without a movie, and 7
    // and 9 are in no list.
    settings.kind = SExportSettings::kMovieAndSoundtrack;
    settings.quality = 7;
    settings.segmenting = 9;
    SExportDlgPresenter dialog(settings, Document(false), nullptr);
    EXPECT_EQ(Values(dialog.Kinds()), (std::vector<int32_t>{1, 3}));
    EXPECT_EQ(dialog.Kinds()[1].text, "Segments Into Separate Files");
    EXPECT_EQ(dialog.KindIndex(), 0);
    EXPECT_EQ(dialog.QualityIndex(), 0);
    EXPECT_EQ(dialog.SegmentingIndex(), -1);  // no fallback for the segmenting
    // Opening copied the fallbacks into the settings; the unselected segmenting stays.
    EXPECT_EQ(settings.kind, SExportSettings::kCompleteSoundtrack);
    EXPECT_EQ(settings.quality, SExportSettings::kQuality22k);
    EXPECT_EQ(settings.segmenting, 9);
    EXPECT_EQ(dialog.Summary(), "kind 1 quality 0 cut 9");

    // Now every value is listed, and index and value part ways: kind 2 sits at index 1 of {1, 2,
    // 3}.
    settings.kind = SExportSettings::kMovieAndSoundtrack;
    settings.quality = SExportSettings::kQuality48k;
    settings.segmenting = SExportSettings::kAtSilence;
    SExportDlgPresenter withMovie(settings, Document(true), nullptr);
    EXPECT_EQ(Values(withMovie.Kinds()), (std::vector<int32_t>{1, 2, 3}));
    EXPECT_EQ(withMovie.KindIndex(), 1);
    EXPECT_EQ(withMovie.QualityIndex(), 2);
    EXPECT_EQ(withMovie.SegmentingIndex(), 3);
    EXPECT_EQ(withMovie.Qualities()[2].text, "DV (48k)");
    EXPECT_EQ(withMovie.Segmentings()[2].text, "At blocks");
}

TEST_F(ExportDlgPresenterTest, EveryChangeReachesTheSettingsAndTheSummaryAndCancelKeepsIt)
{
    SExportDlgPresenter dialog(settings, Document(true, true), nullptr);
    EXPECT_FALSE(dialog.IsSegmentingEnabled());
    EXPECT_TRUE(dialog.IsAdvancedEnabled());

    // Selections take list indexes, not setting values: index 2 of {1, 2, 3} is kind 3, the
    // segments, which is what enables the segmenting list.
    dialog.SelectKind(2);
    EXPECT_TRUE(dialog.IsSegmentingEnabled());
    dialog.SelectSegmenting(2);
    dialog.SelectQuality(2);
    EXPECT_EQ(dialog.Summary(), "kind 3 quality 2 cut 2");
    dialog.SelectKind(1);  // the movie plays outside the media layer: no advanced export
    EXPECT_FALSE(dialog.IsAdvancedEnabled());
    EXPECT_FALSE(dialog.IsSegmentingEnabled());
    // Four selections were made, so five descriptions leave room for just one beyond one per
    // change.
    EXPECT_EQ(described, 5);

    EXPECT_EQ(dialog.Cancel(), SExportDlgPresenter::kCancelled);
    EXPECT_EQ(settings.kind, SExportSettings::kMovieAndSoundtrack);
    EXPECT_EQ(settings.quality, SExportSettings::kQuality48k);
    EXPECT_EQ(settings.segmenting, SExportSettings::kAtBlocks);
}

TEST_F(ExportDlgPresenterTest, WithoutAHostTheCheckBoxIsDisabledAndTheFlagEndsCleared)
{
    // Set beforehand so that the clearing on opening can be seen.
    settings.addToHost = 1;
    SExportDlgPresenter dialog(settings, Document(false), nullptr);
    EXPECT_EQ(settings.addToHost, 0);  // the box always opens unchecked
    EXPECT_FALSE(dialog.IsCheckEnabled());
    EXPECT_EQ(dialog.CheckText(), "Add files to Adobe Premiere after exporting");
    EXPECT_EQ(dialog.Export(), SExportDlgPresenter::kExport);
    EXPECT_EQ(settings.addToHost, 0);
}

TEST_F(ExportDlgPresenterTest, TheCheckBoxFollowsWhatTheHostTakes)
{
    SExportDlgPresenter dialog(settings, Document(true), &Host("Microsoft PowerPoint"));
    EXPECT_EQ(dialog.CheckText(), "Add files to Microsoft PowerPoint after saving");
    EXPECT_TRUE(dialog.IsCheckEnabled());
    dialog.SetChecked(true);
    EXPECT_EQ(settings.addToHost, 1);
    dialog.SelectKind(2);  // segments: PowerPoint takes none
    EXPECT_FALSE(dialog.IsCheckEnabled());
    // Passing through a kind the host refuses disables the box but keeps its tick: the flag is
    // still 1 after the advanced export below.
    dialog.SelectKind(0);
    EXPECT_TRUE(dialog.IsCheckEnabled());
    EXPECT_EQ(dialog.AdvancedExport(), SExportDlgPresenter::kAdvancedExport);
    EXPECT_EQ(settings.addToHost, 1);

    // The movie kind with any host: a checked box is cleared as the dialog closes.
    SExportDlgPresenter movie(settings, Document(true), &Host("Windows Movie Maker"));
    // The flag left at 1 by the first presenter was cleared when this one opened, so the box has
    // to be ticked again.
    movie.SetChecked(true);
    movie.SelectKind(1);
    EXPECT_FALSE(movie.IsCheckEnabled());
    // Disabling alone leaves the flag at 1; Export() is what clears it.
    EXPECT_EQ(settings.addToHost, 1);
    EXPECT_EQ(movie.Export(), SExportDlgPresenter::kExport);
    EXPECT_EQ(settings.addToHost, 0);

    // Segments with a host that takes them keep the flag.
    SExportDlgPresenter segments(settings, Document(false), &Host("Windows Movie Maker"));
    // Without a movie the kinds are {1, 3}, so index 1 means segments here, while it meant the
    // movie kind for the presenter above.
    segments.SelectKind(1);
    segments.SetChecked(true);
    EXPECT_TRUE(segments.IsCheckEnabled());
    segments.Export();
    EXPECT_EQ(settings.addToHost, 1);
}

}  // namespace
