// The document a timeline window shows: one sequence (the soundtrack, or in the blocking document a
// source whose blocks are edited) and everything that belongs to editing it: the document movie
// that plays it, the markers and volume points, the snapping grid, the clip that is its clipboard,
// the playhead and the locator, the reference video and two volumes. Every editing, playback and
// navigation action reaches the document as a command code (DoCommand), and every menu item, button
// and key asks it whether a code is enabled (GetCommandState, GetEditCommandState).
//
// Edits that change elements record one undo step first (RecordUndo, with the global undo manager
// and the document as owner); an SSeqDocOneUndoGuard makes everything between its making and its
// end one step. The timeline's own document (in the timeline layer) overrides the view update, the
// strips' binding, the nudge step and the snap distance.
//
// Times are samples at 44100 per second; -1 means none. User-interface thread only.
#pragma once

#include "foundation/SContainerInterface.h"
#include "foundation/SFileSpec.h"
#include "foundation/SGrid.h"
#include "media/SMovie.h"
#include "media/SMovieActionNotify.h"
#include "media/SMovieEdit.h"
#include "model/SDocumentExport.h"
#include "model/SDocumentVideo.h"
#include "model/SMarkers.h"
#include "model/SSeqWrapper.h"
#include "model/SSequenceClip.h"

#include <cstdint>
#include <string>
#include <vector>

class SDocumentDialogs;
class SExportSettings;
class SQTExportComponent;
class SLocator;
class SElementBasic;
class SMovieController;
class SSequenceDocument;
class SSequenceManagerCore;
class SMovieEngineCore;
class SPrefsCore;

/** What a document works with, handed down by whoever makes it (the program's core). */
struct SDocumentLinks
{
    SSequenceManagerCore& sequences;  // the open sources: a picked cue's, a project's sound files
    SMovieEngineCore& playback;       // the movie engine, idled while sound is read
    SPrefsCore& prefs;                // the grid commands, the export's naming template
};
struct SCommandCall;
struct SDocumentCommand;

/** What a command acts on besides its time: an element, a dragged clip, a source sequence or a
    number, as the code says. */
class SCommandObject
{
public:
    SCommandObject() = default;
    SCommandObject(std::nullptr_t) {}
    SCommandObject(SElementBasic* element) : m_element(element) {}
    SCommandObject(SSequenceClip* clip) : m_clip(clip) {}
    SCommandObject(SSequence* source) : m_source(source) {}
    static SCommandObject Value(int32_t value)
    {
        SCommandObject o;
        o.m_value = value;
        return o;
    }
    /** What an argument passed by address (or, for kDocMovieAudioVolume, by value) is for the
        code (model/SDocumentCommandCodes.h): an element for kDocMoveEdit and kDocResizeEdit, a
        clip for kDocDropClip, a source for kDocDropSource, a percentage for kDocMovieAudioVolume. */
    static SCommandObject ForCode(int32_t code, intptr_t argument);

    SElementBasic* Element() const { return m_element; }
    SSequenceClip* Clip() const { return m_clip; }
    SSequence* Source() const { return m_source; }
    int32_t GetValue() const { return m_value; }

private:
    SElementBasic* m_element = nullptr;
    SSequenceClip* m_clip = nullptr;
    SSequence* m_source = nullptr;
    int32_t m_value = 0;
};

class SSequenceDocument : public SSeqWrapper, public SContainerInterface, public SMovieActionNotify
{
public:
    // View update flags.
    enum : uint32_t {
        kViewSequenceQuiet = 0x01,
        kViewSequence = 0x03,
        kViewMarkers = 0x04,
        kViewVolume = 0x08,
        kViewGrid = 0x10,
        kViewVideo = 0x20,
        kViewLocator = 0x40,
        kViewPlayhead = 0x100,
        kViewSelection = 0x200,
    };
    // Undo group states.
    enum : int32_t { kNoGroup = 0, kGroupOpen = 1, kGroupRecorded = 2 };

    static constexpr int32_t kBaseNudge = 4410;
    static constexpr int32_t kMinDropLength = 88200;       // 2 seconds
    static constexpr int32_t kMaxDropLength = 79380000;    // 30 minutes
    static constexpr int32_t kMinInsertLength = 44100;
    static constexpr int32_t kShortInsertLength = 1323000;  // 30 seconds, for an insert range under 2
    static constexpr int32_t kEndMargin = 441;             // the playhead near the movie's end
    static constexpr int kUnsupportedVideo = -2010;        // a reference video of a refused format

    explicit SSequenceDocument(const SDocumentLinks& links);
    /** Announces its end (10002 at once), then frees what it holds; an owned sequence goes too. */
    ~SSequenceDocument() override;

    // --- the sequence ----------------------------------------------------------------------------
    /** Binds the strips (OnSequenceSetStrips), then announces the change (10002 at once). */
    void OnSequenceChanged() override;
    /** A new empty document movie, then a new empty soundtrack that plays it. */
    SSequence* CreateSequence() override;
    /** What plays the document: in the blocking document the sequence's own movie, else the
        document movie. */
    virtual SMovie* GetPlayMovie();
    virtual SMovie* GetReferenceMovie() { return &m_video.Movie(); }
    /** The timeline document binds its strips to the document here. */
    virtual void OnSequenceSetStrips() {}
    /** The timeline document redraws the strips the flags name. */
    virtual void UpdateViews(uint32_t flags) { (void)flags; }
    /** 4410 samples here, negative when not forward. */
    virtual int32_t GetNudgeAmount(bool forward, bool half);
    /** 0 here: nothing snaps. */
    virtual int32_t GetSnapDistance() const { return 0; }
    /** The export of the document (kDocExport): Export. */
    virtual void RunExport() { Export(); }

    // --- playhead and locator --------------------------------------------------------------------
    /** The playhead: read again from the play movie while it plays or when it moved, except within
        441 samples of the movie's end. */
    int32_t GetPlayhead();
    /** Snaps t when asked, stops a playing movie when restarting, goes to t (views 0x100), plays on
        when restarting, and tells everybody at once (10007). Returns t. */
    int32_t SetPlayhead(int32_t t, bool restart, bool snap);
    /** t snapped; becomes the playhead unless the movie plays. Returns t. */
    int32_t SetPlayheadFromPoint(int32_t t);
    /** t snapped (to elements), pulled to the sequence's end when just past it, then as
        SetPlayheadFromPoint; views 0x200. Returns t. */
    int32_t MovePlayhead(int32_t t);
    /** playhead := max (t, 0); the play movie goes there (held at its end). */
    void SetTime(int32_t t);
    /** True while the play movie (or the controller) plays. */
    bool IsPlaying();
    /** Stops a playing target; looping off first on a controller. */
    void StopPlaying();
    void UpdateViewsPlayhead() { UpdateViews(kViewPlayhead); }
    void UpdateViewsSelection() { UpdateViews(kViewSelection); }
    /** 10002 at once, with the document. */
    void NotifyMovieChanged();

    void SetLocator(int32_t t);
    void ClearLocator() { SetLocator(-1); }
    void SetLocatorAtPlayhead() { SetLocator(GetPlayhead()); }
    int32_t GetLocator() const { return m_locator; }

    // --- snapping ----------------------------------------------------------------------------------
    /** The nearest marker, element edge, grid line (grid on) or locator after t; t when none. */
    int32_t GetNextSnapPoint(int32_t t);
    /** The nearest of the same before t; t when none. */
    int32_t GetPreviousSnapPoint(int32_t t);
    /** edge when t lies within the snap distance of it, else t. */
    int32_t SnapToEdge(int32_t t, int32_t edge) const;
    /** With elements: the nearer edge of an element covering t outside the selection. Otherwise
        the nearer of the snap points around t, when within the snap distance. */
    int32_t Snap(int32_t t, bool useElements);

    /** The larger of the reference video's length and the sequence's duration. */
    int32_t GetDisplayLength() const;

    // --- undo --------------------------------------------------------------------------------------
    /** Records an undo step of the kind (named by string 51375 + kind) before an edit: inside an
        undo group only the group's first. Warns once per run that changes to a cue's blocks are
        not saved. True when a new step was handed to the undo manager. */
    bool RecordUndo(int32_t kind);
    /** The name the property tabs use for RecordUndo. */
    void ApplyElementChanges(int32_t kind) { RecordUndo(kind); }
    /** Undoes the document's last step. */
    void UndoLastStep();
    int32_t GetUndoGroupState() const { return m_undoGroup; }
    /** The owner under which the document's steps are kept. */
    SUndoOwner GetUndoOwner() const { return static_cast<const SSequenceDocument*>(this); }
    /** Opens an undo group (a nested one leaves the group to the outer); every edit until the
        matching CloseUndoGroup is one step, recorded before the first. */
    void OpenUndoGroup();
    void CloseUndoGroup();
    /** Lets the once-per-run warning show again (a new run, for tests). */
    static void ResetOnceWarnings();

    // --- inserting ---------------------------------------------------------------------------------
    /** The range a drop at t (-1: the playhead) fills: from t snapped to the snap point after it
        (or the one after that when nearer than 2 seconds), 2 seconds to 30 minutes long. */
    SRange GetDropRange(int32_t t);
    void GetDropRange(SRange& range, int32_t t) { range = GetDropRange(t); }
    /** The range an inserted cue is offered at t (-1: the playhead): from t snapped to the nearest
        edit point and cut down to a multiple of 4 samples, up to the edit point after it (or the
        one after that when nearer than 2 seconds); 30 seconds long when still under 2 seconds, at
        most 30 minutes. */
    SRange GetInsertRange(int32_t t);
    /** The insert range at t (-1: the playhead) where no music lies yet: while an element covers
        its start, the insert range at that element's end. What the music finder and the search
        wizard suggest, so that a new cue never goes onto one already placed. */
    SRange GetFreeInsertRange(int32_t t);
    /** A new element of the source over the range (at least 1 second): adaptive when the source
        has an adaptive layer, else a file block; recorded as one step and selected. The range
        becomes the element's. None without a sequence or source. */
    SElementBasic* InsertSourceElement(SSequence* source, SRange& range);
    SElementBasic* InsertSourceAt(SSequence* source, SRange& range) { return InsertSourceElement(source, range); }
    /** Splits at the grid lines inside the selection (only the first unless all), then numbers
        the parts. */
    void GridRazor(bool all);

    // --- commands ----------------------------------------------------------------------------------
    /** Executes a command code (time -1: the playhead). False without a sequence or for a code
        the document does not know. */
    bool DoCommand(int32_t code, SCommandObject object = {}, int32_t time = -1);
    /** The state of a code (enabled, checkable, check value); true when the code is the
        document's. The text is not used. */
    bool GetCommandState(int32_t code, bool& enabled, bool& checkable, int32_t& check, std::string* text = nullptr);
    /** The state of an editing code; true when the code is the document's. */
    bool GetEditCommandState(int32_t code, bool& enabled);
    /** GetCommandState, else GetEditCommandState: whether the code is enabled (false for a code
        neither knows). */
    bool IsCommandEnabled(int32_t code);
    /** Every command code of the document with its rule and its action, a group at a time. */
    static const std::vector<SDocumentCommand>& CommandTable();
    /** The row of the code; none for a code the document does not know. */
    static const SDocumentCommand* FindCommand(int32_t code);
    /** Extends an element so that it ends just before `end`, as one undo step of the kind: a
        plain element changes its end; a block of an adaptive layer asks the variation search for
        a continuation of its run of blocks, and when the search finds none nothing changes and no
        step is recorded. */
    void ExtendElementTo(SElementBasic* element, int32_t end, int32_t undoKind = 15);

    // --- the movie ---------------------------------------------------------------------------------
    /** Lays the soundtrack into the movie (its tracks replaced, the volume points shaping it); its
        sound tracks are tagged as the soundtrack's and get the soundtrack volume. 0 or the code of
        laying the elements. */
    int16_t BuildSoundtrackMovie(SMovieEdit& movie);
    /** Builds the soundtrack anew into the document movie (its chapter track too), keeping the
        playhead and playing on when it played. The code of building the soundtrack. */
    virtual int16_t RebuildDocumentMovie();
    /** Serves at once what an edit left for the next tick: the waiting commits of the elements and
        of the sequence, then the sequence's waiting change message, whose listeners rebuild the
        document movie. Play, go-to and export call it first, so they never use the movie as it
        was before the edit. */
    void BringMovieUpToDate();
    /** The markers' chapter track in the movie. */
    void AddChapterTrack(SMovieWrapper& movie);
    /** The sequence's movie was rebuilt elsewhere: outside the blocking document the document
        movie is rebuilt; then SelectSequencePart. */
    void RebuildMovie(const SSequence* sequence);
    void SelectSequencePart(const SSequence* sequence);
    void SelectSequencePartQuiet(const SSequence* sequence);
    /** The markers or the volume points changed: the chapter track or the whole movie follows. */
    void OnPartChanged(SMarkers& list);
    void SetMovieAudioVolume(int32_t percent);
    void SetSoundtrackVolume(int32_t percent);
    int32_t GetMovieAudioVolume() const { return m_movieAudioVolume; }
    int32_t GetSoundtrackVolume() const { return m_soundtrackVolume; }

    // --- the reference video -------------------------------------------------------------------
    /** Forgets the reference video: state, volume, movie and file, and its end marker. */
    void ClearReferenceVideo();
    /** Removes the reference video and rebuilds the movie. */
    virtual void ClearVideo();
    /** Before a new reference video: true when there is none, or the user chose to replace it
        (it is cleared); false when the user cleared it or cancelled. */
    bool ConfirmReplaceMovie();
    const SReferenceVideoState& GetReferenceState() const { return m_video.State(); }
    SReferenceVideoState& ReferenceState() { return m_video.State(); }
    const SFileSpec& GetReferenceFile() const { return m_video.File(); }
    SFileSpec& ReferenceFile() { return m_video.File(); }
    /** The reference video, a part of the document. */
    SDocumentVideo& Video() { return m_video; }
    /** Attaches a reference video (none: the user chooses one), asking first whether to replace
        one that is attached. Its tracks join the document movie when the media layer opens it,
        its end becomes the marker "Video End" and, with `importChapters`, its chapters become
        user markers. 0 (also for a stand-in video), kUnsupportedVideo for a refused format (it
        stays attached as unusable), or -128 when the user cancelled. */
    int ImportMovie(const SFileSpec* file, bool importChapters = true);
    /** True for the extensions the media layer leaves to the stand-in player: "WMV", "WMA",
        "ASF", "AVI" and "VOB" (any case). */
    static bool IsDirectShowFile(const SFileSpec& file);
    /** False for "WMV", "WMA" and "ASF" (any case). */
    static bool IsNotWindowsMediaFile(const SFileSpec& file);
    /** Pastes the reference video's tracks (tagged, its sound at the movie audio volume) into
        the movie when the media layer opened the video. */
    void AddReferenceVideo(SMovieWrapper& movie);

    // --- export (SDocumentExport, model/SDocumentExport.cpp) -----------------------------------------
    /** The name of a whole-soundtrack file: the sequence's name, else the reference video's title,
        else the first element's name; cleaned to a plain file name. */
    std::string FullExportName();
    /** The name of a segment from the user's naming template: the source and block names of the
        element at `first`, its start and length in minutes, seconds and frames. */
    std::string SegmentExportName(int32_t first, int32_t length);
    /** What the export dialog says the settings will write. */
    std::string DescribeExport(const SExportSettings& settings);
    /** The whole export: the dialog, the plan, every file, the movie, the hand-off to the host. */
    void Export();
    /** Joins the reference video (opened by the media layer) and the soundtrack file into a new
        movie the user names; failures are reported with 'exMS'. 0, -128 or the failure's code. */
    int ExportMovieWithSoundtrack(const SFileSpec& soundtrack, bool advanced);
    /** Joins a reference video the media layer leaves to the stand-in player with the soundtrack
        file into a new file of the video's type; true when it was written whole. */
    bool ExportDirectShowMovie(const SFileSpec& video, const SFileSpec& soundtrack);

    // --- project files ---------------------------------------------------------------------------
    /** Saves the document as a project (a movie file whose user data hold the model); the file
        is replaced only once the new one is written whole. 0, or the failure's code (shown with
        context 'SvSq'; the document keeps its file and stays modified). */
    int SaveProject(const SFileSpec& file, bool newFile);
    /** Writes the model into a movie's user data: 'marK', 'volU', 'sDoc' and 'filL' (or 'Chop'
        for the blocking document), 'seqL', 'sVer'; the files' records hold where each lies seen
        from the folder of the project `file`. 0, or the failure of writing the element list (the
        project would not hold the soundtrack as it is). */
    [[nodiscard]] int WriteProjectUserData(SMovieWrapper& movie, const SFileSpec& file);
    /** Opens a project (an ".XML" file goes to ImportEditorProject). 0, the code of opening the
        movie (shown with context 'OpSq'), or -43 when a sound file of the project cannot be found
        ("QM_CANT_OPEN_PROJECT" naming every missing file; nothing was read and the sources opened
        for it are closed again). */
    int OpenProject(const SFileSpec& file);
    /** Reads the items of an opened project movie into the document; 0, or -43 when a listed
        sound file cannot be found (sources newly opened for it are closed again). */
    int ReadProjectUserData(SMovieWrapper& movie, const SFileSpec& file);
    /** Imports a video editor's XML export: tagged clips become adaptive placeholders, tagged
        locators user markers; the sequence's file becomes the XML file with the extension "SEQ"
        (a unique name when such a project exists already). 0, or -1 after a message. */
    int ImportEditorProject(const SFileSpec& file);
    /** Whether the file is a video editor's export with something to import, before anything is
        closed for it; when it is not, the one message ImportEditorProject would show. */
    static bool CheckEditorProject(const SFileSpec& file);
    /** What finds the files a project refers to (none: a plain SLocator). Not owned. */
    void SetFileLocator(SLocator* locator) { m_locatorService = locator; }

    // --- fields --------------------------------------------------------------------------------
    bool IsBlocking() const { return m_blocking; }
    void SetBlocking(bool on) { m_blocking = on; }
    bool GetRepeat() const { return m_repeat; }
    void SetRepeat(bool on) { m_repeat = on; }
    SMarkers& GetMarkers() { return m_markers; }
    SMarkers& GetVolumePoints() { return m_volumePoints; }
    SGrid& GetGrid() { return m_grid; }
    SSequenceClip& GetClip() { return m_clip; }
    SMovieEdit& GetDocumentMovie() { return m_movie; }
    /** The controller that shows the play movie, or none; set by the view that shows it. */
    SMovieController* GetController() const { return m_controller; }
    void SetController(SMovieController* controller) { m_controller = controller; }
    std::vector<SFileSpec>& GetExportFiles() { return m_export.Files(); }
    /** The export, a part of the document. */
    SDocumentExport& Exporter() { return m_export; }
    /** The dialogs the document runs (none: every dialog answers as cancelled). Not owned. */
    void SetDialogs(SDocumentDialogs* dialogs) { m_dialogs = dialogs; }
    SDocumentDialogs& Dialogs() const;
    /** The collaborators the document was made with. */
    const SDocumentLinks& Links() const { return m_links; }

    /** Items 'xxx1' (the movie audio volume), 'xxx4' (the sequence's name), 'xxx5' (the
        soundtrack volume). */
    uint32_t GetItem(int32_t index, SContainerField& field) override;

private:
    /** The controller when one is set, else the play movie. */
    SMovie* PlayTarget();
    /** The target plays from..to (to 0: to the end), looping as the repeat flag says. */
    void StartPlaying(int32_t from, int32_t to, bool loop);
    /** The elements of the sequence's selection moved by d (timeline), or the boundary after
        the target moved (blocking). */
    void Move(int32_t d, SElementBasic* target, bool movePlayhead);
    /** Selects the element's range. */
    void SelectElement(SElementBasic* element);
    /** The sequence split at the call's time (the parts numbered in the blocking document). */
    void RazorAt(const SCommandCall& call);
    /** The target's length changed by steps of the nudge amount, as one step. */
    void ResizeTarget(SElementBasic* target, int32_t steps);
    /** The search wizard, its step undone or forgotten when cancelled. */
    void SearchWizardCommand(const SCommandCall& call);
    /** The music finder; the cue it picks fills a selected placeholder. */
    void MusicFinderCommand(const SCommandCall& call);

    SDocumentLinks m_links;
    SMovieEdit m_movie;                       // the document movie
    int32_t m_undoGroup = kNoGroup;
    bool m_blocking = false;
    SMarkers m_markers;
    SMarkers m_volumePoints;
    SGrid m_grid;
    SSequenceClip m_clip;
    bool m_repeat = false;
    int32_t m_playhead = 0;
    SMovieController* m_controller = nullptr; // not owned
    std::vector<bool> m_groupOpeners;         // per open group: whether it opened the undo group
    SDocumentVideo m_video{*this};            // the reference video
    int32_t m_movieAudioVolume = 100;
    SDocumentExport m_export{*this};          // the export
    int32_t m_locator = -1;
    int32_t m_soundtrackVolume = 100;
    SDocumentDialogs* m_dialogs = nullptr;    // not owned
    SLocator* m_locatorService = nullptr;     // not owned; none: a plain locator
};

/** Makes every edit during its life one undo step, recorded before the first of them. A guard
    made inside another leaves the group to the outer one. */
class SSeqDocOneUndoGuard
{
public:
    explicit SSeqDocOneUndoGuard(SSequenceDocument& document) : m_document(document) { m_document.OpenUndoGroup(); }
    ~SSeqDocOneUndoGuard() { m_document.CloseUndoGroup(); }
    SSeqDocOneUndoGuard(const SSeqDocOneUndoGuard&) = delete;
    SSeqDocOneUndoGuard& operator=(const SSeqDocOneUndoGuard&) = delete;

private:
    SSequenceDocument& m_document;
};

/** What the selection of a sequence holds: the number of elements in its range, the element at
    its first sample (the start element) and the target element (the one at its last sample when
    that is at least 1, else the start element). Figured when the sequence is set. */
class SSequenceStats : public SSeqWrapper
{
public:
    explicit SSequenceStats(SSequence* sequence = nullptr);
    void OnSequenceChanged() override;

    int32_t GetCount() const { return m_count; }
    SElementBasic* GetStartElement() const { return m_start; }
    SElementBasic* GetTargetElement() const { return m_target; }

private:
    int32_t m_count = 0;
    SElementBasic* m_start = nullptr;
    SElementBasic* m_target = nullptr;
};
