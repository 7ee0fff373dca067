/*
 * Keeps a movie as a list of placed clips and replays a stretch of it into another build.
 * InsertSound only records a clip; LayRange later cuts the recorded clips to the wanted range and
 * passes the cuts on in insertion order.
 */
#include "model/SSharedMovieObject.h"

#include <algorithm>

int32_t SSharedMovieObject::GetDuration() const
{
    // Added up in 64 bits so that a late, long piece cannot wrap; the result is capped at
    // INT32_MAX.
    int64_t end = 0;
    for (const Piece& piece : m_pieces)
        end = std::max<int64_t>(end, int64_t(piece.time) + piece.clip.GetLength());
    return static_cast<int32_t>(std::min<int64_t>(end, INT32_MAX));
}

int16_t SSharedMovieObject::InsertSound(const SSegmentClip& clip, int32_t time, int32_t& track)
{
    if (!clip.movie || clip.GetLength() == 0 || time < 0)
        return 1;
    m_pieces.push_back({time, clip});
    track = 1;
    return 0;
}

int16_t SSharedMovieObject::SetVolumeRamp(int32_t, const SRange&, int16_t, int16_t)
{
    return 1;
}

int16_t SSharedMovieObject::LayRange(SMovieBuild& into, const SRange& range, int32_t time, int32_t& track) const
{
    if (!range.IsValid())
        return 0;
    for (const Piece& piece : m_pieces) {
        const int64_t pieceLast = int64_t(piece.time) + piece.clip.GetLength() - 1;
        const int64_t from = std::max<int64_t>(range.first, piece.time);
        const int64_t to = std::min<int64_t>(range.last, pieceLast);
        if (from > to)
            continue;
        // A piece at time 100 playing 500..599, asked for 150..400, overlaps at 150..199, so
        // 550..599 of its own movie is laid.
        SSegmentClip part(SRange(static_cast<int32_t>(piece.clip.first + (from - piece.time)),
                                 static_cast<int32_t>(piece.clip.first + (to - piece.time))),
                          piece.clip.movie);
        const int16_t code = into.InsertSound(part, static_cast<int32_t>(time + (from - range.first)), track);
        if (code != 0)
            return code;
    }
    return 0;
}
