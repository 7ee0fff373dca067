/*
 * Fits a version of the source's adaptive layer to the element's length and plays it.
 * RebuildContent sets m_chosen, from the path saved with the project or else from the list
 * BuildVersions fills, and RebuildMovie lays it into m_movie. GetSegment then gives clips of
 * m_movie, which SVersionMovieBuild breaks up into pieces of the sources' sound. A change of
 * length, or of a flag the search depends on, drops the list, the choice and the saved path, so
 * GetSegment gives nothing until RebuildContent has run again.
 */
#include "model/SSeqElementFlex.h"

#include "foundation/SAtomBase.h"
#include "foundation/SFourCharCode.h"
#include "model/SFlexLayer.h"
#include "model/SSequence.h"
#include "model/SSequenceBasic.h"

#include <algorithm>

namespace {

constexpr SAtomType kAtomVersionIndex = FourCC("Evsi");
constexpr SAtomType kAtomPath = FourCC("Epth");

/** A movie build seen through an adaptive element: clips of the element's version movie are laid
    as the pieces of the sources' sound they hold; everything else passes through. */
class SVersionMovieBuild : public SMovieBuild
{
public:
    SVersionMovieBuild(SMovieBuild& target, const SSharedMovieObject* version) : m_target(target), m_version(version)
    {
        SetVolumePoints(target.GetVolumePoints());
    }
    int16_t InsertSound(const SSegmentClip& clip, int32_t time, int32_t& track) override
    {
        // Compared by address: only clips of this very movie object are broken up. Without a
        // version every clip goes to the target as it is.
        if (m_version && clip.movie == m_version)
            return m_version->LayRange(m_target, clip, time, track);
        return m_target.InsertSound(clip, time, track);
    }
    int16_t SetVolumeRamp(int32_t track, const SRange& range, int16_t from, int16_t to) override
    {
        return m_target.SetVolumeRamp(track, range, from, to);
    }

private:
    SMovieBuild& m_target;
    const SSharedMovieObject* m_version;
};

} // namespace

SSeqElementFlex::SSeqElementFlex()
{
    // Calls the flag store directly, past this class's own SetBits, which would first look for
    // versions to drop.
    SBitFlags::SetBits(kKeepsStart | kKeepsEnd, true);
}

SSeqElementFlex::~SSeqElementFlex() = default;

std::unique_ptr<SSeqElementFlex> SSeqElementFlex::Create(int32_t length, SSequence* source)
{
    if (length < 44100)
        length = kPlaceholderLength;
    auto e = std::make_unique<SSeqElementFlex>();
    e->SetSource(source);
    e->SetDuration(length);
    if (source) {
        std::string name;
        GetKindName(kTypeFlex, name);
        e->SetName(name);
    } else {
        // Stays as the name while there is no source, as RebuildContent returns early then.
        e->SetName("< placeholder >");
    }
    return e;
}

SElementBasic* SSeqElementFlex::Clone() const
{
    auto* e = new SSeqElementFlex;
    e->CopyFrom(*this);
    if (m_chosen)
        e->m_chosen = std::make_unique<IGOR>(*m_chosen);
    e->m_versionIndex = m_versionIndex;
    e->m_storedPath = m_storedPath;
    // The movie can be shared because RebuildMovie makes a new object instead of changing the old
    // one. The version list is not copied; BuildVersions fills it again when needed.
    e->m_movie = m_movie;
    return e;
}

bool SSeqElementFlex::CanSplitAt(int32_t offset) const
{
    // Both parts must keep at least kSplitMargin samples, so an element shorter than twice that
    // cannot be split anywhere.
    return offset >= kSplitMargin && int64_t(offset) <= int64_t(GetDuration()) - kSplitMargin;
}

SSequenceBasic* SSeqElementFlex::MakeContentSequence()
{
    if (!m_chosen)
        return nullptr;
    auto sequence = std::make_unique<SSequenceBasic>();
    m_chosen->WriteToSequence(*sequence);
    if (!PlaysWhole()) {
        const int32_t off = GetVersionOffset();
        const int32_t n = std::min(GetDuration(), sequence->GetDuration());
        sequence->CropTo(SRange(off, off + n - 1));
    }
    return sequence.release();
}

bool SSeqElementFlex::GetBoxLook(int& colour, int& shade) const
{
    // Sources' colours only once there is something to play.
    colour = GetSource() && m_chosen ? GetSource()->GetColourIndex() + 16 : 0;
    shade = 0;
    return true;
}

void SSeqElementFlex::Draw(const SRect& rect, bool selected)
{
    int colour = 0, shade = 0;
    GetBoxLook(colour, shade);
    DrawElementFrame(rect, colour, selected, shade);
    // The label names every block the chosen version plays, not only the first (the element's
    // name): a version that differs after its intro reads differently on the timeline.
    const std::string blocks = m_chosen ? m_chosen->GetPathText() : std::string();
    std::string name = blocks.empty() ? GetName() : blocks;
    std::string layerName;
    if (rect.Width() >= 121 && GetSource() && GetSource()->GetFlexLayerName(layerName))
        name = layerName + " / " + name;
    DrawElementLabel(rect, name, true, GetFlags());
}

int16_t SSeqElementFlex::InsertIntoMovie(SMovieBuild& movie, int32_t t)
{
    SVersionMovieBuild build(movie, m_movie.get());
    return SElementBasic::InsertIntoMovie(build, t);
}

bool SSeqElementFlex::SetDuration(int32_t n)
{
    // Versions found for the old length no longer fit a new one, so they go. RebuildContent sets
    // its fitted length through SElementBasic::SetDuration instead, or it would throw away the
    // version it has just chosen.
    if (!SElementBasic::SetDuration(std::max(n, kShortest)))
        return false;
    DropVersions();
    return true;
}

void SSeqElementFlex::RebuildContent()
{
    if (!GetSource())
        return;
    // A version played as the project saved it keeps the length saved with it: that length was
    // already fitted to the version when it was written, and fitting it again would lengthen it.
    bool asSaved = false;
    if (!m_chosen && !m_storedPath.empty()) {
        // The version the project was saved with, when its blocks are still those of the layer.
        const std::vector<int32_t> blocks(m_storedPath.begin() + 1, m_storedPath.end());
        m_chosen = IGOR::FromBlockIndexes(GetSource()->GetFlexLayer(), blocks);
        // Element 0 of the stored path is the trimmed length, the rest are block indexes. If
        // either is not accepted, m_chosen stays empty and the search below takes over.
        if (m_chosen && !m_chosen->SetTrimmedLength(m_storedPath[0]))
            m_chosen.reset();
        m_storedPath.clear();
        asSaved = m_chosen != nullptr;
    }
    if (!m_chosen) {
        if (m_versions.GetCount() == 0)
            BuildVersions();
        if (m_versions.GetCount() == 0) {
            SetName("< no variations at this length >");
            m_versionIndex = 0;
            m_movie.reset();
            return;
        }
        // The index is 1-based and is not checked when read from a project: 0 gives the first
        // version, and 9 with five versions gives the last.
        const int32_t i = std::clamp<int32_t>(m_versionIndex, 1, m_versions.GetCount());
        m_chosen = std::make_unique<IGOR>(*m_versions.GetVersion(i));
    }
    RebuildMovie();
    SetName(m_chosen->GetFirstBlockName());
    if (PlaysWhole() && !asSaved) {
        int32_t total = m_chosen->GetTotalLength();
        // Limits how far a long version may stretch the element: with duration 441000, a total of
        // 450000 is taken as it is, while 480000 becomes 441000 + kLongestOverrun.
        if (double(GetDuration()) + 30869.999999999996 < double(total))
            total = static_cast<int32_t>(std::min<int64_t>(int64_t(GetDuration()) + kLongestOverrun, INT32_MAX));
        SElementBasic::SetDuration(total);
    }
    // Comes after the limit above and overrides it: a loop takes the version's full length.
    if (HasBits(kLoop) && !asSaved)
        SElementBasic::SetDuration(m_chosen->GetTotalLength());
    if (IsSelected()) {
        // Applies the owner's selection again with the same range, now that this element may have
        // a new length.
        SSequenceBasic* owner = GetOwner();
        const SRange selection = owner->GetSelection();
        owner->Select(selection, false, true);
    }
}

int32_t SSeqElementFlex::GetFadeOutLength() const
{
    const int32_t f = HasBits(kFadeOut) ? SElementBasic::GetFadeOutLength() : 0;
    // When the end plays, the longer of the two counts: an own fade of 22050 and a trimmed length
    // of 44100 give 44100.
    if (m_chosen && m_chosen->GetTrimmedLength() != 0 && HasBits(kKeepsEnd))
        return std::max(f, m_chosen->GetTrimmedLength());
    return f;
}

bool SSeqElementFlex::HasFadeOut() const
{
    if (!m_chosen)
        return false;
    if (HasBits(kFadeOut))
        return true;
    if (HasBits(kKeepsEnd))
        return m_chosen->GetTrimmedLength() != 0;
    return false;
}

int32_t SSeqElementFlex::GetSegmentCount() const
{
    return m_chosen && m_movie ? 1 : 0;
}

int32_t SSeqElementFlex::GetSegment(int32_t i, SSegmentClip& clip) const
{
    clip = SSegmentClip();
    if (!m_chosen || !m_movie)
        return 0;
    clip.movie = m_movie.get();
    const int32_t off = GetVersionOffset();
    const int32_t movieLength = m_movie->GetDuration();
    // With a movie of 500000 samples, duration 441000 and only the end kept, the offset is 59000:
    // -1 gives 0..58999 and 1 gives 59000..499999.
    if (i == -1) {
        if (off > 0)
            clip.Set(0, off - 1);
    } else if (i == 1) {
        // Never past the version's end, however short the version came out.
        const int32_t n = std::min(GetDuration(), movieLength - off);
        if (n > 0)
            clip.Set(off, off + n - 1);
    }
    return clip.GetLength();
}

void SSeqElementFlex::WriteKindAtoms(SAtomParams& cursor) const
{
    (void)cursor.AddInt(kAtomVersionIndex, m_versionIndex);
    // Starts from the saved path, so a project saved again before RebuildContent could choose a
    // version does not lose it.
    std::vector<int32_t> path = m_storedPath;
    if (m_chosen && m_chosen->GetFoundDepth() > 0) {
        path = {m_chosen->GetTrimmedLength()};
        for (const int32_t block : m_chosen->GetPath())
            path.push_back(block);
    }
    if (path.empty())
        return;
    std::vector<uint8_t> bytes;
    bytes.reserve(path.size() * 4);
    for (const int32_t value : path) {
        // Written high byte first, as ReadKindAtoms expects: 258 becomes 0, 0, 1, 2.
        const auto v = uint32_t(value);
        bytes.insert(bytes.end(), {uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)});
    }
    (void)cursor.AddChildData(kAtomPath, bytes.data(), int32_t(bytes.size()));
}

bool SSeqElementFlex::ReadKindAtoms(SAtomParams& cursor)
{
    m_versionIndex = cursor.GetInt(kAtomVersionIndex);
    m_storedPath.clear();
    int32_t size = 0;
    const uint8_t* bytes = cursor.GetChildData(kAtomPath, 1, size);
    // The trimmed length and at least one block; a path of a shape no search makes is ignored.
    if (!bytes || size < 8 || size % 4 != 0 || size / 4 > IGOR::kSlotCount)
        return true;
    // Each byte is widened to uint32_t before the shift; as a plain int, a first byte of 128 or
    // more would not fit after moving up 24 bits.
    for (int32_t at = 0; at < size; at += 4)
        m_storedPath.push_back(int32_t(uint32_t(bytes[at]) << 24 | uint32_t(bytes[at + 1]) << 16 |
                                       uint32_t(bytes[at + 2]) << 8 | uint32_t(bytes[at + 3])));
    return true;
}

bool SSeqElementFlex::SetBits(uint32_t mask, bool on)
{
    // Must come before the base call: DropVersionsFor compares the flags still in force with the
    // ones to come.
    DropVersionsFor(on ? (GetFlags() | mask) : (GetFlags() & ~mask));
    return SElementBasic::SetBits(mask, on);
}

void SSeqElementFlex::ClearBits(uint32_t mask)
{
    DropVersionsFor(GetFlags() & ~mask);
    SElementBasic::ClearBits(mask);
}

bool SSeqElementFlex::ToggleBits(uint32_t mask)
{
    DropVersionsFor(HasBits(mask) ? (GetFlags() & ~mask) : (GetFlags() | mask));
    return SElementBasic::ToggleBits(mask);
}

void SSeqElementFlex::SetVersionIndex(int32_t i)
{
    if (i == m_versionIndex)
        return;
    m_versionIndex = i;
    m_chosen.reset();
    // A saved path would win over the new index in RebuildContent. The version list stays, since
    // it does not depend on the index.
    m_storedPath.clear();
    MarkChanged();
}

int32_t SSeqElementFlex::GetVersionChoices(SQueryStruct& query)
{
    // A version restored from the saved path leaves the list empty, so the search runs now to fill
    // the choices.
    if (m_chosen && m_versions.GetCount() == 0)
        BuildVersions();
    return m_versions.FillQuery(query, std::string());
}

int32_t SSeqElementFlex::BuildVersions()
{
    if (!GetSource())
        return 0;
    SFlexLayer* layer = GetSource()->GetFlexLayer();
    const bool loop = HasBits(kLoop);
    m_versions.SetLoop(loop);
    const int32_t duration = GetDuration();
    int32_t wanted = duration;
    // A loop gets a maximum kLoopSpare above the duration; an element that plays only part of its
    // version asks for kCropSpare more, so there is material to cut from.
    int32_t maximum = 0;
    if (loop)
        maximum = duration + kLoopSpare;
    else if (!PlaysWhole())
        wanted = duration + kCropSpare;
    const int32_t n = m_versions.Build(layer, wanted, maximum, IgorVersions::kMaximum);
    if (n != 0)
        return n;
    // Second try with longer versions when the first finds none. Without a loop, wanted 441000
    // becomes 485100 with a maximum of 573300.
    if (loop)
        return m_versions.Build(layer, maximum, maximum + 264600, IgorVersions::kMaximum);
    return m_versions.Build(layer, wanted + 44100, wanted + 132300, IgorVersions::kMaximum);
}

int32_t SSeqElementFlex::GetVersionOffset() const
{
    if (HasBits(kLoop) || HasBits(kKeepsStart))
        return 0;
    if (!HasBits(kKeepsEnd))
        return kPlayFrom;
    // The end plays: the version's last `duration` samples, never from before its start.
    return m_movie ? std::max(0, m_movie->GetDuration() - GetDuration()) : 0;
}

void SSeqElementFlex::RebuildMovie()
{
    m_movie.reset();
    if (!m_chosen)
        return;
    m_movie = std::make_shared<SSharedMovieObject>();
    m_chosen->InsertIntoMovie(*m_movie, 0, false);
}

void SSeqElementFlex::DropVersionsFor(uint32_t flags)
{
    const uint32_t both = kKeepsStart | kKeepsEnd;
    const bool wasWhole = (GetFlags() & both) == both;
    const bool isWhole = (flags & both) == both;
    // Moving from start-only to end-only keeps the version, as neither has both flags and just the
    // offset differs. A change of fade flags keeps it too.
    if (wasWhole != isWhole || ((GetFlags() ^ flags) & kLoop))
        DropVersions();
}

void SSeqElementFlex::DropVersions()
{
    // m_movie stays, but GetSegment ignores it while m_chosen is empty. The version index stays
    // too, so the next search picks the version with the same number.
    m_versions.Clear();
    m_chosen.reset();
    m_storedPath.clear();
}
