// The Import CD Track window's rules.
#include "shell/SImportCD.h"

#include "foundation/SFileChooser.h"
#include "foundation/SWaitCursor.h"
#include "media/SMovieEngine.h"
#include "model/SSequenceManager.h"
#include "platform/fs/SVolumeTable.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

namespace {

// One sector is 1/75 second of sound: 588 stereo samples of 4 bytes, which makes 2352 bytes.
constexpr int32_t kSectorBytes = 2352;
constexpr int32_t kWavHeaderBytes = 44;

std::string Format(const char* format, int value)
{
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// The error text has no length limit, so a first pass only measures the message. The second pass
// needs one more character for the closing NUL, which the last resize drops again.
std::string ExtractionError(const char* format, int32_t number, const std::string& text)
{
    const int size = std::snprintf(nullptr, 0, format, int(number), text.c_str());
    std::string message(size_t(size) + 1, '\0');
    std::snprintf(message.data(), message.size(), format, int(number), text.c_str());
    message.resize(size_t(size));
    return message;
}

} // namespace

SRipperDlg::SRipperDlg(CCdControl& control, SRipperDlgView& view) : m_control(control), m_view(view)
{
    // The destructor calls the control once more to detach, so the control must outlive this
    // object.
    m_control.SetEvents(this);
}

SRipperDlg::~SRipperDlg()
{
    m_control.SetEvents(nullptr);
}

std::string SRipperDlg::TrackText(int track)
{
    return Format("%3d   ", track);
}

std::string SRipperDlg::PlayTimeText(int32_t sectors)
{
    // Adding 37 rounds to the nearest second: 13537 sectors give 180, shown as 3:00, and 13538
    // give 181, shown as 3:01. The sum is 64-bit because a length near INT32_MAX would overflow.
    const int64_t seconds = (int64_t(sectors) + 37) / 75;
    char text[64];
    std::snprintf(text, sizeof text, "%d:%.2d   ", int(seconds / 60), int(seconds % 60));
    return text;
}

std::string SRipperDlg::SizeText(int32_t sectors)
{
    // Written without the C library's locale, which the window system may have set.
    char text[64];
    // The product is formed in double, since 32 bits overflow above 913045 sectors. 4500 sectors
    // are 10584000 bytes and show as 10.09.
    const double megabytes = double(sectors) * kSectorBytes / 1048576.0;
    // to_chars writes no closing NUL, so the string is built from the range up to the returned
    // end.
    const auto end = std::to_chars(text, text + sizeof text, megabytes, std::chars_format::fixed, 2).ptr;
    return std::string(text, end) + "   ";
}

bool SRipperDlg::Open()
{
    SWaitCursor wait;
    m_initialised = true;
    m_driveTexts.clear();
    for (int16_t drive = 0; drive < m_control.DriveCount(); ++drive) {
        m_driveTexts.push_back(m_control.DriveName(drive) + ": " + m_control.DriveDescription(drive));
    }
    // The search leaves the control on the drive it returns, and FillTrackList below reads from
    // that selection. Each retry starts again at drive 0, so a disc put into another drive is
    // found too.
    int found = FindUsableDrive();
    while (found < 0) {
        if (!m_view.AskRetry("Please insert an audio CD.")) {
            return false;
        }
        found = FindUsableDrive();
    }
    m_selectedDrive = found;
    FillTrackList();
    m_progress = 0;
    m_previewing = false;
    m_view.Refresh();
    return true;
}

int SRipperDlg::FindUsableDrive()
{
    for (int16_t drive = 0; drive < m_control.DriveCount(); ++drive) {
        if (!m_control.SelectDrive(drive) || !m_control.IsReady() || !m_control.IsDiscPresent()) {
            continue;
        }
        // Any audio track will do: a disc whose first track holds data may carry sound after it.
        const int16_t tracks = m_control.TrackCount();
        for (int16_t track = 1; track <= tracks; ++track) {
            if (IsListedTrack(track)) {
                return drive;
            }
        }
    }
    return -1;
}

bool SRipperDlg::IsListedTrack(int16_t track)
{
    // A track the control places before the disc's first sector, or without sectors, is no track.
    const int32_t start = m_control.TrackStart(track);
    const int32_t length = m_control.TrackLength(track);
    // The last test is start + length <= INT32_MAX, written as a subtraction so that it cannot
    // overflow itself. It relies on start >= 0 having been checked before it.
    return m_control.IsAudioTrack(track) && start >= 0 && length > 0 && length <= INT32_MAX - start;
}

void SRipperDlg::FillTrackList()
{
    m_rows.clear();
    m_selectedRow = -1;
    m_selectedTrack = 0;
    m_tracksEnabled = false;
    if (!m_control.IsReady() || !m_control.IsDiscPresent()) {
        // Track 0 marks a row that only carries a message. ReturnToIdle looks for it in the first
        // row to decide whether the list may be enabled again.
        m_rows.push_back({0, {"", "(Not Ready)", ""}});
        return;
    }
    const int16_t tracks = m_control.TrackCount();
    for (int16_t track = 1; track <= tracks; ++track) {
        if (IsListedTrack(track)) {
            const int32_t sectors = m_control.TrackLength(track);
            m_rows.push_back({track, {TrackText(track), PlayTimeText(sectors), SizeText(sectors)}});
        }
    }
    if (m_rows.empty()) {
        m_rows.push_back({0, {"", "(Data Disc)", ""}});
        return;
    }
    // Each row keeps its track, so a data track before the sound shifts nothing.
    m_selectedRow = 0;
    m_selectedTrack = m_rows[0].track;
    m_tracksEnabled = true;
}

void SRipperDlg::ChooseDrive(int drive)
{
    // The extraction reads from the selected drive, so no other may be chosen while one runs.
    if (m_running || drive < 0 || drive >= int(m_driveTexts.size())) {
        return;
    }
    StopRunningPreview();
    m_selectedDrive = drive;
    while (!m_control.SelectDrive(int16_t(drive)) || !m_control.IsReady()) {
        // Giving up still leaves the new drive chosen in the list; the rows are then filled from
        // whatever the control reports.
        if (!m_view.AskRetry("Drive not ready.")) {
            break;
        }
    }
    FillTrackList();
    m_view.Refresh();
}

void SRipperDlg::StopRunningPreview()
{
    if (m_previewing) {
        m_control.Stop();
        m_previewing = false;
    }
}

void SRipperDlg::PlaySelected()
{
    if (m_selectedTrack >= 1) {
        // The flag takes the result of Play, so a preview that failed to start is not stopped
        // later.
        m_previewing = m_control.Play(m_selectedTrack);
    }
}

void SRipperDlg::SelectRow(int row)
{
    // Selecting the current row again changes nothing, so a running preview goes on.
    if (!m_tracksEnabled || row == m_selectedRow) {
        return;
    }
    StopRunningPreview();
    // A row outside the list becomes -1 with track 0, which PlaySelected and Import both refuse.
    m_selectedRow = row >= 0 && row < int(m_rows.size()) ? row : -1;
    m_selectedTrack = m_selectedRow >= 0 ? m_rows[size_t(m_selectedRow)].track : 0;
    m_view.Refresh();
}

void SRipperDlg::DoubleClickRow(int row)
{
    if (!m_tracksEnabled) {
        return;
    }
    // Unlike SelectRow, the current row is accepted here, so double-clicking it starts its preview
    // again from a stopped state.
    m_selectedRow = row >= 0 && row < int(m_rows.size()) ? row : -1;
    m_selectedTrack = m_selectedRow >= 0 ? m_rows[size_t(m_selectedRow)].track : 0;
    StopRunningPreview();
    PlaySelected();  // nothing plays for a double-click on no row
    m_view.Refresh();
}

void SRipperDlg::Preview()
{
    if (!m_tracksEnabled) {
        return;
    }
    StopRunningPreview();
    PlaySelected();
    m_view.Refresh();
}

void SRipperDlg::StopPreview()
{
    StopRunningPreview();
    m_view.Refresh();
}

bool SRipperDlg::HasEnoughSpace(const std::string& path, int32_t sectors)
{
    SVolumeEntry volume;
    SVolumeSpace space;
    if (!FindVolumeOf(path, volume) || !GetVolumeTable().GetSpace(volume.root, space)) {
        return true;  // the space cannot be read: go on
    }
    // The product is taken in 64 bits. A track of 4500 sectors needs 10584044 bytes with the
    // header.
    if (space.freeForUser >= uint64_t(sectors) * kSectorBytes + kWavHeaderBytes) {
        return true;
    }
    m_view.ShowExclamation("Insufficient disk space on " + volume.root + " drive for the selected track.");
    return false;
}

void SRipperDlg::Import()
{
    if (!m_tracksEnabled || m_selectedTrack < 1 || m_running) {
        return;
    }
    const SFileSpec chosen = SFileChooser().SaveFile(m_view.DialogOwner(), SFileSpec(Format("Track %d.wav", m_selectedTrack)),
                                                     0, "Save CD Track As");
    const std::string path = chosen.GetFullPath();
    // An empty path means no file was chosen. Nothing has been changed yet, so a running preview
    // simply continues.
    if (path.empty()) {
        return;
    }
    const int32_t length = m_control.TrackLength(m_selectedTrack);
    if (!HasEnoughSpace(path, length)) {
        return;
    }
    // The buttons go away during the extraction, Stop with them: the preview ends here.
    StopRunningPreview();
    m_destination = path;
    // Progress arrives as a sector position on the disc; OnCdProgress subtracts this start to get
    // the sectors done.
    m_trackStart = m_control.TrackStart(m_selectedTrack);
    m_trackLength = length;
    m_sectorsDone = 0;
    m_errorNumber = 0;
    m_errorText.clear();
    m_progress = 0;
    m_tracksEnabled = false;
    m_cancelText = "Abort";
    m_control.SetReadMode(m_control.HasCarefulReads() ? kCdReadCareful : kCdReadPlain);
    // The track is checked again because the save dialog ran since it was listed. Extract comes
    // last in the condition, so it is not called for a track that fails the check.
    if (m_trackLength <= 0 || !IsListedTrack(m_selectedTrack) || !m_control.Extract(m_selectedTrack, m_destination)) {
        // No events will come: the extraction ended before it began.
        m_errorNumber = m_control.ErrorNumber();
        m_errorText = m_control.ErrorText();
        // A zero length makes OnCdEnded take its failure branch: it shows the error, if there is a
        // number, and returns the window to idle.
        m_trackLength = 0;
        OnCdEnded();
        return;
    }
    m_running = true;
    m_view.Refresh();
}

void SRipperDlg::OnCdProgress(int32_t status, int32_t sector)
{
    // Cancel and Close zero the length first, so progress or errors reported after an abort are
    // ignored.
    if (m_trackLength == 0) {
        return;
    }
    if (IsCdProgressStatus(status)) {
        // With start 1000 and length 400, sector 1100 gives 100 done and 25 percent. Positions
        // outside the track are clamped, which keeps the percentage within 0 to 100.
        m_sectorsDone = int32_t(std::clamp<int64_t>(int64_t(sector) - m_trackStart, 0, m_trackLength));
        m_progress = int(int64_t(m_sectorsDone) * 100 / m_trackLength);
    } else {
        m_errorNumber = m_control.ErrorNumber();
        m_errorText = m_control.ErrorText();
        if (m_errorNumber == 0) {
            m_errorNumber = status;  // an error without a number: its status tells it apart
        }
    }
    m_view.Refresh();
}

void SRipperDlg::OnCdEnded()
{
    m_running = false;
    // The length must be at least 1, or an aborted extraction with 0 of 0 sectors would count as
    // complete. A complete one ends with OK even after an error, but the user is warned first.
    if (m_trackLength >= 1 && m_sectorsDone == m_trackLength) {
        if (m_errorNumber != 0) {
            m_view.ShowExclamation(ExtractionError(
                "Error #%d (%s) occurred during audio extraction. Please check the result.", m_errorNumber, m_errorText));
        }
        m_view.EndDialog(true);
        return;
    }
    // An abort without an earlier error has number 0 and returns to idle without a box.
    if (m_errorNumber != 0) {
        m_view.ShowExclamation(
            ExtractionError("Audio extraction was unable to complete due to error #%d (%s).", m_errorNumber, m_errorText));
    }
    ReturnToIdle();
}

void SRipperDlg::ReturnToIdle()
{
    m_trackLength = 0;
    m_tracksEnabled = !m_rows.empty() && m_rows[0].track != 0;
    m_cancelText = "Cancel";
    m_view.Refresh();
}

void SRipperDlg::Cancel()
{
    if (IsExtracting()) {
        // The length is zeroed before Abort, so OnCdEnded finds it zero even if the control
        // reports the end from within that call.
        m_trackLength = 0;
        m_control.Abort();  // the dialog stays until the control reports the end
        m_view.Refresh();
        return;
    }
    StopRunningPreview();
    m_view.EndDialog(false);
}

void SRipperDlg::Close()
{
    // Close does not wait for the control to report the end, as Cancel does; it ends the dialog at
    // once.
    if (IsExtracting()) {
        m_trackLength = 0;
        m_control.Abort();
    }
    StopRunningPreview();
    m_view.EndDialog(false);
}

int RunImportCDTrack(SMovieEngineCore& playback, SSequenceManager& sources,
                     const std::function<std::string()>& runDialog)
{
    if (SMovieEngine* engine = playback.PeekMovieEngine()) {
        engine->StopAll();
    }
    const std::string file = runDialog();
    // No file gives 0, so the caller cannot tell a cancelled dialog from a successful opening.
    if (file.empty()) {
        return 0;
    }
    return sources.OpenSource(SFileSpec(file), SSequenceManager::kListed);
}
