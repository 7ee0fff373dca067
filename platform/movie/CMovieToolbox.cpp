/*
 * Keeps one process-wide flag word, atomic so threads can share it; initializing replaces it,
 * terminating clears it to 0.
 */
#include "platform/movie/CMovieToolbox.h"

#include <atomic>

namespace {
std::atomic<uint32_t> g_flags{0};
}

int InitializeMovieToolbox(uint32_t flags)
{
    g_flags = flags;
    return 0;
}

void TerminateMovieToolbox()
{
    g_flags = 0;
}

uint32_t MovieToolboxFlags()
{
    return g_flags;
}

int32_t GetMovieToolboxVersion()
{
    return kMovieToolboxVersion;
}
