/*
 * Extended styles decide whether mouse moves produce a hot row, and that row in turn drives the
 * underline and the hand cursor; the list repaints when a move reports a change.
 */
#include "foundation/SListRowStyle.h"

uint32_t SListRowStyle::SetExtendedStyles(uint32_t mask, uint32_t styles)
{
    const uint32_t previous = m_styles;
    if (mask == 0)
        mask = 0xFFFFFFFFu;
    m_styles = (m_styles & ~mask) | (styles & mask);
    // A hot row left over after tracking ends would keep ShowsHand true. With styles 0x840, mask
    // 0x40 and styles 0 leave 0x800, which still counts as tracking.
    if (!IsTracking())
        m_hot = -1;
    return previous;
}

bool SListRowStyle::OnMouseMove(int row, bool onImageOrLabel, bool selected)
{
    int hot = -1;
    if (IsTracking() && row >= 0 && onImageOrLabel &&
        ((m_styles & kOneClickActivate) || ((m_styles & kTwoClickActivate) && selected)))
        hot = row;
    if (hot == m_hot)
        return false;
    m_hot = hot;
    return true;
}

bool SListRowStyle::IsUnderlined(int row, bool selected) const
{
    if ((m_styles & kTwoClickActivate) && selected)
        return true;
    return (m_styles & kOneClickActivate) && (m_styles & kUnderlineHot) && row >= 0 && row == m_hot;
}

bool SListRowStyle::KeepLabelLeft(bool on, bool ownerDrawn)
{
    if (!ownerDrawn) {
        m_keepLabelLeft = false;
        return false;
    }
    m_keepLabelLeft = on;
    return true;
}

int SListRowStyle::LabelColumn(int firstDisplayedColumn) const
{
    return m_keepLabelLeft && firstDisplayedColumn != 0 ? firstDisplayedColumn : 0;
}
