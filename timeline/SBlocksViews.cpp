#include "timeline/SBlocksViews.h"

#include "library/SCopyNames.h"

SBlockViewLayout SBlockViewLayout::For(const SRect& c)
{
    return SBlockViewLayout{SRect{c.left + 2, c.top + 1, c.right, c.top + 16}, SRect{c.left, c.top + 16, c.right, c.bottom}};
}

SFileViewLayout SFileViewLayout::For(const SRect& c)
{
    const int32_t l = c.left;
    const int32_t t = c.top;
    const int32_t r = c.right;
    const int32_t b = c.bottom;
    SFileViewLayout out;
    out.title = SRect{l + 2, t + 1, r - kPanelWidth, t + 17};
    out.table = SRect{l, t + 17, r - kPanelWidth, b};
    out.fileName = SRect{r - 141, t + 4, r - 4, t + 17};
    out.lengthCaption = SRect{r - 141, t + 21, r - 75, t + 34};
    out.length = SRect{r - 75, t + 21, r - 4, t + 34};
    out.controller = SRect{r - 141, t + 38, r - 4, t + 54};
    out.separator = SRect{r - 141, b - 42, r - 4, b - 40};
    out.startCaption = SRect{r - 141, b - 34, r - 75, b - 21};
    out.start = SRect{r - 75, b - 34, r - 4, b - 21};
    out.rangeLengthCaption = SRect{r - 141, b - 17, r - 75, b - 4};
    out.rangeLength = SRect{r - 75, b - 17, r - 4, b - 4};
    out.panel = SRect{r - kPanelWidth, t, r, b};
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
