#pragma once

#include "core/DeviceAllInfo.h"

#include <QString>
#include <QThread>

#include <atomic>
#include <functional>

class QTimer;

// The device link: each pass (on its own thread) opens the selected device and asks for its whole
// image; a 1300 ms timer watches a device that went offline; the device pages' hot-plug callback keeps
// the current path on the selected device. The object lives on the GUI thread: slots, the timer and the
// callback run there.
class Worker : public QThread
{
    Q_OBJECT

public:
    // The parent is ignored: the button page keeps the one Worker in TheWorker for the whole run.
    explicit Worker(QObject* parent = nullptr);
    ~Worker() override;

    // Sets WorkerRunRequested and starts a pass; asked while a pass runs, one more pass follows it.
    void StartPass();
    void StopWork();
    // Registered while the device pages are shown. The first call of a burst rescans at once; the calls
    // queued behind it join one rescan after them.
    static void UsbChangedCallback();

    QTimer* OnlineCheckTimer = nullptr;

protected:
    void run() override;

private Q_SLOTS:
    void SlotSelectMouseInfo(DeviceAllInfo SelectInfo);
    void SlotMainPageChange();
    void SlotCheckOnline();
    void passFinished();

private:
    int lastMode = 0;   // CurrentDeviceInfo.mode at the last open
    QString lastPath;   // CurrentDeviceInfo.path at the last open
    std::atomic<bool> m_passAgain{false};
};

// Names no device: the current path until a rescan finds the selected one.
constexpr char placeholderPath[] = "a";

extern Worker* TheWorker;
// Whether the settings page's update and repair dialog is shown: a rescan lets it check again then. The
// page that creates the dialog gives the answer; until then (or with an empty function) it is not shown.
// GUI thread.
void SetUpdateRepairDialogShown(std::function<bool()> shown);
bool UpdateRepairDialogShown();

// Makes record the current device when it answers, then starts a pass in any case. GUI thread.
void RestartWorkerForPath(DeviceAllInfo record);

// The last step before main returns, however the event loop ended (window close, tray exit, session end):
// stops the passes, ends the device library's event delivery and waits until neither a pass nor the
// library's thread runs any more, so no static object goes away under them. A pass or callback waiting
// for the GUI thread in a blocking hand-over is let through with its call dropped. GUI thread.
void EndDeviceThreads();
