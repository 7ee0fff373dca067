// A slider's edits as the program's windows take them: `moving` follows the thumb while it is
// dragged; `settled` gets the value once whenever an edit ends, whatever the input was: a drag when
// the thumb is let go (only when the value differs from the one it was picked up at), and at once
// for the keys (arrows, Page Up/Down, Home, End), clicks in the groove and the wheel. Values the
// program sets itself under a QSignalBlocker reach neither.
#pragma once

#include <functional>

class QAbstractSlider;

/** Connects the slider's signals, for as long as the slider lives. Either handler may be empty. */
void FollowSliderInput(QAbstractSlider* slider, std::function<void(int)> moving, std::function<void(int)> settled);
