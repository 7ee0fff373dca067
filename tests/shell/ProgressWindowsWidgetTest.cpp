// The two progress boxes as windows: the parent disabled while they show, Cancel clicked as a user
// does, the bar, and a main window that went away before the box closed.
#include "QtWidgetTest.h"

#include "shell/ui/WProgressBox.h"
#include "shell/ui/WProgressWindow.h"
#include "shell/ui/WQTProgressBox.h"

#include <QLabel>
#include <QMainWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include <memory>

using ProgressWindowsWidgetTest = QtWidgetTest;

TEST_F(ProgressWindowsWidgetTest, GeneralBoxDisablesItsParentAndTakesACancelClick)
{
    QMainWindow main;
    main.show();
    WProgressBox box(&main, true);
    // Set while no window exists yet, so the box has to keep the title and hand it to the window
    // that Show makes.
    box.SetTitle("Rebuilding");
    box.Show();
    ASSERT_NE(box.Window(), nullptr);
    EXPECT_FALSE(main.isEnabled());
    EXPECT_TRUE(box.Window()->isVisible());
    box.SetMessage("Reading the libraries");
    box.SetSubMessage("Orchestral");
    box.SetRange(200);
    box.SetPos(50);
    EXPECT_EQ(box.Window()->windowTitle(), "Rebuilding");
    EXPECT_EQ(box.Window()->Message()->text(), "Reading the libraries");
    EXPECT_EQ(box.Window()->SubMessage()->text(), "Orchestral");
    EXPECT_EQ(box.Window()->Bar()->maximum(), 200);
    EXPECT_EQ(box.Window()->Bar()->value(), 50);
    QPushButton* cancel = box.Window()->CancelButton();
    ASSERT_TRUE(cancel->isVisible());
    // The click goes through the real button, which covers the connection from the button to the
    // box as well as the flag.
    QTest::mouseClick(cancel, Qt::LeftButton);
    EXPECT_TRUE(box.IsCancelled());
    EXPECT_TRUE(box.Window()->isVisible()) << "the box stays until its user closes it";
    const QImage shot = Grab(*box.Window(), "progress");
    EXPECT_FALSE(shot.isNull());
    box.Close();
    // Close gives up the window altogether, so a pointer taken from it earlier, such as the Cancel
    // button, must not be used after this.
    EXPECT_EQ(box.Window(), nullptr);
    EXPECT_TRUE(main.isEnabled());

    WProgressBox noCancel(nullptr, false);  // no parent given: the main window is the one disabled
    noCancel.Show();
    EXPECT_FALSE(noCancel.Window()->CancelButton()->isVisible());
    EXPECT_FALSE(main.isEnabled());
    noCancel.Close();
    EXPECT_TRUE(main.isEnabled());
}

TEST_F(ProgressWindowsWidgetTest, MediaBoxFollowsTheMainWindowAndSurvivesItsEnd)
{
    // Held by pointer so that the test can destroy the main window while the box is still open.
    auto main = std::make_unique<QMainWindow>();
    main->show();
    WQTProgressBox box;
    box.SetCancelAllowed(false);
    box.ProgressOpen("Saving Soundtrack.mov");
    ASSERT_NE(box.Window(), nullptr);
    EXPECT_FALSE(main->isEnabled());
    // A forbidden Cancel is greyed here, whereas the general box hides its button.
    EXPECT_FALSE(box.Window()->CancelButton()->isEnabled());
    EXPECT_EQ(box.Window()->Message()->text(), "Saving Soundtrack.mov");
    EXPECT_TRUE(box.ProgressPercent(40));
    // A lower value is accepted and answers true, but the bar stays at 40.
    EXPECT_TRUE(box.ProgressPercent(30));
    EXPECT_EQ(box.Window()->Bar()->value(), 40);
    EXPECT_TRUE(box.ProgressPercent(100));
    EXPECT_EQ(box.Window()->Bar()->value(), 100);
    main.reset();  // the main window went away while the box was open
    // Closing would normally enable the main window again. That window is gone now, so the box
    // must notice this and still close its own.
    box.ProgressClose();
    EXPECT_EQ(box.Window(), nullptr);

    QMainWindow second;
    second.show();
    // The permission outlasts one operation, so it has to be given back before the next opening.
    box.SetCancelAllowed(true);
    box.ProgressOpen("Exporting");
    QTest::mouseClick(box.Window()->CancelButton(), Qt::LeftButton);
    EXPECT_FALSE(box.Window()->CancelButton()->isEnabled());
    // The click came between two reports, and the next report is where the caller learns of it.
    EXPECT_FALSE(box.ProgressPercent(50));
    box.ProgressClose();
    EXPECT_TRUE(second.isEnabled());
}
