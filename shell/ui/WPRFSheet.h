// The Options window: a tabbed sheet over SOptionsSheet. A page's controls are made the first
// time its tab is shown; a tab change the shown page refuses (a bad export template) puts its tab
// back. OK stands alone at the bottom right: it closes the sheet once the shown page has stored
// its values; Escape closes it storing nothing more. RunOptions is the Options command.
#pragma once

#include "shell/SOptionsPages.h"

#include <QDialog>

#include <array>
#include <functional>

class QPushButton;
class QTabWidget;
class STonvaleCore;

class WPRFSheet final : public QDialog
{
    Q_OBJECT
public:
    /** Makes the controls of a page that is specified elsewhere (Libraries, Folders). */
    using PageMaker = std::function<QWidget*(QWidget* parent)>;

    /** The sheet opens on the first page. Libraries and Folders pages come from the makers; without
        one the page is empty. */
    WPRFSheet(SOptionsSheet& sheet, QWidget* parent = nullptr, PageMaker libraries = {}, PageMaker folders = {});

    QTabWidget* Tabs() const { return m_tabs; }
    QPushButton* OkButton() const { return m_ok; }

    /** The Options command: runs the sheet over the core's preferences, then applies the changes
        and, when the folders changed or files were migrated, rebuilds the catalogue. */
    static void RunOptions(STonvaleCore& core, QWidget* mainWindow);

private:
    void OnTabChanged(int index);
    void MakePage(int index);

    SOptionsSheet& m_sheet;
    QTabWidget* m_tabs = nullptr;
    QPushButton* m_ok = nullptr;
    std::array<QWidget*, SOptionsSheet::kPageCount> m_holders{};  // each tab's frame
    std::array<bool, SOptionsSheet::kPageCount> m_made{};
    PageMaker m_libraries;
    PageMaker m_folders;
    bool m_puttingBack = false;
};
