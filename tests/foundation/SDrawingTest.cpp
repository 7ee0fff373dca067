/*
 * Checks the drawing helpers in two ways: against a fake context that records its calls as text,
 * and against a real painter whose image is then read pixel by pixel. The helpers are free
 * functions that find their target through the context a SCrossDrawingMagic guard has made
 * current, so a test that expects output holds a guard, directly or through Canvas. Pixels are
 * compared after painting has ended on the image.
 */
#include "fakes/FakeDrawContext.h"
#include "foundation/ui/WPainterDrawContext.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QPainter>

namespace {

// A white image with a painter and the helpers' context over it, current for the fixture's life.
struct Canvas
{
    // The painter works on this image, so the image has to outlive it: the destructor body deletes
    // the painter before the members go.
    QImage image{40, 120, QImage::Format_RGB32};
    QPainter* painter = nullptr;
    WPainterDrawContext* context = nullptr;
    SCrossDrawingMagic* guard = nullptr;

    Canvas()
    {
        image.fill(Qt::white);
        painter = new QPainter(&image);
        context = new WPainterDrawContext(*painter);
        guard = new SCrossDrawingMagic(context);
    }
    ~Canvas() { Finish(); }
    // Ends drawing so the image can be read.
    QImage& Finish()
    {
        // Taken down in the reverse order of construction, since the guard was given the context
        // and the context the painter. The pointers are cleared because the destructor calls
        // Finish again after a test has called it, and deleting null does nothing.
        delete guard;
        guard = nullptr;
        delete context;
        context = nullptr;
        delete painter;
        painter = nullptr;
        return image;
    }
};

QColor ToQColor(SColor c)
{
    return QColor(c.red, c.green, c.blue);
}

}  // namespace

TEST(DrawingTest, ColoursComeFromTheTableWithTheShade)
{
    // The shade is added to each channel and the sum is held within 0 to 255. Index 1 is 11 at
    // shade 0, so -20 would give -9 and ends at 0; index 8 is (49, 106, 197) at -10 and ten more
    // per channel at 0.
    const struct { int index; int shade; SColor colour; } cases[] = {
        {12, 0, {255, 255, 255}}, {1, 0, {11, 11, 11}},   {10, 0, {255, 10, 10}}, {1, -20, {0, 0, 0}},
        {2, 200, {255, 255, 255}}, {3, -10, {160, 160, 160}}, {25, -10, {160, 160, 160}},
        {24, -10, {241, 223, 148}}, {8, -10, {49, 106, 197}}, {22, -10, {255, 255, 255}}, {0, -10, {255, 255, 255}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DrawColor(c.index, c.shade), c.colour) << c.index << " " << c.shade;
    EXPECT_EQ(GetColour(10, 0), DrawColor(10, 0));
}

TEST(DrawingTest, FontsTextAndNothingOutsideAGuard)
{
    FakeDrawContext fake;
    {
        SCrossDrawingMagic outer(&fake);
        {
            FakeDrawContext other;
            SCrossDrawingMagic inner(&other);
            EXPECT_EQ(GetDrawContext(), &other);
        }
        EXPECT_EQ(GetDrawContext(), &fake);   // guards nest
        DrawSetFont(10);
        DrawSetFont(11);
        // Each carriage return and each line feed becomes one blank, so "\r\n" leaves two blanks
        // between "one" and "two" while the single "\n" leaves one.
        DrawSingleLineText("one\r\ntwo\nthree", SRect{0, 0, 50, 10}, 0);
        DrawSingleLineText("r", SRect{0, 0, 50, 10}, 65535);
        DrawSingleLineText("c", SRect{0, 0, 50, 10}, 7);
    }
    EXPECT_EQ(fake.calls, (std::vector<std::string>{
                              "font Small Fonts 10",
                              "font MS Sans Serif 11",
                              "text 'one  two three' (0,0-50,10) left",
                              "text 'r' (0,0-50,10) right",
                              "text 'c' (0,0-50,10) centre",
                          }));
    // With the outer guard gone no context is current. The helpers called from here on must do
    // nothing, and the emptied list of the fake shows whether one still reached it.
    EXPECT_EQ(GetDrawContext(), nullptr);
    fake.calls.clear();
    DrawSetPen(1, 0);
    DrawLineTo(5, 5);
    DrawFillRect(SRect{0, 0, 5, 5}, 2, true, 0);
    DrawIcon(3, SRect{0, 0, 10, 10}, false);
    DrawFrameRect(SRect{0, 0, 5, 5}, kDrawInvert);
    DrawHeader("h", SRect{0, 0, 20, 12}, 5, 0);
    EXPECT_TRUE(fake.calls.empty());
}

TEST(DrawingTest, HeaderFillsFramesAndInsetsItsText)
{
    FakeDrawContext fake;
    SCrossDrawingMagic guard(&fake);
    DrawHeader("Title", SRect{10, 20, 110, 36}, 5, 65535);
    // An assertion that stops the test: with fewer than three calls the index size() - 3 below
    // would wrap round and read outside the list.
    ASSERT_GE(fake.calls.size(), 3u);
    EXPECT_EQ(fake.calls.front(), "fill (10,20-110,36) 233/233/233");
    // The text box is the header's rectangle drawn in by 3 at the left and right and by 1 at the
    // top and bottom: 10 + 3, 20 + 1, 110 - 3, 36 - 1.
    EXPECT_EQ(fake.calls[fake.calls.size() - 1], "text 'Title' (13,21-107,35) right");
    EXPECT_EQ(fake.calls[fake.calls.size() - 3], "font Small Fonts 9");
}

TEST(DrawingTest, FillsLinesAndFramesLandOnTheirPixels)
{
    Canvas canvas;
    DrawFillRect(SRect{0, 0, 4, 3}, 10, false, 0);
    // Covers the single pixel (1, 1) of the fill above with white, so the order of these two calls
    // matters to the "panel" case.
    DrawPanel(SRect{1, 1, 2, 2});
    DrawSetPen(6, -10);
    DrawMoveTo(0, 10);
    DrawLineTo(5, 10);                           // the end point is left out
    // A plain frame stays inside its right and bottom edges, so its last pixel is (5, 24). The 3D
    // frame below differs: it draws on the edges themselves, at x = 20 and y = 30, with its second
    // ring one pixel further in.
    DrawFrameRect(SRect{0, 20, 6, 25}, 19);
    DrawFrame3D(SRect{10, 20, 20, 30}, 2, true, 0);
    DrawMoveTo(0, 15);
    DrawLineTo(8, 15);                            // the pen chosen before the frame is back
    QImage& image = canvas.Finish();

    const QColor white(255, 255, 255);
    const struct { const char* what; int x, y; QColor colour; } cases[] = {
        {"fill", 3, 2, ToQColor(DrawColor(10, 0))},
        {"fill leaves out the right edge", 4, 0, white},
        {"panel", 1, 1, white},
        {"line start", 0, 10, QColor(0, 0, 255)},
        {"line", 4, 10, QColor(0, 0, 255)},
        {"line end left out", 5, 10, white},
        {"frame corner", 0, 20, ToQColor(DrawColor(19, 0))},
        {"frame inside right", 5, 24, ToQColor(DrawColor(19, 0))},
        {"frame hollow", 2, 22, white},
        {"3D outer bottom (darkest)", 15, 30, ToQColor(DrawColor(1, 0))},
        {"3D outer right (darkest)", 20, 25, ToQColor(DrawColor(1, 0))},
        {"3D outer top (medium)", 15, 20, ToQColor(DrawColor(3, 0))},
        {"3D outer left (medium)", 10, 25, ToQColor(DrawColor(3, 0))},
        {"3D inner bottom (dark)", 15, 29, ToQColor(DrawColor(2, 0))},
        {"3D inner top (darkest)", 15, 21, ToQColor(DrawColor(1, 0))},
        {"3D inside", 15, 25, white},
        {"pen restored", 3, 15, QColor(0, 0, 255)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(image.pixelColor(c.x, c.y), c.colour) << c.what;
}

TEST(DrawingTest, VerticalLinesOnlyAboveASpacingOfFour)
{
    // A spacing of 4 is the largest that draws nothing. At 5 the lines fall on 0, 5 and 10; the
    // next would be 15, outside the width of 12.
    for (int spacing : {4, 5}) {
        Canvas canvas;
        DrawVerticalLines(SRect{0, 0, 12, 6}, spacing, 10);
        QImage& image = canvas.Finish();
        std::vector<int> columns;
        // Scans on past the right edge at 12, so that a line drawn beyond the rectangle would be
        // found too.
        for (int x = 0; x < 20; ++x)
            if (image.pixelColor(x, 3) != QColor(255, 255, 255))
                columns.push_back(x);
        EXPECT_EQ(columns, spacing == 4 ? std::vector<int>{} : (std::vector<int>{0, 5, 10})) << spacing;
    }
}

TEST(DrawingTest, IconsCopyTheirCellOfTheStrip)
{
    ASSERT_EQ(LoadDrawBitmaps(), 0);
    // Cells are 10 wide and 50 high, 20 to a row, so the two rows used here need 200 by 100
    // pixels. Index 25 is column 25 % 20 = 5 of row 25 / 20 = 1, which puts its corner at (50,
    // 50).
    const QImage& strip = GetOpaqueIconStrip();
    ASSERT_GE(strip.width(), 200);
    ASSERT_GE(strip.height(), 100);

    Canvas canvas;
    DrawIcon(25, SRect{0, 0, 10, 50}, false);
    DrawIcon(3, SRect{20, 0, 20, 50}, false);      // empty rectangle: nothing
    DrawTiledIcon(12, SRect{20, 60, 39, 110});     // columns at 20, 28, 36 (the last cut at 39)
    QImage& image = canvas.Finish();

    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 10; ++x)
            ASSERT_EQ(image.pixel(x, y), strip.pixel(50 + x, 50 + y)) << x << "," << y;   // cell 25 at (50, 50)
    for (int y = 0; y < 50; ++y)
        EXPECT_EQ(image.pixelColor(20, y), QColor(255, 255, 255));
    // Tiling repeats the first 8 of the cell's 10 columns. Cell 12 starts at x = 120, so image
    // column 30 shows strip column 120 + (30 - 20) % 8 = 122; image row 70 is row 10 of the cell
    // because the rectangle starts at 60.
    const int cellX = (12 % 20) * 10;
    for (int x = 20; x < 40; ++x) {
        const QRgb expected = x < 39 ? strip.pixel(cellX + (x - 20) % 8, 10) : qRgb(255, 255, 255);
        EXPECT_EQ(image.pixel(x, 70), expected) << x;
    }
}

TEST(DrawingTest, InvertedOutlinesAndPensUndoThemselves)
{
    Canvas canvas;
    DrawFillRect(SRect{0, 0, 40, 40}, 8, false, 0);
    DrawFillRect(SRect{5, 5, 15, 15}, 20, false, 0);
    // Ends painting so that the copy holds what has been drawn, then begins again on the same
    // painter object, because the context was built on that object and goes on using it.
    canvas.painter->end();
    const QImage before = canvas.image.copy();
    canvas.painter->begin(&canvas.image);

    DrawFrameRect(SRect{2, 2, 20, 12}, kDrawInvert);
    // Chosen once for both passes. begin() resets a QPainter's own state, so the second line can
    // undo the first only if the invert pen is kept outside the painter.
    DrawSetPen(kDrawInvert, 0);
    DrawMoveTo(0, 30);
    DrawLineTo(30, 36);
    canvas.painter->end();
    const QImage once = canvas.image.copy();
    canvas.painter->begin(&canvas.image);
    EXPECT_EQ(once.pixelColor(2, 2), QColor(255 - 59, 255 - 116, 255 - 207));   // frame pixels inverted
    EXPECT_EQ(once.pixelColor(3, 3), before.pixelColor(3, 3));                   // inside untouched

    // Inverting twice gives back the old value, as 255 - (255 - 59) = 59, so repeating the same
    // outline and line must restore the image exactly.
    DrawFrameRect(SRect{2, 2, 20, 12}, kDrawInvert);
    DrawMoveTo(0, 30);
    DrawLineTo(30, 36);
    EXPECT_EQ(canvas.Finish(), before);
}

TEST(DrawingTest, RoundRectFillsOrOnlyOutlines)
{
    Canvas canvas;
    // With 0 as the third argument the shape is filled; with 2, in the next call, just its outline
    // is drawn and the middle stays white.
    DrawRoundRect(SRect{0, 0, 30, 20}, 10, 0, 0);
    DrawRoundRect(SRect{0, 30, 30, 50}, 10, 2, 0);
    DrawRoundRect(SRect{0, 60, 30, 80}, 0, 0, 0);   // colour 0: nothing
    QImage& image = canvas.Finish();
    const QColor red = ToQColor(DrawColor(10, 0));
    EXPECT_EQ(image.pixelColor(15, 10), red);
    EXPECT_EQ(image.pixelColor(15, 30), red);
    EXPECT_EQ(image.pixelColor(15, 40), QColor(255, 255, 255));
    EXPECT_EQ(image.pixelColor(0, 0), QColor(255, 255, 255));   // rounded corner
    EXPECT_EQ(image.pixelColor(15, 70), QColor(255, 255, 255));
}

TEST(DrawingTest, TextStaysInItsBoxOnTheSideItIsAlignedTo)
{
    // Static because QGuiApplication keeps a reference to argc and uses argv for as long as it
    // lives, which here is beyond the end of this test.
    static int argc = 1;
    static char name[] = "tunara_foundation_tests";
    static char* argv[] = {name, nullptr};
    if (QCoreApplication::instance() == nullptr) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        // Left alive on purpose of the static pointer: later tests in the same process find this
        // application running, and the test after this one then skips itself.
        static QGuiApplication* app = new QGuiApplication(argc, argv);  // text needs the fonts
        (void)app;
    }
    Canvas canvas;
    DrawSetFont(11);
    DrawSingleLineText("ii", SRect{0, 0, 40, 14}, 0);           // left
    DrawSingleLineText("ii", SRect{0, 20, 40, 34}, 65535);      // right
    DrawSingleLineText("ii", SRect{0, 40, 40, 54}, 0);          // left again, laid out before
    DrawSingleLineText("WWWWWWWW", SRect{5, 60, 25, 74}, 0);   // too wide: cut at the box
    QImage& image = canvas.Finish();

    // The columns with ink in rows top..bottom - 1, as (first, last); (-1, -1) for none.
    const auto inked = [&](int top, int bottom) {
        // The threshold of 128 passes over faint smoothed edges. Columns are visited from left to
        // right, so first keeps its earliest value and last ends on the rightmost.
        int first = -1, last = -1;
        for (int x = 0; x < image.width(); ++x)
            for (int y = top; y < bottom; ++y)
                if (qGray(image.pixel(x, y)) < 128) {
                    first = first < 0 ? x : first;
                    last = x;
                }
        return std::pair{first, last};
    };
    const auto left = inked(0, 20);
    const auto right = inked(20, 40);
    ASSERT_GE(left.first, 0);
    ASSERT_GE(right.first, 0);
    EXPECT_LT(left.first, 4);
    EXPECT_GT(right.second, 35);
    EXPECT_LT(right.second, 40);
    // The same text and font a second time must land on the same columns as the first, whether or
    // not its layout was kept.
    EXPECT_EQ(inked(40, 60), left);
    const auto cut = inked(60, 80);
    // The box covers columns 5 to 24, as its right edge at 25 is left out.
    EXPECT_GE(cut.first, 5);
    EXPECT_LE(cut.second, 24);
}

TEST(DrawingTest, LaidOutTextsGoWithTheirApplication)
{
    // Texts laid out under an application that is then destroyed must not outlive it: the program
    // crashed at exit when they did.
    if (QCoreApplication::instance() != nullptr)
        GTEST_SKIP() << "another test's application is running";
    static int argc = 1;
    static char name[] = "tunara_foundation_tests";
    static char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    for (int round = 0; round < 2; ++round) {  // a second application lays out its own texts
        auto* app = new QGuiApplication(argc, argv);
        {
            // The inner scope closes the painter and its context while the application still runs;
            // what remains for the delete below is what the helpers keep between calls.
            Canvas canvas;
            DrawSetFont(11);
            DrawSingleLineText("Verse", SRect{0, 0, 40, 14}, 0);
            DrawSingleLineText("Chorus", SRect{0, 20, 40, 34}, 0);
        }
        delete app;
    }
}
