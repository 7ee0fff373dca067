// The "Folders" page of the Options window as a plain widget the window embeds: the data root with
// a link that opens it, and the list of sound folders with Add Folder, Remove Folder and Set Copy
// Destination. Its rules are library/SFoldersPage: the rows are read from the user data each time
// the page is shown and applied to it each time it is hidden (another page chosen, or the window
// closed); Model().IsChanged() tells the window that folders were added or removed.
#pragma once

#include <QWidget>

#include <functional>
#include <memory>
#include <string>

class SFoldersPage;
class SLibraryDatabase;
class SLibraryUserData;
class SLocationCore;
namespace Ui {
class WPRFFoldersPage;
}

class WPRFFoldersPage : public QWidget
{
    Q_OBJECT
public:
    WPRFFoldersPage(SLibraryUserData& userData, SLocationCore& locations, SLibraryDatabase& catalogue,
                 QWidget* parent = nullptr);
    ~WPRFFoldersPage() override;

    SFoldersPage& Model() { return *m_model; }
    /** Shows an information text (default: a message box); tests replace it. */
    void SetInform(std::function<void(const std::string&)> inform) { m_inform = std::move(inform); }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void ShowRows(int selected);
    int SelectedRow() const;
    void ShowDataRoot();

    std::unique_ptr<Ui::WPRFFoldersPage> m_form;
    std::unique_ptr<SFoldersPage> m_model;
    std::function<void(const std::string&)> m_inform;
};
