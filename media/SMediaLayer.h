// The process-wide state of the media layer: starting our movie toolbox once at start-up (minimum
// version, the two sound exporters the program needs, the program's own sound-file importer),
// stopping it at shut-down, and what belongs to the whole process rather than to one movie: the
// target of progress reports with its text and callback, the offscreen picture that windowless
// movies draw into, the cached sound exporter, and the two flags the guards of SMediaGuards.h set.
// User-interface thread only.
#pragma once

#include "media/SQTProgressBoxBase.h"
#include "platform/StInstalled.h"
#include "platform/movie/CMovie.h"

#include <cstdint>
#include <string>
#include <vector>

class SQTExportComponent;
class SSoundDesc;

// Codes the start-up reports (their texts come from the message table).
enum : int {
    kErrMediaLayerMissing = 201,     // "NoQT": the media layer cannot be initialised
    kErrMediaLayerTooOld = 202,      // "OLQT": its version is below the minimum
    kErrMediaLayerIncomplete = 203,  // "QTNE": an export component is missing
};

/** Starts the media layer once; true when it is started. Reports failures through the core's
    message dialog when `report` is set. */
bool StartQuickTime(bool report, int32_t minimumVersion, bool useDirectSound);
/** Clears the progress target, closes the sound exporter, drops the offscreen picture and leaves
    the media layer when it was started. */
void StopQuickTime();
bool IsQuickTimeStarted();
/** The media layer's version: read once, then kept; 0 while it is not started. */
int32_t GetQuickTimeVersion();
/** True when the 'WAVE' exporter and the 'snd ' exporter to memory both exist. */
bool HasSoundExportComponents();

/** Sets the target of progress reports (not owned); none restores the default, which shows nothing
    and is never cancelled. */
void SetProgressTarget(SQTProgressBoxBase* target);
/** The target set, or the default. */
SQTProgressBoxBase& GetProgressTarget();
/** True while a target is set (the progress procedure is installed). */
bool HasProgressProc();

/** Sets a progress target for its lifetime and restores the previous one after. */
using StProgressTarget = StInstalled<SQTProgressBoxBase, GetProgressTarget, SetProgressTarget>;

/** The text the next progress display opens with. */
void SetProgressText(const std::string& text);
const std::string& GetProgressText();
/** The progress callback of movies: 0 to go on, -128 when the target's user cancelled, -1 when
    the target threw. `fraction` is 16.16 fixed point. */
int MediaProgressProc(CMovie* movie, int message, int operation, int32_t fraction, intptr_t refCon);

/** The 400 x 600 picture movies without a window draw into. */
struct SOffscreenPort
{
    int16_t left = 0, top = 0, right = 400, bottom = 600;
    std::vector<uint32_t> pixels = std::vector<uint32_t>(size_t(400) * 600);
};
SOffscreenPort* GetOffscreenPort();

/** The exporter for 'snd ', (re)opened with the description; none when it cannot be opened. */
SQTExportComponent* GetSoundExporter(const SSoundDesc& description);

/** The export-box flag: while 1, a save that asks lets the exporter's own dialog ask. */
uint8_t& UseQTExportBoxFlag();
/** The tracks-in-memory flag: while 1, new media of placement 2 live in memory. */
uint8_t& TracksAreRAMFlag();
