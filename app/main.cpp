#include "app/DialogMain.h"
#include "app/StartUpWindow.h"
#include "common/PicturePreload.h"
#include "common/WindowLook.h"
#include "core/BindingAllowances.h"
#include "core/MacroIni.h"
#include "core/StartUp.h"
#include "core/Worker.h"
#include "platform/DesktopWidth.h"
#include "platform/FontConfigPreload.h"
#include "platform/InstanceLock.h"
#include "platform/Paths.h"
#include "platform/Registry.h"
#include "platform/SettingsFile.h"
#include "platform/SignalQuit.h"
#include "platform/StartUpMemory.h"

#include <QApplication>
#include <QDir>
#include <QTimer>

int main(int argc, char* argv[])
{
    StartUpMemory::reserve(std::size_t(24) << 20); // before any thread, so all share the reserved heap
    FontConfigPreload fontConfig;
    // The slots the forms leave unbound by design would each print a warning at every start.
    BindingAllowances::installFilter();
    StartUp::prepareUserFolders();
    QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling, false);
    QCoreApplication::setAttribute(Qt::AA_UseHighDpiPixmaps, false);
    StartUp::applyScaleFactor(DesktopWidthPx());
    const QDir userFolder(AppDataFolder());
    StartUp::RemoveOldFiles(userFolder.filePath(QStringLiteral("Log")), StartUp::OldFiles::Logs);
    StartUp::RemoveOldFiles(userFolder.filePath(QStringLiteral("Exception")), StartUp::OldFiles::Dumps);

    QApplication app(argc, argv);
    auto* signalQuit = new SignalQuit(&app); // a session's end or Ctrl+C quits through the loop below
    CloseDesktopWidthConnection();
    const PicturePreload pictures(StartUpWindow::firstFramePictures(), WindowLook::pictureRoot());
    StartUpWindow::prepareApplication();
    const double fontFactor = WindowLook::fontFactor();

    fontConfig.wait(); // before the first widget
    // Held until the process ends; the system drops it with a crashed or killed process.
    InstanceLock instanceLock(AppDataFolder());
    const StartUp::InstanceClaim claim = StartUp::claimInstance(instanceLock);
    if (claim == StartUp::InstanceClaim::HeldElsewhere)
        return StartUpWindow::runSecondInstanceNotice();
    const bool userFolderWritable = StartUp::userFolderWritable();
    // What a killed run left of its settings changes; with the claim no other instance is changing them.
    if (claim == StartUp::InstanceClaim::Claimed)
        SettingsFile::removeLeftovers({MacroIni::Instance()->Path(), Registry::filePath()});

    auto* window = new DialogMain(nullptr); // the one top window, kept until the process ends
    StartUpWindow::ScaleWidgetFonts(window, fontFactor);
    // From here a signal leaves as the window manager's close does: the device pages save their cache first.
    signalQuit->setLeave([window] { window->LeaveAsClosed(); });
    window->show();
    // Every save would fail without a word: said once, over the first frame.
    if (!userFolderWritable)
        QTimer::singleShot(0, window, [window] { StartUpWindow::runNotKeptNotice(window); });
    const int status = app.exec();
    // However the loop ended (window close, tray exit, session end), before any static object goes away.
    EndDeviceThreads();
    return status;
}
