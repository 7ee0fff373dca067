// A movie of the movie toolbox held by the program: owned (disposed by the wrapper) or borrowed,
// always counting in samples (every movie the wrapper takes gets the time scale 44100), with its
// user data, its tracks by media type, its load state and the progress display of long operations.
// SMovie (SMovie.h) adds the movie's file. User-interface thread only.
#pragma once

#include "foundation/SRange.h"
#include "media/STimeScalerMixin.h"
#include "media/SUserDataMixin.h"
#include "platform/movie/CMovie.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class SSoundPackage;
class STrack;
class STrackChapter;

constexpr int kErrDVVideoInAVI = -8961;  // DV video in an AVI file: shown by a video window instead

class SMovieWrapper : public STimeScalerMixin, public SUserDataMixin
{
public:
    SMovieWrapper() = default;
    /** Borrows the other wrapper's movie. */
    SMovieWrapper(const SMovieWrapper& other);
    SMovieWrapper& operator=(const SMovieWrapper&) = delete;
    ~SMovieWrapper() override;

    int32_t GetTimeScale() const override;
    /** Disposes an owned movie (controllers that show it let go first, unless the program is
        shutting down); a borrowed one is only forgotten. */
    virtual void DisposeMovie();
    /** The movie's current time in samples; 0 without a movie. */
    virtual int32_t GetTime() const;
    virtual void SetTime(int32_t samples);
    /** The movie's selection; the values are passed unconverted. */
    virtual void SetSelection(int32_t start, int32_t duration);
    virtual void OnMovieTaken() {}
    /** Disposes the current movie, holds the new one, reads its box and gives it the time scale
        44100; then OnMovieTaken. */
    virtual void TakeMovie(CMovie* movie, bool owned);
    /** TakeMovie, owning the movie. */
    void TakeMovie(std::unique_ptr<CMovie> movie) { TakeMovie(movie.release(), true); }
    CUserData* GetUserData() const override;

    CMovie* GetMovie() const { return m_movie; }
    bool OwnsMovie() const { return m_owned; }
    const std::string& GetName() const { return m_name; }
    CMovieBox GetBox() const { return m_box; }
    int16_t GetFileReference() const { return m_fileReference; }

    /** A new empty movie in memory, owned, at the time scale 44100. */
    void CreateEmptyMovie();
    /** Takes the other wrapper's movie: with ownership the other's file reference comes along and
        the other keeps the movie without owning it; without, the movie is borrowed. */
    void AdoptMovie(SMovieWrapper& other, bool takeOwnership);
    /** The movie's duration in samples; 0 without a movie. */
    int32_t GetDuration() const;
    /** Services the movie once and returns its load state (100000 and more: complete). */
    int32_t GetLoadState();
    bool IsLoadComplete() { return GetLoadState() >= 100000; }
    /** Off: the movie reports no progress. On: to the progress target when one is set (whose
        cancel button `cancelAllowed` enables), else to the toolbox's own display. */
    void UseProgressBox(bool on, uint8_t cancelAllowed);
    /** The movie draws into the shared offscreen picture. */
    void PrepareOffscreen();

    int CountTracks() const;
    /** The first track after `*index` (from the first when none is given) whose media type is the
        type (any for 0); `*index` receives its number (from 1), or 0 and none at the end. */
    CTrack* NextTrackOfType(int* index, uint32_t type) const;
    int CountTracksOfType(uint32_t type) const;
    /** The first track of the type that has media at the time (samples). */
    CTrack* FindTrackOfTypeAt(int32_t time, uint32_t type) const;
    /** Levels (0..255) of the sound track under the current time; both 0 without one. */
    void GetSoundLevels(int& left, int& right) const;
    /** The volume in percent of the first sound track, with its levels; 0 without one. */
    int GetSoundVolume(int& left, int& right) const;
    /** 0, or kErrDVVideoInAVI for DV video whose data file has the extension "avi". */
    int CheckVideoFormat();
    /** Disposes every track of the type (0: all). */
    void DeleteTracksOfType(uint32_t type);

    // Range, track-set and sound operations of movie edits (defined in SMovieEdit.cpp). Times are
    // samples; results are the toolbox's codes.
    /** The next track-edit boundary after the time; -1 when there is none. */
    int32_t GetNextEditTime(int32_t time) const;
    /** The edit that holds the time: from the boundary at or before it to the next boundary - 1;
        empty when there is none. Returns `range`. */
    SRange& GetEditRangeAt(int32_t time, SRange& range) const;
    /** Inserts the source's segment (converted with its scale) at destTime (this movie's scale);
        every track comes along and everything from destTime on moves later. */
    int InsertSegment(const SRange& range, const SMovieWrapper& source, int32_t destTime);
    /** Removes the range; later material moves earlier. */
    int DeleteRange(const SRange& range);
    /** Removes everything after the range, then everything before it. */
    int TrimToRange(const SRange& range);
    /** Pastes the whole other movie at the time (the selection becomes (time, 0)). */
    int PasteMovieAt(const SMovieWrapper& other, int32_t time);
    /** Disposes every track whose locked state equals `locked`. */
    void DeleteTracksLocked(bool locked);
    /** Locks or unlocks every track of the type (0: all). */
    void SetTracksOfTypeLocked(uint32_t type, bool locked);
    /** The id of the first sound track here that ends before the time and has the source track's
        sound format; -1 when none. */
    int32_t FindMatchingSoundTrack(const STrack& sourceTrack, int32_t time) const;
    /** Pulls the range's sound (one track, or all when none) into the package through the 'snd '
        exporter; the number of frames available (0 on any failure, the buffer then zeroed). */
    int32_t GetSoundSamples(const SRange& range, SSoundPackage& package, const STrack* track) const;

    // The chapter track of a movie: a disabled text track that another track refers to ('chap').
    /** A new disabled text track referred to by the owner (none: the first track; a movie without
        tracks first gets a sound track). None when it cannot be made. */
    static std::unique_ptr<STrackChapter> AddChapterTrack(CMovie* movie, CTrack* owner);
    /** The track the first 'chap' reference of the movie's tracks names; `out` is attached to it. */
    static CTrack* GetChapterTrack(CMovie* movie, STrack* out);
    static void RemoveChapterTrack(CMovie* movie);

protected:
    CMovie* m_movie = nullptr;
    bool m_owned = false;
    int16_t m_fileReference = 0;
    std::string m_name;
    CMovieBox m_box;
};

