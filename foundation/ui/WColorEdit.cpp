#include "foundation/ui/WColorEdit.h"

#include <QApplication>
#include <QPalette>

WColorEdit::WColorEdit(QWidget* parent)
    : QLineEdit(parent), m_background(QApplication::palette().color(QPalette::Active, QPalette::Base)),
      m_text(QApplication::palette().color(QPalette::Active, QPalette::Text))
{
    // Roles set on the widget itself are not overridden by the palette its parent passes down.
    QPalette colours = palette();
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        colours.setBrush(group, QPalette::Base, QBrush(m_background));
        colours.setColor(group, QPalette::Text, m_text);
    }
    setPalette(colours);
}
