// The editable movie (the document movie, the sources, the exports) and the movie clip. The
// soundtrack never edits sound data: it edits movies. The document movie is rebuilt by inserting
// ranges of source movies into an empty movie (segments refer to the sources' sound, nothing is
// copied), a source is reduced to its sound tracks, exports trim a movie to a range. The range,
// track-set and sound operations themselves belong to SMovieWrapper (declared there, defined in
// SMovieEdit.cpp). Times are samples. User-interface thread only.
#pragma once

#include "foundation/SRange.h"
#include "media/SMovie.h"

#include <cstdint>

class SMovieEdit : public SMovie
{
public:
    static constexpr int32_t kPreloadLength = 176400;  // 4 seconds of each sound track

    SMovieEdit() = default;
    SMovieEdit(const SMovieWrapper& other) : SMovie(other) {}
    /** Closes the movie file and disposes an owned movie. */
    ~SMovieEdit() override;

    /** Loads 4 seconds of every sound track from the current time, and the first volume envelope to
        the end of the movie. Always true. */
    bool PrepareToPlay() override;
};

/** A range of a source movie that can be inserted into another movie: as a whole movie, or its
    sound alone into a sound track the clips of one format share. The source is not owned and must
    outlive the insert. */
class SMovieClip : public SRange
{
public:
    SMovieClip() = default;
    SMovieClip(const SRange& range, SMovieWrapper* source) : SRange(range), m_source(source) {}
    ~SMovieClip() override = default;

    /** Inserts the clip's range of the source, every track, at the time; 1 without a source. */
    int InsertInto(SMovieWrapper& target, int32_t time);
    /** Inserts the source's first sound track's range at the time into the target's sound track
        `trackId`; -1 picks a sound track of the same format that ends before the time, else a new
        one. 1 when there is nothing to insert from or into. */
    int InsertSoundInto(SMovieWrapper& target, int32_t time, int32_t trackId);

    /** The id of the track the clip's sound went into; -1 after a movie insert, 0 before. */
    int32_t GetTargetTrackId() const { return m_targetTrackId; }
    SMovieWrapper* GetSource() const { return m_source; }
    void SetSource(SMovieWrapper* source) { m_source = source; }

private:
    int32_t m_targetTrackId = 0;
    SMovieWrapper* m_source = nullptr;  // not owned
};
