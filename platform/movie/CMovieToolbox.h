// The toolbox as a whole: its version, and entering and leaving it. Entering records the flags the
// program started it with (4: keep playback off the system's low-latency sound path); it cannot
// fail here, since the toolbox is part of the program.
#pragma once

#include <cstdint>

constexpr int32_t kMovieToolboxVersion = 0x07600000;
constexpr uint32_t kMovieToolboxNoDirectSound = 4;

/** 0; the flags are kept for playback. */
int InitializeMovieToolbox(uint32_t flags);
void TerminateMovieToolbox();
uint32_t MovieToolboxFlags();
int32_t GetMovieToolboxVersion();
