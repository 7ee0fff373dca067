// The timeline's small modal dialogs: go to a time, the fade options of a block (stepping through
// the sequence), the question about replacing or clearing the reference movie, and the markers
// dialog. Their rules live in SGoToDlgBase, SBlockPropDlgModel and SMarkersDialogModel; the windows show them
// and forward the user's clicks and typing.
//
// WTimelineDialogs is what a sequence document runs them through (SDocumentDialogs) and the
// markers dialog of the program (SMarkersDialogHost): install it with SSequenceDocument::SetDialogs
// and STonvaleCore::SetMarkersDialog. Before a dialog runs, BeforeRun (when set) sees it (tests
// queue the user's clicks there).
#pragma once

#include "model/SDocumentDialogs.h"
#include "model/SMarkersDialogHost.h"
#include "timeline/SBlockPropDlgModel.h"
#include "timeline/SBlockPropertiesDlg.h"
#include "timeline/SGoToDlg.h"
#include "timeline/SMarkersDialogModel.h"

#include <QDialog>

#include <functional>
#include <memory>

class QTreeWidgetItem;

namespace Ui {
class WBlockPropDlg;
class WClearVideoDlg;
class WGoToDlg;
class WMarkerDlg2;
} // namespace Ui

class WGoToDlg : public QDialog
{
public:
    WGoToDlg(const SGoToDlgBase& facade, QWidget* parent = nullptr);
    ~WGoToDlg() override;
    /** The time the edit showed on opening (whole frames of the facade's time). */
    int32_t GetShownTime() const { return m_shown; }
    /** The time the edit holds now. */
    int32_t GetEnteredTime() const;
    bool HasCancel() const;

private:
    std::unique_ptr<Ui::WGoToDlg> m_ui;
    int32_t m_shown = 0;
};

class WBlockPropDlg : public QDialog
{
public:
    /** Takes the element up for editing. */
    explicit WBlockPropDlg(SElementBasic* element, QWidget* parent = nullptr);
    ~WBlockPropDlg() override;
    SBlockPropDlgModel& Options() { return m_options; }
    /** Shows the element's values and what can be used. */
    void Refresh();

    /** Close: commits the pending change, then ends with OK. */
    void accept() override;
    /** Escape acts as Previous while it is enabled; on the first block it closes as Close does. */
    void reject() override;

protected:
    /** The title bar's close box always closes, as Close does: the edits are already in the
        element, and its pending change is committed. */
    void closeEvent(QCloseEvent* event) override;

private:
    void ShowChecks();

    std::unique_ptr<Ui::WBlockPropDlg> m_ui;
    SBlockPropDlgModel m_options;
};

class WClearVideoDlg : public QDialog
{
public:
    explicit WClearVideoDlg(QWidget* parent = nullptr);
    ~WClearVideoDlg() override;
    /** kReplaceMovie, kClearMovie or kCancelReplace of SDocumentDialogs. */
    int Answer() const { return m_answer; }

private:
    std::unique_ptr<Ui::WClearVideoDlg> m_ui;
    int m_answer = SDocumentDialogs::kCancelReplace;
};

class WMarkerDlg2 : public QDialog
{
public:
    WMarkerDlg2(SMarkers& list, int32_t playhead, QWidget* parent = nullptr);
    ~WMarkerDlg2() override;
    SMarkersDialogModel& Model() { return m_model; }

    /** OK writes the rows back, or shows why it cannot and stays open. */
    void accept() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Fill();
    /** Shows the selected row in the fields; these writes are not the user's edits. */
    void ShowEntry();
    void RefreshRow(int32_t row);

    std::unique_ptr<Ui::WMarkerDlg2> m_ui;
    SMarkersDialogModel m_model;
    bool m_showing = false;
};

class WTimelineDialogs : public SDocumentDialogs, public SMarkersDialogHost
{
public:
    /** The dialogs' parent window (not owned; none: top level). */
    explicit WTimelineDialogs(QWidget* parent = nullptr) : m_parent(parent) {}

    /** Called with each dialog before it runs. */
    void SetBeforeRun(std::function<void(QDialog&)> hook) { m_beforeRun = std::move(hook); }

    /** An SGoToDlg over the prompt and the time, run with DoModal. */
    bool RunGoTo(const std::string& prompt, int32_t& time) override;
    /** The dialog's full form (title, prompt, Cancel shown or not), over the dialog's parent when
        it has one. */
    bool RunGoToDlg(SGoToDlg& dialog) override;
    /** An SBlockPropertiesDlg over the element, run with DoModal. */
    bool RunBlockProperties(SSequenceDocument& document, SElementBasic& element) override;
    /** The fade options window over the dialog's parent when it has one. */
    bool RunBlockPropertiesDlg(SBlockPropertiesDlg& dialog) override;
    int AskReplaceMovie() override;
    /** The markers dialog at the playhead of the list's document. */
    bool RunMarkersDialog(SMarkers& list) override;

private:
    /** The window a dialog object names, else the dialogs' own. */
    QWidget* ParentOf(const SCrossPlatformDlg& facade) const;
    int Run(QDialog& dialog);

    QWidget* m_parent;
    std::function<void(QDialog&)> m_beforeRun;
};
