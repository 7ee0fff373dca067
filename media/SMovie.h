// A movie with its file: opening from a file (by URL, with the file path as fallback), creating a
// movie file and writing the movie into it, and saving or exporting to a file with progress. Files
// are always written through a private temporary file renamed into place. Playback: play a range,
// stop, is playing, service.
#pragma once

#include "foundation/SFileSpec.h"
#include "media/SMovieWrapper.h"

class SQTExportComponent;

class SMovie : public SMovieWrapper
{
public:
    SMovie() = default;
    SMovie(const SMovieWrapper& other) : SMovieWrapper(other) {}
    ~SMovie() override;

    /** Closes the file, then disposes the movie. */
    void DisposeMovie() override;
    /** Forgets the movie file of an owned movie. */
    void CloseFile();
    /** Stops a playing movie; whether it was playing. */
    virtual bool Stop();
    virtual bool PrepareToPlay() { return true; }
    /** to != 0: plays from..to (active segment from, to - from + 1, unconverted); to == 0: from
        "from" (-1: from the current time) to the end. */
    virtual void Play(int32_t from, int32_t to);
    virtual bool IsPlaying() const;
    /** Services the movie once. */
    virtual void Task();
    void PlayFromStart() { Play(0, 0); }
    /** True without a movie or when it has come to rest. */
    bool IsDone() const;

    /** -43 for a missing file (the toolbox is not asked); else the toolbox's code. */
    int16_t OpenFromFile(const SFileSpec& spec, bool active = true);
    /** A new movie file (written by WriteMovieResource) with a new empty movie, owned. */
    int CreateFile(const SFileSpec* record, uint32_t creator, uint32_t fileType);
    /** Writes the movie into its file (replacing what was there). Sound that the movie or any of
        `openMovies` reads in place from that file keeps its place in the new one
        (WriteMovieFile); kErrMovieSoundInTarget, nothing written, when it cannot. */
    int WriteMovieResource(int16_t resourceId, const std::vector<const CMovie*>& openMovies = {});
    /** Saves or exports the movie to a file of the type through the exporter (none: the type's
        own); `spec` may be none, which asks. -128 when the user cancelled. */
    int SaveToFile(SFileSpec* spec, bool ask, uint32_t fileType, SQTExportComponent* exporter);
    /** After WriteMovieResource or SaveToFile failed with kErrMovieSourceCut: the source file
        whose sound could not be read whole (empty otherwise). */
    const std::string& UnreadableSource() const { return m_unreadable; }

private:
    std::string m_unreadable;
};

/** The name a save of the type gets: 'WAVE' ".wav" (".ovs" kept), 'MooV' ".mov", 'AIFF' ".aif",
    'VfW ' or 0 ".avi", any other type the title alone. */
void SetMovieFileExtension(SFileSpec& spec, uint32_t fileType);
/** Lets the user choose the file to save; false when cancelled or read-only ("QM_CANT_SAVE_FILE"). */
bool AskSaveFile(SFileSpec& spec, uint32_t fileType);

/** The toolbox's load-into-memory call (loading is on demand here: 0). */
int LoadMovieIntoMemory(CMovie* movie, int32_t start, int32_t duration, bool keep);
/** Services a movie (playback, loading) within a time allowance. */
void TaskMovie(CMovie* movie, int32_t allowance);
/** The desktop's double-click interval in ticks of 1/60 second, asked of the interval the shell
    installs (StDoubleClickInterval) each time; 30 (half a second) without one. */
int32_t GetDoubleClickTicks();
/** Whether the mouse button is held; answered by a hook the shell installs (false without one). */
bool IsMouseButtonDown();
void SetMouseButtonHook(std::function<bool()> hook);

/** Installs a mouse button hook for its lifetime and restores the previous one after. */
class StMouseButtonHook
{
public:
    explicit StMouseButtonHook(std::function<bool()> hook);
    ~StMouseButtonHook();
    StMouseButtonHook(const StMouseButtonHook&) = delete;
    StMouseButtonHook& operator=(const StMouseButtonHook&) = delete;

private:
    std::function<bool()> m_previous;
};

/** Installs the desktop's double-click interval (in milliseconds, asked on every call) for its
    lifetime and restores the previous one after. */
class StDoubleClickInterval
{
public:
    explicit StDoubleClickInterval(std::function<int32_t()> milliseconds);
    ~StDoubleClickInterval();
    StDoubleClickInterval(const StDoubleClickInterval&) = delete;
    StDoubleClickInterval& operator=(const StDoubleClickInterval&) = delete;

private:
    std::function<int32_t()> m_previous;
};
