// Opening a video editor's XML export: timecodes at every frame-rate code, tagged clips as
// placeholders and tagged locators as markers, and the files that import nothing.
#include "SequenceManagerFixtures.h"

#include "model/SAvidProjectFile.h"
#include "model/SSeqElementFlex.h"
#include "model/SSequenceDocument.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>


namespace {

// Checks the import of an editor's XML from single timecodes up to whole projects opened through a
// document. Most tests build the XML with Item, save it with Write into a temporary folder and
// open it with OpenProject, then look at the sequence, the markers and the messages shown. The
// ordering test reads the file through SAvidProjectFile instead, because the document pushes clips
// apart and merges locators at one place, which would hide the order. Expected positions are in
// samples, 44100 to the second.
TEST(TimecodeTest, TimecodesBecomeSamplesAtEachFrameRate)
{
    struct Case
    {
        int code;
        const char* text;
        int32_t samples;
    };
    // A frame is 1470 samples at codes 4 and 5, 1764 at 2 and 3, and 1837 at 1, where the fraction
    // is dropped for each frame: 24 frames give 44088, not a full second. The first case is 3610
    // s, or 159201000, plus 15 * 1470 = 22050, which makes 159223050.
    const Case cases[] = {
        {4, "01:00:10:15", 159223050},
        {5, "00:00:01:00", 44100}, {4, "00:00:01:00", 44100}, {3, "00:00:01:00", 44100},
        {2, "00:00:01:00", 44100}, {1, "00:00:01:00", 44100},
        {1, "00:00:00:24", 44088}, {2, "00:00:00:24", 42336}, {3, "00:00:00:24", 42336},
        {5, "00:00:00:10", 14700}, {9, "00:00:02:10", 88200},     // an unknown code adds no frames
        {5, " +1:x:2:3junk", (3600 + 2) * 44100 + 3 * 1470},      // C-like number reading
        {5, "00:00:10", 0}, {5, "", 0},                            // fewer than three ":"
        {5, "99999:00:00:00", 2147483647},                         // held to the sample range
        {5, "-1:00:00:00", 0},
        {5, "99999999999999999999:00:00:00", 2147483647},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(TimecodeToSamples(c.code, c.text), c.samples);
    }
}

/** One tagged (or otherwise tagged) clip or locator. */
std::string Item(const std::string& kind, const std::string& name, const std::string& times,
                 const std::string& subType = "Tonvale Tunara")
{
    // The sub-type and name sit in an inner element, while the times follow it as its siblings.
    // Text is pasted in unescaped, so arguments must not hold characters that XML reserves.
    return "<enhancement" + kind + "><enhancement><core_attribute_list><sub-type value=\"" + subType +
           "\"/><name value=\"" + name + "\"/></core_attribute_list></enhancement>" + times + "</enhancement" + kind + ">";
}

class EditorImportTest : public ::testing::Test
{
protected:
    // The document needs a sequence before a project is opened into it.
    void SetUp() override { doc.CreateSequence(); }
    SFileSpec Write(const std::string& name, const std::string& body)
    {
        // The stream is a temporary that closes at the end of this statement, so the file is
        // complete before its path is returned. Writing the same name again replaces the old
        // content.
        std::ofstream(folder / name) << body;
        return SFileSpec(folder / name);
    }

    // Order matters: `parts` is built on `core` and `doc` on the links from `parts`, so each must
    // exist before the next and outlive it.
    FakeDialogCore core;
    ManagerParts parts{core};
    TempFolder folder;
    SSequenceDocument doc{parts.Links()};
};

TEST_F(EditorImportTest, TaggedClipsBecomePlaceholdersAndLocatorsMarkers)
{
    // The second clip has an empty 30ND start, so its times must come from the 24 tags. The third
    // has another sub-type and must be left out. The locators are written latest first, to show
    // that markers are put in time order.
    const std::string xml =
        "<project>" +
        Item("clip", "Chase", "<starttime_30ND>00:00:10:00</starttime_30ND><endtime_30ND>00:00:20:00</endtime_30ND>") +
        Item("clip", "Tonvale Placeholder",
             "<starttime_30ND></starttime_30ND><starttime_24>00:01:00:00</starttime_24><endtime_24>00:01:40:00</endtime_24>") +
        Item("clip", "Other", "<starttime_25>00:00:00:00</starttime_25><endtime_25>00:00:05:00</endtime_25>", "Something Else") +
        Item("locator", "Hit", "<position_25P>00:00:30:00</position_25P>") +
        Item("locator", "Hit again", "<position_30D>00:00:30:00</position_30D>") +
        Item("locator", "Tonvale Placeholder", "<position_25>00:00:05:05</position_25>") + "</project>";
    const SFileSpec file = Write("Cut.xml", xml);
    std::ofstream(folder / "Cut.SEQ") << "an earlier project";

    ASSERT_EQ(doc.OpenProject(file), 0);
    SSequence* track = doc.GetSequence();
    EXPECT_EQ(track->GetName(), "Cut");
    EXPECT_EQ(track->GetFile().GetFullPath(), folder / "Cut(1).SEQ");  // the earlier project stays

    ASSERT_EQ(track->CountElements(), 2);
    const SElementBasic* chase = track->GetElement(1);
    EXPECT_EQ(chase->GetTypeCode(), SElementBasic::kTypeFlex);
    EXPECT_EQ(chase->first, 441000);
    EXPECT_EQ(chase->GetName(), "Chase");
    // The end frame counts as part of the clip: 10 s is 441000 samples, plus one frame of 1470.
    EXPECT_EQ(chase->GetDuration(), 441000 + 1470);
    const SElementBasic* second = track->GetElement(2);
    EXPECT_EQ(second->first, 60 * 44100);
    // The extra frame is 1470 samples here too, although the times stand under 24 tags.
    EXPECT_EQ(second->GetDuration(), 40 * 44100 + 1470);
    // A clip with the placeholder name keeps the name a new flex element gets by itself, so a
    // fresh one supplies the expected text.
    EXPECT_EQ(second->GetName(), SSeqElementFlex::Create(0, nullptr)->GetName());

    SMarkers& markers = doc.GetMarkers();
    ASSERT_EQ(markers.GetCount(), 2);  // two locators at one place give one marker
    EXPECT_EQ(markers.StartOf(1), 5 * 44100 + 5 * 1764);
    EXPECT_EQ(markers.StartOf(2), 30 * 44100);
    std::string name;
    markers.SelectEntry(1).GetName(name);
    // The 5 frames at 25 per second are 8820 samples, which is 6 frames of 1470, hence the 06 at
    // the end.
    EXPECT_EQ(name, "M-00:05:06");  // unnamed: shown by its time
    markers.SelectEntry(2).GetName(name);
    // Of the two locators at 30 s, the first in the file gives the marker its name.
    EXPECT_EQ(name, "Hit");
    EXPECT_TRUE(core.shown.empty());
}

TEST_F(EditorImportTest, ClipStartingInsideAnElementShortensIt)
{
    const std::string xml =
        "<project>" +
        Item("clip", "A", "<starttime_30ND>00:00:00:00</starttime_30ND><endtime_30ND>00:00:09:00</endtime_30ND>") +
        Item("clip", "B", "<starttime_30ND>00:00:05:00</starttime_30ND><endtime_30ND>00:00:09:00</endtime_30ND>") +
        "</project>";
    ASSERT_EQ(doc.OpenProject(Write("Overlap.xml", xml)), 0);
    SSequence* track = doc.GetSequence();
    ASSERT_EQ(track->CountElements(), 2);
    // B lands exactly on its clip's start; A ends just before it (as far as A can shrink).
    EXPECT_EQ(track->GetElement(2)->GetName(), "B");
    EXPECT_LT(track->GetElement(1)->last, track->GetElement(2)->first);
    // B's clip starts at 220500. The second value covers the case where A cannot shrink that far
    // and B has to follow directly behind it.
    EXPECT_EQ(track->GetElement(2)->first, std::max(5 * 44100, track->GetElement(1)->last + 1));
}

// Times at the end of the sample range never reach the soundtrack as they are: a clip or locator
// past 12 hours is left out, a clip running past them is shortened, and clips that push one
// another along keep the soundtrack within them (a clip at 2147483647 overflowed the sequence).
TEST_F(EditorImportTest, TimesBeyondTheSoundtrackAreShortenedOrLeftOut)
{
    const auto times = [](const std::string& start, const std::string& end) {
        return "<starttime_30ND>" + start + "</starttime_30ND><endtime_30ND>" + end + "</endtime_30ND>";
    };
    // 99999 hours is held to 2147483647 samples, far past the limit, so both the clip and the
    // locator must disappear.
    const std::string edge = "<project>" + Item("clip", "End", times("99999:00:00:00", "99999:00:00:00")) +
                             Item("locator", "End", "<position_25>99999:00:00:00</position_25>") + "</project>";
    ASSERT_EQ(doc.OpenProject(Write("Edge.xml", edge)), 0);
    EXPECT_EQ(doc.GetSequence()->CountElements(), 0);
    EXPECT_EQ(doc.GetMarkers().GetCount(), 0);

    // 12 hours is 1905120000 samples, which still fits in an int32_t.
    const int32_t latest = 12 * 3600 * 44100;
    // A and B each fill almost the whole 12 hours from 0, C starts one second before the limit and
    // ends after it, and D starts at 0 with an end held to the sample maximum. They cannot all fit
    // at full length.
    const std::string pushed =
        "<project>" + Item("clip", "A", times("00:00:00:00", "11:59:00:00")) +
        Item("clip", "B", times("00:00:00:00", "11:59:00:00")) + Item("clip", "C", times("11:59:59:00", "13:00:00:00")) +
        Item("clip", "D", times("00:00:00:00", "99999:00:00:00")) + "</project>";
    ASSERT_EQ(doc.OpenProject(Write("Pushed.xml", pushed)), 0);
    SSequence* track = doc.GetSequence();
    // How many clips survive is left open, but at least two are needed for the neighbour check
    // below to compare anything.
    ASSERT_GE(track->CountElements(), 2);
    EXPECT_LE(track->GetDuration(), latest);
    for (int32_t i = 1; i <= track->CountElements(); ++i) {
        EXPECT_GE(track->GetElement(i)->GetDuration(), 0);
        if (i > 1) {
            // Strictly greater, because `last` is still part of the element; equal values would
            // mean one shared sample.
            EXPECT_GT(track->GetElement(i)->first, track->GetElement(i - 1)->last);
        }
    }
}

TEST_F(EditorImportTest, FilesWithNothingToImportSaySo)
{
    struct Case
    {
        const char* name;
        std::string body;
        const char* key;
    };
    // Well-formed XML without a tagged item gives the "locate" message, and content that does not
    // parse gives the "open" one. The first case has a sub-type one character too long, so a mere
    // prefix match would fail it. The binary body passes its length because it starts with a zero
    // byte, which would otherwise end the string at once.
    const Case cases[] = {
        {"Other.xml",
         "<project>" + Item("clip", "X", "<starttime_30ND>00:00:01:00</starttime_30ND>", "Tonvale Tunara2") + "</project>",
         "QM_AVID_CANT_LOCATE_TV_INFO"},
        {"Empty.xml", "<project/>", "QM_AVID_CANT_LOCATE_TV_INFO"},
        {"Broken.xml", "<project><enhancementclip></project>", "QM_AVID_CANT_OPEN_PROJECT"},
        {"Binary.xml", std::string("\x00\x01\x02", 3), "QM_AVID_CANT_OPEN_PROJECT"},
        {"Text.xml", "These are my notes, not a project.", "QM_AVID_CANT_OPEN_PROJECT"},
        {"Other.xml", "<root><a/></root>", "QM_AVID_CANT_LOCATE_TV_INFO"},
    };
    // The user is told once, by the message that names the file (the parse problem is not shown
    // before it); the check made before anything is closed tells the same.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SFileSpec file = Write(c.name, c.body);
        core.shown.clear();
        EXPECT_FALSE(SSequenceDocument::CheckEditorProject(file));
        EXPECT_EQ(core.Keys(), std::vector<std::string>{c.key});
        // Cleared between the two calls so that each must show exactly one message of its own.
        core.shown.clear();
        EXPECT_EQ(doc.OpenProject(file), -1);
        EXPECT_EQ(core.Keys(), std::vector<std::string>{c.key});
        EXPECT_EQ(doc.GetSequence()->CountElements(), 0);
        EXPECT_EQ(doc.GetMarkers().GetCount(), 0);
    }
    core.shown.clear();
    // The counterpart to the cases above: a single tagged locator, without any clip, is enough to
    // pass.
    EXPECT_TRUE(SSequenceDocument::CheckEditorProject(
        Write("Tagged.xml", "<project>" + Item("locator", "Hit", "<position_25>00:00:01:00</position_25>") + "</project>")));
    EXPECT_TRUE(core.shown.empty());
    core.shown.clear();
    // The upper-case extension must still lead to the editor import, as the message shows, and a
    // missing file is reported like an unreadable one.
    EXPECT_EQ(doc.OpenProject(SFileSpec(folder / "Missing.XML")), -1);
    EXPECT_EQ(core.Keys(), std::vector<std::string>{"QM_AVID_CANT_OPEN_PROJECT"});
}

TEST_F(EditorImportTest, ClipsAndLocatorsComeInTimeOrderWithEqualTimesInFileOrder)
{
    // Seconds of each item in file order; the expected order by file index. The large falling
    // list is the shape (latest first) that the editor writes and the import must take in one sort.
    struct Case
    {
        const char* name;
        std::vector<int> seconds;
        std::vector<int> order;
    };
    std::vector<Case> cases = {
        {"rising", {1, 2, 3}, {0, 1, 2}},
        {"falling", {3, 2, 1}, {2, 1, 0}},
        {"equal times keep the file's order", {5, 5, 5}, {0, 1, 2}},
        {"mixed with ties", {4, 1, 4, 0, 1, 4}, {3, 1, 4, 0, 2, 5}},
        {"one", {7}, {0}},
    };
    Case falling{"a long list latest first, in pairs of one time", {}, {}};
    constexpr int kPairs = 1500;
    // Gives 1500, 1500, 1499, 1499 and so on down to 1, 1.
    for (int i = 0; i < 2 * kPairs; ++i)
        falling.seconds.push_back(kPairs - i / 2);
    // The last pair in the file is the earliest, so the order is 2998, 2999, 2996, 2997 down to 0,
    // 1: pairs reversed, but each pair still in file order.
    for (int pair = kPairs - 1; pair >= 0; --pair) {
        falling.order.push_back(2 * pair);
        falling.order.push_back(2 * pair + 1);
    }
    cases.push_back(falling);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto timecode = [](int seconds) {
            char text[32];
            std::snprintf(text, sizeof text, "%02d:%02d:%02d:00", seconds / 3600, seconds / 60 % 60, seconds % 60);
            return std::string(text);
        };
        std::string xml = "<project>";
        for (size_t i = 0; i < c.seconds.size(); ++i) {
            const std::string at = timecode(c.seconds[i]);
            // Each item is named by its file index, so the names read back below give the
            // resulting order directly. The clips carry no end time and must be collected all the
            // same.
            xml += Item("clip", std::to_string(i), "<starttime_25>" + at + "</starttime_25>");
            xml += Item("locator", std::to_string(i), "<position_25>" + at + "</position_25>");
        }
        SAvidProjectFile editor;
        ASSERT_TRUE(editor.Load(Write("Order.xml", xml + "</project>")));
        std::vector<SAvidClipInfo> clips;
        std::vector<SAvidLocatorInfo> locators;
        ASSERT_EQ(editor.CollectClips(clips), int(c.seconds.size()));
        ASSERT_EQ(editor.CollectLocators(locators), int(c.seconds.size()));
        std::vector<int> clipOrder, locatorOrder;
        for (const SAvidClipInfo& clip : clips)
            clipOrder.push_back(std::stoi(clip.GetName()));
        for (const SAvidLocatorInfo& locator : locators)
            locatorOrder.push_back(std::stoi(locator.GetName()));
        EXPECT_EQ(clipOrder, c.order);
        EXPECT_EQ(locatorOrder, c.order);
    }
}

} // namespace
