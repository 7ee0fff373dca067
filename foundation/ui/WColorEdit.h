// An edit line that paints in the system's window colours: the window colour behind its text and
// the window-text colour for the text, both taken when it is made, whatever palette its dialog
// gives its children. The time edit (WMultiFieldEdit) is one.
#pragma once

#include <QColor>
#include <QLineEdit>

class WColorEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit WColorEdit(QWidget* parent = nullptr);

    const QColor& BackgroundColor() const { return m_background; }
    const QColor& TextColor() const { return m_text; }

private:
    QColor m_background;  // the system window colour
    QColor m_text;        // the system window-text colour
};
