// The library properties sheet: one "General" page with the library's name, description, counts and
// cues, the buttons that copy the selected cues to disk or remove their copies, and the preview of
// the clicked cue (Space plays and stops it, a double click plays it, Left and Right copy or remove).
// One OK button closes it. Its rules are library/SLibraryProperties.
// The page, WPRFLibraryPropertiesPage, is the form's tab generalPage.
#pragma once

#include "library/SLibraryProperties.h"

#include <QDialog>

#include <memory>

class SCuePreview;
class SLibraryManager;
namespace Ui {
class WPRFLibraryPropertiesSheet;
}

class WPRFLibraryPropertiesSheet : public QDialog
{
    Q_OBJECT
public:
    /** The sheet of the library (a copy), titled `title`. */
    WPRFLibraryPropertiesSheet(SLibraryManager& manager, const SLibraryInfo& library, const QString& title,
                            QWidget* parent = nullptr);
    ~WPRFLibraryPropertiesSheet() override;

    SLibraryPropertiesPage& Model() { return *m_model; }
    SCuePreview& Preview() { return *m_preview; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    /** The rows and lines again from the model (the rows anew when their number changed). */
    void ShowRows();
    void ShowSelection();

    std::unique_ptr<Ui::WPRFLibraryPropertiesSheet> m_form;
    std::unique_ptr<SCuePreview> m_preview;
    std::unique_ptr<SLibraryPropertiesPage> m_model;
    bool m_showing = false;
};
