#include "shell/ui/WAppWindows.h"

#include <QApplication>
#include <QMainWindow>

QWidget* GetAppMainWindow()
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (qobject_cast<QMainWindow*>(widget))
            return widget;
    return nullptr;
}
