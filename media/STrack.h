// The program's handle on one track of a movie and its media. A wrapper never owns its track: it
// is attached to one (or to none), and destroying it disposes nothing. The kinds (sound, video,
// text, tween, chapter) only group the operations of one media type; nothing checks that a track
// has the media type of the kind attached to it. Track times are in the movie's time scale.
#pragma once

#include "foundation/SFileSpec.h"
#include "foundation/SHandleWrapper.h"
#include "foundation/SRange.h"
#include "media/STimeScalerMixin.h"
#include "media/SUserDataMixin.h"
#include "platform/movie/CMovie.h"

#include <memory>
#include <string>

// Track roles: the 'ESet' item of a track's user data.
constexpr uint32_t kTrackRoleType = 0x45536574;        // 'ESet'
constexpr int32_t kTrackRoleSoundtrack = 0x536F5472;   // 'SoTr'
constexpr int32_t kTrackRoleMovieSound = 0x4D535472;   // 'MSTr'
constexpr int32_t kTrackRoleMovieOther = 0x4D565472;   // 'MVTr'
constexpr int32_t kTrackRoleLocked = 0x4C4F636B;       // 'LOck'

// Where the media of a new track keeps samples added to it.
enum : int {
    kPlacementDefault = 0,  // the movie's default storage
    kPlacementMemory = 1,   // memory
    kPlacementScratch = 2,  // memory while tracks are kept in memory, else the scratch movie file
};

/** A new track with media of the type (volume 256 for sound, else 0); `timeScale` -1 takes the
    movie's. None on failure (a track already made stays in the movie). */
CTrack* AddTrackMedia(CMovie* movie, uint32_t mediaType, int32_t timeScale, int placement);

class STrack : public STimeScalerMixin, public SUserDataMixin
{
public:
    STrack() = default;
    explicit STrack(CTrack* track) { Attach(track); }
    ~STrack() override = default;

    /** The time scale of the movie that holds the track; 0 unattached. */
    int32_t GetTimeScale() const override;
    /** Diagnostic text: name, kind, format, start, last time and media time scale. */
    virtual void Describe(std::string& text) const;
    CUserData* GetUserData() const override;

    void Attach(CTrack* track);
    CTrack* GetTrack() const { return m_track; }
    CMedia* GetMedia() const { return m_track ? m_track->Media() : nullptr; }
    /** The media type; 0 without media. */
    uint32_t GetMediaType() const;
    bool GetName(std::string& name) const { return GetUserDataText(name, 0x6E616D65); }  // 'name'
    void SetName(const std::string& name);
    /** The data format of the media's first sample description (0 without one); `text` (may be
        none) receives the format's name for sound and video. */
    uint32_t GetFormatText(std::string* text) const;

    void SetEnabledSetting(int32_t role) { SetUserDataLong(role, kTrackRoleType); }
    int32_t GetEnabledSetting() const { return GetUserDataLong(kTrackRoleType); }
    void SetLocked(bool locked) { SetEnabledSetting(locked ? kTrackRoleLocked : 0); }
    bool IsLocked() const { return GetEnabledSetting() == kTrackRoleLocked; }

    /** Start of the track's first material (its leading empty time). */
    int32_t GetStartTime() const;
    /** Start of the media sample at or before the time; the track's start time when none. */
    int32_t GetSampleStartAt(int32_t trackTime) const;
    /** GetSampleStartAt; `range` receives the sample that holds the time, else the next one, else
        (the track's start time, 441000 long). */
    int32_t GetSampleRangeAt(int32_t trackTime, SRange& range) const;
    /** A new handle with the bytes of the sample at the time (resolved through GetSampleRangeAt
        when `range` is given, else GetSampleStartAt), or none; `size` receives its byte count. */
    std::unique_ptr<SHandleBytes> GetSampleData(int32_t trackTime, int32_t& size, SRange* range) const;
    /** With a source: inserts its segment (converted by its scaler) at destTime (by this one).
        Without: inserts empty time of the range's length at its first, when that lies before the
        track's duration - 1. */
    int InsertMediaRange(const SRange& range, const STrack* source, int32_t destTime);
    int DeleteRange(const SRange& range);
    /** A reference from this track; its index, 0 on failure. */
    int AddReference(CTrack* track, uint32_t type);
    int DeleteReference(uint32_t type, int index);
    CTrack* GetReference(uint32_t type, int index) const;
    /** Refers to the modifier track ('ssrc') and names it in the media's input map as an input of
        the kind (3: volume). */
    int AddModifierInput(CTrack* modifier, int32_t kind);
    /** The file of the media's first file data reference. */
    int GetMediaFile(SFileSpec& out) const;
    /** Copies the media's last sample description into the wrapper; nothing without one. */
    void GetLastSampleDescription(SHandleWrapper<unsigned char>& description) const;

    bool IsEnabled() const { return m_track && m_track->IsEnabled(); }
    void SetEnabled(bool enabled) { if (m_track) m_track->SetEnabled(enabled); }
    int16_t GetVolume() const { return m_track ? m_track->Volume() : 0; }
    void SetVolume(int16_t volume) { if (m_track) m_track->SetVolume(volume); }
    int32_t GetDuration() const { return m_track ? int32_t(m_track->Duration()) : 0; }

protected:
    CTrack* m_track = nullptr;
    mutable uint32_t m_mediaType = 0;
};

class STrackSound : public STrack
{
public:
    using STrack::STrack;
    /** Output levels 0..255 at the movie's current time; 0 when disabled or at 0 percent. */
    void GetLevels(int& left, int& right) const;

    // The volume envelope (defined in SVolumeEnvelope.cpp).
    /** The tween track this track refers to as 'ssrc' 1; made when there is none and `create`. */
    CTrack* GetVolumeTweenTrack(bool create);
    /** A new tween track in this track's movie, attached as the volume modifier; none on failure. */
    CTrack* CreateVolumeTweenTrack();
    /** Lays a linear ramp from `startValue` to `endValue` (256 full) over the range; 1 when no
        tween track could be had. */
    int SetVolumeRamp(const SRange& range, int16_t startValue, int16_t endValue);
};

class STrackVideo : public STrack
{
public:
    using STrack::STrack;
};

class STrackText : public STrack
{
public:
    using STrack::STrack;
    /** Replaces the range with one text sample (a 16-bit big-endian count, then the bytes). */
    int AddTextSample(const std::string& text, const SRange& range);
    /** The text of the sample at the time (read within the sample's own size); false with an
        empty text when there is none. */
    bool GetSampleText(int32_t trackTime, std::string& text, SRange& range) const;
};

class SVolumeTweenPackage;

class STrackTween : public STrack
{
public:
    using STrack::STrack;

    // Tween samples (defined in SVolumeEnvelope.cpp).
    /** Adds one tween sample over the range; the code of the first failing step, else 0. */
    int AddTween(const SRange& range, int16_t startValue, int16_t endValue);
    /** The tween sample at the time: its range and values (one process-wide package that each
        call overwrites; only the range is updated when there is no sample). */
    SVolumeTweenPackage& GetTweenAt(int32_t time) const;
};

class STrackChapter : public STrackText
{
public:
    using STrackText::STrackText;
};
