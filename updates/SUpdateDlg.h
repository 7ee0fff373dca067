// The rules of the "Library Updates" dialog, free of any window: the rows of the update list with
// their status texts, the details of the selected update, the buttons ("Update Now", the second
// button that reads "Update Later", "Cancel" or "Close", "Remove All Updates..."), the message,
// sub-message and bytes lines and the progress bar, and the run: fill the list, install the Ready
// updates pass by pass (filling the list again after each success, since a package adds updates),
// then rebuild, pages, restart advice and clean-up.
//
// While it lives the presenter is the progress display of the update system: the manager's
// progress (downloads, unpacking) and the media layer's and the sound expansion's progress. Each
// progress report refreshes the view, which dispatches pending window events, so the user can
// press the second button meanwhile; a confirmed cancel takes effect at the running step's next
// report. Rows keep texts only: no record of the list outlives its clean-up.
#pragma once

#include "foundation/SProgressBoxBase.h"
#include "media/SQTProgressBoxBase.h"
#include "updates/SUpdateInfo.h"

#include <string>
#include <vector>

class SUpdateManager;

/** What the presenter asks of its window. */
class SUpdateDialogView
{
public:
    virtual ~SUpdateDialogView() = default;
    /** The presenter's state changed: show it, then dispatch pending window events. */
    virtual void Refresh() = 0;
    /** A message box with one OK button (a warning icon when `warning`, else information). */
    virtual void ShowMessageBox(const std::string& text, bool warning) = 0;
    /** A question with Yes, No and Cancel; true for Yes. */
    virtual bool AskYesNoCancel(const std::string& text) = 0;
    /** The dialog ends with OK (true) or Cancel. */
    virtual void EndDialog(bool ok) = 0;
};

class SUpdateDlg : public SProgressBoxBase, public SQTProgressBoxBase
{
public:
    struct Row
    {
        std::string title;
        int icon = 0;              // SUpdateInfo::GetIconIndex
        std::string status;        // the installed, ready or failed text
    };

    /** Becomes the manager's progress and the media layer's and the expansion's progress target;
        the destructor gives them back. */
    SUpdateDlg(SUpdateManager& manager, bool serverCheck, SUpdateDialogView& view);
    ~SUpdateDlg() override;
    SUpdateDlg(const SUpdateDlg&) = delete;
    SUpdateDlg& operator=(const SUpdateDlg&) = delete;

    // Input.
    /** The list is filled (the window's first timer tick). */
    void Start();
    void SelectRow(int row);
    /** "Update Now". */
    void OnUpdateNow();
    /** The second button, Escape or the close box. */
    void OnCancel();
    /** "Remove All Updates...". */
    void OnRemoveAll();

    // State.
    const std::vector<Row>& GetRows() const { return m_rows; }
    int GetSelectedRow() const { return m_selected; }
    const std::string& GetDetails() const { return m_details; }
    const std::string& GetMessageLine() const { return m_message; }
    const std::string& GetSubMessageLine() const { return m_subMessage; }
    const std::string& GetBytesLine() const { return m_bytes; }
    bool IsBytesLineVisible() const { return m_bytesVisible; }
    bool IsUpdateNowEnabled() const { return m_updateNowEnabled; }
    const std::string& GetSecondButtonText() const { return m_secondButton; }
    bool IsSecondButtonEnabled() const { return m_secondEnabled; }
    bool IsRemoveAllVisible() const { return m_removeAllVisible; }
    bool IsListEnabled() const { return m_listEnabled; }
    bool IsProgressVisible() const { return m_progressVisible; }
    int GetProgressRange() const { return m_range; }
    int GetProgressPos() const { return m_pos; }
    const std::string& GetCaption() const { return m_caption; }
    bool IsInstalling() const { return m_installing; }
    bool IsDone() const { return m_done; }
    bool HasFailure() const { return m_failure; }
    bool IsEnded() const { return m_ended; }
    bool GetResult() const { return m_result; }

    // The progress of downloads and unpacking.
    void SetTitle(const std::string& title) override;
    void SetMessage(const std::string& message) override;
    void SetSubMessage(const std::string& message) override;
    void SetRange(int count) override;
    void SetPos(int position) override;
    void StepIt() override;
    void SetBytesDone(int64_t bytes) override;
    void Show() override {}
    void Close() override;

    // The media layer's progress.
    void ProgressOpen(const std::string& text) override;
    bool ProgressPercent(int percent) override;
    void ProgressClose() override {}

private:
    /** Refreshes the manager's list into the rows; the row count (0 ends the dialog). */
    int FillList();
    /** The status text of an update. */
    std::string StatusText(const SUpdateInfo& update) const;
    void End(bool ok);
    /** Rows keep their texts; the records go before the list closes. */
    void DropRecords() { m_updates.clear(); }

    SUpdateManager& m_manager;
    SUpdateDialogView& m_view;
    SProgressBoxBase* m_previousManagerProgress;
    SQTProgressBoxBase* m_previousMediaProgress;
    SQTProgressBoxBase* m_previousExpansionProgress;

    SUpdateArray m_updates;
    std::vector<Row> m_rows;
    int m_selected = -1;
    std::string m_details;
    std::string m_caption = "Library Updates";
    std::string m_message;
    std::string m_subMessage;
    std::string m_bytes = "...";
    bool m_bytesVisible = false;
    bool m_updateNowEnabled = false;
    std::string m_secondButton = "Update Later";
    bool m_secondEnabled = true;
    bool m_removeAllVisible = false;
    bool m_listEnabled = false;
    bool m_progressVisible = true;
    int m_range = 100;
    int m_pos = 0;

    const bool m_serverCheck;
    bool m_done = false;
    bool m_failure = false;
    bool m_cancelRequested = false;
    bool m_installing = false;
    bool m_ended = false;
    bool m_result = false;
};
