// The Import CD Track window: shows its presenter (SRipperDlg) and forwards clicks and keys to it.
// While an extraction runs, a zero-interval timer advances it one chunk at a time, so the window's
// events are handled between chunks.
#pragma once

#include "foundation/ui/WWindowRef.h"
#include "shell/SImportCD.h"

#include <QDialog>
#include <QTimer>

#include <memory>
#include <string>

namespace Ui {
class WRipperDlg;
}

class WRipperDlg final : public QDialog, private SRipperDlgView
{
    Q_OBJECT

public:
    /** The window over a control (not owned); without one, over the system's CD drives and the
        disc images named by TUNARA_CD_IMAGES. */
    explicit WRipperDlg(QWidget* parent = nullptr, CCdControl* control = nullptr);
    ~WRipperDlg() override;

    /** Finds a drive with an audio CD (the question to insert one may come first) and shows the
        tracks; false when the user cancelled. */
    bool Start();
    /** Start, then the modal loop: Accepted when a track was extracted completely. */
    int exec() override;

    SRipperDlg& Presenter() { return m_presenter; }
    /** The WAV file written. */
    const std::string& Destination() const { return m_presenter.Destination(); }

protected:
    void reject() override;
    void closeEvent(QCloseEvent* event) override;

private:
    bool AskRetry(const std::string& text) override;
    void ShowExclamation(const std::string& text) override;
    void Refresh() override;
    void EndDialog(bool ok) override;
    SWindowRef DialogOwner() override { return WWindowRef::Of(this); }

    void PumpOnce();

    std::unique_ptr<Ui::WRipperDlg> m_ui;
    std::unique_ptr<CCdControl> m_ownControl;
    SRipperDlg m_presenter;
    QTimer m_pump;
    std::vector<SRipperRow> m_shownRows;
    bool m_ended = false;
};

/** The Import CD Track command: playback stops, the window runs, and the track extracted opens
    as a source listed in the Blocks window. */
void RunImportCDCommand(SMovieEngineCore& playback, SSequenceManager& sources, QWidget* parent);
