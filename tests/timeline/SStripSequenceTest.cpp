// The sequence strip against a recording document: the click and drag tables (selection, split,
// play, fade options, select all, the music finder, handle trims as command pairs in one undo
// group, the clip drag, the rubber band), hover cursors, drops of clips and sources; and the
// waveform strips over a real overview.
#include "TimelineFakes.h"

#include "timeline/SSourceDrag.h"

#include <gtest/gtest.h>

namespace {

using Log = std::vector<std::string>;

/** A timeline at 100 samples per pixel; element A at x 100..299, B (30 pixels, no handles) at
    300..329, a gap after. */
struct SequenceFixture : TimelineFixture
{
    explicit SequenceFixture(bool blockingDocument = false) : TimelineFixture(false)
    {
        document.blocking = blockingDocument;
        pane.SetSamplesPerPixel(100.0);
        a = AddBlock(*document.sequence, source.get(), 10000, 20000, 0, "A");
        b = AddBlock(*document.sequence, source.get(), 30000, 3000, 20000, "B");
        document.Name("A", a);
        document.Name("B", b);
        document.Name("Source", source.get());
        y = pane.GetSequenceStrip().GetTop() + 20;
    }

    /** Commands and undo groups of the log. */
    Log Commands() const
    {
        Log commands;
        for (const std::string& line : document.log)
            if (line.rfind("DoCommand", 0) == 0 || line.find("UndoGroup") != std::string::npos)
                commands.push_back(line);
        return commands;
    }

    /** n presses in quick succession at x. */
    void Clicks(int32_t x, int n, int32_t modifiers)
    {
        for (int i = 0; i < n; ++i)
            Click({x, y}, modifiers, 1000 + i);
    }

    std::unique_ptr<SSequence> source = MakeSource(2000000);
    SSeqElementBlock* a;
    SSeqElementBlock* b;
    int32_t y;
};

const int32_t kCtrl = MakeModifiers(true, false, false, true, false, false);
const int32_t kAlt = MakeModifiers(false, false, true, true, false, false);
const int32_t kShift = MakeModifiers(false, true, false, true, false, false);

} // namespace

TEST(SStripSequenceTest, ClickTable)
{
    struct Case
    {
        const char* name;
        int32_t x;
        int clicks;
        int32_t modifiers;
        Log expected;
    };
    const Case cases[] = {
        {"a double click plays the selection", 200, 2, 0, {"DoCommand 9307 0 0"}},
        {"a triple click adds nothing", 200, 3, 0, {"DoCommand 9307 0 0"}},
        {"Alt and a double click opens the fade options", 200, 2, kAlt, {"DoCommand 1230 0 0"}},
        {"Control splits; Control and a double click does nothing", 200, 2, kCtrl, {"DoCommand 9300 0 20000"}},
        {"a triple click in a gap selects all", 600, 3, 0, {"DoCommand 16 0 -1"}},
        {"Control and a double click in a gap finds music", 600, 2, kCtrl, {"DoCommand 1802 0 -1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SequenceFixture f;
        f.Clicks(c.x, c.clicks, c.modifiers);
        EXPECT_EQ(f.Commands(), c.expected);
    }
    SequenceFixture f;
    f.Clicks(600, 2, kCtrl);
    EXPECT_TRUE(HasCall(f.document.log, "SetPlayheadFromPoint 59000"));  // the previous snap point
}

TEST(SStripSequenceTest, PressesSelectExtendAndClear)
{
    SequenceFixture f;
    f.Click({200, f.y});
    EXPECT_EQ(f.document.sequence->GetSelection(), SRange(10000, 29999));  // snapped to the element
    f.Click({310, f.y}, kShift, 2000);
    EXPECT_EQ(f.document.sequence->GetSelection(), SRange(10000, 32999));
    f.Click({200, f.pane.GetSequenceStrip().GetTop() + 3}, 0, 3000);  // the margin band
    EXPECT_FALSE(f.document.sequence->GetSelection().IsValid());
    EXPECT_TRUE(f.Commands().empty());
}

TEST(SStripSequenceTest, HandleDragsTrimThroughCommandPairsInOneUndoGroup)
{
    struct Case
    {
        const char* name;
        SPoint press;
        int32_t to;
        Log expected;
    };
    const Case cases[] = {
        {"left handle to the right", {103, 0}, 150,
         {"OpenUndoGroup", "DoCommand 9317 A -5000", "DoCommand 9316 A 5000", "CloseUndoGroup"}},
        {"left handle to the left", {103, 0}, 50,
         {"OpenUndoGroup", "DoCommand 9316 A -5000", "DoCommand 9317 A 5000", "CloseUndoGroup"}},
        {"right handle", {295, 0}, 350, {"DoCommand 9317 A 5000"}},
        {"back at the press point", {103, 0}, 103, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SequenceFixture f;
        f.DragThrough({c.press.x, f.y}, {{c.press.x + 20, f.y}, {c.to, f.y}});
        EXPECT_EQ(f.Commands(), c.expected);
        EXPECT_FALSE(f.pane.IsShown());
        EXPECT_TRUE(HasCall(f.document.log, "SetLocatorAtPlayhead"));
    }
}

TEST(SStripSequenceTest, DragsReachPastPanePixel30000)
{
    // Element D at x 40000..40299, the view scrolled to it: handle drags and rubber bands are
    // neither clamped at nor cancelled by a fixed pane pixel.
    SequenceFixture f;
    SSeqElementBlock* d = AddBlock(*f.document.sequence, f.source.get(), 4000000, 30000, 0, "D");
    f.document.Name("D", d);
    f.window.visible = SRect{39500, 0, 40500, 600};
    f.DragThrough({40295, f.y}, {{40315, f.y}, {40350, f.y}});
    EXPECT_EQ(f.Commands(), (Log{"DoCommand 9317 D 5000"}));

    f.pane.MouseDown({40400, f.y}, kModLeftButton, 9000);
    f.pane.MouseMove({40450, f.y}, kModLeftButton);
    ASSERT_TRUE(f.pane.IsShown());
    EXPECT_EQ(f.pane.GetOutline().right, 40451);
    f.pane.MouseUp({40450, f.y}, 0);
    EXPECT_FALSE(f.pane.IsShown());
}

TEST(SStripSequenceTest, HandleDragShowsTheNewExtentAsAnOutline)
{
    SequenceFixture f;
    f.pane.MouseDown({103, f.y}, kModLeftButton, 100);
    f.pane.MouseMove({150, f.y}, kModLeftButton);
    const SRect inner = f.pane.GetSequenceStrip().GetInnerRect();
    ASSERT_TRUE(f.pane.IsShown());
    EXPECT_EQ(f.pane.GetOutline(), (SRect{150, inner.top, 301, inner.bottom}));
    const auto calls = f.Paint(SRect{0, 0, 1000, 600});
    EXPECT_EQ(calls.back(), "invert (150,63-301,90)");  // drawn over everything
    f.pane.MouseUp({150, f.y}, 0);
    EXPECT_FALSE(f.pane.IsShown());
}

TEST(SStripSequenceTest, HandlesExistOnlyOnWideEnoughElements)
{
    struct Case
    {
        bool blocking;
        int32_t width;
        int32_t x;  // offset from the left edge
        int32_t part;
    };
    const Case cases[] = {
        {false, 39, 0, kHitBody},       {false, 40, 0, kHitLeftHandle}, {false, 40, 9, kHitLeftHandle},
        {false, 40, 10, kHitBody},      {false, 40, 20, kHitBody}, {false, 40, 21, kHitRightHandle}, {false, 40, 40, kHitRightHandle},
        {true, 19, 15, kHitBody},       {true, 20, 0, kHitBody},        {true, 20, 11, kHitRightHandle},
    };
    for (const Case& c : cases) {
        SequenceFixture f(c.blocking);
        const SRect rect{100, 63, 100 + c.width, 90};
        EXPECT_EQ(f.pane.GetSequenceStrip().HitPartOf(rect, {100 + c.x, 70}), c.part)
            << (c.blocking ? "blocking " : "timeline ") << c.width << " at " << c.x;
    }
}

TEST(SStripSequenceTest, BodyDragOfTheSelectionDragsALiveClip)
{
    SequenceFixture f;
    const SSequenceBasic* source = nullptr;
    SRange range;
    f.core.onDrag = [&](uint32_t value) {
        if (const SSequenceClip* clip = SSequenceClip::FromDragValue(value)) {
            source = clip->GetSource();
            range = clip->GetRange();
        }
    };
    f.DragThrough({200, f.y}, {{210, f.y}, {400, f.y}});
    ASSERT_EQ(f.core.drags.size(), 1u);
    EXPECT_EQ(f.core.drags[0].second, 0x5343u);
    EXPECT_EQ(source, f.document.sequence.get());
    EXPECT_EQ(range, SRange(10000, 29999));
    EXPECT_EQ(SSequenceClip::FromDragValue(f.core.drags[0].first), nullptr);  // gone with the drag
    EXPECT_TRUE(f.Commands().empty());

    SequenceFixture blocking(true);  // the blocking document drags nothing out
    blocking.DragThrough({200, blocking.y}, {{210, blocking.y}, {400, blocking.y}});
    EXPECT_TRUE(blocking.core.drags.empty());
}

TEST(SStripSequenceTest, DragFromAGapDrawsARubberBandAndExtendsTheSelection)
{
    SequenceFixture f;
    f.pane.MouseDown({600, f.y}, kModLeftButton, 100);
    f.pane.MouseMove({320, f.y}, kModLeftButton);
    EXPECT_TRUE(f.pane.IsShown());
    EXPECT_TRUE(f.document.sequence->GetSelection().Contains(31000));
    f.pane.MouseUp({320, f.y}, 0);
    EXPECT_FALSE(f.pane.IsShown());
    EXPECT_TRUE(f.Commands().empty());
}

TEST(SStripSequenceTest, ARubberBandPastTheLastElementSelectsNothing)
{
    SequenceFixture f;
    SSequence& sequence = *f.document.sequence;
    const int32_t count = sequence.CountElements();
    f.pane.MouseDown({600, f.y}, kModLeftButton, 100);
    f.pane.MouseMove({650, f.y}, kModLeftButton);
    f.pane.MouseMove({700, f.y}, kModLeftButton);
    EXPECT_FALSE(sequence.GetSelection().IsValid());
    EXPECT_EQ(sequence.GetSelection().last, 0) << "no range from -1 to the last element";
    sequence.RemoveRange(sequence.GetSelection());  // what Delete does with it
    EXPECT_EQ(sequence.CountElements(), count);

    f.pane.MouseMove({320, f.y}, kModLeftButton);  // back over the last element: it is selected
    EXPECT_TRUE(sequence.GetSelection().Contains(31000));
    EXPECT_GE(sequence.GetSelection().first, 0);
    f.pane.MouseUp({320, f.y}, 0);
}

TEST(SStripSequenceTest, HoverChoosesTheCursorAndFollowsDragsOver)
{
    SequenceFixture f;
    struct Case
    {
        int32_t x;
        int32_t cursor;
    };
    for (const Case& c : {Case{103, 2}, Case{200, 1}, Case{290, 2}, Case{310, 1}, Case{600, 0}}) {
        f.pane.MouseHover({c.x, f.y}, 0);
        EXPECT_EQ(f.window.cursor, c.cursor) << c.x;
    }
    f.pane.MouseHover({450, f.y}, kModDragOver);
    EXPECT_EQ(f.document.log.back(), "MovePlayhead 45000");

    SequenceFixture blocking(true);
    blocking.pane.MouseHover({200, blocking.y}, 0);
    EXPECT_EQ(blocking.window.cursor, 0);
}

TEST(SStripSequenceTest, DropsInsertClipsAndSources)
{
    SequenceFixture f;
    const SPoint at{500, f.y};
    f.document.sequence->Select(SRange(10000, 29999), false, false);
    SSequenceClip own;
    own.SetSource(f.document.sequence.get());
    f.document.Name("own", &own);
    f.pane.MouseHover(at, kModDragOver);
    f.pane.DropAt(at, kDropClip, own.GetDragValue());
    EXPECT_EQ(f.document.log, (Log{"MovePlayhead 50000", "MovePlayhead 50000", "UpdateViewsSelection",
                                   "DoCommand 9313 own 50000"}));
    EXPECT_FALSE(f.document.sequence->GetSelection().IsValid());

    f.document.log.clear();
    {
        StSourceDragToken token(f.source.get());
        f.pane.DropAt(at, kDropSource, token.GetValue());
    }
    StSourceDragToken stale(nullptr);
    const uint32_t gone = stale.GetValue() + 1000;
    f.pane.DropAt(at, kDropSource, gone);
    f.pane.DropAt(at, kDropClip, gone);
    EXPECT_EQ(f.Commands(), (Log{"DoCommand 9312 Source 50000"}));
}

TEST(SStripSequenceTest, BlocksDroppedFromASourceAreCopied)
{
    SequenceFixture f;
    std::unique_ptr<SSequence> blocks = MakeSource(500000, "Blocks");
    AddBlock(*blocks, blocks.get(), 0, 40000, 0, "one");
    AddBlock(*blocks, blocks.get(), 40000, 40000, 40000, "two");
    blocks->Select(SRange(0, 39999), false, false);
    SSequenceClip dragged;
    dragged.SetSource(blocks.get());

    SSequenceClip* dropped = nullptr;
    f.document.onCommand = [&](int32_t code, const SCommandObject& object, int32_t) {
        if (code != 9313)
            return;
        dropped = object.Clip();
        dropped->Cut();  // what the document does with a plain drop
        ASSERT_NE(dropped->GetCopy(), nullptr);
        EXPECT_EQ(dropped->GetCopy()->CountElements(), 1);
        EXPECT_EQ(dropped->GetCopy()->GetElement(1)->GetName(), "one");
    };
    f.pane.MouseHover({500, f.y}, kModDragOver);
    f.pane.DropAt({500, f.y}, kDropClip, dragged.GetDragValue());
    ASSERT_NE(dropped, nullptr);
    EXPECT_NE(dropped, &dragged);
    EXPECT_EQ(blocks->CountElements(), 2);  // the source keeps its blocks
}

TEST(SStripSequenceTest, NoDropsInTheBlockingDocumentOrWithoutASequence)
{
    for (bool blocking : {true, false}) {
        SequenceFixture f(blocking);
        f.document.hasSequence = blocking;
        SSequenceClip clip;
        clip.SetSource(f.document.sequence.get());
        f.pane.MouseHover({500, f.y}, kModDragOver);
        f.document.log.clear();
        f.pane.DropAt({500, f.y}, kDropClip, clip.GetDragValue());
        EXPECT_TRUE(f.document.log.empty());
    }
}

TEST(SStripSequenceTest, ContextClickOpensTheTimelineMenuAndNeverCountsAsDouble)
{
    SequenceFixture f;
    f.Click({200, f.y}, 0, 100);
    f.pane.ContextClick({200, f.y}, 0, 101);
    EXPECT_EQ(f.window.contextMenus, (Log{"204 @200," + std::to_string(f.y)}));
    f.Click({200, f.y}, 0, 102);
    EXPECT_TRUE(f.Commands().empty());  // no double click: nothing plays
}

// --- the waveform strips -------------------------------------------------------------------------

namespace {

/** The vertical lines of one waveform strip's paint, as "x:from-to" (line end left out). */
std::vector<std::string> Columns(const std::vector<std::string>& calls, int32_t x0, int32_t x1)
{
    std::vector<std::string> columns;
    bool blue = false;
    for (size_t i = 0; i + 1 < calls.size(); ++i) {
        if (calls[i].rfind("pen ", 0) == 0)
            blue = calls[i] == "pen 10/10/255";
        if (!blue || calls[i].rfind("move ", 0) != 0 || calls[i + 1].rfind("line ", 0) != 0)
            continue;
        const std::string from = calls[i].substr(5);
        const std::string to = calls[i + 1].substr(5);
        const int32_t x = std::stoi(from);
        if (x >= x0 && x <= x1)
            columns.push_back(std::to_string(x) + ":" + from.substr(from.find(',') + 1) + "-" +
                              to.substr(to.find(',') + 1));
    }
    return columns;
}

} // namespace

TEST(SStripWaveTest, ColumnsComeFromTheOverviewAtTheElementsOffset)
{
    // The blocking document: the sequence is a source whose blocks lie in its own sound.
    SequenceFixture f(true);
    SSequence& source = *f.source;
    AddBlock(source, &source, 0, 100000, 0, "one");
    source.BuildOverview();
    SWaveDisplayPackage* overview = source.GetOverview();
    ASSERT_NE(overview, nullptr);
    for (int32_t i = 0; i < overview->GetFrameCount(); ++i)
        overview->SetFrame(i, SFloatFrame{float(i % 40) / 40.0f, -float(i % 40) / 80.0f, 0.25f, -0.25f});
    f.document.sequence = std::move(f.source);
    f.pane.AttachStrips(&f.document);

    const SStripWave& wave = f.pane.GetFirstWave();
    const SRect strip{0, wave.GetTop(), 1000, wave.GetTop() + wave.GetHeight() - 1};
    // From the element's start, and from a column inside it: the same columns where both draw.
    const auto whole = Columns(f.Paint(SRect{0, strip.top, 200, strip.bottom}), 100, 160);
    const auto part = Columns(f.Paint(SRect{120, strip.top, 200, strip.bottom}), 100, 160);
    ASSERT_EQ(whole.size(), 61u);
    ASSERT_EQ(part.size(), 41u);
    EXPECT_EQ(std::vector<std::string>(whole.begin() + 20, whole.end()), part);
    // Column 130 is frame 130 of the source: maximum 10/40, minimum -10/80.
    const std::string expected = "130:" + std::to_string(wave.ValueToY(-10.0f / 80.0f)) + "-" +
                                 std::to_string(wave.ValueToY(10.0f / 40.0f) - 1);
    EXPECT_EQ(part[10], expected);

    const SStripWave& second = f.pane.GetSecondWave();
    const auto secondColumns =
        Columns(f.Paint(SRect{120, second.GetTop() + 1, 200, second.GetTop() + second.GetHeight()}), 100, 160);
    ASSERT_FALSE(secondColumns.empty());
    EXPECT_EQ(secondColumns[0], "120:" + std::to_string(second.ValueToY(-0.25f)) + "-" +
                                    std::to_string(second.ValueToY(0.25f) - 1));
}

TEST(SStripWaveTest, WithoutAnOverviewOnlyTheCentreAndEdgeLinesAndOneRequest)
{
    SequenceFixture f;
    const SStripWave& wave = f.pane.GetFirstWave();
    const SRect strip{0, wave.GetTop(), 1000, wave.GetTop() + wave.GetHeight()};
    const auto calls = f.Paint(strip);
    EXPECT_TRUE(Columns(calls, 0, 1000).empty());
    const std::string centre = std::to_string(wave.ValueToY(0.0f));
    EXPECT_TRUE(HasCall(calls, "line 299," + centre));  // A's centre line, to its right edge
    EXPECT_TRUE(HasCall(calls, "line 299," + std::to_string(wave.GetInnerRect().bottom - 3)));
    EXPECT_TRUE(f.a->IsRebuildPending());
    EXPECT_TRUE(f.b->IsRebuildPending());
}

// At 100 samples a pixel, blocks of 200 samples are 2 pixels wide: neighbours of one source are
// drawn as one box, a block of another source or a selected one starts a run of its own, and a
// block wide enough to tell apart is drawn on its own. The waveform strips draw one centre line and
// one edge line for a run.
TEST(SStripSequenceTest, NarrowNeighboursThatLookAlikeAreDrawnAsOneRun)
{
    SequenceFixture f;
    auto other = MakeSource(2000000);
    other->SetColourIndex(3);
    SSequence& track = *f.document.sequence;
    // A is 10000..29999 and B 30000..32999; the narrow blocks follow from 40000 (x 400).
    for (int32_t i = 0; i < 12; ++i)
        AddBlock(track, i == 6 ? other.get() : f.source.get(), 40000 + i * 200, 200, 0, "n" + std::to_string(i));
    AddBlock(track, f.source.get(), 42400, 2000, 0, "wide");   // x 424..443
    track.SelectPosition(40800, false, false);                // block 4 (x 408..409) selected
    ASSERT_TRUE(track.GetElementAt(40800)->IsSelected());

    const SStripSequence& sequence = f.pane.GetSequenceStrip();
    const SRect inner = sequence.GetInnerRect();
    std::vector<std::string> boxes;
    for (const std::string& call : f.Paint(SRect{390, sequence.GetTop(), 460, sequence.GetTop() + sequence.GetHeight()}))
        if (call.rfind("round (", 0) == 0 && call.compare(call.size() - 2, 2, " 0") == 0)   // fills, not outlines
            boxes.push_back(call.substr(6, call.find(')') - 5));
    auto box = [&](int32_t left, int32_t right) {
        return "(" + std::to_string(left) + "," + std::to_string(inner.top) + "-" + std::to_string(right) + "," +
               std::to_string(inner.bottom) + ")";
    };
    // Runs: blocks 0..3, the selected 4, 5, the other source's 6, 7..11; then the wide block.
    EXPECT_EQ(boxes, (std::vector<std::string>{box(400, 407), box(408, 409), box(410, 411), box(412, 413),
                                               box(414, 423), box(424, 443)}));

    const SStripWave& wave = f.pane.GetFirstWave();
    const std::string centre = std::to_string(wave.ValueToY(0.0f));
    const auto calls = f.Paint(SRect{390, wave.GetTop(), 460, wave.GetTop() + wave.GetHeight()});
    int centreLines = 0;
    for (const std::string& call : calls)
        centreLines += call.rfind("line ", 0) == 0 && call.find("," + centre) != std::string::npos ? 1 : 0;
    EXPECT_EQ(centreLines, 2);   // the narrow blocks' run and the wide block
    EXPECT_TRUE(HasCall(calls, "line 423," + centre));
}
