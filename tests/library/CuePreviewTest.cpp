// Cue previews: which source a cue is heard from, the messages when none can be used, streamed
// previews saved once they loaded completely, and the previews folder emptied.
#include "LibraryManagerFixture.h"

#include "foundation/SStringDatabase.h"
#include "foundation/STextFormat.h"
#include "library/SCuePreviewBase.h"
#include "fakes/MovieTestSupport.h"

using namespace library_test;

namespace {

class RecordingPreview final : public SCuePreviewBase
{
public:
    RecordingPreview(SLocationCore& locations, SPrefsCore& prefs, SInternetBase& internet)
        : SCuePreviewBase(locations, prefs, nullptr, &internet)
    {
    }
    ~RecordingPreview() override { Stop(); }
    void Show() override { calls.push_back("Show"); }
    void Hide() override { calls.push_back("Hide"); }
    std::vector<std::string> calls;
};

// Sky: streaming (Internet) and 22k on an absent CD. Sea: only streaming. Hill: 44k on an absent CD
// whose file is missing. Home: a local file. Void: no format anywhere.
const char* const kPreviewCatalogue = R"(<Libraries>
  <Library name="Web" LibID="W1" status="User File">
    <CDVolumeName>WEB_CD</CDVolumeName>
    <Cue UID="P1" name="Sky">
      <Format name="Streaming" location="Internet"><FilePath>http://example.invalid/cues/sky.mov</FilePath></Format>
      <Format name="22k" location="CD"><CDPath>WEB_CD:sky</CDPath></Format>
    </Cue>
    <Cue UID="P2" name="Sea"><Format name="Streaming" location="Internet"><FilePath>@STREAM@</FilePath></Format></Cue>
    <Cue UID="P3" name="Hill"><Format name="44k" location="CD"><FilePath>@ROOT@/absent/hill.ovs</FilePath></Format></Cue>
    <Cue UID="P4" name="Home"><Format name="48k" location="Local"><FilePath>@ROOT@/home.wav</FilePath></Format></Cue>
    <Cue UID="P5" name="Void"><Format name="48k" location="None"/></Cue>
  </Library>
  <Library name="Stream Only" LibID="S1" status="Streaming">
    <Cue UID="P6" name="Sea"><Format name="Streaming" location="Internet"><FilePath>@STREAM@</FilePath></Format></Cue>
  </Library>
</Libraries>)";

class CuePreviewTest : public LibraryManagerTest
{
protected:
    void SetUp() override
    {
        core.strings.LoadStringDatabase(SFileSpec(std::string(TUNARA_SOURCE_DIR) + "/resources/Data.txl"));
        const movietest::Bytes wave = movietest::Wave(44100, 2, movietest::Pcm16(4410, [](int64_t, int) { return int16_t(100); }));
        sound = std::string(wave.begin(), wave.end());
        const std::string stream = temp.Write("server/sea.mov", sound);
        temp.Write("home.wav", sound);
        std::string text = kPreviewCatalogue;
        Replace(text, "@STREAM@", stream);
        OpenCatalogue(text);
        previews = Location(kLocPreviews);
    }

    std::string Play(const std::string& library, const std::string& name, bool expected)
    {
        std::string message = "untouched";
        EXPECT_EQ(preview.Play(*Cue(library, name), message), expected);
        return message;
    }

    std::string sound;
    std::string previews;
    RecordingPreview preview{locations, prefs, internet};
};

} // namespace

TEST_F(CuePreviewTest, EachCueIsHeardFromWhereItLies)
{
    // On disk: shown, the message left alone.
    EXPECT_EQ(Play("Web", "Home", true), "untouched");
    EXPECT_EQ(preview.calls, std::vector<std::string>{"Show"});
    ASSERT_TRUE(preview.GetMovie());
    EXPECT_EQ(preview.GetMovie()->CountTracks(), 1);

    // An internet cue whose preview file is there plays from it, offline, without downloads.
    internet.connected = false;
    WriteFile(previews + "sky.MOV", sound);
    EXPECT_EQ(Play("Web", "Sky", true), "untouched");
    EXPECT_FALSE(preview.GetSaveTarget().IsSet());

    // A file on an absent CD: the CD is needed.
    EXPECT_EQ(Play("Web", "Hill", false), FormatText(GetMessageText("PREVIEW_NEEDS_CD"), {"Web"}));
    EXPECT_EQ(preview.calls.back(), "Hide");
    // No format at all, and a preview file that is no movie.
    EXPECT_EQ(Play("Web", "Void", false), GetMessageText("PREVIEW_NO_PREVIEW_AVAILABLE"));
    WriteFile(previews + "sea.MOV", "not a movie");
    EXPECT_EQ(Play("Stream Only", "Sea", false), GetMessageText("PREVIEW_OPEN_FAILURE"));
    EXPECT_TRUE(core.shown.empty());
}

TEST_F(CuePreviewTest, AnInternetCueWithoutDownloadsNeedsTheInternetUnlessItsCDWillDo)
{
    prefs.GetUserPrefs().SetAutoDownloadPreviews(false);
    EXPECT_EQ(Play("Stream Only", "Sea", false), GetMessageText("PREVIEW_NEEDS_INTERNET"));
    ASSERT_EQ(core.shown.size(), 1u);
    EXPECT_EQ(core.shown[0].key, "QMO_ENABLE_INTERNET_WIN");
    EXPECT_TRUE(core.shown[0].once);
    EXPECT_EQ(core.shown[0].kind, 3);

    std::filesystem::remove(previews + "sky.MOV");
    EXPECT_EQ(Play("Web", "Sky", false), FormatText(GetMessageText("PREVIEW_NEEDS_CD"), {"Web"}));
    EXPECT_EQ(core.shown.size(), 1u);
}

TEST_F(CuePreviewTest, AStreamedPreviewIsSavedOnlyOnceItLoadedCompletely)
{
    prefs.GetUserPrefs().SetAutoDownloadPreviews(true);
    EXPECT_EQ(Play("Stream Only", "Sea", true), "untouched");
    EXPECT_EQ(preview.GetSaveTarget().GetFullPath(), previews + "sea.MOV");
    preview.GetMovie()->GetMovie()->SetLoadState(20000);
    preview.Stop();
    EXPECT_FALSE(Exists(previews + "sea.MOV"));
    EXPECT_FALSE(preview.GetSaveTarget().IsSet());

    EXPECT_EQ(Play("Stream Only", "Sea", true), "untouched");
    preview.Stop();
    ASSERT_TRUE(Exists(previews + "sea.MOV"));
    // The next preview plays from the saved file, offline.
    internet.connected = false;
    EXPECT_EQ(Play("Stream Only", "Sea", true), "untouched");
    EXPECT_FALSE(preview.GetSaveTarget().IsSet());
}

TEST_F(CuePreviewTest, APreviewNameFromTheCatalogueNeverLeavesThePreviewsFolderAndTheFolderIsEmptied)
{
    ASSERT_TRUE(Cue("Web", "Sky")->SetFilePath(kFormatStreaming, SFileSpec("http://example.invalid/..")));
    EXPECT_FALSE(SCuePreviewBase::GetPreviewFile(locations, *Cue("Web", "Sky")).IsSet());
    EXPECT_EQ(SCuePreviewBase::GetPreviewFile(locations, *Cue("Stream Only", "Sea")).GetFullPath(), previews + "sea.MOV");

    ClearPreviewsFolder(locations);  // empty: nothing happens
    WriteFile(previews + "a.MOV", "a");
    WriteFile(previews + "old/b.MOV", "b");
    ClearPreviewsFolder(locations);
    EXPECT_TRUE(std::filesystem::is_empty(previews));
    EXPECT_TRUE(Exists(previews));
}
