// The start-up sound of the splash window: "Startup.mov" in the program folder, played from its
// start while the splash shows, only when the user wants it (user flag bit 17). A file that is
// missing or cannot be opened leaves the splash silent.
#pragma once

#include "foundation/SFileSpec.h"

class SMovie;

/** Opens the file into the movie and plays it from the start; false (nothing opened) when the
    sound is not wanted or the file does not open. */
bool StartStartupSound(SMovie& movie, bool wanted, const SFileSpec& file);
