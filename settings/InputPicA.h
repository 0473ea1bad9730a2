#pragma once

#include "settings/MyThread.h"

#include <QByteArray>
#include <QDialog>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class QButtonGroup;
class QTimer;
namespace Ui
{
    class InputPicA;
}

// The screen devices the last FindScreenDevices found; the clock talks to the first (GUI thread).
extern QStringList ScreenDevicePaths;
// Rebuilds ScreenDevicePaths from the vendor and product ids of the selection page's last scan; their count.
int FindScreenDevices();

// The first layout of the screen panel the settings page holds and never shows: screen switch, four picture
// slots, import and export, brightness. It also carries the screen device's clock, which nothing starts.
class InputPicA : public QDialog
{
    Q_OBJECT

public:
    explicit InputPicA(QWidget* parent);
    ~InputPicA() override;

    // true: restarts the tick count, starts the clock and takes over the library's hot-plug callback.
    // false: does nothing.
    void StartClockTimer(bool start);
    // The hot-plug callback of the running clock: finds the screen devices again.
    static void UsbChangedCallback();
    // The checksum goes into byte 39; the device's valid answer after at most five exchanges, or none.
    std::optional<QByteArray> SendScreenPacket(const QByteArray& packet);
    static void ScaleFonts(QWidget* widget, double factor);

    QString picturePath;
    QButtonGroup* PictureGroup = nullptr;
    QTimer* ClockTimer = nullptr;
    int ClockTicks = 0;
    int PacketLength = 40;
    MyThread WorkThread;

private Q_SLOTS:
    // Connected to nothing: the panel keeps its designer texts.
    void SlotAllLanguage(int index);
    void on_CloseButton_clicked();
    void onEraseChipTimeTimer();
    void on_Input_clicked();

private:
    const std::unique_ptr<Ui::InputPicA> ui;
};
