// The "Library Updates" window: shows what SUpdateDlg holds and forwards the user's
// clicks to it. WUpdateWindows is the update system's window service: it runs this dialog and
// shows delivered pages through the page viewer the program gives it.
#pragma once

#include "updates/SHTMLDlgBase.h"
#include "updates/SUpdateDlg.h"
#include "updates/SUpdateDlgBase.h"
#include "updates/SUpdateManager.h"

#include <QDialog>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QLabel;
class QProgressBar;
class QPushButton;
class QTextEdit;
class QTreeWidget;

class WUpdateDlg final : public QDialog, public SUpdateDialogView
{
    Q_OBJECT
public:
    WUpdateDlg(SUpdateManager& manager, bool serverCheck, QWidget* parent = nullptr);
    ~WUpdateDlg() override;

    const SUpdateDlg& Presenter() const { return *m_presenter; }
    QPushButton* UpdateNowButton() const { return m_updateNow; }
    QPushButton* SecondButton() const { return m_second; }
    QPushButton* RemoveAllButton() const { return m_removeAll; }
    QTreeWidget* List() const { return m_list; }

    // SUpdateDialogView.
    void Refresh() override;
    void ShowMessageBox(const std::string& text, bool warning) override;
    bool AskYesNoCancel(const std::string& text) override;
    void EndDialog(bool ok) override;

public slots:
    /** Enter and "Update Now". */
    void accept() override;
    /** Escape, the close box and the second button. */
    void reject() override;

private:
    /** Shows the presenter's state in the controls. */
    void ShowState();

    std::unique_ptr<SUpdateDlg> m_presenter;
    std::vector<SUpdateDlg::Row> m_shownRows;
    bool m_refreshing = false;
    QLabel* m_message = nullptr;
    QLabel* m_subMessage = nullptr;
    QLabel* m_bytes = nullptr;
    QProgressBar* m_progress = nullptr;
    QTreeWidget* m_list = nullptr;
    QTextEdit* m_details = nullptr;
    QPushButton* m_updateNow = nullptr;
    QPushButton* m_second = nullptr;
    QPushButton* m_removeAll = nullptr;
};

/** The update system's windows in the program. */
class WUpdateWindows final : public SUpdateWindows
{
public:
    /** `showPage` runs one page dialog modally (the program's page viewer, which runs no script). */
    explicit WUpdateWindows(std::function<void(SHTMLDlgBase& page)> showPage) : m_showPage(std::move(showPage)) {}

    /** Runs the dialog modally over the object's parent (a QWidget, or none). */
    bool RunUpdateDialog(SUpdateDlgBase& dialog) override;
    void ShowPage(SHTMLDlgBase& dialog) override;

private:
    std::function<void(SHTMLDlgBase&)> m_showPage;
};
