#include "DialogMain.h"
#include "ui_DialogMain.h"

#include "HIDUsb.h"
#include "app/DeviceOpening.h"
#include "app/Dialog.h"
#include "app/DialogChange.h"
#include "app/StartUpWindow.h"
#include "common/ContainReset.h"
#include "common/ExeIsRun.h"
#include "common/MenuRunner.h"
#include "common/ModalRunner.h"
#include "common/MouseOffLine.h"
#include "common/PicturePreload.h"
#include "common/UpDataParam.h"
#include "common/UpDateWarning.h"
#include "common/WindowLook.h"
#include "core/DeviceEvents.h"
#include "core/FirmwareFiles.h"
#include "core/Globals.h"
#include "core/HotPlugCallback.h"
#include "core/LanguageLoader.h"
#include "core/LanguageTables.h"
#include "core/LogCategory.h"
#include "core/MacroIni.h"
#include "core/PairingChoice.h"
#include "core/PostMsg.h"
#include "core/Timing.h"
#include "core/Worker.h"
#include "platform/Registry.h"
#include "platform/SettingsFile.h"
#include "platform/StartUpMemory.h"
#include "settings/Match.h"
#include "settings/UpDateRepair.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>
#include <QWindow>

#include <utility>

namespace
{
    std::function<void()>& quitHandler()
    {
        static std::function<void()> handler;
        return handler;
    }

    std::function<void(int)>& exitHandler()
    {
        static std::function<void(int)> handler;
        return handler;
    }

    int trayOverride = -1;

    bool trayAvailable()
    {
        if (trayOverride >= 0)
            return trayOverride == 1;
        return QSystemTrayIcon::isSystemTrayAvailable();
    }

    QString mainRegistryKey()
    {
        return QStringLiteral("HKEY_CURRENT_USER\\Software\\%1\\%1").arg(QLatin1String(AppName));
    }
} // namespace

DialogMain::DialogMain(QWidget* parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::DialogMain>())
{
    ui->setupUi(this);

    // From any thread that changes a settings file; told on this one, once the change is done.
    SettingsFile::setSetAsideListener(
        [window = QPointer<DialogMain>(this)](const QString&, const QString& aside, SettingsFile::Aside why) {
            const auto text =
                why == SettingsFile::Aside::Rewritten ? &ExeIsRun::SetSetAsideText : &ExeIsRun::SetLeftOutText;
            if (QCoreApplication* app = QCoreApplication::instance())
                QMetaObject::invokeMethod(
                    app,
                    [window, aside, text] {
                        if (window)
                            ExeIsRun::Tell(window, text, aside);
                    },
                    Qt::QueuedConnection);
        });
    LanguageLoader().LoadLanguageFiles();
    MigrateLanguageIndex();
    CurrentLanguage = MacroIni::Instance()->GetValue(QStringLiteral("Language"), QStringLiteral("Language")).toInt();

    pictureFolder = WindowLook::pictureFolder(QStringLiteral("Dialog"));

    // The selection page alone for the first frame; the device pages come after it (DevicePages).
    selectionPage = new DialogChange(this);
    ui->stackedWidgetMain->addWidget(selectionPage);
    ui->stackedWidgetMain->setCurrentWidget(selectionPage);
    pagesFont = ui->stackedWidgetMain->font();

    WindowLook::setWindowFlags(*this,
                               Qt::FramelessWindowHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint);
    setFixedSize(size());

    PostMsg* hub = PostMsg::Instance();
    connect(hub, &PostMsg::SigAllLanguage, this, &DialogMain::SlotAllLanguage);
    connect(hub, &PostMsg::SigChangeMainDialog, this, &DialogMain::SlotChangeMainDialog);
    connect(hub, &PostMsg::SigChangeSize, this, &DialogMain::SlotChangeSize);
    connect(hub, &PostMsg::SigMouseOffLineo, this, &DialogMain::SlotMouseOffLine);
    connect(hub, &PostMsg::SigUpPageLight, this, &DialogMain::SlotUpPageLight);

    selectionReturn = new QTimer(this);
    selectionReturn->setSingleShot(true);
    selectionReturn->setTimerType(Qt::PreciseTimer);
    connect(selectionReturn, &QTimer::timeout, this, &DialogMain::ShowSelectionPage);

    trayIcon = new QSystemTrayIcon(); // no parent; deleted with the window
    trayIcon->setIcon(WindowLook::pictureIcon(pictureFolder + QStringLiteral("Logo.png")));
    trayIcon->setToolTip(QLatin1String(AppName));
    // Connected once here, so repeated hides never deliver one activation twice.
    connect(trayIcon, &QSystemTrayIcon::activated, this, &DialogMain::on_activatedSysTrayIcon);

    // The window keeps the keyboard itself: without a focus widget, each activation would hand it to the
    // first button of the device pages, and Space would click that button instead of reaching keyPressEvent.
    setFocus();

    // The windows built so far take the language themselves; the one emission follows the device pages.
    SlotAllLanguage(CurrentLanguage);
}

DialogMain::~DialogMain()
{
    delete trayIcon;
}

void DialogMain::WaitWithEvents(int ms)
{
    UpDataParam::WaitWithEvents(ms);
}

void DialogMain::setQuitHandler(std::function<void()> handler)
{
    quitHandler() = std::move(handler);
}

void DialogMain::setExitHandler(std::function<void(int)> handler)
{
    exitHandler() = std::move(handler);
}

void DialogMain::setTrayAvailableOverride(int available)
{
    trayOverride = available;
}

QSystemTrayIcon* DialogMain::TrayIcon() const
{
    return trayIcon;
}

QMenu* DialogMain::TrayMenu() const
{
    return trayMenu;
}

Dialog* DialogMain::DevicePages()
{
    if (!pageHost) {
        StartDevicePages();
        while (!pagesInParts->BuildNextPart()) {
        }
        FinishDevicePages();
    }
    return pageHost;
}

void DialogMain::BuildDevicePagesPart()
{
    if (pageHost)
        return; // something needed them sooner: DevicePages() built the rest at once
    if (!pagesInParts) {
        StartDevicePages();
    } else if (pagesInParts->BuildNextPart()) {
        FinishDevicePages();
        return;
    }
    QTimer::singleShot(0, this, &DialogMain::BuildDevicePagesPart);
}

void DialogMain::StartDevicePages()
{
    if (pagesInParts)
        return;
    // Built under a stand-in with the fonts the window had before start-up scaled them; then, as when they
    // were built with the window, the language signals (the button page sets its option fonts unscaled on
    // the first), and last the start-up scaling: every size is scaled once. Each page connects its hub
    // slots as it is built, in the same order as ever.
    // Every picture their sheets name is then decoded, in the preload's compact form.
    PicturePreload::finish();
    pagesStandIn = std::make_unique<QWidget>();
    pagesStandIn->setFont(pagesFont);
    pagesInParts = new Dialog(pagesStandIn.get(), Dialog::Build::InParts);
}

void DialogMain::FinishDevicePages()
{
    pageHost = std::exchange(pagesInParts, nullptr);
    EmitLanguage();
    StartUpWindow::ScaleAddedWidget(pageHost, this);
    ui->stackedWidgetMain->addWidget(pageHost);
    pagesStandIn.reset();
    // Their pictures are decoded now rather than at the first tile click.
    pageHost->ensurePolished();
    // The last of the start's work: what it freed goes back.
    StartUpMemory::releaseFreed();
}

Dialog* DialogMain::DevicePagesOf(const QWidget* widget)
{
    auto* window = widget ? qobject_cast<DialogMain*>(widget->window()) : nullptr;
    return window ? window->DevicePages() : nullptr;
}

void DialogMain::EmitLanguage()
{
    const int language = CurrentLanguage;
    PostMsg* hub = PostMsg::Instance();
    hub->EmitLanguageSameA(language);
    hub->EmitLanguageSameB(language);
    hub->EmitAllLanguage(language);
}

bool DialogMain::eventFilter(QObject* watched, QEvent* event)
{
    // The window paints its first frame while it takes this event: what that frame does not show comes right
    // after it, the language list's popup and the device pages, these a part per turn of the event loop so
    // that the window goes on painting and taking input meanwhile.
    if (watched == windowHandle() && event->type() == QEvent::Expose && windowHandle()->isExposed()) {
        watched->removeEventFilter(this);
        QTimer::singleShot(0, this, [this] {
            selectionPage->SetUpLanguagePopup();
            BuildDevicePagesPart();
        });
    }
    return QDialog::eventFilter(watched, event);
}

void DialogMain::MigrateLanguageIndex()
{
    const QString key = mainRegistryKey();
    const int index = Registry::value(key, QStringLiteral("LanguageIndex")).toInt();
    if (index != 0)
        MacroIni::Instance()->SetValue(QStringLiteral("Language"), QStringLiteral("Language"), QString::number(index));
    Registry::remove(key, QStringLiteral("LanguageIndex"));
}

void DialogMain::SlotAllLanguage(int index)
{
    mainActionText = LanguageText(DialogMainTexts, index, 0, mainActionText);
    exitActionText = LanguageText(DialogMainTexts, index, 1, exitActionText);
}

void DialogMain::SlotChangeMainDialog(int index)
{
    UiMaySend = true;
    PostMsg* hub = PostMsg::Instance();
    if (index == 0) {
        DeviceOpening::CancelPending();
        hub->EmitSecondPageChange();
        DevicePageActive = 0;
        hub->EmitMainPageChange();
        UsbServer_Exit();
        // The library gets 100 ms to close the connection before the page's callback comes back. The pause
        // runs on a timer so the window keeps painting; the device pages it still shows take no input.
        if (pageHost)
            pageHost->setEnabled(false);
        selectionReturn->start(Timing::scaled(100));
    } else if (index == 1) {
        selectionReturn->stop();
        ui->stackedWidgetMain->setCurrentWidget(DevicePages());
        pageHost->setEnabled(true);
        HotPlugCallback::start(Worker::UsbChangedCallback);
    }
    // A page's input field that had the keyboard may be hidden now; its successor would be a button.
    if (index == 0 || index == 1)
        setFocus();
}

void DialogMain::ShowSelectionPage()
{
    if (pageHost)
        pageHost->setEnabled(true);
    ui->stackedWidgetMain->setCurrentWidget(selectionPage);
    HotPlugCallback::start(DialogChange::UsbChangedCallback);
    setFocus();
}

void DialogMain::SlotChangeSize(int index)
{
    switch (index) {
    case 0:
        UsbServer_SetPCDriverStatus(0);
        HideToTray();
        break;
    case 1:
        UsbServer_SetPCDriverStatus(0);
        QuitInOrder();
        break;
    case 2:
        HideToTray();
        break;
    case 3:
        QuitInOrder();
        break;
    default:
        break;
    }
}

void DialogMain::HideToTray()
{
    if (!trayAvailable()) {
        // Without a tray a hidden window could never be found again.
        m_minimisedToTaskbar = true;
        showMinimized();
        return;
    }
    hide();
    mainAction = new QAction(mainActionText, this);
    connect(mainAction, &QAction::triggered, this, &DialogMain::slotActionMain);
    exitAction = new QAction(exitActionText, this);
    connect(exitAction, &QAction::triggered, this, &DialogMain::slotActionExitApp);
    trayMenu = new QMenu(this);
    trayMenu->addAction(mainAction);
    trayMenu->addSeparator();
    trayMenu->addAction(exitAction);
    trayIcon->setContextMenu(trayMenu);
    trayIcon->show();
}

void DialogMain::QuitInOrder()
{
    qCDebug(vvmLog) << "close";
    // Nothing registers a callback or starts the device thread behind the stop.
    selectionReturn->stop();
    DeviceOpening::CancelPending();
    HotPlugCallback::stop();
    WaitWithEvents(Timing::scaled(200));
    UsbServer_Exit();
    close();
    // Closing the last window does not end the program (it also hides to the tray); leaving is explicit.
    if (quitHandler())
        quitHandler()();
    else
        QCoreApplication::quit();
}

void DialogMain::ShowFromTray(bool setDriverStatus)
{
    m_minimisedToTaskbar = false;
    showNormal();
    if (setDriverStatus && ui->stackedWidgetMain->currentIndex() == 1)
        UsbServer_SetPCDriverStatus(1);
    trayIcon->hide();
}

void DialogMain::on_activatedSysTrayIcon(QSystemTrayIcon::ActivationReason reason)
{
    switch (reason) {
    case QSystemTrayIcon::Context:
        // On X11 the tray may already have popped the context menu up itself.
        if (trayMenu && !trayMenu->isVisible())
            MenuRunner::popup(*trayMenu, QCursor::pos());
        break;
    case QSystemTrayIcon::DoubleClick:
        ShowFromTray(false);
        break;
    case QSystemTrayIcon::Trigger:
        ShowFromTray(true);
        break;
    default:
        break;
    }
}

void DialogMain::slotActionMain()
{
    ShowFromTray(true);
}

void DialogMain::slotActionExitApp()
{
    if (exitHandler()) {
        exitHandler()(0);
        return;
    }
    // Leaves every event loop at once; main's last step ends the device threads before anything is destroyed.
    QCoreApplication::exit(0);
}

void DialogMain::SlotMouseOffLine(int index)
{
    OfflineNoticeIndex = index;
    MouseOffLine notice(nullptr);
    WindowLook::placeOver(notice, this, QPoint(0, -20));
    WaitingForOnline = true;
    RestartPending = true;
    ModalRunner::exec(notice);
}

void DialogMain::SlotUpPageLight()
{
}

void DialogMain::on_pushButton_clicked()
{
    close();
}

void DialogMain::mousePressEvent(QMouseEvent* event)
{
    dragOffset = event->globalPos() - pos();
}

void DialogMain::mouseReleaseEvent(QMouseEvent* event)
{
    Q_UNUSED(event)
    dragOffset = QPoint();
}

void DialogMain::mouseMoveEvent(QMouseEvent* event)
{
    if (event->buttons() == Qt::LeftButton && !isMaximized() && !dragOffset.isNull())
        move(event->globalPos() - dragOffset);
}

void DialogMain::keyPressEvent(QKeyEvent* event)
{
    if (MacroRecording)
        return;
    switch (event->key()) {
    case Qt::Key_Escape:
    case Qt::Key_F12:
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        PostMsg::Instance()->EmitEnterKey();
        return;
    case Qt::Key_Space:
        DevicePages(); // pairing and repair reach the pages through the hub
        if (ui->stackedWidgetMain->currentIndex() != 0)
            PairFromKey(true);
        else
            SpaceOnSelectionPage();
        return;
    default:
        QDialog::keyPressEvent(event);
        return;
    }
}

void DialogMain::PairFromKey(bool useSelectedDevice)
{
    Match pairing(nullptr);
    PairSelectedDevice = useSelectedDevice;
    pairing.InitPairing();
    ModalRunner::exec(pairing, this);
    const QByteArray path = CurrentDevicePath();
    UsbServerC_Start(path.constData(), path.constData(), DeviceEventCallback);
}

void DialogMain::SpaceOnSelectionPage()
{
    if (FoundDevices.size() != 1 || FoundDevices.first().wired)
        return;
    const DeviceAllInfo receiver = FoundDevices.first();
    const PairingChoice::Catalogue ids = PairingChoice::catalogueOf(receiver);
    const QString mouseVersion = PairingChoice::recordedMouseVersion(ids);
    if (mouseVersion.isEmpty()) {
        PairFromKey(false);
        return;
    }

    const bool mouseNewer = PairingChoice::mouseImageNewer(ids, mouseVersion);
    UpDateRepair repair(nullptr);
    WindowLook::placeOver(repair, this);
    const QString receiverName = PairingChoice::receiverImageName(ids, receiver.mode);
    const bool receiverNewer = !receiverName.isEmpty()
                               && FindFirmwareFile(211, receiver.version, receiverName, ids.cid.toInt(),
                                                   static_cast<unsigned char>(ids.mid.toInt()));
    if (receiverNewer == mouseNewer) {
        PairFromKey(false);
    } else if (mouseNewer) {
        UpDateWarning warning(nullptr);
        warning.SetWarningText(WiredModeText);
        ModalRunner::exec(warning, this, QPoint(-20, 0));
    } else {
        ContainReset question(nullptr);
        question.SetText(NewestFirmwareText);
        ModalRunner::exec(question, this, QPoint(-20, 0));
        if (question.Confirmed) {
            repair.StartRepair(0);
            ModalRunner::exec(repair);
        }
    }
}

void DialogMain::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!m_shownOnce) {
        m_shownOnce = true;
        windowHandle()->installEventFilter(this);
        // The first scan ran inside construction, before anything was visible: only now can the page
        // tell whether its repair button shows.
        selectionPage->ApplyRepairHint();
    }
}

void DialogMain::closeEvent(QCloseEvent* event)
{
    if (!event->spontaneous()) {
        QDialog::closeEvent(event);
        return;
    }
    // Closed by the window manager (Alt+F4, the session ending): closing no longer ends the program by
    // itself, and a hidden process would keep refusing every later start. Leave as the page's own close
    // button does, so the device pages save their cache first.
    event->ignore();
    LeaveAsClosed();
}

void DialogMain::LeaveAsClosed()
{
    if (ui->stackedWidgetMain->currentIndex() == 1)
        pageHost->WindowClosed();
    else
        PostMsg::Instance()->EmitChangeSize(3);
}

void DialogMain::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange && m_minimisedToTaskbar && !isMinimized()) {
        // Back from the taskbar: what a click on the tray icon would have done.
        m_minimisedToTaskbar = false;
        if (ui->stackedWidgetMain->currentIndex() == 1)
            UsbServer_SetPCDriverStatus(1);
    }
}
