#include "shell/WTonvaleApp.h"

#include "foundation/CUndoManager.h"
#include "foundation/SFileChooser.h"
#include "foundation/SInstanceHandOver.h"
#include "foundation/SSystemServices.h"
#include "foundation/ui/WPainterDrawContext.h"
#include "foundation/SWaitCursor.h"
#include "shell/STonvaleCore.h"
#include "shell/WEventLoopPump.h"
#include "media/SMediaLayer.h"
#include "media/SMovie.h"
#include "shell/ui/WFileDialogs.h"
#include "shell/ui/WKeyStateService.h"
#include "shell/ui/WLibraryDialogRunner.h"
#include "shell/ui/WMainFrame.h"
#include "shell/ui/WMessageBoxes.h"
#include "shell/ui/WPictures.h"
#include "shell/ui/WQTProgressBox.h"
#include "shell/ui/WSplashWindow.h"

#include <QApplication>
#include <QCursor>
#include <QPointer>
#include <QSocketNotifier>
#include <QTimer>

#include <memory>

int RunTunaraApp(int argc, char** argv, std::function<void(QMainWindow&)> onShown)
{
    // A second start hands its file (or none) to the running instance and ends.
    const std::string commandLineFile = argc > 1 && argv[1] ? GetLongPathCase(argv[1]) : std::string();
    if (FindRunningAppWindow())
        return HandOverToRunningInstance(commandLineFile) == 0 ? 0 : 1;

    QApplication app(argc, argv);
    QApplication::setApplicationName("Tunara Pro");
    QApplication::setOrganizationName("Tonvale Software");
    QApplication::setWindowIcon(GetAppIcon());

    WEventLoopPump pump;
    SWaitCursor::SetHooks([] { QApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); },
                          [] { QApplication::restoreOverrideCursor(); });
    WKeyStateService keyState;
    SetClockService(&keyState);
    SetMouseButtonHook([] { return QGuiApplication::mouseButtons().testFlag(Qt::LeftButton); });
    WMessageBoxes boxes;
    WFileDialogs fileDialogs;
    SetFileDialogs(&fileDialogs);
    WQTProgressBox mediaProgress;  // the media layer's progress box for the whole run

    WLibraryDialogRunner libraryDialogs;

    auto core = std::make_unique<STonvaleCore>();
    core->SetMessageBoxes(&boxes);
    core->SetLibraryDialogs(&libraryDialogs);
    core->StartStage1();  // a missing string database is not fatal
    if (const int code = core->StartStage2(); code != 0) {
        core->Shutdown();
        SetFileDialogs(nullptr);
        SWaitCursor::SetHooks({}, {});
        SetMouseButtonHook({});
        SetClockService(nullptr);
        return code;
    }
    auto undo = std::make_unique<CUndoManager>();
    SetUndoManager(undo.get());
    int result = 0;
    if (!core->StartStage3()) {
        result = 1;
    } else {
        WMainFrame frame;
        LoadDrawBitmaps();
        SetProgressTarget(&mediaProgress);
        QPointer<WSplashWindow> splash = new WSplashWindow;
        splash->Show();
        SInstanceServer instanceServer;
        std::unique_ptr<QSocketNotifier> handOvers;
        if (instanceServer.Listen() == 0) {
            handOvers = std::make_unique<QSocketNotifier>(instanceServer.Descriptor(), QSocketNotifier::Read);
            QObject::connect(handOvers.get(), &QSocketNotifier::activated, &frame, [&instanceServer, &frame] {
                if (instanceServer.TakeHandOvers().empty())
                    return;
                if (frame.isMinimized())
                    frame.showNormal();
                frame.raise();
                frame.activateWindow();
            });
        }
        frame.show();
        core->RunStartupOffers(&frame);
        if (splash)
            splash->Hide();
        if (onShown)
            QTimer::singleShot(0, &frame, [&frame, &onShown] { onShown(frame); });
        result = QApplication::exec();
        delete splash.data();  // still waiting for its minimum time when the program ends
    }
    SetUndoManager(nullptr);
    undo.reset();
    core->Shutdown();
    core.reset();
    SetFileDialogs(nullptr);
    SWaitCursor::SetHooks({}, {});
    SetMouseButtonHook({});
    SetClockService(nullptr);
    return result;
}
