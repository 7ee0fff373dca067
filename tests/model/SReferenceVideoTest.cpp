// The reference video: which files the media layer opens, the "Video End" marker, replacing and
// clearing, the tracks laid into the document movie and their volumes, chapters imported once.
#include "SequenceManagerFixtures.h"

#include "foundation/SFourCharCode.h"
#include "media/STrack.h"
#include "model/SDocumentDialogs.h"
#include "model/SSequenceDocument.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

class AnswerReplace : public SDocumentDialogs
{
public:
    int AskReplaceMovie() override
    {
        ++asked;
        return answer;
    }
    int answer = kReplaceMovie;
    int asked = 0;
};

class ReferenceVideoTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(media.started);
        doc.CreateSequence();
        doc.SetDialogs(&dialogs);
    }
    /** A movie of `seconds` made with FFmpeg (skips the test without it). */
    SFileSpec Video(const std::string& name, int seconds)
    {
        if (!movietest::HaveProgram("ffmpeg"))
            return {};
        const std::string length = std::to_string(seconds);
        const std::string path = folder / name;
        EXPECT_EQ(movietest::RunProgram({"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i",
                                         "testsrc=duration=" + length + ":size=64x48:rate=25", "-f", "lavfi",
                                         "-i", "sine=duration=" + length, "-shortest", "-c:v", "mpeg4", "-c:a",
                                         "aac", path}),
                  0);
        return SFileSpec(path);
    }
    std::vector<int32_t> VideoEndMarkers()
    {
        std::vector<int32_t> at;
        for (int32_t i = 1; i <= doc.GetMarkers().GetCount(); ++i)
            if (doc.GetMarkers().SelectEntry(i).GetType() == SMarkerType::kVideoEnd)
                at.push_back(doc.GetMarkers().StartOf(i));
        return at;
    }
    /** The roles and volumes of the document movie's tracks. */
    std::vector<std::pair<int32_t, int16_t>> Tracks()
    {
        std::vector<std::pair<int32_t, int16_t>> tracks;
        int index = 0;
        while (CTrack* track = doc.GetDocumentMovie().NextTrackOfType(&index, 0)) {
            STrack wrapper(track);
            tracks.emplace_back(wrapper.GetEnabledSetting(), track->Media() && track->Media()->Type() == FourCC("soun") ? wrapper.GetVolume() : 0);
        }
        return tracks;
    }

    FakeDialogCore core;
    ManagerParts parts{core};
    MediaLayerOn media;
    TempFolder folder;
    AnswerReplace dialogs;
    SSequenceDocument doc{parts.Links()};
};

TEST_F(ReferenceVideoTest, ExtensionsDecideWhoPlaysTheFile)
{
    struct Case
    {
        const char* name;
        bool standIn;
        bool windowsMedia;
    };
    for (const Case& c : {Case{"a.avi", true, false}, Case{"a.VOB", true, false}, Case{"a.wmv", true, true},
                          Case{"a.Wma", true, true}, Case{"a.ASF", true, true}, Case{"a.mov", false, false},
                          Case{"a.mp4", false, false}}) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SSequenceDocument::IsDirectShowFile(SFileSpec(folder / c.name)), c.standIn);
        EXPECT_EQ(SSequenceDocument::IsNotWindowsMediaFile(SFileSpec(folder / c.name)), !c.windowsMedia);
    }

    // An ".avi" is attached for the stand-in player: no tracks, no duration, no end marker.
    const SFileSpec avi(folder / "clip.avi");
    EXPECT_EQ(doc.ImportMovie(&avi), 0);
    EXPECT_TRUE(doc.GetReferenceState().hasVideo);
    EXPECT_TRUE(doc.GetReferenceState().usable);
    EXPECT_FALSE(doc.GetReferenceState().mediaLayer);
    EXPECT_EQ(doc.GetReferenceState().duration, 0);
    EXPECT_TRUE(VideoEndMarkers().empty());
    EXPECT_TRUE(core.shown.empty());

    // A Windows Media file is refused: attached but unusable, said once, and a failure.
    const SFileSpec wmv(folder / "clip.wmv");
    EXPECT_EQ(doc.ImportMovie(&wmv), SSequenceDocument::kUnsupportedVideo);
    EXPECT_EQ(core.Keys(), std::vector<std::string>{"QMO_UNSUPPORTED_FILE_FORMAT"});
    EXPECT_TRUE(doc.GetReferenceState().hasVideo);
    EXPECT_FALSE(doc.GetReferenceState().usable);
}

TEST_F(ReferenceVideoTest, MovieJoinsTheDocumentMovieAndEndsWithAMarker)
{
    const SFileSpec first = Video("ten.mp4", 10);
    if (!first.IsSet())
        GTEST_SKIP() << "no ffmpeg";
    doc.SetMovieAudioVolume(40);
    ASSERT_EQ(doc.ImportMovie(&first), 0);
    EXPECT_TRUE(doc.GetReferenceState().mediaLayer);
    EXPECT_TRUE(doc.GetReferenceState().hasSound);
    EXPECT_EQ(doc.GetReferenceState().duration, 441000);
    EXPECT_EQ(VideoEndMarkers(), std::vector<int32_t>{440999});
    EXPECT_EQ(doc.GetMovieAudioVolume(), 100);  // an attached video starts at full volume

    doc.SetMovieAudioVolume(50);
    doc.RebuildDocumentMovie();
    bool sawSound = false, sawPicture = false;
    for (const auto& [role, volume] : Tracks()) {
        if (role == kTrackRoleMovieSound) {
            sawSound = true;
            EXPECT_EQ(volume, 128);
        }
        sawPicture |= role == kTrackRoleMovieOther;
    }
    EXPECT_TRUE(sawSound);
    EXPECT_TRUE(sawPicture);

    // Replacing removes the old end marker before the new one goes in; cancelling changes nothing.
    const SFileSpec second = Video("four.mp4", 4);
    ASSERT_EQ(doc.ImportMovie(&second), 0);
    EXPECT_EQ(dialogs.asked, 1);
    EXPECT_EQ(VideoEndMarkers(), std::vector<int32_t>{4 * 44100 - 1});
    dialogs.answer = SDocumentDialogs::kCancelReplace;
    EXPECT_EQ(doc.ImportMovie(&first), -128);
    EXPECT_EQ(doc.GetReferenceFile().GetFullPath(), second.GetFullPath());

    // "Clear Movie": no video, no tracks of it, no marker.
    dialogs.answer = SDocumentDialogs::kClearMovie;
    EXPECT_EQ(doc.ImportMovie(&first), -128);
    EXPECT_FALSE(doc.GetReferenceState().hasVideo);
    EXPECT_TRUE(VideoEndMarkers().empty());
    EXPECT_TRUE(Tracks().empty());
}

} // namespace
