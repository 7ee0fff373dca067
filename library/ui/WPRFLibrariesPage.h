// The "Libraries" page of the Options window as a plain widget the window embeds: the list of the
// catalogue's libraries, in the user's locale's order, with their format, disc state and copy state, and Add, Remove and Properties
// (also a double click), which opens the library properties sheet. Its rules are
// library/SLibrariesPage; it hears 10012 while it exists and shows the rows again.
#pragma once

#include <QWidget>

#include <functional>
#include <memory>

class SLibrariesPage;
class SLibraryInfo;
class SLibraryManager;
namespace Ui {
class WPRFLibrariesPage;
}

class WPRFLibrariesPage : public QWidget
{
    Q_OBJECT
public:
    explicit WPRFLibrariesPage(SLibraryManager& manager, QWidget* parent = nullptr);
    ~WPRFLibrariesPage() override;

    SLibrariesPage& Model() { return *m_model; }
    /** What Properties runs (default: the library properties sheet, modal); tests replace it. */
    void SetPropertiesRunner(std::function<void(const SLibraryInfo&, const QString& title)> runner)
    {
        m_runProperties = std::move(runner);
    }

private:
    void ShowRows();
    void ShowButtons();
    void RunProperties();

    std::unique_ptr<Ui::WPRFLibrariesPage> m_form;
    std::unique_ptr<SLibrariesPage> m_model;
    SLibraryManager& m_manager;
    std::function<void(const SLibraryInfo&, const QString&)> m_runProperties;
    bool m_showing = false;
};
