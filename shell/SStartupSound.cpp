#include "shell/SStartupSound.h"

#include "media/SMovie.h"

bool StartStartupSound(SMovie& movie, bool wanted, const SFileSpec& file)
{
    if (!wanted)
        return false;
    if (movie.OpenFromFile(file) != 0)
        return false;
    // The sound is a short file: it plays from the start and is serviced by the media layer's idle
    // step with the other movies; the first step runs now.
    movie.PlayFromStart();
    movie.Task();
    return true;
}
