// An adaptive element's own movie: the chosen version's path laid end to end, shared by the copies
// of the element (SSharedMovie holds one reference; the last one released deletes it). In the
// model's terms the movie is a list of pieces, each a range of another movie (a source's) placed at
// a time on its one sound track; laying a range of it into a movie build lays the pieces of the
// other movies that the range covers, so a build only ever sees sources' sound.
#pragma once

#include "model/SModelMovie.h"

#include <cstdint>
#include <memory>
#include <vector>

class SSharedMovieObject : public SModelMovie, public SMovieBuild
{
public:
    struct Piece
    {
        int32_t time = 0;   // where the piece starts in this movie
        SSegmentClip clip;  // the range of the other movie it plays
    };

    SSharedMovieObject() = default;
    ~SSharedMovieObject() override = default;

    /** The end of the last piece. */
    int32_t GetDuration() const override;
    /** Places the clip at the time on the movie's one sound track (track 1); 1 for a clip without
        a movie or sound. */
    int16_t InsertSound(const SSegmentClip& clip, int32_t time, int32_t& track) override;
    /** The movie keeps no volume envelope: 1. */
    int16_t SetVolumeRamp(int32_t track, const SRange& range, int16_t from, int16_t to) override;

    /** Lays the part of the movie in `range` into the build at `time`, piece by piece on one track
        (`track` in and out, as InsertSound). The code of the first failed insert, else 0. */
    int16_t LayRange(SMovieBuild& into, const SRange& range, int32_t time, int32_t& track) const;

    const std::vector<Piece>& GetPieces() const { return m_pieces; }

private:
    std::vector<Piece> m_pieces;  // in the order inserted
};

using SSharedMovie = std::shared_ptr<SSharedMovieObject>;
