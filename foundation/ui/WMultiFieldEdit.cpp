/*
 * Turns the input of a read-only line edit into calls on a field model and shows that model's text
 * with the current field selected. Keys pass through OnKey and OnChar, clicks through OnClick, and
 * Rebuild then reads the result back through the virtual Fields and Selection, which a derived
 * edit overrides to bring its own model. The shown text is only a copy, so a change to the model
 * appears once Rebuild has run.
 */
#include "foundation/ui/WMultiFieldEdit.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QToolTip>

WMultiFieldEdit::WMultiFieldEdit(QWidget* parent) : WColorEdit(parent)
{
    // Read-only hides the caret; every edit comes through the field rules.
    setReadOnly(true);
    setContextMenuPolicy(Qt::NoContextMenu);
    setDragEnabled(false);
}

bool WMultiFieldEdit::SetFormat(const std::vector<std::string>& fieldTexts, const std::vector<std::string>& separators,
                                const std::string& prefix, const std::string& suffix)
{
    if (!m_fields.SetFormat(fieldTexts, separators, prefix, suffix))
        return false;
    Rebuild();
    return true;
}

bool WMultiFieldEdit::SetFieldTexts(const std::vector<std::string>& texts)
{
    if (!m_fields.SetFieldTexts(texts))
        return false;
    Rebuild();
    return true;
}

bool WMultiFieldEdit::SelectField(int index)
{
    if (!m_fields.SelectField(index))
        return false;
    Rebuild();
    return true;
}

// setText drops the selection, so it runs only when the text differs, and the selection is set
// after it. The span's end is exclusive: 3 to 5 becomes setSelection(3, 2).
void WMultiFieldEdit::Rebuild()
{
    const SMultiFieldText& fields = Fields();
    const QString text = QString::fromStdString(fields.GetText());
    if (QLineEdit::text() != text)
        setText(text);
    const SMultiFieldText::Span span = Selection();
    setSelection(span.start, span.end - span.start);
}

SMultiFieldText::Key WMultiFieldEdit::KeyOf(const QKeyEvent& event)
{
    using Key = SMultiFieldText::Key;
    // The keypad's decimal key sends a period or a comma depending on the keyboard layout, so both
    // give Decimal there; a comma elsewhere is Other.
    const bool keypad = event.modifiers().testFlag(Qt::KeypadModifier);
    switch (event.key()) {
    case Qt::Key_Space:
        return Key::Space;
    case Qt::Key_Right:
        return Key::Right;
    case Qt::Key_Left:
        return Key::Left;
    case Qt::Key_Delete:
        return Key::Delete;
    case Qt::Key_Backspace:
        return Key::Backspace;
    case Qt::Key_Semicolon:
        return Key::Semicolon;
    case Qt::Key_Colon:
        return Key::Colon;
    case Qt::Key_Period:
        return keypad ? Key::Decimal : Key::Period;
    case Qt::Key_Comma:
        return keypad ? Key::Decimal : Key::Other;
    case Qt::Key_Tab:
        return Key::Tab;
    case Qt::Key_Up:
        return Key::Up;
    case Qt::Key_Down:
        return Key::Down;
    default:
        return Key::Other;
    }
}

bool WMultiFieldEdit::event(QEvent* e)
{
    // The keys the fields take are never shortcuts of a menu or a window while the edit has the
    // focus: Space moves on here, Ctrl+A selects the whole time.
    if (e->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(e);
        const bool plain = !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
        const bool dialogKey = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter ||
                               key->key() == Qt::Key_Escape || (key->key() >= Qt::Key_F1 && key->key() <= Qt::Key_F35);
        if ((plain && !dialogKey) || key->matches(QKeySequence::SelectAll)) {
            e->accept();
            return true;
        }
    }
    // Tab stays in the control: the dialog never sees it.
    if (e->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(e);
        // QWidget::event would use Tab to move the focus before keyPressEvent saw it, hence the
        // direct call. Shift+Tab does not match and goes to the base.
        if (key->key() == Qt::Key_Tab && key->modifiers() == Qt::NoModifier) {
            keyPressEvent(key);
            return true;
        }
    }
    return WColorEdit::event(e);
}

void WMultiFieldEdit::keyPressEvent(QKeyEvent* event)
{
    if (event->matches(QKeySequence::SelectAll)) {
        OnSelectAll();
        Rebuild();
        ShowNotice();
        event->accept();
        return;
    }
    // Keys the dialog answers (Return, Escape) and shortcuts go on; every other key is taken here.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Escape ||
        (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        event->ignore();
        return;
    }
    // One press may reach both handlers: Space goes to OnKey as Key::Space and then to OnChar as
    // 0x20, a digit to OnKey as Other and then to OnChar. Control characters, such as the text of
    // Backspace, stop at OnKey.
    OnKey(KeyOf(*event));
    const QString typed = event->text();
    if (typed.size() == 1 && typed.at(0).unicode() >= 0x20 && typed.at(0).unicode() < 0x7F)
        OnChar(static_cast<char>(typed.at(0).unicode()));
    else if (!typed.isEmpty() && !typed.at(0).isSpace() && typed.at(0).isPrint())
        OnChar('?');  // a character beyond plain text is not a digit either
    Rebuild();
    ShowNotice();
    // The signal follows every key handled down here, arrows included, so it does not prove that
    // the value changed.
    event->accept();
    emit edited();
}

// The application has one tip at a time, so hideText is called only when this edit has put one up.
void WMultiFieldEdit::ShowNotice()
{
    const QString notice = QString::fromStdString(Notice());
    if (!notice.isEmpty()) {
        QToolTip::showText(mapToGlobal(QPoint(0, height())), notice, this);
        m_noticeShown = true;
    } else if (m_noticeShown) {
        QToolTip::hideText();
        m_noticeShown = false;
    }
}

// The base handler is not called, so it cannot place a caret or begin a drag selection. setFocus
// may run focusInEvent at once and set m_selectAllOnPress, so the flag is read after it, then
// cleared to let the next click pick a field.
void WMultiFieldEdit::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        setFocus(Qt::MouseFocusReason);
        if (m_selectAllOnPress)
            OnSelectAll();
        else
            OnClick(cursorPositionAt(event->position().toPoint()));
        m_selectAllOnPress = false;
    }
    Rebuild();
}

void WMultiFieldEdit::mouseMoveEvent(QMouseEvent* event)
{
    event->accept();
}

void WMultiFieldEdit::mouseDoubleClickEvent(QMouseEvent* event)
{
    event->accept();
}

void WMultiFieldEdit::focusInEvent(QFocusEvent* event)
{
    // The base goes first because QLineEdit makes a selection of its own when Tab brings the
    // focus; Rebuild below replaces it.
    WColorEdit::focusInEvent(event);
    // Arriving from another control, the whole value is what the user means to replace: by Tab at
    // once, by a click with that click (a click in an edit that has the focus picks a field).
    if (event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason)
        OnSelectAll();
    m_selectAllOnPress = event->reason() == Qt::MouseFocusReason;
    Rebuild();
}

void WMultiFieldEdit::focusOutEvent(QFocusEvent* event)
{
    m_selectAllOnPress = false;
    if (m_noticeShown) {
        QToolTip::hideText();
        m_noticeShown = false;
    }
    WColorEdit::focusOutEvent(event);
}

void WMultiFieldEdit::contextMenuEvent(QContextMenuEvent* event)
{
    (void)event;
}

WTimeValueEditNoHours::WTimeValueEditNoHours(QWidget* parent) : WMultiFieldEdit(parent)
{
    setObjectName("TimeEdit");
    // By now the virtual calls inside reach this class's overrides and m_time is built; from the
    // base constructor they would have read m_fields.
    Rebuild();
}

bool WTimeValueEditNoHours::SetFields(int minutes, int seconds, int frames)
{
    if (!m_time.SetFields(minutes, seconds, frames))
        return false;
    Rebuild();
    return true;
}

void WTimeValueEditNoHours::SetTime(int32_t samples)
{
    m_time.SetTime(samples);
    Rebuild();
}
