// The "Movie Window": the reference movie of the current document in a video window (the timeline's
// movie view takes its place once it is placed in it). Closing it only hides it.
#pragma once

#include "shell/ui/WChildFrame.h"

class WMovieFrame : public WChildFrame
{
    Q_OBJECT
public:
    explicit WMovieFrame(QMdiArea& client);
};
