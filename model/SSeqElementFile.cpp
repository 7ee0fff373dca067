/*
 * Places a trimmed sound file and works out which samples of it play. The setters hold trims,
 * crossfade and duration to the source's length, so the source has to be set before they are used.
 * RebuildContent turns those values into one or two block elements, m_head and m_tail. GetSegment
 * and MakeContentSequence read these parts, and InsertIntoMovie does so when there are two, so
 * RebuildContent has to run after a change and before them.
 */
#include "model/SSeqElementFile.h"

#include "foundation/SAtomBase.h"
#include "foundation/SDrawing.h"
#include "foundation/SFourCharCode.h"
#include "model/SSequence.h"
#include "model/StSuspendChanges.h"

#include <algorithm>
#include <limits>

namespace {

constexpr SAtomType kAtomCrossfadePoint = FourCC("Ecrs");
constexpr SAtomType kAtomCrossfadeLength = FourCC("Ecrl");
constexpr SAtomType kAtomTrimStart = FourCC("Etrs");
constexpr SAtomType kAtomTrimEnd = FourCC("Etre");

} // namespace

SSeqElementFile::SSeqElementFile()
{
    m_flags = kKeepsStart | kKeepsEnd;
}

SElementBasic* SSeqElementFile::Clone() const
{
    // The head and tail are not copied, since RebuildContent derives them from the values copied
    // here.
    auto* e = new SSeqElementFile;
    e->CopyFrom(*this);
    e->m_crossfadePoint = m_crossfadePoint;
    e->m_crossfadeLength = m_crossfadeLength;
    e->m_trimStart = m_trimStart;
    e->m_trimEnd = m_trimEnd;
    e->MarkChanged();
    return e;
}

std::unique_ptr<SSeqElementFile> SSeqElementFile::Create(int32_t length, SSequence* source)
{
    auto e = std::make_unique<SSeqElementFile>();
    // The source comes before the duration, which SetDuration holds to the material, and the
    // crossfade point comes last because it is held to the duration. A 441000-sample file asked
    // for with length 0 gets duration 441000 and crossfade point 220500.
    e->SetSource(source);
    const int32_t sourceDuration = source ? source->GetDuration() : 0;
    if (length < kMinMaterial)
        length = sourceDuration;
    length = std::min(length, sourceDuration);
    e->SetDuration(length);
    e->SetCrossfadePoint(e->GetDuration() / 2);
    if (source)
        e->SetName(source->GetName());
    return e;
}

int32_t SSeqElementFile::GetAvailableLength() const
{
    int32_t n = GetSourceDuration();
    // A trim counts only while its end is kept: a 441000-sample file with trims of 10000 and 20000
    // and only kKeepsStart set has 431000 available.
    if (HasBits(kKeepsStart))
        n -= m_trimStart;
    if (HasBits(kKeepsEnd))
        n -= m_trimEnd;
    return std::max(n, 0);
}

int32_t SSeqElementFile::GetMaterialEnd() const
{
    return std::max(GetSourceDuration() - m_trimEnd, 0);
}

bool SSeqElementFile::HasTwoParts() const
{
    return HasBits(kKeepsStart | kKeepsEnd) && GetDuration() < GetAvailableLength();
}

void SSeqElementFile::SetCrossfadePoint(int32_t p)
{
    p = std::max(0, std::min(p, GetDuration()));
    if (p != m_crossfadePoint) {
        m_crossfadePoint = p;
        MarkChanged();
    }
}

void SSeqElementFile::SetCrossfadeLength(int32_t n)
{
    n = std::max(0, std::min(n, kMaxCrossfade));
    if (n != m_crossfadeLength) {
        m_crossfadeLength = n;
        MarkChanged();
    }
}

void SSeqElementFile::SetTrimStart(int32_t n)
{
    ApplyTrim(m_trimStart, n, m_trimEnd);
}

void SSeqElementFile::SetTrimEnd(int32_t n)
{
    ApplyTrim(m_trimEnd, n, m_trimStart);
}

void SSeqElementFile::ApplyTrim(int32_t& trim, int32_t n, int32_t otherTrim)
{
    // At least one second of material stays; a file shorter than that allows no trim at all.
    trim = std::max(0, std::min(n, GetSourceDuration() - kMinMaterial - otherTrim));
    // A larger trim can leave less than the element now plays, so the duration follows. With a
    // 441000-sample file and the other trim at 100000, this trim stops at 441000 - 44100 - 100000
    // = 296900.
    if (GetAvailableLength() < GetDuration())
        SetDuration(GetAvailableLength());
    MarkChanged();
}

void SSeqElementFile::SetTrimStartAt(int32_t t)
{
    // The time t becomes the new start of the material: with the element at 5000 and trim 1000, t
    // = 7000 gives 1000 + 2000 = 3000. A time outside the element is ignored.
    if (Contains(t))
        SetTrimStart(m_trimStart + (t - first));
}

void SSeqElementFile::SetTrimEndAt(int32_t t)
{
    // What lies from t to the element's end is added to the trim: with duration 100000, a t 90000
    // past the start adds 10000.
    if (Contains(t))
        SetTrimEnd(GetDuration() - (t - first) + m_trimEnd);
}

bool SSeqElementFile::SetDuration(int32_t n)
{
    n = std::max(0, std::min(n, GetAvailableLength()));
    // The head ends at least one second before the element's end (never before its start).
    if (m_crossfadePoint > n - kMinMaterial)
        m_crossfadePoint = std::max(0, n - kMinMaterial);
    return SElementBasic::SetDuration(n);
}

bool SSeqElementFile::CanExtendEnd() const
{
    return !HasNextAdjoining() && GetDuration() < GetSourceDuration();
}

bool SSeqElementFile::GetBoxLook(int& colour, int& shade) const
{
    colour = (GetSource() ? GetSource()->GetColourIndex() : 1) + 16;
    shade = 0;
    return true;
}

void SSeqElementFile::Draw(const SRect& rect, bool selected)
{
    int colour = 0, shade = 0;
    GetBoxLook(colour, shade);
    DrawElementFrame(rect, colour, selected, shade);
    const int32_t length = GetDuration();
    if (HasTwoParts() && length > 0) {
        // The crossfade: two slanted lines ending at the crossfade point.
        const int32_t width = rect.Width();
        // Multiplied in 64 bits before dividing, as width times samples can pass int32_t. In a box
        // 200 wide, point 220500 of 441000 lands 100 pixels in.
        const int32_t x = rect.left + int32_t(int64_t(width) * m_crossfadePoint / length);
        const int32_t w = int32_t(int64_t(width) * std::min(m_crossfadeLength, m_crossfadePoint) / length);
        DrawSetPen(15, 0);
        DrawMoveTo(x, rect.top + 2);
        DrawLineTo(x - w, rect.bottom - 3);
        DrawSetPen(16, 0);
        DrawMoveTo(x + 1, rect.top + 3);
        DrawLineTo(x - w + 1, rect.bottom - 2);
    }
    DrawElementLabel(rect, GetName(), false, GetFlags());
}

void SSeqElementFile::RebuildContent()
{
    StSuspendChanges quiet;
    const int32_t fileLength = GetSourceDuration();
    const int32_t duration = GetDuration();
    // Ranges below hold the last sample played: the material end and the file length are ends
    // (one past the last sample).
    m_head.SetSource(GetSource());
    // Flags of an earlier rebuild go first, or a part would keep a fade that no longer applies.
    m_head.SBitFlags::ClearBits(0xFFFFFFFF);
    m_tail.SBitFlags::ClearBits(0xFFFFFFFF);
    if (HasTwoParts()) {
        const int32_t headEnd = int32_t(std::min<int64_t>(int64_t(m_trimStart) + m_crossfadePoint, fileLength));
        m_head.SetSourceRange(SRange(m_trimStart, headEnd - 1));
        const int32_t materialEnd = GetMaterialEnd();
        m_tail.SetSource(GetSource());
        // The tail starts so that head and tail together fill the duration. File 1000000 without
        // trims, duration 600000, point 200000: the head is 0..199999 and the tail 600000..999999,
        // which is 400000 samples.
        m_tail.SetSourceRange(SRange(std::max(0, materialEnd - duration + m_head.GetDuration()), materialEnd - 1));
        m_tail.SetName(GetName() + " 2");
        if (HasBits(kFadeIn)) {
            m_head.SetBits(kFadeIn, true);
            m_head.SetLeftFade(GetLeftFade());
        }
        m_head.SetBits(kFadeOut | kSmooth, true);
        m_head.SetRightFade(m_crossfadeLength);
        if (HasBits(kFadeOut)) {
            m_tail.SetBits(kFadeOut, true);
            m_tail.SetRightFade(GetRightFade());
        }
    } else {
        int32_t start = 0;
        int32_t end = 0;
        if (!HasBits(kKeepsEnd)) {
            // With neither end kept the middle of the file plays: file 441000 and duration 241000
            // give start 100000 and end 341000.
            start = HasBits(kKeepsStart) ? m_trimStart : std::max(0, (fileLength - duration) / 2);
            end = start + duration;
        } else {
            end = GetMaterialEnd();
            // Counted back from the material end. With both ends kept at full length this also
            // lands on the start trim: file 441000, trims 10000 and 20000, duration 411000 give
            // 421000 - 411000 = 10000.
            start = end - duration;
        }
        start = std::max(start, 0);
        end = std::min(end, fileLength);
        m_head.SetSourceRange(SRange(start, end - 1));
        m_head.SBitFlags::SetBits(GetFlags(), true);
        m_head.SetLeftFade(GetLeftFade());
        m_head.SetRightFade(GetRightFade());
    }
    m_head.SetName(GetName());
}

SSequenceBasic* SSeqElementFile::MakeContentSequence()
{
    StSuspendChanges quiet;
    // The caller takes ownership, as InsertIntoMovie does with a unique_ptr. The parts go in as
    // clones, so m_head and m_tail stay with this element.
    auto* content = new SSequenceBasic;
    if (GetSource())
        content->SetName(GetSource()->GetName());
    content->InsertElement(m_head.Clone(), content->GetDuration());
    // The tail is taken only with two parts, because otherwise RebuildContent leaves an old range
    // in it.
    if (HasTwoParts())
        content->InsertElement(m_tail.Clone(), content->GetDuration());
    return content;
}

int16_t SSeqElementFile::InsertIntoMovie(SMovieBuild& movie, int32_t t)
{
    if (!HasTwoParts())
        return SElementBasic::InsertIntoMovie(movie, t);
    std::unique_ptr<SSequenceBasic> content(MakeContentSequence());
    return content->InsertIntoMovie(movie, t);
}

int32_t SSeqElementFile::GetSegment(int32_t i, SSegmentClip& clip) const
{
    clip.Clear();
    return m_head.GetSegment(i, clip);
}

void SSeqElementFile::WriteKindAtoms(SAtomParams& cursor) const
{
    (void)cursor.AddInt(kAtomCrossfadePoint, m_crossfadePoint);
    (void)cursor.AddInt(kAtomCrossfadeLength, m_crossfadeLength);
    (void)cursor.AddInt(kAtomTrimStart, m_trimStart);
    (void)cursor.AddInt(kAtomTrimEnd, m_trimEnd);
}

bool SSeqElementFile::ReadKindAtoms(SAtomParams& cursor)
{
    const int32_t point = cursor.GetInt(kAtomCrossfadePoint);
    const int32_t length = cursor.GetInt(kAtomCrossfadeLength);
    const int32_t trimStart = cursor.GetInt(kAtomTrimStart);
    const int32_t trimEnd = cursor.GetInt(kAtomTrimEnd);
    // Trims and duration together stay within a file length the time line can hold, so the
    // arithmetic on them cannot overflow while the source is missing.
    if (point < 0 || length < 0 || trimStart < 0 || trimEnd < 0 ||
        int64_t(trimStart) + trimEnd + GetDuration() > std::numeric_limits<int32_t>::max())
        return false;
    if (!HasSource()) {
        // Without its file nothing can be held to the material: keep the values as they were.
        m_crossfadePoint = std::min(point, GetDuration());
        m_crossfadeLength = std::min(length, kMaxCrossfade);
        m_trimStart = trimStart;
        m_trimEnd = trimEnd;
        return true;
    }
    // The trims come last: they can shorten the duration, and SetDuration then pulls the crossfade
    // point back with it.
    SetCrossfadePoint(point);
    SetCrossfadeLength(length);
    SetTrimStart(trimStart);
    SetTrimEnd(trimEnd);
    return true;
}
