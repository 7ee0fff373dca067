/*
 * Turns a client rectangle into the rectangles of both panes and holds the four texts of the
 * information panel. The two For functions depend on their arguments alone, so a new size or font
 * width needs a new call. File texts and range texts are set and cleared as separate pairs, so
 * changing one pair leaves the other as it was.
 */
#include "timeline/SBlocksViews.h"

#include "library/SCopyNames.h"

#include <algorithm>

SBlockViewLayout SBlockViewLayout::For(const SRect& c)
{
    return SBlockViewLayout{SRect{c.left + 2, c.top + 1, c.right, c.top + 16}, SRect{c.left, c.top + 16, c.right, c.bottom}};
}

SFileViewLayout SFileViewLayout::For(const SRect& c, const SFileViewTextWidths& widths)
{
    const int32_t l = c.left;
    const int32_t t = c.top;
    const int32_t r = c.right;
    const int32_t b = c.bottom;
    const int32_t caption = std::max(widths.caption, 0);
    const int32_t time = std::max(widths.time, 0);
    // 4 pixels inside each edge of the panel, the captions' column, then the times' column.
    const int32_t panel = std::max(kPanelWidth, 4 + caption + time + 4);
    // With the default widths 4 + 66 + 71 + 4 gives 145; a client ending at 500 then has inner 359
    // and split 425, leaving 425 to 496 for a time.
    const int32_t inner = r - panel + 4;
    const int32_t split = inner + caption;
    SFileViewLayout out;
    out.title = SRect{l + 2, t + 1, r - panel, t + 17};
    out.table = SRect{l, t + 17, r - panel, b};
    out.fileName = SRect{inner, t + 4, r - 4, t + 17};
    out.lengthCaption = SRect{inner, t + 21, split, t + 34};
    out.length = SRect{split, t + 21, r - 4, t + 34};
    out.controller = SRect{inner, t + 38, r - 4, t + 54};
    // From here the rows hang from the bottom edge, so extra height opens between the controller
    // and the separator.
    out.separator = SRect{inner, b - 42, r - 4, b - 40};
    out.startCaption = SRect{inner, b - 34, split, b - 21};
    out.start = SRect{split, b - 34, r - 4, b - 21};
    out.rangeLengthCaption = SRect{inner, b - 17, split, b - 4};
    out.rangeLength = SRect{split, b - 17, r - 4, b - 4};
    out.panel = SRect{r - panel, t, r, b};
    return out;
}

void SFileInfoPanel::SetFileInfo(const std::string& name, const std::string& lengthText)
{
    m_fileName = NamePartBeforeTilde(name);
    m_fileLength = lengthText;
}

void SFileInfoPanel::ClearFileInfo()
{
    m_fileName = kNoName;
    m_fileLength = kNoTime;
}

void SFileInfoPanel::SetBlockRange(const std::string& startText, const std::string& lengthText)
{
    m_start = startText;
    m_length = lengthText;
}

void SFileInfoPanel::ClearBlockRange()
{
    m_start = m_length = kNoTime;
}
