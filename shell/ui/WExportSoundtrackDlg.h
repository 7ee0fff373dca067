// The "Export Soundtrack" dialog: shows an SExportDlgPresenter and forwards the user's choices to
// it. Run looks for a running host application first and remembers it in the settings.
#pragma once

#include "shell/SExportDlgPresenter.h"

#include <QDialog>

#include <memory>

class SExportSettings;
class SHostWindowSystem;
class SSequenceDocument;
namespace Ui {
class WExportSoundtrackDlg;
}

class WExportSoundtrackDlg final : public QDialog
{
    Q_OBJECT
public:
    WExportSoundtrackDlg(SExportDlgPresenter& presenter, QWidget* parent = nullptr);
    ~WExportSoundtrackDlg() override;

    /** How the dialog ended: SExportDlgPresenter::kCancelled, kExport or kAdvancedExport. */
    int Result() const { return m_result; }

    /** Finds the running host (its title fragment becomes the settings' host name), runs the
        dialog over the document and the settings, and answers how it ended. */
    static int Run(SSequenceDocument& document, SExportSettings& settings, SHostWindowSystem& windows,
                   QWidget* parent = nullptr);
    /** What the dialog needs of the document. */
    static SExportDlgPresenter::Document DocumentOf(SSequenceDocument& document);

    void reject() override;

private:
    void Refresh();
    void Finish(int result);

    SExportDlgPresenter& m_presenter;
    std::unique_ptr<Ui::WExportSoundtrackDlg> m_ui;
    int m_result = SExportDlgPresenter::kCancelled;
    bool m_refreshing = false;
};
