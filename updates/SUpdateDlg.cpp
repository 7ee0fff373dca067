/*
 * Drives the update dialog without a window of its own: methods change the state and call the
 * view's Refresh, which shows it. Start fills the list once, then OnUpdateNow installs in passes
 * and finishes with the rebuild and the pages. Since Refresh dispatches window events, OnCancel
 * can run in the middle of an install; the flags m_installing, m_cancelRequested and m_ended tell
 * the interrupted code how to go on.
 */
#include "updates/SUpdateDlg.h"

#include "foundation/SStringDatabase.h"
#include "foundation/STextFormat.h"
#include "media/SMediaLayer.h"
#include "transfer/SWaveExpander.h"
#include "updates/SUpdateManager.h"

namespace {

/** The key's text from the string database; the English text when the database has none. */
std::string Text(const char* key, const char* english)
{
    std::string text = GetMessageText(key);
    return text.empty() ? english : text;
}

constexpr const char* kCancelQuestion =
    "Do you want to cancel the updates? The program has to be restarted to continue them later.";
constexpr const char* kRemoveQuestion =
    "Do you want to remove all updates? What they would have delivered has to be fetched again.";

} // namespace

// The initializers save the three current progress targets before the body replaces them. The
// destructor puts them back, so dialogs that overlap have to be destroyed in reverse order of
// creation.
SUpdateDlg::SUpdateDlg(SUpdateManager& manager, bool serverCheck, SUpdateDialogView& view)
    : SProgressBoxBase(true), m_manager(manager), m_view(view), m_previousManagerProgress(manager.GetProgress()),
      m_previousMediaProgress(&GetProgressTarget()), m_previousExpansionProgress(DefaultExpansionProgress),
      m_serverCheck(serverCheck)
{
    m_manager.SetProgress(this);
    SetProgressTarget(this);
    DefaultExpansionProgress = this;
}

SUpdateDlg::~SUpdateDlg()
{
    DefaultExpansionProgress = m_previousExpansionProgress;
    SetProgressTarget(m_previousMediaProgress);
    m_manager.SetProgress(m_previousManagerProgress);
}

std::string SUpdateDlg::StatusText(const SUpdateInfo& update) const
{
    switch (update.GetStatus()) {
    case kUpdateSuccess:
        return Text("UPDMGR_INSTALLED_PROPERLY", "Installed");
    case kUpdateReady:
    case kUpdateStatusNone:
        return Text("UPDMGR_READY_TO_INSTALL", "Ready to install");
    default:
        return Text("UPDMGR_INSTALL_FAILED", "Failed");
    }
}

// A result of 0 means the dialog has already ended through OnCancel, so callers check m_ended
// before they go on. m_updates is replaced only on success; until then it holds the previous list,
// which OnCancel still needs for the restart advice.
int SUpdateDlg::FillList()
{
    m_progressVisible = true;
    SUpdateArray updates;
    const bool refreshed = m_manager.RefreshUpdateList(updates, !m_serverCheck);
    m_subMessage.clear();  // the list's download is over, whatever came of it
    if (!refreshed || updates.empty()) {
        m_message = refreshed ? Text("UPDMGR_NO_UPDATES_AVAILABLE", "No updates are available.")
                              : Text("UPDMGR_CHECK_FOR_UPDATES_FAILED", "The check for updates failed.");
        m_progressVisible = false;
        m_view.Refresh();
        m_view.ShowMessageBox(m_message, false);
        // With this flag still set, OnCancel would ask the cancel question instead of closing.
        m_installing = false;  // the dialog ends without asking
        OnCancel();
        return 0;
    }
    m_progressVisible = false;
    // The rows always show the list as it is now: a package may have added as many updates as the
    // evaluation dropped.
    m_updates = std::move(updates);
    m_rows.clear();
    for (const SUpdateInfo& update : m_updates)
        m_rows.push_back(Row {update.GetTitle(), update.GetIconIndex(), StatusText(update)});
    m_listEnabled = true;
    // The selection survives a refill by position; it is dropped only when the list became too
    // short for it.
    if (m_selected >= static_cast<int>(m_rows.size()))
        m_selected = -1;
    return static_cast<int>(m_rows.size());
}

void SUpdateDlg::Start()
{
    const int count = FillList();
    if (m_ended)
        return;
    SelectRow(0);
    m_updateNowEnabled = true;
    if (count > 0 && !m_serverCheck)
        m_removeAllVisible = true;
    m_message = FormatText(Text("UPDMGR_FOUND_NUM_UPDATES", "%d updates were found."), {count});
    // Prefers the first update that is ready; row 0 stays selected when there is none.
    for (size_t i = 0; i < m_updates.size(); ++i) {
        if (m_updates[i].GetStatus() == kUpdateReady) {
            SelectRow(static_cast<int>(i));
            break;
        }
    }
    m_view.Refresh();
}

void SUpdateDlg::SelectRow(int row)
{
    if (row < 0 || row >= static_cast<int>(m_rows.size()))
        return;
    m_selected = row;
    m_details = row < static_cast<int>(m_updates.size()) ? m_updates[static_cast<size_t>(row)].GetMessage()
                                                         : std::string();
}

void SUpdateDlg::OnUpdateNow()
{
    // A button press can arrive during a Refresh of the running install, so a second run must be
    // turned away here.
    if (!m_updateNowEnabled || m_installing || m_ended)
        return;
    const std::string installed = Text("UPDMGR_INSTALLED_PROPERLY", "Installed");
    const std::string failed = Text("UPDMGR_INSTALL_FAILED", "Failed");
    m_failure = false;
    m_updateNowEnabled = false;
    m_secondEnabled = true;
    m_secondButton = "Cancel";
    m_removeAllVisible = false;
    m_progressVisible = true;
    SQTProgressBoxBase::SetCancelAllowed(true);
    // Set before the Refresh, which may already deliver a press of the second button; OnCancel
    // then asks first and keeps the records.
    m_installing = true;
    m_view.Refresh();

    while (!m_cancelRequested) {
        // Becomes false when an install succeeds, which ends the pass and refills the list. With A
        // and B ready, pass 1 installs A, pass 2 installs B, and pass 3 finds nothing ready,
        // leaves this true and ends the run.
        bool again = true;
        FillList();
        if (m_ended)
            break;  // the list became empty or unreadable
        m_progressVisible = true;
        if (m_rows.empty())
            break;
        for (size_t i = 0; again && i < m_updates.size(); ++i) {
            SUpdateInfo& update = m_updates[i];
            if (update.GetStatus() == kUpdateReady && !m_cancelRequested) {
                SelectRow(static_cast<int>(i));
                m_message = FormatText("Performing update %d of %d...",
                                       {static_cast<long long>(i + 1), static_cast<long long>(m_updates.size())});
                m_view.Refresh();
                m_manager.InstallUpdate(update);
                if (update.GetStatus() == kUpdateSuccess)
                    again = false;
            }
            // InstallUpdate reports progress here, so a confirmed cancel may have ended the dialog
            // before it returns.
            if (m_ended)
                break;
            if (update.GetStatus() == kUpdateSuccess) {
                m_rows[i].status = installed;
            } else {
                m_rows[i].status = failed;
                // Stays set for the whole run, even if later passes succeed.
                m_failure = true;
            }
            m_view.Refresh();
        }
        if (again || m_ended)
            break;
    }
    m_installing = false;
    // A cancelled run skips the rebuild, the pages and the final message.
    if (m_cancelRequested || m_ended)
        return;

    m_subMessage.clear();
    m_progressVisible = false;
    m_message = m_failure ? Text("UPDMGR_DOWNLOADING_COMPLETE_FAIL", "Some updates could not be installed.")
                          : Text("UPDMGR_DOWNLOADING_COMPLETE_SUCCESS", "All updates were installed.");
    m_view.Refresh();
    // The rebuild reports through the library's own progress box.
    m_manager.SetProgress(nullptr);
    m_manager.RebuildDatabaseIfNeeded(m_updates);
    // Takes the progress back after the rebuild, before the pages are shown.
    m_manager.SetProgress(this);
    m_updateNowEnabled = false;
    m_secondButton = "Close";
    m_view.Refresh();
    m_manager.ShowUpdatePages(m_updates, nullptr);
    if (m_failure)
        m_view.ShowMessageBox(m_message, true);
    // From here on OnCancel closes the dialog with OK, also after a run with failures.
    m_done = true;
    m_secondEnabled = true;
    if (!m_serverCheck && m_failure)
        m_removeAllVisible = true;
    m_view.Refresh();
}

void SUpdateDlg::OnCancel()
{
    if (m_ended)
        return;
    // OnUpdateNow is still on the call stack and holds a reference into m_updates, so this branch
    // must neither drop the records nor clean up.
    if (m_installing) {
        if (!m_view.AskYesNoCancel(kCancelQuestion))
            return;
        // Two flags, because two kinds of step ask: ProgressPercent reads this one, while the file
        // steps ask IsCancelled.
        m_cancelRequested = true;
        SProgressBoxBase::SetCancelled(true);
        End(false);
        return;
    }
    // The order matters: the restart advice reads the records, and they have to be gone before
    // Cleanup. Cleanup gets true only after a finished run without failures that was no server
    // check.
    m_manager.PromptRestartIfNeeded(m_updates);
    DropRecords();
    m_manager.Cleanup(m_done && !m_failure && !m_serverCheck);
    End(m_done && !m_cancelRequested);
}

void SUpdateDlg::OnRemoveAll()
{
    if (m_ended || m_installing || !m_removeAllVisible)
        return;
    if (!m_view.AskYesNoCancel(kRemoveQuestion))
        return;
    DropRecords();
    m_manager.Cleanup(true);
    End(true);
}

void SUpdateDlg::End(bool ok)
{
    // Set before the view is told, so input arriving while the window closes is ignored by the
    // handlers' checks.
    m_ended = true;
    m_result = ok;
    m_view.EndDialog(ok);
}

void SUpdateDlg::SetTitle(const std::string& title)
{
    m_caption = title;
    m_view.Refresh();
}

void SUpdateDlg::SetMessage(const std::string& message)
{
    m_message = message;
    m_view.Refresh();
}

void SUpdateDlg::SetSubMessage(const std::string& message)
{
    m_subMessage = message;
    m_view.Refresh();
}

void SUpdateDlg::SetRange(int count)
{
    m_range = count;
    // A new range restarts the bar, so a position left from the previous step is not shown against
    // it.
    m_pos = 0;
    m_view.Refresh();
}

void SUpdateDlg::SetPos(int position)
{
    m_pos = position;
    m_view.Refresh();
}

void SUpdateDlg::StepIt()
{
    ++m_pos;
    m_view.Refresh();
}

void SUpdateDlg::SetBytesDone(int64_t bytes)
{
    // Without a known total there is nothing to compare with, so the line stays as it was.
    if (GetTotalBytes() == 0)
        return;
    // Both figures are cut to whole units: 1536 of 10240 bytes reads "1Kb of 10Kb transferred".
    m_bytes = FormatText("%dKb of %dKb transferred",
                         {static_cast<long long>(bytes / 1024), static_cast<long long>(GetTotalBytes() / 1024)});
    m_bytesVisible = true;
    m_view.Refresh();
}

void SUpdateDlg::Close()
{
    // Ends one step's display, not the dialog; the next SetBytesDone shows the line again.
    m_bytesVisible = false;
}

void SUpdateDlg::ProgressOpen(const std::string& text)
{
    m_subMessage = text;
    m_view.Refresh();
}

bool SUpdateDlg::ProgressPercent(int percent)
{
    // A cancel confirmed during the Refresh below is therefore answered by the next report, not by
    // this one.
    if (m_cancelRequested)
        return false;
    m_pos = percent;
    m_view.Refresh();
    return true;
}
