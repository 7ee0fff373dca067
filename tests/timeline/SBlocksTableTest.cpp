// The Blocks window's tables without a window: layout, the selection rules of the blocks table
// (a range) and the file table (one file), presses with Shift, the drag test, double clicks, the
// block to mark and the follow marker (never past the layer's blocks), and the cells' drawing.
#include "TimelineFakes.h"

#include "model/SFlexLayer.h"
#include "model/SFlexblock.h"
#include "foundation/SBroadcastMessage.h"
#include "timeline/SBlocksPanes.h"
#include "timeline/SBlocksTable.h"
#include "timeline/SBlocksViews.h"
#include "timeline/SSourceDrag.h"

#include <gtest/gtest.h>

#include <regex>

namespace {

using Log = std::vector<std::string>;

struct RecordingOwner : SBlocksTableOwner
{
    void ShowBlockRange(int32_t first, int32_t last) override
    {
        log.push_back("range " + std::to_string(first) + ".." + std::to_string(last));
    }
    void ShowFileInfo(int32_t n) override { log.push_back("file " + std::to_string(n)); }
    void MoveControllerTo(int32_t t) override { log.push_back("controller " + std::to_string(t)); }
    void PlayController(int32_t first, int32_t last) override
    {
        log.push_back("play " + std::to_string(first) + ".." + std::to_string(last));
    }
    Log log;
};

/** Table data of a fixed count and mode with 90 x 30 cells. */
struct CountData : STableData
{
    CountData(int32_t n, int32_t m) : count(n), mode(m) {}
    int32_t GetCellWidth() const override { return 90; }
    int32_t GetCellHeight() const override { return 30; }
    int32_t GetCount() const override { return count; }
    int32_t GetSelectionMode() const override { return mode; }
    int32_t StartDrag(int32_t n) override
    {
        drags.push_back(n);
        return 2;
    }
    int32_t count;
    int32_t mode;
    std::vector<int32_t> drags;
};

/** A table of `count` cells in five columns of 100 x 30 (client 500 x 100). */
struct TableFixture
{
    TableFixture(int32_t count, int32_t mode) : data(count, mode), table(&owner)
    {
        table.AttachTableData(&data);
        table.SetClientSize(500, 100);
    }
    /** The centre of cell n. */
    SPoint At(int32_t n) const
    {
        const SRect r = table.GetCellRect(n);
        return SPoint{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
    std::vector<int32_t> Selected() const
    {
        std::vector<int32_t> out;
        for (int32_t n = table.FindNextSelected(0); n != 0; n = table.FindNextSelected(n))
            out.push_back(n);
        return out;
    }
    void Click(int32_t n, bool shift = false)
    {
        table.Press(At(n), shift);
        table.Release();
    }

    RecordingOwner owner;
    CountData data;
    SBlocksTable table;
};

} // namespace

TEST(SBlocksTableTest, LayoutFillsTheWidthAndNumbersRunRowByRow)
{
    TableFixture t(12, STableData::kSelectRange);
    struct Case
    {
        int32_t width, border, columns;
        std::vector<int32_t> widths;
    };
    for (const Case& c : {Case{500, 0, 5, {100, 100, 100, 100, 100}},
                          Case{500, 1, 5, {100, 100, 100, 99, 99}},  // the usable 498, filled exactly
                          Case{60, 0, 1, {60}}}) {
        t.table.SetClientSize(c.width, 60, c.border);
        EXPECT_EQ(t.table.GetColumnCount(), c.columns) << c.width;
        std::vector<int32_t> widths;
        for (int32_t i = 0; i < c.columns; ++i)
            widths.push_back(t.table.GetColumnWidth(i));
        EXPECT_EQ(widths, c.widths) << c.width << "/" << c.border;
    }
    t.table.SetClientSize(500, 60);
    EXPECT_EQ(t.table.GetRowCount(), 3);
    EXPECT_EQ(t.table.NumberAtPoint(SPoint{250, 40}), 8);  // row 1, column 2
    EXPECT_EQ(t.table.GetCellRect(8), (SRect{200, 30, 300, 60}));
    EXPECT_EQ(t.table.GetScrollMax(), 90);  // three rows over a client 60 high
    EXPECT_TRUE(t.table.SetScrollY(500));
    EXPECT_EQ(t.table.GetScrollY(), 30);
    EXPECT_EQ(t.table.NumberAtPoint(SPoint{250, 10}), 8);

    // Numbers 13 to 15 are blank: never selected, never drawn.
    EXPECT_FALSE(t.table.SetBlockSelected(13, true));
    t.table.SelectAll();
    EXPECT_EQ(t.Selected().size(), 12u);
    EXPECT_EQ(t.owner.log, (Log{"range 1..12"}));

    TableFixture empty(0, STableData::kSelectRange);
    EXPECT_EQ(empty.table.GetRowCount(), 0);
    EXPECT_EQ(empty.table.GetScrollMax(), 0);
}

TEST(SBlocksTableTest, RangeSelectionFollowsPressesAndShift)
{
    TableFixture t(12, STableData::kSelectRange);
    t.Click(3);
    t.Click(7, true);
    EXPECT_EQ(t.Selected(), (std::vector<int32_t>{3, 4, 5, 6, 7}));
    // A press past the last block with Shift and a valid anchor: anchor to the last block.
    t.table.Press(SPoint{450, 75}, true);  // number 15, blank
    EXPECT_EQ(t.Selected(), (std::vector<int32_t>{3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
    // Without Shift a blank cell clears; the owner hears (0, 0) once, only when something was set.
    t.table.Press(SPoint{450, 75}, false);
    EXPECT_TRUE(t.Selected().empty());
    t.table.Press(SPoint{450, 75}, false);
    EXPECT_EQ(t.owner.log, (Log{"range 3..3", "range 3..7", "range 3..12", "range 0..0"}));

    t.table.SelectRange(4, 0);
    EXPECT_EQ(t.Selected(), (std::vector<int32_t>{4}));
    t.table.SelectRange(9, 6);
    EXPECT_EQ(t.Selected(), (std::vector<int32_t>{6, 7, 8, 9}));
    t.table.SelectRange(0, 0);
    EXPECT_TRUE(t.Selected().empty());
    EXPECT_EQ(t.table.GetAnchor(), -1);
}

TEST(SBlocksTableTest, SingleSelectionTellsTheFileOnlyWhenItChanges)
{
    TableFixture t(4, STableData::kSelectSingle);
    t.Click(2);
    t.Click(2);
    t.Click(3, true);  // Shift changes nothing in single mode
    EXPECT_EQ(t.Selected(), (std::vector<int32_t>{3}));
    t.table.Press(SPoint{450, 10}, false);  // number 5: below the last file
    EXPECT_TRUE(t.Selected().empty());
    t.table.SelectAll();
    EXPECT_TRUE(t.Selected().empty());
    t.Click(1);
    t.table.DoubleClick();
    EXPECT_EQ(t.owner.log, (Log{"file 2", "file 3", "file 0", "file 1", "play 0..-1"}));
}

TEST(SBlocksTableTest, ADragLeavesThePressBoxOnceAndCarriesTheRightSelection)
{
    TableFixture t(12, STableData::kSelectRange);
    t.Click(2);
    t.Click(4, true);  // 2..4 selected
    // A press on a selected cell drags the present selection without changing it.
    const SPoint p = t.At(3);
    t.table.Press(p, false);
    EXPECT_EQ(t.table.MoveWithButton(SPoint{p.x + 2, p.y - 3}), -1);  // inside the box
    EXPECT_EQ(t.table.MoveWithButton(SPoint{p.x + 3, p.y}), 2);
    EXPECT_EQ(t.table.MoveWithButton(SPoint{p.x + 30, p.y}), -1);      // once per press
    t.table.Release();
    EXPECT_EQ(t.Selected(), (std::vector<int32_t>{2, 3, 4}));
    // A press on an unselected cell selects it first, then drags it; a release first drags nothing.
    t.table.Press(t.At(9), false);
    t.table.Release();
    EXPECT_EQ(t.table.MoveWithButton(SPoint{0, 0}), -1);
    t.table.Press(t.At(10), false);
    t.table.MoveWithButton(SPoint{0, 0});
    EXPECT_EQ(t.Selected(), (std::vector<int32_t>{10}));
    EXPECT_EQ(t.data.drags, (std::vector<int32_t>{3, 10}));
}

namespace {

/** A source of five blocks whose layer says block 2 may be followed by blocks 3 and 5; a second
    source without a layer; a soundtrack with a block of block 2. */
struct FollowFixture
{
    FollowFixture()
    {
        std::vector<SFlexLayer::BlockData> blocks;
        for (int32_t i = 0; i < 5; ++i) {
            SFlexLayer::BlockData b;
            b.name = "B" + std::to_string(i + 1);
            b.start = i * 44100.0;
            b.length = 44100.0;
            blocks.push_back(b);
        }
        layer = SFlexLayer::Build("Layer", 0, blocks, source.get());
        source->SetFlexLayer(layer.get());
        layer->GetBlock(2)->SetCanFollow(3, true);
        layer->GetBlock(2)->SetCanFollow(5, true);
        for (int32_t i = 0; i < 5; ++i)
            AddBlock(*source, source.get(), i * 44100, 44100, i * 44100, "B" + std::to_string(i + 1));
        SSeqElementBlock* onTrack = AddBlock(track, source.get(), 0, 44100, 44100, "B2");
        onTrack->SetBlockIndex(2);
        track.Select(SRange(0, 44099), false, false);
        data.SetSequence(source.get());
    }
    ~FollowFixture()
    {
        STableDataSequence::ClearMarkedBlock();
        source->SetFlexLayer(nullptr);
    }
    std::vector<int32_t> Marked() const
    {
        std::vector<int32_t> out;
        for (int32_t n = 0; n <= 300; ++n)
            if (data.MayFollowMarked(n))
                out.push_back(n);
        return out;
    }

    std::unique_ptr<SSequence> source = MakeSource(5 * 44100, "Drums");
    std::unique_ptr<SSequence> other = MakeSource(44100, "Pads");
    std::unique_ptr<SFlexLayer> layer;
    SSequence track;
    STableDataSequence data;
};

} // namespace

TEST(SBlocksTableTest, TheTimelinesSelectedBlockMarksTheBlocksThatMayFollowIt)
{
    FollowFixture f;
    EXPECT_TRUE(f.data.TrackCurrentBlock(&f.track));
    EXPECT_EQ(STableDataSequence::GetMarkedBlock(), 2);
    EXPECT_EQ(f.Marked(), (std::vector<int32_t>{3, 5}));

    // Another source shown: no marker, though the block to mark stays.
    f.data.SetSequence(f.other.get());
    EXPECT_TRUE(f.Marked().empty());
    EXPECT_FALSE(f.data.TrackCurrentBlock(&f.track));
    EXPECT_EQ(STableDataSequence::GetMarkedBlock(), 2);

    // Block numbers the layer does not have, even when their follow bit is set, are never marked.
    f.data.SetSequence(f.source.get());
    for (int32_t i = 0; i < 300; ++i)
        AddBlock(*f.source, f.source.get(), 5 * 44100 + i * 100, 100, 0, "part");
    f.layer->GetBlock(2)->SetFollowWord(6, 0xFFFFFFFF);  // blocks 193..224
    EXPECT_EQ(f.Marked(), (std::vector<int32_t>{3, 5}));

    // Nothing is marked without a sequence, without a selected element, or for a file element.
    EXPECT_FALSE(f.data.TrackCurrentBlock(nullptr));
    EXPECT_EQ(STableDataSequence::GetMarkedBlock(), 0);
    f.track.Clear();
    EXPECT_FALSE(f.data.TrackCurrentBlock(&f.track));
    EXPECT_TRUE(f.Marked().empty());
}

TEST(SBlocksTableTest, CellsDrawTheirElementsWithTheFollowMarkerAndTheFilesTheirNames)
{
    FollowFixture f;
    f.data.TrackCurrentBlock(&f.track);
    SBlocksTable table;
    table.AttachTableData(&f.data);
    table.SetClientSize(500, 100);
    ASSERT_EQ(table.GetColumnCount(), 5);
    FakeDrawContext context;
    {
        SCrossDrawingMagic current(&context);
        table.PaintCells(SRect{0, 0, 500, 100});
    }
    // Cells 3 and 5 (x 200 and 400) may follow: icon 37 in 4 pixels at the left of the shrunk cell.
    // The follow marker: an opaque icon cell 4 pixels wide.
    std::vector<std::string> followMarkers;
    const std::regex narrowCell(R"(cell \d+,\d+ \((\d+),(\d+)-(\d+),(\d+)\) opaque)");
    for (const std::string& call : context.calls) {
        std::smatch m;
        if (std::regex_match(call, m, narrowCell) && std::stoi(m[3]) - std::stoi(m[1]) == 4)
            followMarkers.push_back(m[1].str() + "," + m[2].str() + "-" + m[3].str() + "," + m[4].str());
    }
    EXPECT_EQ(followMarkers, (std::vector<std::string>{"202,2-206,28", "402,2-406,28"}))
        << ::testing::PrintToString(context.calls);

    // The file table lists only listed sources, labelled by their layer's name.
    SArray<SSequence> sources;
    sources.SetOwnsItems(false);
    sources.Add(f.source.get());
    sources.Add(f.other.get());
    f.other->SetBits(SSequence::kListed, true);
    STableDataFiles files(&sources);
    EXPECT_EQ(files.GetCount(), 1);
    EXPECT_EQ(files.GetItem(1), f.other.get());
    EXPECT_EQ(files.NumberOf(f.source.get()), 0);
    f.source->SetBits(SSequence::kListed, true);
    EXPECT_EQ(files.NumberOf(f.other.get()), 2);
    FakeDrawContext fileContext;
    {
        SCrossDrawingMagic current(&fileContext);
        files.DrawCell(1, SRect{0, 0, 150, 30}, true);
        files.DrawCell(3, SRect{0, 0, 150, 30}, true);
    }
    EXPECT_TRUE(HasCall(fileContext.calls, "text 'Layer'")) << ::testing::PrintToString(fileContext.calls);
}

TEST(SBlocksTableTest, DragsCarryAClipOfTheSelectionOrTheSource)
{
    FollowFixture f;
    TimelineTestCore core;
    SArray<SSequence> sources;
    sources.SetOwnsItems(false);
    sources.Add(f.source.get());
    f.source->SetBits(SSequence::kListed, true);
    STableDataFiles files(&sources);
    f.source->Select(SRange(44100, 3 * 44100 - 1), false, false);
    core.onDrag = [&](uint32_t value) {
        if (SSequenceClip* clip = SSequenceClip::FromDragValue(value)) {
            EXPECT_EQ(clip->GetSource(), f.source.get());
            EXPECT_EQ(clip->GetRange(), SRange(44100, 3 * 44100 - 1));
            EXPECT_EQ(clip->GetCopy()->CountElements(), 2);
        } else {
            EXPECT_EQ(SourceFromDragValue(value), f.source.get());
        }
    };
    f.data.StartDrag(2);
    files.StartDrag(1);
    EXPECT_EQ(files.StartDrag(2), 0);
    ASSERT_EQ(core.drags.size(), 2u);
    EXPECT_EQ(core.drags[0].second, SSequenceClip::kDragFormat);
    EXPECT_EQ(core.drags[1].second, StSourceDragToken::kDragFormat);
    EXPECT_EQ(SourceFromDragValue(core.drags[1].first), nullptr) << "the token dies with its drag";
}

TEST(SBlocksTableTest, TheViewsLayOutTheirControlsAndThePanelStartsEmpty)
{
    const SBlockViewLayout blocks = SBlockViewLayout::For(SRect{0, 0, 600, 200});
    EXPECT_EQ(blocks.caption, (SRect{2, 1, 600, 16}));
    EXPECT_EQ(blocks.table, (SRect{0, 16, 600, 200}));
    const SFileViewLayout files = SFileViewLayout::For(SRect{0, 0, 600, 110});
    EXPECT_EQ(files.table, (SRect{0, 17, 455, 110}));
    EXPECT_EQ(files.controller, (SRect{459, 38, 596, 54}));
    EXPECT_EQ(files.rangeLength, (SRect{525, 93, 596, 106}));
    // A font that draws wider: the captions' column holds the caption and its space, the times'
    // column the longest time, and the panel grows by what they need past 145 pixels.
    const SFileViewLayout wide = SFileViewLayout::For(SRect{0, 0, 600, 110}, {70, 80});
    EXPECT_EQ(wide.table, (SRect{0, 17, 442, 110}));
    EXPECT_EQ(wide.lengthCaption, (SRect{446, 21, 516, 34}));
    EXPECT_EQ(wide.length, (SRect{516, 21, 596, 34}));
    EXPECT_EQ(wide.start.Width(), 80);
    EXPECT_EQ(wide.rangeLengthCaption.right, wide.rangeLength.left);
    EXPECT_EQ(wide.panel, (SRect{442, 0, 600, 110}));

    SFileInfoPanel panel;
    EXPECT_EQ(panel.GetFileName() + " " + panel.GetFileLength() + " " + panel.GetStart() + " " + panel.GetLength(),
              "... --:--:-- --:--:-- --:--:--");
    panel.SetFileInfo("abc~1234", "00:00:05");
    EXPECT_EQ(panel.GetFileName(), "abc");
    panel.SetBlockRange("00:00:01", "00:00:02");
    panel.ClearFileInfo();
    EXPECT_EQ(panel.GetFileName(), "...");
    EXPECT_EQ(panel.GetStart(), "00:00:01");
    panel.ClearBlockRange();
    EXPECT_EQ(panel.GetLength(), "--:--:--");
}

namespace {

/** The Blocks window's panes over two tables, recording what they show. */
struct FakePanes : SBlocksPanes::View
{
    SBlocksTable& FileTable() override { return files; }
    SBlocksTable& BlocksTable() override { return blocks; }
    void RelayoutFiles() override { files.SetClientSize(300, 100); }
    void RelayoutBlocks() override
    {
        blocks.SetClientSize(450, 100);
        ++blockLayouts;
    }
    void ShowPanel(const SFileInfoPanel& panel) override
    {
        shown.push_back(panel.GetFileName() + " " + panel.GetFileLength() + " " + panel.GetStart() + " " + panel.GetLength());
    }
    SMovieController* Preview() override { return nullptr; }
    void SetPreviewMovie(SSequence* source) override { movies.push_back(source); }

    SBlocksTable files;
    SBlocksTable blocks;
    int blockLayouts = 0;
    std::vector<std::string> shown;
    std::vector<SSequence*> movies;
};

} // namespace

TEST(SBlocksTableTest, ThePanesShowTheChosenFilesBlocksAndRange)
{
    FollowFixture f;
    f.other->SetName("Pads~0011AABB");
    AddBlock(*f.other, f.other.get(), 0, 44100, 0, "Pads 1");
    SArray<SSequence> sources;
    sources.SetOwnsItems(false);
    sources.Add(f.source.get());
    sources.Add(f.other.get());
    f.source->SetBits(SSequence::kListed, true);
    f.other->SetBits(SSequence::kListed, true);
    FakePanes view;
    SBlocksPanes panes(view, &sources);
    view.files.SetOwner(&panes);
    view.blocks.SetOwner(&panes);
    view.files.AttachTableData(&panes.FilesData());
    view.blocks.AttachTableData(&panes.BlocksData());

    panes.ShowSource(f.other.get());
    EXPECT_EQ(panes.GetShownSource(), f.other.get());
    EXPECT_EQ(panes.GetChosenSource(), f.other.get());
    EXPECT_EQ(view.movies, (std::vector<SSequence*>{f.other.get()}));
    view.files.Press(SPoint{10, 10}, false);  // the first file, with the mouse
    EXPECT_EQ(panes.GetShownSource(), f.source.get());
    view.blocks.Press(SPoint{110, 10}, false);   // block 2
    view.blocks.Press(SPoint{200, 10}, true);    // Shift: blocks 2..3
    EXPECT_EQ(f.source->GetSelection(), SRange(44100, 3 * 44100 - 1));
    EXPECT_EQ(view.shown.back(), "Drums 00:05:00 00:01:00 00:02:00");

    // The timeline's selected block marks the blocks that may follow it; the table's own source
    // changing lays it out again.
    const int layouts = view.blockLayouts;
    panes.HandleSelectionChanged(MessageParam(&f.track));
    EXPECT_EQ(STableDataSequence::GetMarkedBlock(), 2);
    panes.HandleSequenceChanged(MessageParam(f.source.get()));
    EXPECT_EQ(view.blockLayouts, layouts + 2);
    panes.HandleSequenceUnlisted(MessageParam(f.source.get()));
    EXPECT_EQ(panes.GetShownSource(), nullptr);
    EXPECT_EQ(view.shown.back(), "... --:--:-- --:--:-- --:--:--");
}
