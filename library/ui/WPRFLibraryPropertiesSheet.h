// The library properties sheet: one page, WPRFLibraryPropertiesPage, titled "General", and one OK
// button that closes it.
#pragma once

#include <QDialog>

#include <memory>

class SLibraryInfo;
class SLibraryManager;
class WPRFLibraryPropertiesPage;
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

    WPRFLibraryPropertiesPage& Page() { return *m_page; }

private:
    std::unique_ptr<Ui::WPRFLibraryPropertiesSheet> m_form;
    WPRFLibraryPropertiesPage* m_page = nullptr;  // owned by the tabs
};
