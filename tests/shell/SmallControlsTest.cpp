// Rules of the small shared controls: the clickable text's looks and self-sizing, the page address
// inside the program, and the painted tool bar's layout.
#include "foundation/SClickableText.h"
#include "shell/SToolBarLayout.h"

#include <gtest/gtest.h>

using Colour = SClickableText::Colour;
using Align = SClickableText::Align;

TEST(ClickableTextTest, ClickableLooksAndHovering)
{
    SClickableText text;
    EXPECT_TRUE(text.IsUnderlined());
    EXPECT_TRUE(text.HasLinkCursor());
    EXPECT_EQ(text.TextColour(), Colour::Link);
    // The result says whether the look changed and a repaint is due, so a second move inside the
    // text answers false.
    EXPECT_TRUE(text.OnMouseMove(true));
    EXPECT_FALSE(text.OnMouseMove(true)) << "no repaint while the look stays";
    EXPECT_EQ(text.TextColour(), Colour::Highlight);
    EXPECT_TRUE(text.OnMouseMove(false));
    EXPECT_EQ(text.TextColour(), Colour::Link);

    text.SetClickable(false);
    EXPECT_FALSE(text.IsUnderlined());
    EXPECT_FALSE(text.HasLinkCursor());
    // Hovering still gets reported to a text that is not clickable, but the colour stays that of
    // plain window text.
    text.OnMouseMove(true);
    EXPECT_EQ(text.TextColour(), Colour::WindowText);
}

TEST(ClickableTextTest, SizeFollowsTheTextKeepingTheAnchorOfTheAlignment)
{
    // The old box is 100 wide and 20 high, the text 160 by 16. Centred, the middle at x = 150
    // stays put, giving 150 - 80 = 70 to 230. Centred vertically, the 4 spare pixels are split, so
    // the top moves from 20 to 22.
    const SRect old{100, 20, 200, 40};
    struct Case { Align align; bool centreVertically; SRect expected; };
    const Case cases[] = {
        {Align::Left, false, {100, 20, 260, 36}},   // grows to the right
        {Align::Right, false, {40, 20, 200, 36}},   // grows to the left
        {Align::Centre, false, {70, 20, 230, 36}},
        {Align::Left, true, {100, 22, 260, 38}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SClickableText::AdjustToText(old, 160, 16, c.align, c.centreVertically), c.expected);
}

TEST(ClickableTextTest, ResourcePageAddress)
{
    // The program path brings its own leading slash, which makes the third one after "res:".
    EXPECT_EQ(ResourcePageAddress("/opt/tunara/bin/tunara-pro", "about.html"),
              "res:///opt/tunara/bin/tunara-pro/about.html");
}

TEST(ToolBarLayoutTest, ButtonsSeparatorsStripsAndEndPiece)
{
    using Button = SToolBarLayout::Button;
    // The first field marks a separator, the second picks the image. A button takes 32 and a
    // separator 16, so from 136 the lefts are 168, 200 and 216, and the last button ends at 248.
    const std::vector<Button> buttons = {{false, 0}, {false, 1}, {true, 0}, {false, 2}};
    const int left = SToolBarLayout::LeftBorder(120);
    EXPECT_EQ(left, 136);
    EXPECT_EQ(SToolBarLayout::ButtonLefts(left, buttons), (std::vector<int>{136, 168, 200, 216}));
    const int end = SToolBarLayout::ButtonsEnd(left, buttons);
    EXPECT_EQ(end, 248);
    // A wide bar puts the end piece at its right end; a narrow one right after the buttons + 16.
    EXPECT_EQ(SToolBarLayout::EndPieceLeft(end + 16, 1000, 90), 910);
    // Right-aligned, the piece would start at 300 - 90 = 210 and cover buttons, so the larger
    // value, 248 + 16 = 264, wins.
    EXPECT_EQ(SToolBarLayout::EndPieceLeft(end + 16, 300, 90), 264);
    EXPECT_EQ(SToolBarLayout::ImageLeft(3), 96);

    // The third field is the enabled state and the fourth the checked one. A disabled button takes
    // the Disabled strip only when the second argument is true.
    Button disabled{false, 1, false};
    EXPECT_EQ(SToolBarLayout::StripFor(disabled, true), SToolBarLayout::Strip::Disabled);
    EXPECT_EQ(SToolBarLayout::StripFor(disabled, false), SToolBarLayout::Strip::Normal);
    Button checked{false, 1, true, true};
    EXPECT_EQ(SToolBarLayout::StripFor(checked, true), SToolBarLayout::Strip::Pressed);
}
