// Element boxes and labels, drawn into a recording context.
#include "ModelTestFixtures.h"

#include "foundation/SDrawing.h"
#include "model/SFlexLayer.h"
#include "model/SSeqElementFile.h"

#include <gtest/gtest.h>

namespace {

// Keeps what the tests compare: lines, texts with their rectangles, rounded-box pen widths and
// icon cells. Colours, fonts and fills leave no trace. The lists grow from one draw call to the
// next, so a test that draws twice clears them or indexes past earlier entries.
class RecordingContext : public SDrawContext
{
public:
    void SetPen(SColor, bool) override {}
    void SetTextColor(SColor) override {}
    void MoveTo(int x, int y) override { at = {x, y}; }
    // The end point becomes the new current point, so consecutive calls record a connected path.
    void LineTo(int x, int y) override { lines.push_back({at.first, at.second, x, y}); at = {x, y}; }
    void SetFont(const std::string&, int) override {}
    void DrawText(const std::string& text, const SRect& rect, Align) override { texts.push_back({text, rect}); }
    void FillRect(const SRect&, SColor) override {}
    void RoundRect(const SRect&, int, SColor, int penWidth) override { roundPens.push_back(penWidth); }
    void FrameRect(const SRect&, SColor) override {}
    void InvertFrame(const SRect&) override {}
    // Turns a position in the icon strip into a cell number, 20 cells to a row: sx 70, sy 150
    // gives 3 * 20 + 7 = 67.
    void DrawStripCell(int sx, int sy, const SRect&, bool) override { cells.push_back((sy / 50) * 20 + sx / 10); }

    std::pair<int, int> at;
    std::vector<std::array<int, 4>> lines;
    std::vector<std::pair<std::string, SRect>> texts;
    std::vector<int> roundPens;
    std::vector<int> cells;  // icon cells drawn, in order
};

TEST(ElementDrawingTest, LabelIconsAndTextFollowTheWidth)
{
    const uint32_t flags = 0x10 | 0x20 | 0x100 | 0x400;
    struct Case
    {
        int width;
        std::vector<int> cells;
        bool text;
    };
    const Case cases[] = {
        {60, {60}, true},              // too narrow for the start and end icons
        {200, {67, 68, 60}, true},
        {12, {}, false},               // nothing but the box
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        RecordingContext context;
        // DrawElementLabel takes no context, so this object is what leads its calls to the
        // recording one.
        SCrossDrawingMagic pass(&context);
        DrawElementLabel(SRect{100, 10, 100 + c.width, 40}, "Verse", false, flags);
        EXPECT_EQ(context.cells, c.cells);
        EXPECT_EQ(!context.texts.empty(), c.text);
    }

    RecordingContext context;
    SCrossDrawingMagic pass(&context);
    DrawElementLabel(SRect{0, 0, 200, 30}, "Loop", true, 0x40);
    EXPECT_EQ(context.cells, (std::vector<int>{70, 73}));
    ASSERT_EQ(context.texts.size(), 1u);
    // The text starts 14 right of the box's left edge and 7 below its top, and ends 6 before its
    // right edge.
    EXPECT_EQ(context.texts[0].second, (SRect{14, 7, 194, 30}));
}

TEST(ElementDrawingTest, SelectedBoxesGetTheWideFrame)
{
    RecordingContext context;
    SCrossDrawingMagic pass(&context);
    DrawElementFrame(SRect{0, 0, 50, 20}, 17, true, 0);
    // Selection adds the pen of width 3 between the two outlines that an unselected box also gets.
    EXPECT_EQ(context.roundPens, (std::vector<int>{0, 3, 1}));
    context.roundPens.clear();
    DrawElementFrame(SRect{0, 0, 50, 20}, 17, false, 0);
    EXPECT_EQ(context.roundPens, (std::vector<int>{0, 1}));
}

TEST(ElementDrawingTest, BlocksShowTheLayerNameWhenWideAndFilesTheirCrossfade)
{
    ModelTestCore core;
    auto source = MakeSource(600000, "Song");
    std::vector<SFlexLayer::BlockData> blocks(1);
    blocks[0] = {"Intro", 0, 44100, 0, {}};
    std::unique_ptr<SFlexLayer> layer = SFlexLayer::Build("Cue", 0, blocks, source.get());
    // The test keeps ownership of the layer, which is destroyed before the source, so the pointer
    // is reset below.
    source->SetFlexLayer(layer.get());
    std::unique_ptr<SSeqElementBlock> block = SSeqElementBlock::CreateFromLayer(*layer, 1);

    RecordingContext context;
    SCrossDrawingMagic pass(&context);
    block->Draw(SRect{0, 0, 180, 30}, false);
    // One pixel decides: 180 still shows the block name alone, 181 adds the layer name.
    block->Draw(SRect{0, 0, 181, 30}, false);
    ASSERT_EQ(context.texts.size(), 2u);
    EXPECT_EQ(context.texts[0].first, "Intro");
    EXPECT_EQ(context.texts[1].first, "Cue / Intro");
    source->SetFlexLayer(nullptr);

    AddBlock(*source, source.get(), 0, 600000);
    std::unique_ptr<SSeqElementFile> file = SSeqElementFile::Create(600000, source.get());
    file->SetDuration(300000);
    file->SetCrossfadePoint(150000);
    file->SetCrossfadeLength(60000);
    // Drops any lines left by the two block draws, so the count below covers the file alone.
    context.lines.clear();
    file->Draw(SRect{0, 0, 300, 40}, false);
    ASSERT_EQ(context.lines.size(), 2u);
    // 300000 samples over 300 pixels make 1000 per pixel: the crossfade point lies at x 150, and
    // the line runs back 60 pixels to 90. The second line is the same one shifted by a pixel both
    // ways.
    EXPECT_EQ(context.lines[0], (std::array<int, 4>{150, 2, 90, 37}));
    EXPECT_EQ(context.lines[1], (std::array<int, 4>{151, 3, 91, 38}));
}

} // namespace
