// The Movie window's view without its window: the layout around the video window (time field, two
// level meters, the upside-down "Movie Volume" slider and its caption), the window's default place,
// the time field's text (rewritten only when it changes), the slider's percent and what its release
// sends, which video window a document's reference video needs, and which dropped files it refuses.
#pragma once

#include "foundation/SRect.h"

#include <cstdint>
#include <string>

class SMovieController;
class SSequenceDocument;

class SMovieView
{
public:
    static constexpr int32_t kMargin = 8;
    static constexpr int32_t kSideWidth = 50;
    static constexpr int32_t kBottomHeight = 24;
    static constexpr int32_t kMeterWidth = 14;
    static constexpr int32_t kCaptionHeight = 25;
    static constexpr int kErrHybridWindow = 204;     // 'AcMo'
    static constexpr int kErrCannotOpenVideo = 205;  // 'NoVi'

    struct Layout
    {
        SRect video;
        SRect time;
        SRect firstMeter;
        SRect secondMeter;
        SRect slider;
        SRect caption;
    };
    static Layout LayoutFor(const SRect& client);

    /** The lower part of the area from y = max (height / 2, 300) (never below the bottom) and 40 % of
        its width. */
    static SRect GetDefaultPlacement(const SRect& area);

    /** The slider runs upside down: position 0 is 100 percent. */
    static int32_t PercentOfPosition(int32_t position) { return 100 - position; }
    static int32_t PositionOfPercent(int32_t percent) { return 100 - percent; }

    /** The time field's long time text of t; true when it differs from what the field shows (which
        then takes it). */
    bool UpdateTime(int32_t t);
    const std::string& GetTimeText() const { return m_timeText; }

    /** The thumb was released at the position: the document gets the movie volume percent (kDocMovieAudioVolume);
        the percent. */
    static int32_t ReleaseVolume(SSequenceDocument* document, int32_t position);
    /** The two level meters (0..255): the levels the media layer reports for the first sound track
        of the controller's movie while the controller plays; 0 and 0 otherwise. */
    static void MeterLevels(const SMovieController* controller, int& first, int& second);
    /** A reference video that the media layer did not open needs the hybrid window (2), else the
        media layer's (0). */
    static int32_t KindForDocument(const SSequenceDocument& document);
    /** The slider works for a file-playing window, or when the reference video has sound. */
    static bool IsVolumeEnabled(bool filePlayingWindow, const SSequenceDocument& document);

    /** A dropped project file ("seq" in any letter case) is refused. */
    static bool IsRefusedDrop(const std::string& path);
    /** Can't drop "<path>" in this window.\nOpen it as a project instead. */
    static std::string RefusedDropText(const std::string& path);

    /** "Movie Window", with ": <name>" for a name. */
    static std::string Title(const std::string& name);

private:
    std::string m_timeText = "00:00:00:00";
};
