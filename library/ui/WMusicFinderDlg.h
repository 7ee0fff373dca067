// The music finder's window: the browse buttons and lists, the search field, the cue list, the
// details of the selected cue with its preview player, and Open/Done (Select/Cancel when it picks a
// cue for a placeholder). Every rule is SMusicFinderModel's; this window shows its state and forwards
// clicks and keys. Enter anywhere searches at once; releasing Space anywhere but in the search
// field starts or stops the preview. The user may resize it with its size grip, down to the size it
// opened at; each control is anchored to the window's edges (the table in the .cpp).
#pragma once

#include "foundation/ui/WResizeDialog.h"
#include "library/SCuePreview.h"
#include "library/SMusicFinderModel.h"

#include <QPixmap>
#include <QTimer>

#include <functional>
#include <memory>
#include <vector>

class SPrefsCore;

class QListWidget;
class QPushButton;

namespace Ui {
class WMusicFinderDlg;
}

class WMusicFinderDlg : public WResizeDialog
{
    Q_OBJECT
public:
    WMusicFinderDlg(SLibraryManager& catalogue, SMusicFinderTarget* target, SMusicFinderDlgBase options,
                    QWidget* parent = nullptr);
    ~WMusicFinderDlg() override;

    SMusicFinderModel& Model() { return *m_model; }
    SCuePreview& Preview() { return *m_preview; }
    Ui::WMusicFinderDlg& Form() { return *m_form; }

    /** Shows a button's menu of choices with the checked one marked; the chosen index, -1 for none.
        The default opens a popup menu at the button's lower left corner. */
    std::function<int(QPushButton& button, const std::vector<SNodeInfo>& choices, int checked)> chooseFromMenu;
    /** Runs the more-info sheet for the cue; true when closed with OK. */
    std::function<bool(const SCueInfo& cue)> runMoreInfo;

    void done(int result) override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Connect();
    void Sync(unsigned parts);
    void SyncDetails();
    void FillList(QListWidget& list, const std::vector<std::string>& rows, int selected);
    void ChooseFromButton(QPushButton& button, const std::vector<SNodeInfo>& choices, const SNodeInfo& current,
                          void (SMusicFinderModel::*choose)(const SNodeInfo&));
    void ArmSearchTimer();

    std::unique_ptr<Ui::WMusicFinderDlg> m_form;
    SPrefsCore& m_prefs;  // keeps the window's rectangle
    std::unique_ptr<SCuePreview> m_preview;
    std::unique_ptr<SMusicFinderModel> m_model;
    QTimer m_searchTimer;
    QString m_description;
    QPixmap m_tag;  // "Tag.bmp" of the program folder; none when missing
    bool m_syncing = false;
};

/** The finder run modally as `run` describes it (SMusicFinderDlg::DoModal), handing cues to
    `target` (the document, where the finder meets one; none: Open only picks) and starting at
    `run.cue` when it is valid. The chosen cue goes into `run.cue` (when given). In browse mode true;
    in pick mode true only when "Select" closed it. False without a catalogue. */
bool RunMusicFinderDialog(SLibraryManager* catalogue, SMusicFinderTarget* target, const SMusicFinderDlgBase& run,
                          QWidget* parent = nullptr);
