/*
 * Implements the behaviour soundtrack elements share: drawing, duration edits, laying sound into a
 * movie, waveform overviews and storage as atoms. Kinds plug in through the virtual methods; the
 * defaults here play no segments and refuse joins. An edit that changes something calls
 * MarkChanged, and the element's commit then drops the old overview, rebuilds the content and asks
 * the owner to refit it. InsertIntoMovie pulls clips through GetSegment, puts them on one track
 * and shapes that track with volume ramps. Owner and source are plain pointers that are not owned,
 * and neighbours are looked up through the owner each time.
 */
#include "model/SElementBasic.h"

#include "foundation/SAtomBase.h"
#include "foundation/SCore.h"
#include "foundation/SDrawing.h"
#include "foundation/SFourCharCode.h"
#include "model/SMarkers.h"
#include "model/SSeqElementBlock.h"
#include "model/SSeqElementFile.h"
#include "model/SSeqElementFlex.h"
#include "model/SSequence.h"
#include "model/SSequenceSound.h"

#include <algorithm>
#include <limits>

// One global for all elements: while it is true, no element's commit refits its owner, not just
// the commit of the one being edited.
bool BlockEditInProgress = false;

namespace {

// These codes are the stored format, shared by WriteAtoms and ReadAtoms. If the range or duration
// code changed, lists already saved would be refused on reading, because those two atoms are
// required.
constexpr SAtomType kAtomType = FourCC("Etyp");
constexpr SAtomType kAtomRange = FourCC("Erng");
constexpr SAtomType kAtomDuration = FourCC("Edur");
constexpr SAtomType kAtomFlags = FourCC("Eflg");
constexpr SAtomType kAtomName = FourCC("Enam");
constexpr SAtomType kAtomRightFade = FourCC("Erfd");
constexpr SAtomType kAtomLeftFade = FourCC("Elfd");
constexpr SAtomType kAtomSource = FourCC("Esrc");

} // namespace

void DrawElementFrame(const SRect& rect, int colour, bool selected, int shade)
{
    if (selected)
        shade += 35;
    DrawRoundRect(rect, colour, 0, shade);
    if (rect.Width() > 3) {
        if (selected && rect.Width() > 6)
            DrawRoundRect(rect, 24, 3, 0);
        DrawRoundRect(rect, selected ? 2 : 3, 1, 0);
    }
}

// The text gets what the icons leave. With a rectangle from 0 to 100, marked and with both keep
// flags set, x goes to 14 and then 23, r is 82, and the text has 59 pixels.
void DrawElementLabel(const SRect& rect, const std::string& text, bool marked, uint32_t flags)
{
    const bool wide = rect.Width() > 70;
    int32_t x = rect.left + 5;
    if (marked) {
        x = rect.left + 14;
        if (rect.Width() > 10)
            DrawIcon(70, SRect{rect.left + 2, rect.top + 4, rect.left + 12, rect.top + 22}, false);
    }
    if ((flags & SElementBasic::kKeepsStart) && wide) {
        DrawIcon(67, SRect{x, rect.top + 5, x + 7, rect.bottom - 5}, true);
        x += 9;
    }
    // One icon place serves both flags, and kKeepsEnd wins when both are set.
    if ((flags & (SElementBasic::kKeepsEnd | SElementBasic::kLoop)) && wide)
        DrawIcon((flags & SElementBasic::kKeepsEnd) ? 68 : 73,
                 SRect{rect.right - 14, rect.top + 5, rect.right - 5, rect.bottom - 5}, true);
    const int32_t r = rect.right - (((flags & SElementBasic::kKeepsEnd) && wide) ? 18 : 6);
    if (r - x > 20) {
        DrawSetFont(9);
        DrawSetPen(1, 0);
        DrawSingleLineText(text, SRect{x, rect.top + 7, r, rect.bottom}, kDrawAlignLeft);
    }
    // The smooth icon needs both bits, the same pair InsertIntoMovie looks for on the previous
    // element before it crossfades.
    const uint32_t smooth = SElementBasic::kFadeOut | SElementBasic::kSmooth;
    if ((flags & smooth) == smooth && rect.Width() > 12)
        DrawIcon(60, SRect{rect.right - 11, rect.top - 5, rect.right - 1, rect.top + 1}, false);
}

SElementBasic::SElementBasic() = default;

SElementBasic::~SElementBasic()
{
    // A queued request names this element, so it has to be withdrawn before the element goes away,
    // or it would be delivered for a deleted object. The core may already be gone, hence the test.
    if (m_rebuildPending)
        if (SCore* core = GetCore())
            core->RemoveQueued(MSG_ELEMENT_NEEDS_REBUILD, RebuildParameter());
}

uint32_t SElementBasic::GetTypeCode() const
{
    return kTypeBase;
}

bool SElementBasic::IsPart() const
{
    return HasBits(kPart);
}

bool SElementBasic::CanTrimStart() const
{
    return true;
}

// Only the duration shrinks here; the place on the time line stays as it is. A kind that plays
// from a position in its material has to move that position in its override. n is not checked, so
// callers keep it below the duration.
void SElementBasic::TrimStart(int32_t n)
{
    if (SetDuration(GetDuration() - n))
        MarkChanged();
}

bool SElementBasic::CanAdjustDuration() const
{
    return true;
}

void SElementBasic::AdjustDuration(int32_t delta)
{
    // Summed in 64 bits so a large delta cannot wrap around to a plausible length. A result of
    // zero, below zero or beyond 32 bits leaves the element unchanged, without any report.
    const int64_t wanted = int64_t(GetDuration()) + delta;
    if (wanted > 0 && wanted <= std::numeric_limits<int32_t>::max() && SetDuration(int32_t(wanted)))
        MarkChanged();
}

bool SElementBasic::CanJoin(const SElementBasic* /*next*/) const
{
    return false;
}

bool SElementBasic::Join(SElementBasic* /*next*/)
{
    return false;
}

bool SElementBasic::CanSplitAt(int32_t /*offset*/) const
{
    return true;
}

SElementBasic* SElementBasic::SplitAt(int32_t offset, bool wantSecond)
{
    if (offset == 0)
        return nullptr;
    // The copy is taken before this element is shortened, since it needs the full length to trim
    // from. With duration 1000 and offset 300, the copy starts at 1000, this element is adjusted
    // by -700 to 300, and the copy trims 300 to end at 700.
    SElementBasic* second = wantSecond ? Clone() : nullptr;
    AdjustDuration(offset - GetDuration());
    if (second)
        second->TrimStart(offset);
    return second;
}

bool SElementBasic::HasVersions() const
{
    return false;
}

SSequenceBasic* SElementBasic::MakeContentSequence()
{
    return nullptr;
}

bool SElementBasic::CanExtendEnd() const
{
    return false;
}

void SElementBasic::Draw(const SRect& rect, bool /*selected*/)
{
    DrawHeader(m_name, rect, HasBits(kSecondColour) ? 2 : 3, kDrawAlignLeft);
}

void SElementBasic::DrawDefault(const SRect& rect)
{
    Draw(rect, IsSelected());
}

bool SElementBasic::GetBoxLook(int&, int&) const
{
    return false;
}

int16_t SElementBasic::InsertIntoMovie(SMovieBuild& movie, int32_t t)
{
    // t moves on with each inserted segment, so the start is kept for placing the fade-in.
    const int32_t t0 = t;
    // Starts as the whole span at the element's own level or envelope; the crossfade, fade-in and
    // fade-out cut their parts off below, so that no two ramps cover the same sample.
    SRange main(t, t + GetLength() - 1);
    int32_t track = -1;  // none yet
    bool haveTrack = false;
    int16_t result = 0;

    // Crossfade from a smooth previous element through this element's pre-roll.
    SRange xfade;
    SRange silence;
    if (const SElementBasic* prev = GetPrevAdjoining();
        prev && prev->HasBits(kSmooth) && prev->HasFadeOut()) {
        const int32_t fo = prev->GetFadeOutLength();
        SSegmentClip preRoll;
        int32_t p = GetSegment(-1, preRoll);
        if (fo > 0 && p > 0) {
            // The crossfade is as long as the shorter of the previous fade-out and the available
            // pre-roll. With a fade-out of 88200 and a pre-roll of 50000, p is 50000 and the
            // crossfade covers t - 50000 to t - 1.
            p = std::min(p, fo);
            // The last p samples before the element's material, ending where its sound begins.
            preRoll.first = preRoll.last - p + 1;
            xfade.Set(t - p, t - 1);
            // The silent stretch before the crossfade never reaches before the movie's start.
            if (t - p - 1 >= 0)
                silence.Set(std::max(0, t - p - kSilenceBeforeCrossfade), t - p - 1);
            int32_t used = -1;
            result = movie.InsertSound(preRoll, t - p, used);
            if (result != 0)
                return result;
            // The segments go on with the track the pre-roll used, so the ramps, which address a
            // single track, cover both.
            track = used;
            haveTrack = true;
        }
    }

    for (int32_t i = 1; i <= GetSegmentCount(); ++i) {
        SSegmentClip clip;
        if (GetSegment(i, clip) <= 0)
            continue;
        int32_t used = haveTrack ? track : -1;
        result = movie.InsertSound(clip, t, used);
        if (result != 0)
            return result;
        // After the loop t is one past the last inserted sample, and the fade-out is measured back
        // from there.
        t += clip.GetLength();
        track = used;
        haveTrack = true;
    }

    // A fade-in after a crossfade lengthens that ramp instead of starting a second one from zero.
    // With a pre-roll of 50000 and a fade-in of 20000, one rise runs from t0 - 50000 to t0 +
    // 19999. The limit of half the duration leaves room for the fade-out.
    if (HasBits(kFadeIn) && m_leftFade > 0) {
        const int32_t fi = std::min(m_leftFade, GetDuration() / 2);
        if (xfade.IsValid())
            xfade.last += fi;
        else
            xfade.Set(t0, t0 + fi - 1);
    }
    SRange fadeout;
    if (HasFadeOut()) {
        const int32_t fo = GetFadeOutLength();
        // The fade ends on the element's last sample, never on the next element's first.
        if (fo > 0)
            fadeout.Set(t - fo, t - 1);
    }

    // Nothing was inserted, so there is no track to set a volume on; the result is still 0 here.
    if (!haveTrack)
        return result;
    const SMarkers* env = movie.GetVolumePoints();
    const bool haveEnv = env && env->GetCount() > 0;
    auto value = [&](int32_t x) -> int16_t {
        return env ? int16_t(env->ValueAt(x)) : m_level;
    };
    // An empty range is skipped. A failed ramp does not stop the later ones, and a later success
    // does not clear its code.
    auto ramp = [&](const SRange& range, int16_t from, int16_t to) {
        if (!range.IsValid())
            return;
        const int16_t code = movie.SetVolumeRamp(track, range, from, to);
        if (code != 0)
            result = code;
    };

    result = 0;
    if (silence.IsValid())
        ramp(silence, 0, 0);
    if (xfade.IsValid()) {
        main.first = xfade.last + 1;
        ramp(xfade, 0, value(xfade.last));
    }
    if (fadeout.IsValid())
        main.last = fadeout.first - 1;
    // Empty when the fades meet in the middle: with 1000 samples and two fades of 500, main runs
    // from t0 + 500 to t0 + 499 and is skipped.
    if (main.IsValid()) {
        if (haveEnv) {
            // One ramp per stretch between volume points, together covering all of main.
            int32_t s = main.first;
            int16_t v = value(s);
            while (s <= main.last) {
                // Searching from s + 1 keeps a point at s from being found again, so each pass
                // moves forward. With main 0 to 999 and a point at 400, the ramps are 0 to 399 and
                // 400 to 999.
                int32_t n = s + 1;
                env->NextPointValue(n);
                // The last stretch is cut at the end of main; the 64-bit sum keeps main.last + 1
                // from overflowing.
                n = int32_t(std::min<int64_t>(n, int64_t(main.last) + 1));
                const int16_t vn = value(n);
                ramp(SRange(s, n - 1), v, vn);
                // The end value becomes the next start value, so neighbouring ramps meet without a
                // jump.
                v = vn;
                s = n;
            }
        } else {
            ramp(main, m_level, m_level);
        }
    }
    if (fadeout.IsValid())
        ramp(fadeout, value(fadeout.first), 0);
    return result;
}

namespace {

/** Leaves the owner's envelopes and the video's sound out of a build, and brings them back
    whatever happens to the build. */
class StEnvelopeTracksOff
{
public:
    explicit StEnvelopeTracksOff(SModelMovie* movie) : m_movie(movie)
    {
        if (m_movie)
            m_movie->SetEnvelopeTracksEnabled(false);
    }
    // Switches the tracks on rather than restoring an earlier state, so guards on the same movie
    // must not be nested: the inner one would end the quiet for the outer.
    ~StEnvelopeTracksOff()
    {
        if (m_movie)
            m_movie->SetEnvelopeTracksEnabled(true);
    }
    StEnvelopeTracksOff(const StEnvelopeTracksOff&) = delete;
    StEnvelopeTracksOff& operator=(const StEnvelopeTracksOff&) = delete;

private:
    SModelMovie* m_movie;
};

} // namespace

// An owner that is not composed builds one overview for itself; a composed one has its movie
// rendered into an overview of this element alone. If the owner is no SSequence or already has an
// overview, only the pending mark is cleared.
void SElementBasic::RebuildWaveDisplay()
{
    m_rebuildPending = false;
    SSequence* owner = dynamic_cast<SSequence*>(m_owner);
    if (!owner || owner->GetOverview())
        return;
    m_overview.Release();
    if (!owner->IsComposed()) {
        owner->BuildOverview();
    } else {
        // Lives to the end of this block, so the tracks are back on before MSG_ELEMENT_REBUILT is
        // posted.
        StEnvelopeTracksOff quiet(owner->GetMovie());
        auto* overview = new SWaveDisplayPackage;
        overview->SetSharedCount(1);
        CountLiveWaveDisplays(true);
        // Handed to the member before Build runs, so the package has an owner even if the build is
        // left early.
        m_overview.Adopt(overview);
        SSequenceSound sound(*owner);
        overview->Build(sound, *this);
    }
    // The message carries the owning sequence, not the element.
    if (SCore* core = GetCore())
        core->Post(MSG_ELEMENT_REBUILT, MessageParam(owner), false);
}

SWaveDisplayPackage* SElementBasic::GetWaveDisplay() const
{
    // A source's overview shows an element only where the element lies in that source.
    if (m_source && m_source == m_owner)
        if (SWaveDisplayPackage* overview = m_source->GetOverview()) {
            // Elements lying in the same source share this overview, so the offset is set on each
            // call and holds only until another element asks. Draw with the result at once instead
            // of keeping it.
            overview->SetOffset(first);
            return overview;
        }
    if (SWaveDisplayPackage* own = m_overview.Get()) {
        own->SetOffset(0);
        return own;
    }
    return nullptr;
}

void SElementBasic::RequestRebuild()
{
    // Tells the destructor that there is a request to withdraw. Set before the broadcast, so that
    // a rebuild clearing it is not overruled afterwards.
    m_rebuildPending = true;
    if (SCore* core = GetCore())
        core->Broadcast(MSG_ELEMENT_NEEDS_REBUILD, RebuildParameter());
}

bool SElementBasic::UsesSource(const SSequence* sequence) const
{
    return m_source == sequence;
}

int32_t SElementBasic::GetDuration() const
{
    return m_duration;
}

// Reports a change but does not call MarkChanged; TrimStart and AdjustDuration do that on a true
// answer, while CopyFrom ignores it.
bool SElementBasic::SetDuration(int32_t n)
{
    const bool changed = n != m_duration;
    m_duration = n;
    return changed;
}

void SElementBasic::RebuildContent()
{
}

int32_t SElementBasic::GetFadeOutLength() const
{
    // Half the duration at most, matching the fade-in's limit: a right fade of 88200 on an element
    // of 100000 samples gives 50000.
    return std::min(m_rightFade, GetDuration() / 2);
}

bool SElementBasic::HasFadeOut() const
{
    return HasBits(kFadeOut);
}

int32_t SElementBasic::GetSegmentCount() const
{
    return 0;
}

int32_t SElementBasic::GetSegment(int32_t /*i*/, SSegmentClip& /*clip*/) const
{
    return 0;
}

void SElementBasic::WriteKindAtoms(SAtomParams& /*cursor*/) const
{
}

bool SElementBasic::ReadKindAtoms(SAtomParams& /*cursor*/)
{
    return true;
}

bool SElementBasic::SetBits(uint32_t mask, bool on)
{
    const uint32_t before = m_flags;
    if (on)
        m_flags |= mask;
    else
        m_flags &= ~mask;
    // Compares the whole word, so setting bits that are already set causes no commit.
    if (m_flags == before)
        return false;
    MarkChanged();
    return true;
}

void SElementBasic::OnCommit()
{
    // The overview shows the old content, so it goes first. The content is rebuilt before the
    // refit, so that the owner works with the element's new state.
    m_overview.Release();
    RebuildContent();
    if (m_owner && !BlockEditInProgress)
        m_owner->RefitElement(this);
}

// The base and placeholder codes also give null, so callers have to test the answer. A new kind
// needs a case here and in GetKindName.
std::unique_ptr<SElementBasic> SElementBasic::CreateByType(uint32_t typeCode)
{
    switch (typeCode) {
    case kTypeBlock:
        return std::make_unique<SSeqElementBlock>();
    case kTypeFile:
        return std::make_unique<SSeqElementFile>();
    case kTypeFlex:
        return std::make_unique<SSeqElementFlex>();
    default:
        return nullptr;
    }
}

void SElementBasic::GetKindName(uint32_t typeCode, std::string& text)
{
    switch (typeCode) {
    case kTypeBlock:
        text = "Segment Block";
        break;
    case kTypeFile:
        text = "File Block";
        break;
    case kTypeFlex:
        text = "Flex Block";
        break;
    default:
        break;
    }
}

void SElementBasic::GetDisplayName(std::string& text, bool withPrefix) const
{
    text = m_name;
    std::string layerName;
    if (withPrefix && m_source && m_source->GetFlexLayerName(layerName))
        text = layerName + " / " + m_name;
}

bool SElementBasic::IsSelected() const
{
    return m_owner && m_owner->GetSelection().Contains(first);
}

SElementBasic* SElementBasic::GetNextAdjoining() const
{
    // The range is empty until the element is inserted, so an element with an owner but no place
    // yet has no neighbours.
    return m_owner && IsValid() ? m_owner->GetElementAt(last + 1) : nullptr;
}

SElementBasic* SElementBasic::GetPrevAdjoining() const
{
    return m_owner && IsValid() ? m_owner->GetElementAt(first - 1) : nullptr;
}

int32_t SElementBasic::ToLocal(int32_t t) const
{
    return m_owner ? t - first : t;
}

const SModelMovie* SElementBasic::GetSourceMovie() const
{
    return m_source ? m_source->GetMovie() : nullptr;
}

int32_t SElementBasic::GetSourceDuration() const
{
    const SModelMovie* movie = GetSourceMovie();
    return movie ? movie->GetDuration() : 0;
}

int32_t SElementBasic::GetPreRollLength() const
{
    SSegmentClip clip;
    return GetSegment(-1, clip);
}

void SElementBasic::GetSmoothWarning(std::string& text) const
{
    const SElementBasic* next = GetNextAdjoining();
    // Tested first, since the pre-roll belongs to the following element. A pre-roll of 13229
    // samples still warns; 13230 does not.
    if (!next)
        text = "There is silence following this block, so no smooth can be created.";
    else if (next->GetPreRollLength() < kSmoothWarningLength)
        text = "Smooth may not work because the following block does not have sufficient material "
               "before the beginning to crossfade with.";
    else
        text.clear();
}

void SElementBasic::CopyFrom(const SElementBasic& other)
{
    // The copy belongs to no sequence until it is inserted, though it keeps the other's range.
    // Flags are stored directly rather than through SetBits, which would mark a change. A pending
    // rebuild is not carried over, because the queued message names the other element.
    m_owner = nullptr;
    m_source = other.m_source;
    SetDuration(other.GetDuration());
    m_name = other.m_name;
    m_flags = other.m_flags;
    Assign(other);
    m_level = other.m_level;
    m_rightFade = other.m_rightFade;
    m_leftFade = other.m_leftFade;
    m_overview.Take(other.m_overview.Get());
}

void SElementBasic::WriteAtoms(SAtomParams& cursor) const
{
    (void)cursor.AddInt(kAtomType, int32_t(GetTypeCode()));
    (void)cursor.AddRange(kAtomRange, *this);
    (void)cursor.AddInt(kAtomDuration, GetDuration());
    (void)cursor.AddInt(kAtomFlags, int32_t(m_flags));
    (void)cursor.AddString(kAtomName, m_name);
    (void)cursor.AddInt(kAtomRightFade, m_rightFade);
    (void)cursor.AddInt(kAtomLeftFade, m_leftFade);
    // A source that is the owner itself is left out. ReadAtoms then leaves the source null, just
    // as for index 0, so it does not restore the link to the owner.
    if (m_source != m_owner) {
        // 0 names no source, which is what an element without one has; a source that is not
        // listed has no index, and the list cannot be written.
        int32_t index = 0;
        if (m_source)
            index = HandOff<SSourceDirectory>().IndexOfListedSource(m_source);
        if (m_source && index < 1)
            cursor.NoteWriteError(kErrElementSourceUnlisted);
        else
            (void)cursor.AddInt(kAtomSource, index);
    }
    WriteKindAtoms(cursor);
}

bool SElementBasic::ReadAtoms(SAtomParams& cursor)
{
    // The list comes from a file: a place on the time line that is not a range of sample
    // positions, a missing or empty duration (the element would be saved empty and lost) or
    // negative fades are refused, never used.
    const SRange range = cursor.GetRange(kAtomRange);
    const int32_t duration = cursor.GetInt(kAtomDuration);
    // A range of 0 to 0 is one sample and passes; 0 to -1 is refused.
    if (range.first < 0 || range.last < range.first || duration <= 0)
        return false;
    int32_t size = 0;
    // The fades start from the present values, so an item without these atoms keeps them. The
    // presence test is needed because a stored 0 is a real value, meaning no fade.
    int32_t rightFade = m_rightFade;
    int32_t leftFade = m_leftFade;
    if (cursor.GetChildData(kAtomRightFade, 1, size))
        rightFade = cursor.GetInt(kAtomRightFade);
    if (cursor.GetChildData(kAtomLeftFade, 1, size))
        leftFade = cursor.GetInt(kAtomLeftFade);
    if (rightFade < 0 || leftFade < 0)
        return false;

    // Up to here only locals were filled, so a refused item leaves the element untouched. From
    // here on fields are overwritten, and a false from ReadKindAtoms leaves them changed; such an
    // element should be dropped.
    m_name = cursor.GetString(kAtomName);
    Assign(range);
    // Stored directly, not through SetDuration, since a kind's rules could depend on atoms that
    // are read only further down.
    m_duration = duration;
    m_rightFade = rightFade;
    m_leftFade = leftFade;
    if (const int32_t flags = cursor.GetInt(kAtomFlags); flags != 0)
        m_flags = uint32_t(flags);
    m_source = nullptr;
    if (const int32_t index = cursor.GetInt(kAtomSource); index >= 1)
        m_source = HandOff<SSourceDirectory>().GetListedSource(index);
    // Read after the source and duration are in place, so a kind can use them; the content is
    // rebuilt last, from the complete set of fields.
    const bool ok = ReadKindAtoms(cursor);
    if (ok)
        RebuildContent();
    return ok;
}
