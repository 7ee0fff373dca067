/*
 * Opens sound files as sources, shares each open source between its users and takes it down when
 * they let go. The open calls lead to OpenSourceFile, which looks for a source with the same path
 * and otherwise hands a freshly opened movie to LoadSource. Role bits in the source's flags record
 * who needs it; ReleaseRole clears them and passes sources left without one to CloseSource.
 * Closing has a fixed order: clips and undo steps let go first, then the adaptive layer, then the
 * flags, and the list entry last. The scratch movie is separate from the sources and lives until
 * CloseAll.
 */
#include "model/SSequenceManager.h"

#include "foundation/CUndoManager.h"
#include "foundation/SCore.h"
#include "foundation/SFileChooser.h"
#include "foundation/SFourCharCode.h"
#include "foundation/SMessageDialogBase.h"
#include "library/SBlockingInfo.h"
#include "library/SCueInfo.h"
#include "media/SMovieEngine.h"
#include "media/STrack.h"
#include "model/SFlexsManagerCore.h"
#include "model/SSequenceClip.h"
#include "model/SSequenceMovie.h"
#include "model/WSequenceAction.h"
#include "platform/fs/SFileSystem.h"

namespace {

constexpr uint32_t kSoundType = FourCC("soun");

/** Nothing may keep an element of a source that goes: the clips taken from it or holding its
    elements let go, and every undo history with a step that would bring them back is forgotten. */
void ForgetSource(const SSequence* source)
{
    SSequenceClip::ForgetSource(source);
    // Actions of other kinds fail the cast and do not match, so a history is dropped only for a
    // sequence step that uses this source.
    GetUndoManager().ForgetHistoriesWhere([source](const CAction& action) {
            const auto* step = dynamic_cast<const WSequenceAction*>(&action);
            return step && step->UsesSource(source);
        });
}

} // namespace

SSequenceManager::SSequenceManager(const SSequenceManagerLinks& links) : m_links(links)
{
}

SSequenceManager::~SSequenceManager()
{
    CloseAll();
}

void SSequenceManager::OpenFile(uint32_t roles, SWindowRef parent)
{
    // Peeking does not create an engine just to stop it. Playback stays stopped even when the user
    // then cancels the chooser.
    if (SMovieEngine* engine = m_links.playback.PeekMovieEngine())
        engine->StopAll();
    const SFileSpec file = SFileChooser().ChooseAudio(parent);
    if (!file.IsSet())
        return;
    if (fsys::EqualNoCase(file.GetExtension(), "TVUP"))
        m_links.updates.OpenUpdatePackage(file);
    else
        OpenSource(file, roles);
}

int SSequenceManager::OpenSource(const SFileSpec& file, uint32_t roles)
{
    // A file that is open already ends here with 0, and its roles are left as they are;
    // OpenSourceFile is the call that adds roles to an open source.
    if (FindSourceByFile(file))
        return 0;
    SSequence* source = nullptr;
    const int code = OpenSourceFile(nullptr, file, roles, source);
    if (code != 0)
        m_links.messages.ShowError(code, FourCC("Impt"));
    return code;
}

int SSequenceManager::OpenSourceFile(const SCueInfo* cue, const SFileSpec& file, uint32_t roles, SSequence*& source)
{
    source = nullptr;
    if (!file.IsSet())
        return kErrFileNotFound;
    int code = 0;
    SSequence* found = FindSourceByFile(file);
    if (!found) {
        auto movie = std::make_unique<SSequenceMovie>(m_links.playback);
        code = movie->GetMovieEdit().OpenFromFile(file);
        if (code == 0 && movie->GetMovieEdit().GetMovie()) {
            found = LoadSource(cue, file, std::move(movie));
            if (!found)
                code = kErrNotAudio;
        }
    }
    // Only the missing bits are set: with flags 1 and roles 5, just 4 is added. The listed bit is
    // thus not set, or broadcast, a second time.
    if (found)
        found->SetBits(roles & ~found->GetFlags(), true);
    source = found;
    return code;
}

int SSequenceManager::AddCueSource(const SCueInfo& cue, uint32_t roles, SSequence*& source)
{
    source = nullptr;
    // The mask keeps the listed bit out of the release: for roles 5 only role 4 is released, so
    // the project's own sources stay.
    if ((roles & kOwnRoles) != 0 && !cue.IsAvailable())
        ReleaseRole(roles & kOwnRoles);
    SFileSpec file;
    if (!m_links.cues.LocateCueFile(cue, file))
        return kErrFileNotFound;
    return OpenSourceFile(&cue, file, roles, source);
}

SSequence* SSequenceManager::LoadSource(const SCueInfo* cue, const SFileSpec& file, std::unique_ptr<SSequenceMovie> movie)
{
    if (!movie)
        return nullptr;
    auto source = std::make_unique<SSequence>();
    source->GetFile() = file;
    source->SetName(file.GetTitle());
    // Counted before the source is added, so colours run 1 to 5 in order and the sixth source
    // starts again at 1.
    source->SetColourIndex(int16_t(GetCount() % 5 + 1));

    // Only the sound stays: the sound tracks are marked, every other track goes.
    SMovieEdit& edit = movie->GetMovieEdit();
    // The lock serves as a temporary mark: lock the sound tracks, delete whatever is unlocked,
    // then unlock the rest, type 0 standing for every type. Another order would delete the sound
    // or leave it locked.
    edit.SetTracksOfTypeLocked(kSoundType, true);
    edit.DeleteTracksLocked(false);
    edit.SetTracksOfTypeLocked(0, false);
    if (edit.CountTracksOfType(kSoundType) == 0)
        return nullptr;
    // Plain pointers are taken before ownership moves on. The movie object itself does not move,
    // so edit stays valid too.
    SSequenceMovie* movieRaw = movie.get();
    source->SetMovie(std::move(movie));

    SSequence* raw = source.get();
    Add(std::move(source));

    bool read = false;
    if (std::unique_ptr<SHandleBytes> list = edit.GetUserDataHandle(FourCC("seqL")))
        read = raw->ReadElementList(std::span<const uint8_t>(list->data(), list->size()));
    if (!read) {
        SCueInfo found;
        // A valid cue from the caller wins; otherwise the file title is looked up. This path is
        // also taken when a saved list exists but cannot be read.
        const SCueInfo* use = cue && cue->IsValid() ? cue : nullptr;
        if (!use && m_links.cues.FindCueByFileName(file.GetTitle(), found))
            use = &found;
        SFlexLayer* layer = use ? m_links.layers.GetFlexsManager().BuildLayer(*use, raw, m_links.cues) : nullptr;
        if (layer) {
            // The layer must be attached before BuildFromFlexLayer is called. The layers' manager
            // gets it back through ReleaseLayer when the source closes.
            raw->SetFlexLayer(layer);
            raw->BuildFromFlexLayer();
        } else {
            raw->BuildFromTrackEdits();
        }
    }

    if (SCore* core = GetCore())
        core->DispatchAll();
    // Comes after the blocks are built and waiting messages are delivered, so changes made by
    // loading do not leave a new source marked as modified.
    raw->SetModified(false);
    movieRaw->GetMovieEdit().CloseFile();
    return raw;
}

SSequence* SSequenceManager::FindSourceByFile(const SFileSpec& file) const
{
    const std::string path = file.GetFullPath();
    for (int32_t i = 1; i <= GetCount(); ++i)
        if (GetAt(i)->GetFile().GetFullPath() == path)
            return GetAt(i);
    return nullptr;
}

void SSequenceManager::CloseSource(SSequence* source)
{
    // Positions start at 1, and 0 means the source is not in the list, so null or an unknown
    // source is ignored.
    const int32_t index = source ? IndexOf(source) : 0;
    if (index == 0)
        return;
    ForgetSource(source);
    if (MessagesShutDown)
        if (SMovieEngine* engine = m_links.playback.PeekMovieEngine())
            engine->StopAll();
    if (SFlexLayer* layer = source->GetFlexLayer()) {
        // Detached before the release, so the source never points to a layer that has been given
        // back.
        source->SetFlexLayer(nullptr);
        if (m_links.layers.HasFlexsManager())
            m_links.layers.GetFlexsManager().ReleaseLayer(layer);
    }
    // From here the source may be gone, so the pointer is only compared with the list and not
    // followed.
    if (source->GetFlags() != 0)
        source->ClearBits(source->GetFlags());
    // Clearing the listed bit may have let a listener close the source already.
    const int32_t still = IndexOf(source);
    if (still != 0)
        RemoveAt(still);
}

void SSequenceManager::ReleaseRole(uint32_t roles)
{
    // Searches from the start after each source, because closing one shifts the positions of the
    // others. Each pass clears at least one matching bit, which brings the loop to an end.
    for (;;) {
        SSequence* holder = nullptr;
        for (int32_t i = 1; i <= GetCount() && !holder; ++i)
            if ((GetAt(i)->GetFlags() & roles) != 0)
                holder = GetAt(i);
        if (!holder)
            return;
        holder->ClearBits(holder->GetFlags() & roles);
        if ((holder->GetFlags() & kAllRoles) == 0)
            CloseSource(holder);
    }
}

void SSequenceManager::CloseAll()
{
    ReleaseRole(kAllRoles);
    // A source opened with no role holds none to release.
    while (GetCount() > 0)
        CloseSource(GetAt(GetCount()));
    // The movie goes before its file is removed, so it no longer uses the file.
    m_tempMovie.reset();
    if (m_tempFile.IsSet()) {
        fsys::RemoveFile(m_tempFile.GetFullPath());
        m_tempFile.Clear();
    }
}

bool SSequenceManager::GetTempMediaDataRef(CDataRef& ref)
{
    if (!m_tempMovie) {
        // Movie and file stay local until every step has succeeded. A failure removes the partial
        // file and leaves the members unset, so the next call tries again.
        auto movie = std::make_unique<SMovieEdit>();
        SFileSpec file;
        int code = file.SetToTempFile("TNPTemp.mov");
        if (code == 0)
            code = movie->CreateFile(&file, FourCC("TVOD"), FourCC("MooV"));
        if (code == 0) {
            // AddTrackMedia is given no data reference, so the movie's default is pointed at the
            // scratch file first.
            movie->GetMovie()->SetDefaultDataRef(CDataRef::ForFile(file.GetFullPath()));
            if (!AddTrackMedia(movie->GetMovie(), kSoundType, -1, kPlacementDefault))
                code = kErrNotAudio;
        }
        if (code == 0)
            code = movie->WriteMovieResource(128);
        if (code != 0) {
            if (file.IsSet())
                fsys::RemoveFile(file.GetFullPath());
            m_links.messages.ShowError(code, FourCC("CTmp"));
            return false;
        }
        m_tempMovie = std::move(movie);
        m_tempFile = file;
    }
    CTrack* track = m_tempMovie->GetMovie() ? m_tempMovie->NextTrackOfType(nullptr, 0) : nullptr;
    if (!track || !track->Media())
        return false;
    ref = track->Media()->DataRef(1);
    return true;
}

void SSequenceManager::ListSourceMovies(std::vector<SMovieWrapper*>& movies) const
{
    movies.clear();
    // Sources whose movie is not an SSequenceMovie are skipped, so the list can be shorter than
    // the number of sources.
    for (int32_t i = 1; i <= GetCount(); ++i)
        if (const SMovieWrapper* wrapper = SSequenceMovie::WrapperOf(GetAt(i)->GetMovie()))
            movies.push_back(const_cast<SMovieWrapper*>(wrapper));
}
