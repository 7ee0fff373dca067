// What the shell's small windows share: the application's main window (the parent a progress box
// disables, the owner of the splash window), placing a window over the centre of its owner, and
// rectangles in the GUI-free form of the controls' rules.
#pragma once

#include "foundation/SRect.h"

#include <QRect>

class QWidget;

/** The first top-level main window; none when none exists. */
QWidget* GetAppMainWindow();
/** Moves the window over the centre of its owner, or of the screen while the owner is hidden. */
void CentreOver(QWidget& window, QWidget* owner);
/** The rectangle as left, top, right and bottom with the right and bottom edges outside. */
SRect ToSRect(const QRect& rect);
