#pragma once

#include <QDialog>
#include <QFont>
#include <QPoint>
#include <QString>
#include <QSystemTrayIcon>

#include <functional>
#include <memory>

class Dialog;
class DialogChange;
class QAction;
class QMenu;
class QTimer;

namespace Ui
{
    class DialogMain;
}

// The one top-level window: the device-selection page and the device-page host on one stack, the tray,
// leaving in order, the offline notice and the keys of the whole program.
class DialogMain : public QDialog
{
    Q_OBJECT

public:
    explicit DialogMain(QWidget* parent = nullptr);
    ~DialogMain() override;

    // Returns after ms milliseconds; events are served meanwhile.
    static void WaitWithEvents(int ms);
    // Moves a language index left in the registry by an old version into Macro.ini; removes it in any case.
    static void MigrateLanguageIndex();

    // Tests only: what leaving runs instead of ending the process (quit in order, then the tray's exit).
    static void setQuitHandler(std::function<void()> handler);
    static void setExitHandler(std::function<void(int)> handler);
    // Tests only: pretend a system tray exists (1) or not (0); -1 asks the platform.
    static void setTrayAvailableOverride(int available);

    // Leaves as the window's close button does: the device pages save their cache, the device is told the
    // driver is gone, then the program quits in order. For a close by the window manager or the session.
    void LeaveAsClosed();

    QSystemTrayIcon* TrayIcon() const;
    QMenu* TrayMenu() const;

    // The device pages. Nobody sees them before the first frame, so they are built after it, a part per turn
    // of the event loop; here all that is left of them at once when something needs them sooner.
    Dialog* DevicePages();
    // The device pages of the window that holds widget (built now if need be); none outside a DialogMain.
    static Dialog* DevicePagesOf(const QWidget* widget);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private slots:
    void SlotChangeMainDialog(int index);
    void SlotChangeSize(int index);
    void SlotMouseOffLine(int index);
    void SlotUpPageLight();
    void on_activatedSysTrayIcon(QSystemTrayIcon::ActivationReason reason);
    void slotActionMain();
    void slotActionExitApp();
    void SlotAllLanguage(int index);
    void on_pushButton_clicked();

private:
    void HideToTray();
    void QuitInOrder();
    // The end of leaving the device pages: the selection page and its hot-plug callback.
    void ShowSelectionPage();
    void ShowFromTray(bool setDriverStatus);
    void PairFromKey(bool useSelectedDevice);
    void SpaceOnSelectionPage();
    void EmitLanguage();
    // The device pages' build after the first frame: one part, then the next part on the next turn.
    void BuildDevicePagesPart();
    void StartDevicePages();
    void FinishDevicePages();

    QMenu* trayMenu = nullptr;
    QSystemTrayIcon* trayIcon = nullptr;
    QAction* mainAction = nullptr;
    QAction* exitAction = nullptr;
    const std::unique_ptr<Ui::DialogMain> ui;
    QPoint dragOffset;
    DialogChange* selectionPage = nullptr;
    QString pictureFolder;
    Dialog* pageHost = nullptr;     // the device pages once whole, on the stack
    Dialog* pagesInParts = nullptr; // the device pages while they are built, under the stand-in
    std::unique_ptr<QWidget> pagesStandIn;
    QTimer* selectionReturn = nullptr; // the 100 ms between leaving the device pages and the selection page
    QFont pagesFont; // what the device pages inherit, as it was before the window's fonts were scaled
    QString mainActionText;
    QString exitActionText;

    bool m_shownOnce = false;
    bool m_minimisedToTaskbar = false; // hidden with no system tray: minimised instead
};
