// What a test asks of a window's widgets as a user would see them.
#pragma once

#include <QAbstractButton>
#include <QLabel>
#include <QTimer>
#include <QWidget>

#include <string>
#include <vector>

/** The texts of the visible labels and buttons under `root` that their widget cuts: narrower than
    the text needs. Texts that wrap, and widgets that take the width they are given (names), are
    not asked. */
inline std::vector<std::string> CutTexts(const QWidget& root)
{
    std::vector<std::string> cut;
    for (const QWidget* widget : root.findChildren<QWidget*>()) {
        if (!widget->isVisible() || widget->sizePolicy().horizontalPolicy() == QSizePolicy::Ignored)
            continue;
        QString text;
        if (const auto* label = qobject_cast<const QLabel*>(widget); label && !label->wordWrap())
            text = label->text();
        else if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
            text = button->text();
        if (!text.isEmpty() && widget->width() < widget->sizeHint().width())
            cut.push_back(text.toStdString());
    }
    return cut;
}

/** The running timers under `root` that wake the program more often than ten times a second. */
inline std::vector<const QTimer*> FastTimers(const QObject& root)
{
    std::vector<const QTimer*> fast;
    for (const QTimer* timer : root.findChildren<QTimer*>())
        if (timer->isActive() && timer->interval() < 100)
            fast.push_back(timer);
    return fast;
}
