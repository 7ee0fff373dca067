// A text that acts as a link: blue and underlined with the hand cursor while clickable, the
// highlight colour while the mouse is over it, plain window text when not clickable; optional tool
// tip; it resizes itself to its text keeping the edge its alignment names; its background is the
// parent's. Clicks reach the parent as Clicked. WClickableTime shows a time the same way. The rules
// are SClickableText's.
#pragma once

#include "foundation/SClickableText.h"

#include <QLabel>

#include <cstdint>

class WClickableText : public QLabel
{
    Q_OBJECT
public:
    explicit WClickableText(QWidget* parent = nullptr);

    /** Keeps and shows the text; the size follows it. */
    void SetText(const QString& text);
    void SetClickable(bool on);
    bool IsClickable() const { return m_rules.IsClickable(); }
    void SetUnderline(bool on);
    void SetToolTipText(const QString& text) { setToolTip(text); }
    /** Whether the control resizes itself to its text (on at first). */
    void SetAdjustSize(bool on) { m_adjustSize = on; }
    const SClickableText& Rules() const { return m_rules; }
    /** The colour the text is drawn in now. */
    QColor TextColour() const;

signals:
    /** The user clicked a clickable text. */
    void Clicked();

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void ApplyLooks();
    void AdjustToText();

    SClickableText m_rules;
    bool m_adjustSize = true;
};

class WClickableTime final : public WClickableText
{
    Q_OBJECT
public:
    using WClickableText::WClickableText;

    /** Keeps the time (samples) and shows it as timecode at the display frame rate: minutes,
        seconds and frames below an hour, with hours from an hour on. */
    void SetTime(int32_t samples);
    int32_t GetTime() const { return m_time; }

private:
    int32_t m_time = 0;
};
