/*
 * Runs the editing side of a soundtrack document: it moves and snaps the playhead, works out where
 * new blocks go, records undo steps and builds the movie that plays the result.
 * InsertSourceElement records undo before it touches the sequence. RebuildMovie lays the sequence
 * into a scratch movie, pastes that into the document movie and adds the video and chapter tracks.
 * PlayTarget picks the movie that time and play calls act on, while the cached playhead is kept
 * across rebuilds.
 */
#include "model/SSequenceDocument.h"

#include "foundation/CUndoManager.h"
#include "foundation/SCore.h"
#include "foundation/SFourCharCode.h"
#include "foundation/SMessageDialogBase.h"
#include "media/SMovieController.h"
#include "media/STrack.h"
#include "model/SDocumentCommandCodes.h"
#include "model/SDocumentDialogs.h"
#include "model/SSeqElementFile.h"
#include "model/SSeqElementFlex.h"
#include "model/SSequenceMovie.h"
#include "model/WSequenceAction.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr uint32_t kSoundType = FourCC("soun");

/** The warning that changes to a cue's blocks are not saved: shown once per run. */
bool FlexWarningShown = false;

/** The first marker after t, or -1; read without moving the list's entry cursor, which a strip
    may be holding on the marker it drags. */
int32_t MarkerAfter(const SMarkers& markers, int32_t t)
{
    // Taking the first hit relies on the entries standing in ascending order of start, as does the
    // early end of the loop in MarkerBefore.
    for (int32_t i = 1; i <= markers.GetCount(); ++i)
        if (const int32_t start = markers.StartOf(i); start > t)
            return start;
    return -1;
}

/** The last marker before t, or -1; the cursor stays as MarkerAfter. */
int32_t MarkerBefore(const SMarkers& markers, int32_t t)
{
    int32_t found = -1;
    for (int32_t i = 1; i <= markers.GetCount() && markers.StartOf(i) < t; ++i)
        found = markers.StartOf(i);
    return found;
}

/** Every dialog answers as cancelled. */
SDocumentDialogs NoDialogs;

void Announce(int32_t id, intptr_t parameter)
{
    if (SCore* core = GetCore())
        core->Post(id, parameter, false);
}

/** The track volume of a percentage: percent x 2.56, cut toward zero. */
int16_t TrackVolume(int32_t percent)
{
    // The product is formed in 64 bits so a large percentage can't overflow before the division:
    // 100 gives 256, 33 gives 84 (8448 / 100).
    return int16_t(int64_t(percent) * 256 / 100);
}

/** Every sound track of the movie whose role is `role` gets the volume. */
void SetRoleVolume(SMovieWrapper& movie, int32_t role, int16_t volume, bool soundOnly)
{
    int index = 0;
    while (CTrack* track = movie.NextTrackOfType(&index, soundOnly ? kSoundType : 0)) {
        STrack wrapper(track);
        if (wrapper.GetEnabledSetting() == role)
            wrapper.SetVolume(volume);
    }
}

} // namespace

SSequenceDocument::SSequenceDocument(const SDocumentLinks& links) : m_links(links)
{
    m_volumePoints.SetVolumePoints(true);
    m_markers.SetUndoOwner(GetUndoOwner());
    m_volumePoints.SetUndoOwner(GetUndoOwner());
    m_grid.SetOn(false);
}

SSequenceDocument::~SSequenceDocument()
{
    Announce(MSG_DOCUMENT_CHANGED, MessageParam(this));
    // The sequence may play the document movie: it goes first.
    ReleaseSequence();
}

void SSequenceDocument::OnSequenceChanged()
{
    OnSequenceSetStrips();
    Announce(MSG_DOCUMENT_CHANGED, MessageParam(this));
}

SSequence* SSequenceDocument::CreateSequence()
{
    m_movie.CreateEmptyMovie();
    SSequence* sequence = SSeqWrapper::CreateSequence();
    if (sequence) {
        auto movie = std::make_unique<SSequenceMovie>(m_links.playback);
        movie->GetMovieEdit().AdoptMovie(m_movie, false);
        sequence->SetMovie(std::move(movie));
    }
    return sequence;
}

SMovie* SSequenceDocument::GetPlayMovie()
{
    // While m_blocking is set, the sequence's own movie plays instead; the answer is null without
    // a sequence or when its movie isn't an SSequenceMovie.
    if (!m_blocking)
        return &m_movie;
    SSequence* sequence = GetSequence();
    auto* movie = sequence ? dynamic_cast<SSequenceMovie*>(sequence->GetMovie()) : nullptr;
    return movie ? &movie->GetMovieEdit() : nullptr;
}

int32_t SSequenceDocument::GetNudgeAmount(bool forward, bool /*half*/)
{
    return forward ? kBaseNudge : -kBaseNudge;
}

SDocumentDialogs& SSequenceDocument::Dialogs() const
{
    return m_dialogs ? *m_dialogs : NoDialogs;
}

// --- playhead and locator ----------------------------------------------------------------------

SMovie* SSequenceDocument::PlayTarget()
{
    if (m_controller)
        return m_controller;
    return GetPlayMovie();
}

// While the movie plays, the cache follows its time. When stopped, its time counts only if it lies
// before the end margin, because SetTime can place the playhead past the movie's end: with a movie
// of 1000 and a playhead set to 5000, the movie rests at 1000 and the answer stays 5000.
int32_t SSequenceDocument::GetPlayhead()
{
    if (SMovie* movie = PlayTarget(); movie && movie->GetMovie()) {
        const int32_t now = movie->GetTime();
        if (movie->IsPlaying())
            m_playhead = now;
        else if (now != m_playhead && now < movie->GetDuration() - kEndMargin)
            m_playhead = now;
    }
    return m_playhead;
}

bool SSequenceDocument::IsPlaying()
{
    SMovie* movie = PlayTarget();
    return movie && movie->IsPlaying();
}

// Returns the position after snapping, even a negative one that SetTime raises to 0 for the
// playhead. A restart stops a playing movie before the time changes.
int32_t SSequenceDocument::SetPlayhead(int32_t t, bool restart, bool snap)
{
    if (snap)
        t = Snap(t, false);
    SMovie* movie = PlayTarget();
    if (restart && movie && movie->IsPlaying())
        movie->Stop();
    SetTime(t);
    if (movie)
        movie->Task();
    UpdateViews(kViewPlayhead);
    if (restart)
        DoCommand(kDocPlay);
    if (SCore* core = GetCore())
        core->Post(MSG_PLAYHEAD_MOVED, MessageParam(movie), false);
    return t;
}

void SSequenceDocument::SetTime(int32_t t)
{
    t = std::max(t, 0);
    m_playhead = t;
    if (SMovie* movie = PlayTarget(); movie && movie->GetMovie())
        movie->SetTime(std::min(t, movie->GetDuration()));
}

int32_t SSequenceDocument::SetPlayheadFromPoint(int32_t t)
{
    t = Snap(t, false);
    SMovie* movie = PlayTarget();
    if (!movie || !movie->IsPlaying())
        SetPlayhead(t, false, false);
    return t;
}

int32_t SSequenceDocument::MovePlayhead(int32_t t)
{
    t = Snap(t, true);
    // Snap doesn't pull a position back to the end when no snap point lies after it, so that is
    // done here. With a duration of 1000 and a snap distance of 50, 1030 becomes 1000 and 1060
    // stays.
    if (SSequence* sequence = GetSequence()) {
        const int32_t duration = sequence->GetDuration();
        if (t > duration && int64_t(t) - duration < GetSnapDistance())
            t = duration;
    }
    SetPlayheadFromPoint(t);
    UpdateViews(kViewSelection);
    return t;
}

void SSequenceDocument::NotifyMovieChanged()
{
    Announce(MSG_DOCUMENT_CHANGED, MessageParam(this));
}

void SSequenceDocument::SetLocator(int32_t t)
{
    m_locator = t;
    UpdateViews(kViewLocator);
}

// --- snapping -----------------------------------------------------------------------------------

int32_t SSequenceDocument::GetNextSnapPoint(int32_t t)
{
    int32_t best = -1;
    // The nearest candidate strictly after t wins; t itself comes back when there is none. With t
    // at 100, a marker at 180, a boundary at 150 and the locator at 90, the result is 150.
    const auto consider = [&](int32_t candidate) {
        if (candidate != -1 && candidate > t && (best == -1 || candidate < best))
            best = candidate;
    };
    consider(MarkerAfter(m_markers, t));
    if (const SSequence* sequence = GetSequence())
        consider(sequence->GetNextBoundary(t));
    if (m_grid.IsOn())
        consider(m_grid.NextLine(t));
    consider(m_locator);
    return best == -1 ? t : best;
}

// Mirrors GetNextSnapPoint with the largest candidate that is at least 0 and below t. At t of 0 or
// less no candidate can pass, so t comes back unchanged.
int32_t SSequenceDocument::GetPreviousSnapPoint(int32_t t)
{
    int32_t best = -1;
    const auto consider = [&](int32_t candidate) {
        if (candidate >= 0 && candidate < t && candidate > best)
            best = candidate;
    };
    if (t > 0) {
        consider(MarkerBefore(m_markers, t));
        if (const SSequence* sequence = GetSequence())
            consider(sequence->GetPrevBoundary(t - 1));
        if (m_grid.IsOn())
            consider(m_grid.PrevLine(t - 1));
    }
    consider(m_locator);
    return best == -1 ? t : best;
}

int32_t SSequenceDocument::SnapToEdge(int32_t t, int32_t edge) const
{
    return std::llabs(int64_t(t) - edge) < GetSnapDistance() ? edge : t;
}

int32_t SSequenceDocument::Snap(int32_t t, bool useElements)
{
    // Over an element outside the selection the nearest boundary wins at any distance; the snap
    // distance limits only the path below.
    if (useElements)
        if (const SSequence* sequence = GetSequence())
            if (sequence->GetElementAt(t) && !sequence->GetSelection().Contains(t))
                return sequence->GetNearestBoundary(t);
    const int32_t next = GetNextSnapPoint(t);
    const int32_t prev = GetPreviousSnapPoint(t);
    if (next <= 0)
        return 0;
    // The half of the span that holds t picks the edge. Between 100 and 200 with a snap distance
    // of 25, 120 goes to 100, 185 goes to 200 and 150 stays. Without a later point next equals t,
    // and t stays.
    const int32_t edge = t < SRange(prev, next - 1).GetCentre() ? prev : next;
    return SnapToEdge(t, edge);
}

int32_t SSequenceDocument::GetDisplayLength() const
{
    const SSequence* sequence = GetSequence();
    return std::max(m_video.State().duration, sequence ? sequence->GetDuration() : 0);
}

// --- undo ---------------------------------------------------------------------------------------

bool SSequenceDocument::RecordUndo(int32_t kind)
{
    // Within a group the first call records and later ones return false, so the whole group is
    // undone as one step. Outside a group each call with a sequence records its own.
    if (m_undoGroup == kGroupRecorded)
        return false;
    if (m_undoGroup == kGroupOpen)
        m_undoGroup = kGroupRecorded;
    SSequence* sequence = GetSequence();
    if (!sequence)
        return false;
    if (sequence->HasFlexLayer() && !FlexWarningShown) {
        FlexWarningShown = true;
        HandOff<SMessageDialogBase>().ShowMessage("QM_CANT_SAVE_FLEXBLOCK_CHANGES", kMessageInformation,
                                                  std::string(), std::string());
    }
    return GetUndoManager().Do(GetUndoOwner(), std::make_unique<WSequenceAction>(GetUndoOwner(), *sequence, kind));
}

void SSequenceDocument::UndoLastStep()
{
    (void)GetUndoManager().Undo(GetUndoOwner(), 1, false);
}

void SSequenceDocument::ResetOnceWarnings()
{
    FlexWarningShown = false;
}

// Groups nest, and only the open that started the group may end it. Two opens push true and false;
// the first close pops false and leaves the group in force, the second pops true and sets
// kNoGroup.
void SSequenceDocument::OpenUndoGroup()
{
    const bool opens = m_undoGroup == kNoGroup;
    m_groupOpeners.push_back(opens);
    if (opens)
        m_undoGroup = kGroupOpen;
}

void SSequenceDocument::CloseUndoGroup()
{
    if (m_groupOpeners.empty())
        return;
    const bool opened = m_groupOpeners.back();
    m_groupOpeners.pop_back();
    if (opened)
        m_undoGroup = kNoGroup;
}

// --- inserting ----------------------------------------------------------------------------------

SRange SSequenceDocument::GetDropRange(int32_t t)
{
    if (t == -1)
        t = GetPlayhead();
    t = Snap(t, true);
    int32_t end = GetNextSnapPoint(t);
    // A snap point too close to t is passed over once for the one after it. With a minimum of
    // 1000, t at 5000 and points at 5200 and 9000, the range is 5000 to 8999. When no point
    // follows, end equals t and the minimum length applies.
    if (int64_t(end) - t < kMinDropLength)
        end = GetNextSnapPoint(end);
    SRange range(t, end - 1);
    if (range.GetLength() < kMinDropLength)
        range.SetLength(kMinDropLength);
    else if (range.GetLength() > kMaxDropLength)
        range.SetLength(kMaxDropLength);
    return range;
}

// Works as GetDropRange does, except that the start lands on a multiple of 4 and a range still too
// short gets kShortInsertLength instead of the minimum.
SRange SSequenceDocument::GetInsertRange(int32_t t)
{
    if (t == -1)
        t = GetPlayhead();
    t = Snap(t, true);
    // The remainder of a negative number is negative in C++, so it is brought into 0 to 3 first:
    // 4099 goes to 4096 and -3 to -4.
    t -= ((t % 4) + 4) % 4;  // down to a multiple of 4, below zero too
    int32_t end = GetNextSnapPoint(t);
    if (int64_t(end) - t < kMinDropLength)
        end = GetNextSnapPoint(end);
    SRange range(t, end - 1);
    if (range.GetLength() < kMinDropLength)
        range.SetLength(kShortInsertLength);
    else if (range.GetLength() > kMaxDropLength)
        range.SetLength(kMaxDropLength);
    return range;
}

SRange SSequenceDocument::GetFreeInsertRange(int32_t t)
{
    SRange range = GetInsertRange(t);
    SSequence* sequence = GetSequence();
    // Each step ends past one more element, so the walk ends within the element count.
    for (int32_t step = 0; sequence && step < sequence->CountElements(); ++step) {
        const SElementBasic* covering = sequence->GetElementAt(range.first);
        if (!covering)
            break;
        // If the element ends at 4097, the next range is asked for at 4098, may be cut down to
        // 4096, and is then moved to 4100.
        range = GetInsertRange(covering->last + 1);
        // Cut down to a multiple of 4, the start may fall back onto the element's last samples:
        // it goes on to the first multiple of 4 past them.
        if (range.first <= covering->last)
            range.MoveTo(covering->last + 1 + (4 - (covering->last + 1) % 4) % 4);
    }
    return range;
}

// range goes in as the wish and comes out as the place the element really got. Null comes back
// without a sequence, a source or a created element.
SElementBasic* SSequenceDocument::InsertSourceElement(SSequence* source, SRange& range)
{
    SSequence* sequence = GetSequence();
    if (!sequence || !source)
        return nullptr;
    if (range.first < 0)
        range.MoveTo(0);
    if (range.GetLength() < kMinInsertLength)
        range.SetLength(kMinInsertLength);
    std::unique_ptr<SElementBasic> element;
    if (source->HasFlexLayer())
        element = SSeqElementFlex::Create(range.GetLength(), source);
    else
        element = SSeqElementFile::Create(range.GetLength(), source);
    if (!element)
        return nullptr;
    // Recorded only once the element exists, so a failed creation leaves no undo step, and before
    // the insert, so that the step precedes the change.
    RecordUndo(kUndoAddBlocks);
    SElementBasic* raw = sequence->InsertElement(std::move(element), range.first);
    raw->MarkChanged();
    raw->CommitNow();
    range.Assign(*raw);
    SelectElement(raw);
    return raw;
}

void SSequenceDocument::SelectElement(SElementBasic* element)
{
    if (SSequence* sequence = GetSequence(); sequence && element)
        sequence->Select(SRange(element->first, element->last), false, false);
}

void SSequenceDocument::GridRazor(bool all)
{
    SSequence* sequence = GetSequence();
    if (!sequence)
        return;
    // A copy, so the walk keeps its bounds whatever the splits do to the sequence's selection.
    const SRange selection = sequence->GetSelection();
    for (int32_t p = selection.first; p < selection.last;) {
        const int32_t g = m_grid.NextLine(p);
        if (g < 0)
            break;
        if (g < selection.last) {
            sequence->SplitAt(g);
            if (!all)
                break;
        }
        p = g + 1;
    }
    sequence->NumberParts();
}

// --- the movie -----------------------------------------------------------------------------------

int16_t SSequenceDocument::BuildSoundtrackMovie(SMovieEdit& movie)
{
    SSequence* sequence = GetSequence();
    if (!movie.GetMovie())
        movie.CreateEmptyMovie();
    movie.DeleteTracksOfType(0);
    if (!sequence)
        return 0;
    SMovieWrapperBuild build(movie);
    if (m_volumePoints.GetCount() > 0)
        build.SetVolumePoints(&m_volumePoints);
    if (const int16_t code = sequence->InsertIntoMovie(build, 0); code != 0)
        return code;
    const int16_t volume = TrackVolume(m_soundtrackVolume);
    int index = 0;
    while (CTrack* track = movie.NextTrackOfType(&index, kSoundType)) {
        STrack wrapper(track);
        wrapper.SetEnabledSetting(kTrackRoleSoundtrack);
        wrapper.SetVolume(volume);
    }
    return 0;
}

int16_t SSequenceDocument::RebuildDocumentMovie()
{
    // The soundtrack is built in a scratch movie while the document movie is still intact, and
    // playback stops only for the exchange. A non-zero build code is returned, but what was built
    // is pasted all the same.
    SMovieEdit built;
    built.CreateEmptyMovie();
    const int16_t code = BuildSoundtrackMovie(built);
    SMovie* target = PlayTarget();
    const bool wasPlaying = target && target->IsPlaying();
    if (wasPlaying)
        target->Stop();
    if (!m_movie.GetMovie())
        m_movie.CreateEmptyMovie();
    m_movie.DeleteTracksOfType(0);
    (void)m_movie.PasteMovieAt(built, 0);
    built.DisposeMovie();
    AddReferenceVideo(m_movie);
    AddChapterTrack(m_movie);
    if (SSequence* sequence = GetSequence(); sequence && sequence->IsComposed())
        if (auto* own = dynamic_cast<SSequenceMovie*>(sequence->GetMovie()))
            own->GetMovieEdit().TakeMovie(m_movie.GetMovie(), false);
    if (m_controller && m_controller->GetControllerInstance())
        m_controller->GetControllerInstance()->MovieChanged();
    // The cached playhead is put back, held to the new movie's duration, before playback resumes.
    SetTime(m_playhead);
    if (wasPlaying && target)
        target->Play(-1, 0);
    return code;
}

void SSequenceDocument::BringMovieUpToDate()
{
    SSequence* sequence = GetSequence();
    SCore* core = GetCore();
    if (!sequence || !core || MessagesShutDown)
        return;
    for (int32_t i = 1; i <= sequence->CountElements(); ++i)
        if (SElementBasic* element = sequence->GetElement(i); element && element->IsPending())
            element->CommitNow();
    if (sequence->IsPending())
        sequence->CommitNow();
    const int32_t message = sequence->GetChangeMessage();
    if (message != 0 && core->IsQueued(message, sequence->ChangeParameter()))
        core->Post(message, sequence->ChangeParameter(), false);
}

void SSequenceDocument::AddChapterTrack(SMovieWrapper& movie)
{
    if (!movie.GetMovie())
        return;
    SMovieWrapper::RemoveChapterTrack(movie.GetMovie());
    m_markers.MakeChapterTrack(movie);
}

void SSequenceDocument::RebuildMovie(const SSequence* sequence)
{
    if (!IsSequence(sequence))
        return;
    // While m_blocking is set, GetPlayMovie answers the sequence's own movie, so the document
    // movie isn't rebuilt; the views are told either way.
    if (!m_blocking)
        RebuildDocumentMovie();
    SelectSequencePart(sequence);
}

void SSequenceDocument::SelectSequencePart(const SSequence* sequence)
{
    if (IsSequence(sequence))
        UpdateViews(kViewSequence);
}

void SSequenceDocument::SelectSequencePartQuiet(const SSequence* sequence)
{
    if (IsSequence(sequence))
        UpdateViews(kViewSequenceQuiet);
}

void SSequenceDocument::OnPartChanged(SMarkers& list)
{
    SCore* core = GetCore();
    // A marker change needs only a new chapter track, whereas volume points enter the soundtrack
    // build and call for a full rebuild. Both branches drop the list's queued message, since its
    // change is dealt with here.
    if (&list == &m_markers) {
        AddChapterTrack(m_movie);
        if (core)
            core->RemoveQueued(list.GetChangeMessage(), list.ChangeParameter());
        UpdateViews(kViewMarkers);
        if (m_controller && m_controller->GetControllerInstance())
            m_controller->GetControllerInstance()->MovieChanged();
        SetTime(m_playhead);
    } else if (&list == &m_volumePoints) {
        if (core)
            core->RemoveQueued(list.GetChangeMessage(), list.ChangeParameter());
        RebuildDocumentMovie();
        UpdateViews(kViewVolume);
    }
}

void SSequenceDocument::SetMovieAudioVolume(int32_t percent)
{
    m_movieAudioVolume = percent;
    if (m_video.State().hasVideo)
        SetRoleVolume(m_movie, kTrackRoleMovieSound, TrackVolume(percent), false);
}

void SSequenceDocument::SetSoundtrackVolume(int32_t percent)
{
    m_soundtrackVolume = percent;
    SetRoleVolume(m_movie, kTrackRoleSoundtrack, TrackVolume(percent), true);
    UpdateViews(kViewVolume);
}

// --- the reference video -----------------------------------------------------------------------

void SSequenceDocument::ClearReferenceVideo()
{
    m_video.Clear();
    m_movieAudioVolume = 100;
    // RemoveCurrentMarker works on the selected entry, so the marker is selected first; 0 means
    // the list has no video end marker.
    if (const int32_t i = m_markers.FindFirstOfType(SMarkerType::kVideoEnd); i != 0) {
        m_markers.SelectEntry(i);
        m_markers.RemoveCurrentMarker();
    }
}

void SSequenceDocument::ClearVideo()
{
    Announce(MSG_DOCUMENT_CHANGED, 0);
    ClearReferenceVideo();
    RebuildDocumentMovie();
    UpdateViews(kViewSequence);
    NotifyMovieChanged();
}

bool SSequenceDocument::ConfirmReplaceMovie()
{
    if (!m_video.State().hasVideo)
        return true;
    // Both kReplaceMovie and kClearMovie clear the present video, but only kReplaceMovie lets the
    // caller go on. Without dialogs set, the answer counts as cancelled.
    const int answer = Dialogs().AskReplaceMovie();
    if (answer == SDocumentDialogs::kReplaceMovie || answer == SDocumentDialogs::kClearMovie)
        ClearVideo();
    return answer == SDocumentDialogs::kReplaceMovie;
}

// --- stored values ------------------------------------------------------------------------------

uint32_t SSequenceDocument::GetItem(int32_t index, SContainerField& field)
{
    // Indexes count from 1 without holes, and an index outside them returns 0. field points at the
    // member itself, so writing through it changes the name directly, without SetName.
    switch (index) {
    case 1:
        field = &m_movieAudioVolume;
        return FourCC("xxx1");
    case 2:
        // The sequence's own name is the stored field (none without a sequence: skipped).
        if (SSequence* sequence = GetSequence())
            field = const_cast<std::string*>(&sequence->GetName());
        else
            field = std::monostate();
        return FourCC("xxx4");
    case 3:
        field = &m_soundtrackVolume;
        return FourCC("xxx5");
    default:
        return 0;
    }
}

SCommandObject SCommandObject::ForCode(int32_t code, intptr_t argument)
{
    // The code alone decides how the argument is read. The pointer must have exactly the type
    // named here, because passing through an integer gives it no adjustment from a derived class
    // to a base.
    switch (code) {
    case kDocMoveEdit:
    case kDocResizeEdit:
        return SCommandObject(reinterpret_cast<SElementBasic*>(argument));
    case kDocDropClip:
        return SCommandObject(reinterpret_cast<SSequenceClip*>(argument));
    case kDocDropSource:
        return SCommandObject(reinterpret_cast<SSequence*>(argument));
    case kDocMovieAudioVolume:
        return Value(int32_t(argument));
    default:
        return SCommandObject();
    }
}

// --- stats ----------------------------------------------------------------------------------------

SSequenceStats::SSequenceStats(SSequence* sequence)
{
    if (sequence)
        SetSequence(sequence);
}

void SSequenceStats::OnSequenceChanged()
{
    const SSequence* sequence = GetSequence();
    m_count = 0;
    m_start = m_target = nullptr;
    if (!sequence)
        return;
    m_count = sequence->CountInRange(sequence->GetSelection());
    m_start = sequence->GetElementAtCursor();
    m_target = sequence->GetSelectedElement();
    // A selection whose last position is below 1 or lies in a gap has no selected element, so the
    // one at the cursor serves: for 0 to 0, the element holding 0.
    if (!m_target)
        m_target = m_start;
}
