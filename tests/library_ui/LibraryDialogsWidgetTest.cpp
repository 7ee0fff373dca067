// The library manager's five dialogs offscreen: what each shows for its parameters, and what the
// buttons and boxes the user leaves write back; each is grabbed.
#include "shell/QtWidgetTest.h"

#include "WindowChildren.h"
#include "library/ui/WLibraryDlgs.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>
#include <QTest>
#include <QTimer>

class LibraryDialogsWidgetTest : public QtWidgetTest
{
};

using library_ui_test::Child;

// Both dialogs share one parameter block, so the second one shows that the files box depends on
// m_hasLocalCopies alone. The test never sets m_removeLocalCopies itself, yet the box must open
// ticked.
TEST_F(LibraryDialogsWidgetTest, RemoveDialogOffersTheFilesOnlyWhenAskedAndKeepsTheBoxState)
{
    SLibraryRemoveDlgBase params;
    params.m_libraryName = "Alpha";
    params.m_hasLocalCopies = true;
    {
        WQueryRemoveLibrary dialog(params);
        dialog.show();
        EXPECT_EQ(Child<QLabel>(dialog, "question")->text(), "Are you sure you want to remove the \"Alpha\" library?");
        EXPECT_TRUE(Child<QCheckBox>(dialog, "removeFilesBox")->isVisible());
        EXPECT_TRUE(Child<QCheckBox>(dialog, "removeFilesBox")->isChecked());
        EXPECT_EQ(dialog.OkButton()->text(), "&Yes");
        EXPECT_FALSE(Grab(dialog, "library-remove").isNull());
        // This click unticks the box. OK then still agrees to remove the library, but params must
        // come back with m_removeLocalCopies false: the dialog writes into the caller's struct.
        QTest::mouseClick(Child<QCheckBox>(dialog, "removeFilesBox"), Qt::LeftButton);
        QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
        EXPECT_TRUE(dialog.GetResult());
        EXPECT_FALSE(params.m_removeLocalCopies);
    }
    params.m_hasLocalCopies = false;
    WQueryRemoveLibrary dialog(params);
    dialog.show();
    EXPECT_FALSE(Child<QCheckBox>(dialog, "removeFilesBox")->isVisible());
    QTest::mouseClick(dialog.CancelButton(), Qt::LeftButton);
    EXPECT_FALSE(dialog.GetResult());
}

// RunRequestMediaDlg returns only after its dialog has closed, so each user action is queued
// beforehand with a zero timer, which fires inside the dialog's own event loop.
TEST_F(LibraryDialogsWidgetTest, InsertCDRequestRunsModallyAndCancelKeepsTheCopyFlag)
{
    SRequestMediaDlgBase params;
    params.m_copyToDisk = false;
    // Retry with the box ticked by the user.
    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<WRequestMediaDialog*>(QApplication::activeModalWidget());
        // ASSERT_TRUE leaves only the lambda, not the test, and needs a lambda that returns void.
        ASSERT_TRUE(dialog);
        EXPECT_FALSE(Child<QCheckBox>(*dialog, "copyBox")->isChecked());
        EXPECT_EQ(dialog->OkButton()->text(), "&Retry");
        Grab(*dialog, "library-insert-cd");
        QTest::mouseClick(Child<QCheckBox>(*dialog, "copyBox"), Qt::LeftButton);
        // The key goes to the dialog and not to a button, so it works only while Retry is the
        // default button.
        QTest::keyClick(dialog, Qt::Key_Return);  // the default button
    });
    EXPECT_TRUE(RunRequestMediaDlg(params));
    EXPECT_TRUE(params.m_copyToDisk);
    // Cancelled with the box cleared: the flag stays.
    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<WRequestMediaDialog*>(QApplication::activeModalWidget());
        ASSERT_TRUE(dialog);
        // The first run left m_copyToDisk true, so the box starts ticked and this click clears it.
        // Closing the window counts as Cancel and must drop that change.
        QTest::mouseClick(Child<QCheckBox>(*dialog, "copyBox"), Qt::LeftButton);
        dialog->close();
    });
    EXPECT_FALSE(RunRequestMediaDlg(params));
    EXPECT_TRUE(params.m_copyToDisk);
}

TEST_F(LibraryDialogsWidgetTest, VersionDialogShowsOnlyTheExistingChoices)
{
    SLibraryFormatDlgBase params;
    params.m_libraryName = "Beta";
    // Two names make two choices: indexes 0 and 1 are shown and index 2 stays hidden. Each label
    // is the library name, a space and the format name, as in "Beta 48k".
    params.m_formatNames = {"22k", "48k"};
    {
        WPRFQueryLibraryAdd dialog(params);
        dialog.show();
        EXPECT_EQ(dialog.windowTitle(), "Add Tonvale Music Library");
        EXPECT_TRUE(dialog.Choice(0)->isChecked());
        EXPECT_EQ(dialog.Choice(1)->text(), "Beta 48k");
        EXPECT_TRUE(dialog.Choice(1)->isVisible());
        EXPECT_FALSE(dialog.Choice(2)->isVisible());
        Grab(dialog, "library-version");
        // The click lands near the left edge, on the radio indicator, because the centre of a wide
        // button may lie beyond the part that reacts to the mouse.
        QTest::mouseClick(dialog.Choice(1), Qt::LeftButton, {}, QPoint(8, dialog.Choice(1)->height() / 2));
        QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
        EXPECT_TRUE(dialog.GetResult());
        EXPECT_EQ(params.m_chosenIndex, 1);
    }
    params.m_formatNames = {"a", "b", "c", "d", "e", "f"};
    // No choice has the index -1, so finding it again after Cancel proves that the dialog wrote
    // nothing back.
    params.m_chosenIndex = -1;
    WPRFQueryLibraryAdd dialog(params);
    dialog.show();
    EXPECT_TRUE(dialog.Choice(3)->isVisible());
    EXPECT_EQ(dialog.Choice(3)->text(), "Beta d");
    QTest::mouseClick(dialog.CancelButton(), Qt::LeftButton);
    EXPECT_EQ(params.m_chosenIndex, -1);
}

// The first dialog leaves m_acceptRequired at its default, which must ask for acceptance; the
// second clears it and only shows the terms.
TEST_F(LibraryDialogsWidgetTest, TermsInAcceptAndViewMode)
{
    SLicenseAgreementDlgBase params;
    params.m_libraryName = "Beta";
    params.m_agreement = "Beta terms\nsecond line";
    {
        WPRFLibraryLicenseAgreement dialog(params);
        dialog.show();
        EXPECT_TRUE(dialog.OkButton()->isVisible());
        EXPECT_TRUE(Child<QLabel>(dialog, "footer")->isVisible());
        EXPECT_EQ(dialog.CancelButton()->text(), "Decline");
        EXPECT_EQ(Child<QTextEdit>(dialog, "terms")->toPlainText(), "Beta terms\nsecond line");
        Grab(dialog, "library-terms");
        QTest::mouseClick(dialog.CancelButton(), Qt::LeftButton);
        EXPECT_FALSE(dialog.GetResult());
    }
    params.m_acceptRequired = false;
    WPRFLibraryLicenseAgreement dialog(params);
    dialog.show();
    EXPECT_FALSE(dialog.OkButton()->isVisible());
    EXPECT_FALSE(Child<QLabel>(dialog, "footer")->isVisible());
    EXPECT_EQ(dialog.CancelButton()->text(), "Close");
    dialog.close();
    // In view mode there is nothing to decline, so closing the window gives true, where Decline
    // gave false above.
    EXPECT_TRUE(dialog.GetResult());
}

TEST_F(LibraryDialogsWidgetTest, CopyOfferAfterAdding)
{
    SLibraryCopyCDDlgBase params;
    params.m_libraryName = "Gamma";
    WQueryCopyEntireCD dialog(params);
    dialog.show();
    EXPECT_EQ(Child<QLabel>(dialog, "headline")->text(), "The \"Gamma\" library was added successfully.");
    EXPECT_TRUE(Child<QLabel>(dialog, "sizeNote")->text().contains("44k libraries take approximately 400MB"));
    EXPECT_EQ(dialog.CancelButton()->text(), "&Don't Copy");
    Grab(dialog, "library-copy-offer");
    QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
    EXPECT_TRUE(dialog.GetResult());
}
