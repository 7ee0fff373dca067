/*
 * A label that paints its own text and signals clicks. The m_rules object decides colour,
 * underline and cursor; the setters change it and ApplyLooks carries its answers over to the Qt
 * widget, while mouse entry and exit feed it the hover state and repaint when it asks for that.
 * SetText also refits the widget, and WClickableTime sends its formatted samples down the same
 * path.
 */
#include "foundation/ui/WClickableText.h"

#include "foundation/SampleTime.h"

#include <QEnterEvent>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>

WClickableText::WClickableText(QWidget* parent) : QLabel(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAutoFillBackground(false);
    setTextFormat(Qt::PlainText);
    ApplyLooks();
}

void WClickableText::SetText(const QString& text)
{
    setText(text);
    // Must follow setText, because the measuring reads the text back from the label.
    AdjustToText();
    update();
}

void WClickableText::SetClickable(bool on)
{
    m_rules.SetClickable(on);
    ApplyLooks();
}

void WClickableText::SetUnderline(bool on)
{
    m_rules.SetUnderline(on);
    ApplyLooks();
}

QColor WClickableText::TextColour() const
{
    switch (m_rules.TextColour()) {
    case SClickableText::Colour::Link:
        return QColor(SClickableText::kLinkRed, SClickableText::kLinkGreen, SClickableText::kLinkBlue);
    case SClickableText::Colour::Highlight:
        return palette().color(QPalette::Highlight);
    case SClickableText::Colour::WindowText:
        break;
    }
    return palette().color(QPalette::WindowText);
}

void WClickableText::ApplyLooks()
{
    QFont underlined = font();
    underlined.setUnderline(m_rules.IsUnderlined());
    setFont(underlined);
    if (m_rules.HasLinkCursor())
        setCursor(Qt::PointingHandCursor);
    else
        unsetCursor();
    update();
}

void WClickableText::AdjustToText()
{
    if (!m_adjustSize)
        return;
    const QFontMetrics metrics(font());
    const QSize extent = metrics.size(Qt::TextSingleLine, text());
    const Qt::Alignment a = alignment();
    const SClickableText::Align align = a.testFlag(Qt::AlignHCenter) ? SClickableText::Align::Centre
                                        : a.testFlag(Qt::AlignRight) ? SClickableText::Align::Right
                                                                     : SClickableText::Align::Left;
    // QRect's right() and bottom() name the last pixel inside, so 1 is added to get exclusive
    // edges: a left of 10 and a width of 50 have right() 59 and pass 60.
    const SRect r = SClickableText::AdjustToText(SRect{geometry().left(), geometry().top(), geometry().right() + 1, geometry().bottom() + 1}, extent.width(), extent.height(), align,
                                                 a.testFlag(Qt::AlignVCenter));
    setGeometry(r.left, r.top, r.Width(), r.Height());
    setMinimumSize(extent);
}

void WClickableText::enterEvent(QEnterEvent* event)
{
    QLabel::enterEvent(event);
    if (m_rules.OnMouseMove(true))
        repaint();
}

void WClickableText::leaveEvent(QEvent* event)
{
    QLabel::leaveEvent(event);
    if (m_rules.OnMouseMove(false))
        repaint();
}

void WClickableText::mouseReleaseEvent(QMouseEvent* event)
{
    QLabel::mouseReleaseEvent(event);
    // After a drag the release can arrive with the pointer already outside the label, so the
    // position is tested before it counts as a click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && IsClickable())
        emit Clicked();
}

void WClickableText::paintEvent(QPaintEvent*)
{
    // QLabel's own painting is not called, so the text appears once, in the colour that TextColour
    // gives at this moment.
    QPainter p(this);
    p.setFont(font());
    p.setPen(TextColour());
    p.drawText(contentsRect(), static_cast<int>(alignment()) | Qt::TextSingleLine, text());
}

void WClickableTime::SetTime(int32_t samples)
{
    m_time = samples;
    // A count of -1 shows as "--:--:--".
    SetText(QString::fromStdString(FormatSampleTime(samples)));
}
