// The Libraries and Folders pages and the library properties sheet offscreen, used as a user would:
// rows clicked and chosen with the keyboard, the buttons, the properties sheet opened from the
// page, a library disc arriving while the sheet is open, folders added and removed; each grabbed.
#include "LibraryWindowTest.h"

#include "WindowChildren.h"
#include "fakes/ScriptedFileDialogs.h"
#include "library/FinderFixture.h"
#include "library/SFoldersPage.h"
#include "library/SLibrariesPage.h"
#include "library/SLibraryFormats.h"
#include "library/ui/WPRFFoldersPage.h"
#include "library/ui/WPRFLibrariesPage.h"
#include "library/ui/WPRFLibraryPropertiesPage.h"
#include "library/ui/WPRFLibraryPropertiesSheet.h"

#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTest>
#include <QTabWidget>
#include <QTreeWidget>

using namespace finder_test;
using library_ui_test::Child;
using library_ui_test::Grab;

namespace {

class LibraryPagesWindowTest : public FinderTest
{
protected:
    LibraryPagesWindowTest() { library_ui_test::App(); }

    static QStringList Rows(QTreeWidget* list, int column = 0)
    {
        QStringList rows;
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            rows << list->topLevelItem(i)->text(column);
        return rows;
    }
    static void ClickRow(QTreeWidget* list, int row, Qt::KeyboardModifiers modifiers = {})
    {
        QTreeWidgetItem* item = list->topLevelItem(row);
        ASSERT_TRUE(item);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, modifiers, list->visualItemRect(item).center());
    }
    static void Click(QWidget& window, const char* button) { QTest::mouseClick(Child<QPushButton>(window, button), Qt::LeftButton); }
};

} // namespace

TEST_F(LibraryPagesWindowTest, LibrariesPageListsTheLibrariesAndOpensTheSheetOfTheSelectedOne)
{
    // Rows sort in the user's order, not in byte order: "alpha" before "Beta".
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    Library("A1")->SetAttribute("name", "alpha");
    WPRFLibrariesPage page(*manager);
    std::vector<std::string> opened;
    page.SetPropertiesRunner([&](const SLibraryInfo& library, const QString& title) {
        opened.push_back(library.GetName() + "|" + title.toStdString());
        // Another library is renamed meanwhile: the order changes, the page selects Beta again.
        Library("A1")->SetAttribute("name", "Zulu");
    });
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    QTreeWidget* list = Child<QTreeWidget>(page, "libraryList");
    EXPECT_EQ(Rows(list), (QStringList{"alpha (44k)", "Beta (48k)"}));
    EXPECT_EQ(Rows(list, 1), (QStringList{"Partially", "Partially"}));
    EXPECT_FALSE(Child<QPushButton>(page, "propertiesButton")->isEnabled());
    // The keyboard selects too: the row seen selected is the one acted on.
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Down);
    EXPECT_EQ(page.Model().GetCurrentRow(), 1);
    EXPECT_TRUE(Child<QPushButton>(page, "removeButton")->isEnabled());
    Grab(page, "libraries-page");
    Click(page, "propertiesButton");
    EXPECT_EQ(opened, std::vector<std::string>{"Beta|Beta Properties"});
    EXPECT_EQ(Rows(list), (QStringList{"Beta (48k)", "Zulu (44k)"}));
    ASSERT_EQ(list->selectedItems().size(), 1);
    EXPECT_EQ(list->selectedItems().front()->text(0), "Beta (48k)");

    // Remove asks (the scripted dialog says Yes); the library stays in the catalogue, no longer
    // installed, and can still be opened.
    dialogs.Script(true);
    Click(page, "removeButton");
    EXPECT_EQ(Rows(list), (QStringList{"Beta", "Zulu (44k)"}));
    EXPECT_FALSE(Child<QPushButton>(page, "removeButton")->isEnabled());
    ClickRow(list, 0);
    EXPECT_TRUE(Child<QPushButton>(page, "propertiesButton")->isEnabled());
    QLocale::setDefault(previous);
}

TEST_F(LibraryPagesWindowTest, PropertiesSheetCopiesRemovesAndFollowsADiscArriving)
{
    WPRFLibraryPropertiesSheet sheet(*manager, *Library("B1"), "Beta Properties");
    sheet.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&sheet));
    QTabWidget* tabs = Child<QTabWidget>(sheet, "tabs");
    ASSERT_EQ(tabs->count(), 1);
    EXPECT_EQ(tabs->widget(0), &sheet.Page());
    EXPECT_EQ(tabs->tabText(0), "General");
    QTreeWidget* list = Child<QTreeWidget>(sheet, "cueList");
    QLabel* count = Child<QLabel>(sheet, "countLine");
    EXPECT_EQ(Rows(list), (QStringList{"Drift", "Echo"}));
    EXPECT_EQ(Rows(list, 1), (QStringList{"Yes", "No"}));
    EXPECT_EQ(count->text(), "2 selections in library, 1 copied to drive");
    EXPECT_FALSE(Child<QPushButton>(sheet, "copyButton")->isEnabled());

    // Echo on its absent disc: a click previews, the note asks for the disc, and it cannot be copied.
    ClickRow(list, 1);
    EXPECT_FALSE(Child<QLabel>(sheet, "noteLine")->isHidden());
    EXPECT_FALSE(Child<QPushButton>(sheet, "copyButton")->isEnabled());
    // The disc arrives while the sheet is open: the rows are filled again.
    Disc("beta", "BETA_CD", {"echo.ovs"});
    bool found = false;
    manager->AddLibrariesFromLocation(SVolume(std::string("BETA_CD")), found, nullptr);
    ASSERT_TRUE(found);
    EXPECT_TRUE(list->selectedItems().isEmpty());
    ClickRow(list, 1);
    EXPECT_TRUE(Child<QPushButton>(sheet, "copyButton")->isEnabled());
    Grab(sheet, "library-properties");
    // Right copies it, Right again removes the copy.
    QTest::keyClick(list, Qt::Key_Right);
    EXPECT_EQ(list->topLevelItem(1)->text(1), "Yes");
    EXPECT_EQ(count->text(), "2 selections in library, 2 copied to drive");
    EXPECT_TRUE(Child<QPushButton>(sheet, "removeButton")->isEnabled());
    QTest::keyClick(list, Qt::Key_Right);
    EXPECT_EQ(list->topLevelItem(1)->text(1), "No");
    EXPECT_EQ(count->text(), "2 selections in library, 1 copied to drive");

    // A click below the last row selects nothing: no buttons, the player hidden.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(20, list->viewport()->height() - 4));
    EXPECT_TRUE(list->selectedItems().isEmpty());
    EXPECT_FALSE(Child<QPushButton>(sheet, "copyButton")->isEnabled());
    EXPECT_FALSE(Child<QPushButton>(sheet, "removeButton")->isEnabled());
    EXPECT_EQ(sheet.Page().Preview().GetState(), SCuePreview::State::Hidden);
}

TEST_F(LibraryPagesWindowTest, FoldersPageAddsRemovesAndAppliesWhenLeft)
{
    ScriptedFileDialogs fileDialogs;
    const std::string a = temp.MakeFolder("a") + "/";
    userData->SetSoundFolders({SFileSpec(a, true), SFileSpec(a, true)});
    std::vector<std::string> informed;
    const std::string b = temp.MakeFolder("b");
    {
        WPRFFoldersPage page(*userData, locations, *manager);
        page.SetInform([&](const std::string& text) { informed.push_back(text); });
        page.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
        QTreeWidget* list = Child<QTreeWidget>(page, "folderList");
        // The folder listed twice is one row.
        EXPECT_EQ(Rows(list), (QStringList{QString::fromStdString(Location(kLocSoundFiles)), QString::fromStdString(a)}));
        EXPECT_TRUE(Child<QLabel>(page, "browseLink")->text().contains("Click here to browse this folder"));

        fileDialogs.Answer(temp.Path() + "/a");  // the folder listed already
        Click(page, "addButton");
        EXPECT_EQ(core.Keys(), std::vector<std::string>{"QM_FOLDER_ALREADY_EXISTS"});
        fileDialogs.Answer(b);
        Click(page, "addButton");
        EXPECT_EQ(list->topLevelItemCount(), 3);
        EXPECT_TRUE(page.Model().IsChanged());
        ClickRow(list, 0);
        Click(page, "removeButton");
        EXPECT_EQ(core.Keys().back(), "LIBMGR_CANNOT_REMOVE_COMMON_SOUND_FOLDER");
        ClickRow(list, 2);
        Click(page, "destinationButton");
        EXPECT_EQ(informed, std::vector<std::string>{"Newly copied sound file will now be placed in:\n\n" + b + "/"});
        ClickRow(list, 1);
        Click(page, "removeButton");
        EXPECT_EQ(Rows(list), (QStringList{QString::fromStdString(Location(kLocSoundFiles)), QString::fromStdString(b + "/")}));
        Grab(page, "folders-page");
        page.hide();  // leaving the page applies it
        EXPECT_EQ(locations.GetLocation(kLocUserSoundFiles).GetFolderPath(), b + "/");
        EXPECT_EQ(userData->GetDefaultSoundFolder().GetFolderPath(), b + "/");
    }
    std::vector<SFileSpec> folders;
    ASSERT_EQ(userData->GetSoundFolders(folders), 1);
    EXPECT_EQ(folders.front().GetFolderPath(), b + "/");
}
