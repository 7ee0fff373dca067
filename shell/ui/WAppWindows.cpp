/*
 * Searches Qt's top-level widgets for a main window and does the rectangle arithmetic for placing
 * windows.
 */
#include "shell/ui/WAppWindows.h"

#include <QApplication>
#include <QMainWindow>
#include <QScreen>

QWidget* GetAppMainWindow()
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (qobject_cast<QMainWindow*>(widget))
            return widget;
    return nullptr;
}

void CentreOver(QWidget& window, QWidget* owner)
{
    QRect area;
    if (owner && owner->isVisible())
        area = owner->frameGeometry();
    else if (QScreen* screen = QGuiApplication::primaryScreen())
        area = screen->availableGeometry();
    // With neither a visible owner nor a screen the area stays invalid and the window is not
    // moved.
    if (area.isValid())
        window.move(area.center() - window.rect().center());
}

// QRect::right() is left + width - 1, so the edges come from the size: left 10 and width 5 give
// 15, not 14.
SRect ToSRect(const QRect& rect)
{
    return {rect.left(), rect.top(), rect.left() + rect.width(), rect.top() + rect.height()};
}
