// The one-time message box as the user answers it: ticking "Do not show this message again" sets
// the message's bit, and the next call shows nothing.
#include "QtWidgetTest.h"

#include "fakes/TempFolder.h"
#include "foundation/SChanges.h"
#include "shell/STonvaleCore.h"
#include "shell/ui/WMessageBoxes.h"
#include "shell/ui/WOneTimeQuestionDlg.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using MessageBoxesWidgetTest = QtWidgetTest;

// Runs the real modal box from a started core and answers it from a timer, since ShowMessageOnce
// does not return while the box is open. Each answer must therefore be queued before the call it
// serves. The result is read from the ApL1 mask, where message n owns bit n - 1.
TEST_F(MessageBoxesWidgetTest, TickedOneTimeMessageIsNotShownAgain)
{
    TempRoot root;
    MessagesShutDown = false;
    STonvaleCore core;
    WMessageBoxes boxes;
    core.SetMessageBoxes(&boxes);
    ASSERT_EQ(core.StartStage2(), 0);
    // Bit 4 belongs to another message, so the later checks also show that foreign bits survive.
    core.GetPrefs().GetAppPrefs().ApL1 = 0x10;

    int shown = 0;
    QString message;
    const auto answer = [&](bool tick) {
        // The tick is captured by value because this lambda runs after answer() has returned and
        // its parameter is gone.
        QTimer::singleShot(0, [&, tick] {
            auto* box = qobject_cast<WOneTimeQuestionDlg*>(QApplication::activeModalWidget());
            if (!box)
                return;
            ++shown;
            message = box->MessageLabel()->text();
            if (tick)
                QTest::mouseClick(box->CheckBox(), Qt::LeftButton, {}, QPoint(5, box->CheckBox()->height() / 2));
            box->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
        });
    };
    answer(false);
    EXPECT_TRUE(core.ShowMessageOnce("NO_SUCH_KEY_FOR_TEST", 3, "A", "B"));
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(message, "") << "a key without text gives an empty one-time message";
    EXPECT_EQ(core.GetPrefs().GetAppPrefs().ApL1, 0x10);

    answer(true);
    EXPECT_TRUE(core.ShowMessageOnce("NO_SUCH_KEY_FOR_TEST", 3, "A", "B"));
    EXPECT_EQ(shown, 2);
    // Message 3 owns bit 2, so 0x10 | 0x04 gives 0x14.
    EXPECT_EQ(core.GetPrefs().GetAppPrefs().ApL1, 0x14) << "only bit 2 is added";

    answer(false);
    EXPECT_FALSE(core.ShowMessageOnce("NO_SUCH_KEY_FOR_TEST", 3, "A", "B"));
    // Numbers 0 and -1 have no bit, and 33 and 64 would need bits 32 and 63.
    for (int number : {0, -1, 33, 64})
        EXPECT_FALSE(core.ShowMessageOnce("NO_SUCH_KEY_FOR_TEST", number, "A", "B")) << number;
    // The last queued answer had no box to run in. It runs here, while the locals it refers to
    // still exist, and finds no dialog to count.
    QCoreApplication::processEvents();
    EXPECT_EQ(shown, 2) << "a silenced or impossible message shows nothing";
    // The core was given the address of boxes, which is destroyed before it, so it shuts down
    // while boxes is still alive.
    core.Shutdown();
}
