// The small pictures of the library's windows, drawn here: the cue list's location pictures (1 on
// disk, 2 on a mounted disc, 3 on an absent disc, 5 on the internet, 6 nowhere), the drop-down
// arrow of the finder's menu buttons and the clear-search picture.
#pragma once

#include <QIcon>

/** The cue list's picture of a location image number (CueLocationImage); a null icon for 0. */
QIcon CueLocationIcon(int image);
/** A small arrow pointing down, shown right of a menu button's text. */
QIcon DropDownArrowIcon();
/** A cross in a circle: the clear-search button's picture. */
QIcon ClearSearchIcon();
