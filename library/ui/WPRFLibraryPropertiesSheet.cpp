/*
 * Builds a dialog around one WPRFLibraryPropertiesPage, which gets the manager and the library
 * directly; the sheet itself does nothing with them.
 */
#include "library/ui/WPRFLibraryPropertiesSheet.h"

#include "library/ui/WPRFLibraryPropertiesPage.h"
#include "ui_WPRFLibraryPropertiesSheet.h"

WPRFLibraryPropertiesSheet::WPRFLibraryPropertiesSheet(SLibraryManager& manager, const SLibraryInfo& library,
                                                       const QString& title, QWidget* parent)
    : QDialog(parent), m_form(std::make_unique<Ui::WPRFLibraryPropertiesSheet>())
{
    m_form->setupUi(this);
    setWindowTitle(title);
    m_page = new WPRFLibraryPropertiesPage(manager, library, m_form->tabs);
    m_form->tabs->addTab(m_page, QStringLiteral("General"));
    m_form->tabs->setCurrentIndex(0);
    connect(m_form->buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
}

// Defaulted here because deleting the form needs its complete type, which the header only
// declares.
WPRFLibraryPropertiesSheet::~WPRFLibraryPropertiesSheet() = default;
