#include "shell/WTonvaleApp.h"

#include "foundation/CUndoManager.h"
#include "foundation/SFileChooser.h"
#include "foundation/SWaitCursor.h"
#include "shell/STonvaleCore.h"
#include "shell/WEventLoopPump.h"
#include "shell/ui/WFileDialogs.h"
#include "shell/ui/WMainFrame.h"
#include "shell/ui/WMessageBoxes.h"

#include <QApplication>
#include <QCursor>
#include <QTimer>

#include <memory>

int RunTunaraApp(int argc, char** argv, std::function<void(QMainWindow&)> onShown)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName("Tunara Pro");
    QApplication::setOrganizationName("Tonvale Software");

    WEventLoopPump pump;
    SWaitCursor::SetHooks([] { QApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); },
                          [] { QApplication::restoreOverrideCursor(); });
    WMessageBoxes boxes;
    WFileDialogs fileDialogs;
    SetFileDialogs(&fileDialogs);

    auto core = std::make_unique<STonvaleCore>();
    core->SetMessageBoxes(&boxes);
    core->StartStage1();  // a missing string database is not fatal
    if (const int code = core->StartStage2(); code != 0) {
        core->Shutdown();
        SetFileDialogs(nullptr);
        SWaitCursor::SetHooks({}, {});
        return code;
    }
    auto undo = std::make_unique<CUndoManager>();
    SetUndoManager(undo.get());
    int result = 0;
    if (!core->StartStage3()) {
        result = 1;
    } else {
        WMainFrame frame;
        frame.show();
        if (onShown)
            QTimer::singleShot(0, &frame, [&frame, &onShown] { onShown(frame); });
        result = QApplication::exec();
    }
    SetUndoManager(nullptr);
    undo.reset();
    core->Shutdown();
    core.reset();
    SetFileDialogs(nullptr);
    SWaitCursor::SetHooks({}, {});
    return result;
}
