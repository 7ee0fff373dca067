// The Import CD Track window's rules, free of any window system: the drive and track lists, the
// preview, and the extraction of one audio track into a WAV file with progress and abort, over a
// CD-reading control. The window (WRipperDlg) shows the state and forwards clicks and keys; it
// pumps the control from its event loop while an extraction runs, so the control's events arrive
// between chunks on the user-interface thread.
#pragma once

#include "foundation/SWindowRef.h"
#include "platform/cd/CCdControl.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class SMovieEngineCore;
class SSequenceManager;

/** What the window does for its presenter. */
class SRipperDlgView
{
public:
    virtual ~SRipperDlgView() = default;
    /** An exclamation box with Retry and Cancel; true on Retry. */
    virtual bool AskRetry(const std::string& text) = 0;
    /** An exclamation box with OK. */
    virtual void ShowExclamation(const std::string& text) = 0;
    /** The state changed: show it again. */
    virtual void Refresh() = 0;
    /** Ends the dialog with OK or Cancel. */
    virtual void EndDialog(bool ok) = 0;
    /** The window that owns the save dialog (none: the dialogs' default). */
    virtual SWindowRef DialogOwner() { return nullptr; }
};

/** One row of the track list: its track number (0 for a row that names no track) and the texts of
    the columns "Track", "Play Time" and "Size (MB)". */
struct SRipperRow
{
    int16_t track = 0;
    std::array<std::string, 3> texts;
    bool operator==(const SRipperRow&) const = default;
};

class SRipperDlg final : public CCdEvents
{
public:
    SRipperDlg(CCdControl& control, SRipperDlgView& view);
    ~SRipperDlg() override;
    SRipperDlg(const SRipperDlg&) = delete;
    SRipperDlg& operator=(const SRipperDlg&) = delete;

    /** "%3d   ". */
    static std::string TrackText(int track);
    /** "%d:%.2d   " of the length rounded to whole seconds (75 sectors a second). */
    static std::string PlayTimeText(int32_t sectors);
    /** "%.2f   " megabytes of 2352-byte sectors. */
    static std::string SizeText(int32_t sectors);

    /** Opening: the drives listed, the first drive holding an audio CD found (asking to insert one
        while there is none) and its tracks listed. False when the user cancelled: the dialog ends
        with Cancel. */
    bool Open();
    /** Another drive chosen in the drive list. */
    void ChooseDrive(int drive);
    /** The track list's selection changed (-1: none). */
    void SelectRow(int row);
    /** A double-click in the track list (-1: on no row). */
    void DoubleClickRow(int row);
    /** The Preview button. */
    void Preview();
    /** The Stop button. */
    void StopPreview();
    /** The Import button: chooses the file, checks the space and starts the extraction. */
    void Import();
    /** The Cancel (or Abort) button and the Escape key. */
    void Cancel();
    /** The window's close box. */
    void Close();
    /** True while the control has an extraction to advance. */
    bool NeedsPump() const { return m_control.IsExtracting(); }
    /** Advances the extraction by one chunk. */
    void Pump() { m_control.Pump(); }

    void OnCdProgress(int32_t status, int32_t sector) override;
    void OnCdEnded() override;

    // What the window shows.
    const std::vector<std::string>& DriveTexts() const { return m_driveTexts; }
    int SelectedDrive() const { return m_selectedDrive; }
    const std::vector<SRipperRow>& Rows() const { return m_rows; }
    int SelectedRow() const { return m_selectedRow; }
    /** The track list and the Preview, Stop and Import buttons. */
    bool TracksEnabled() const { return m_tracksEnabled; }
    const std::string& CancelText() const { return m_cancelText; }
    bool DriveListVisible() const { return !m_running; }
    bool ProgressVisible() const { return m_running; }
    int Progress() const { return m_progress; }

    // The dialog's values.
    /** The WAV file written; the command opens it after the dialog ended with OK. */
    const std::string& Destination() const { return m_destination; }
    int16_t SelectedTrack() const { return m_selectedTrack; }
    bool IsInitialised() const { return m_initialised; }
    bool IsPreviewing() const { return m_previewing; }
    bool IsExtracting() const { return m_trackLength > 0 && m_sectorsDone < m_trackLength; }
    int32_t ErrorNumber() const { return m_errorNumber; }

private:
    /** The first drive that holds a disc with an audio track, -1 when none. */
    int FindUsableDrive();
    /** An audio track the control places inside the disc. */
    bool IsListedTrack(int16_t track);
    void FillTrackList();
    void StopRunningPreview();
    void PlaySelected();
    /** Back to the idle state after an extraction that did not complete. */
    void ReturnToIdle();
    bool HasEnoughSpace(const std::string& path, int32_t sectors);

    CCdControl& m_control;
    SRipperDlgView& m_view;

    std::string m_destination;
    int16_t m_selectedTrack = 0;
    int32_t m_trackStart = 0;
    int32_t m_trackLength = 0;
    int32_t m_sectorsDone = 0;
    int32_t m_errorNumber = 0;
    std::string m_errorText;
    bool m_initialised = false;
    bool m_previewing = false;
    bool m_running = false;  // an extraction started and its end is still to come

    std::vector<std::string> m_driveTexts;
    int m_selectedDrive = -1;
    std::vector<SRipperRow> m_rows;
    int m_selectedRow = -1;
    bool m_tracksEnabled = false;
    std::string m_cancelText = "&Cancel";
    int m_progress = 0;
};

/** The Import CD Track command: all playback stops, the dialog runs (`runDialog` answers the WAV
    file written, empty when none was), and that file opens in `sources` as a source listed in the
    Blocks window. 0, or the code of the opening (which shows its own failure). */
int RunImportCDTrack(SMovieEngineCore& playback, SSequenceManager& sources,
                     const std::function<std::string()>& runDialog);
