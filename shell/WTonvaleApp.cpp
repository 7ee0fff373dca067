#include "shell/WTonvaleApp.h"

#include "foundation/SWaitCursor.h"
#include "shell/STonvaleCore.h"
#include "shell/WEventLoopPump.h"
#include "shell/ui/WMainFrame.h"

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
    auto core = std::make_unique<STonvaleCore>();
    int result = 0;
    {
        WMainFrame frame;
        frame.show();
        if (onShown)
            QTimer::singleShot(0, &frame, [&frame, &onShown] { onShown(frame); });
        result = QApplication::exec();
    }
    core->Shutdown();
    core.reset();
    SWaitCursor::SetHooks({}, {});
    return result;
}
