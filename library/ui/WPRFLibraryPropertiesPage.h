// The "General" page of the library properties sheet: the library's name, description, counts and
// cues, the buttons that copy the selected cues to disk or remove their copies, and the preview of
// the clicked cue (Space plays and stops it, a double click plays it, Left and Right copy or remove).
// Its rules are library/SLibraryProperties; it follows the library catalogue while it exists.
#pragma once

#include "library/SLibraryProperties.h"

#include <QWidget>

#include <memory>

class SCuePreview;
class SLibraryManager;
namespace Ui {
class WPRFLibraryPropertiesPage;
}

class WPRFLibraryPropertiesPage : public QWidget
{
    Q_OBJECT
public:
    /** The page of the library (a copy). */
    WPRFLibraryPropertiesPage(SLibraryManager& manager, const SLibraryInfo& library, QWidget* parent = nullptr);
    ~WPRFLibraryPropertiesPage() override;

    SLibraryPropertiesPage& Model() { return *m_model; }
    SCuePreview& Preview() { return *m_preview; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    /** The rows and lines again from the model (the rows anew when their number changed). */
    void ShowRows();
    void ShowSelection();

    std::unique_ptr<Ui::WPRFLibraryPropertiesPage> m_form;
    std::unique_ptr<SCuePreview> m_preview;
    std::unique_ptr<SLibraryPropertiesPage> m_model;
    bool m_showing = false;
};
