// Where the main window and its three child windows go: the main window from its saved screen
// rectangle or centred at 7/8 of the desktop, the children from their saved rectangles in the
// client area or from the default layout (Timeline above, Movie and Blocks side by side below), and
// which rectangles are worth saving. Rectangles are left, top, right, bottom.
#pragma once

#include "foundation/SRect.h"
#include "shell/SAppCommands.h"

/** The main window's rectangle on a desktop whose usable area is `desktop`, from the saved one
    (empty: none). A saved rectangle slightly beyond the top or left edge (a maximised window's)
    is pulled back to the edge. */
SRect PlaceMainWindow(const SRect& saved, const SRect& desktop);
/** True when the main window's rectangle is worth keeping (not far beyond the top-left). */
bool IsMainWindowRectWorthSaving(const SRect& window);

/** The default rectangle of a child window in the client area. */
SRect DefaultChildRect(EAppWindow window, const SRect& client);
/** The child window's rectangle from its saved one (empty: none) in the client area: the saved one
    when it lies in the area reduced by 4 on the right and at the bottom, else the default. */
SRect PlaceChildWindow(EAppWindow window, const SRect& saved, const SRect& client);
