/*
 * InputPicA is a dialog that keeps a screen panel's clock set. A timer ticks every
 * Timing::scaled(200) ms, and every 50th tick opens the first listed screen device and sends it a
 * clock packet built from the local time. StartClockTimer must be called first: it resets the
 * count, starts the timer and points the hot-plug callback at FindScreenDevices. FindScreenDevices
 * refills ScreenDevicePaths, which a process-state reset clears.
 */
#include "InputPicA.h"
#include "ui_InputPicA.h"

#include "HIDUsb.h"
#include "common/WindowLook.h"
#include "core/DeviceEnumeration.h"
#include "core/HotPlugCallback.h"
#include "core/LanguageTables.h"
#include "core/PostMsg.h"
#include "core/ProcessState.h"
#include "core/ScreenPacket.h"
#include "core/Timing.h"
#include "settings/ScreenPanelLook.h"

#include <QButtonGroup>
#include <QDateTime>
#include <QTimer>

// Filled by FindScreenDevices and read by the timer, so a device plugged in after start is picked
// up on the next packet round.
QStringList ScreenDevicePaths;

namespace
{
    constexpr int TicksPerPacket = 50;

    // The bool exists only so the reset is registered during static initialisation.
    [[maybe_unused]] const bool screenDevicesReset = RegisterProcessStateReset([] { ScreenDevicePaths.clear(); });
} // namespace

int FindScreenDevices()
{
    ScreenDevicePaths = ScreenDevicesOf(ScreenPanelVid, ScreenPanelPids);
    return ScreenDevicePaths.size();
}

InputPicA::InputPicA(QWidget* parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::InputPicA>())
{
    ui->setupUi(this);
    ClockTimer = new QTimer(this);
    ScaleFonts(this, WindowLook::fontFactor());
    connect(ClockTimer, &QTimer::timeout, this, &InputPicA::onEraseChipTimeTimer);
    ClockTimer->setInterval(Timing::scaled(200));

    picturePath = WindowLook::pictureFolder(QStringLiteral("ScreeInfo"));
    PictureGroup = ScreenPanelLook::dress(*this, picturePath);
}

InputPicA::~InputPicA() = default;

void InputPicA::ScaleFonts(QWidget* widget, double factor)
{
    WindowLook::scaleFonts(widget, factor);
}

void InputPicA::StartClockTimer(bool start)
{
    // A false argument does nothing, and it does not stop a timer already running.
    if (!start)
        return;
    ClockTicks = 0;
    ClockTimer->start();
    // The library keeps one hot-plug callback: from here on it is the clock's, until a page registers its own.
    HotPlugCallback::start(&InputPicA::UsbChangedCallback);
}

void InputPicA::UsbChangedCallback()
{
    FindScreenDevices();
}

std::optional<QByteArray> InputPicA::SendScreenPacket(const QByteArray& packet)
{
    return ExchangeScreenPacket(packet);
}

void InputPicA::onEraseChipTimeTimer()
{
    // The counter restarts after each 50th tick. At an unscaled 200 ms that is one packet every 10
    // s. An empty list or a failed open skips that round until the next 50 ticks.
    if (++ClockTicks != TicksPerPacket)
        return;
    ClockTicks = 0;
    if (ScreenDevicePaths.isEmpty())
        return;
    if (!UsbFinderC_OpenDevice(ScreenDevicePaths.first().toLatin1().constData()))
        return;
    // One reading of the local time for every field, the day of the week included.
    SendScreenPacket(ClockPacket(QDateTime::currentDateTime()));
}

void InputPicA::on_Input_clicked()
{
}

void InputPicA::SlotAllLanguage(int index)
{
    ui->label->setText(LanguageText(ScreenInfoTexts, index, 0, ui->label->text()));
    ui->label_2->setText(LanguageText(ScreenInfoTexts, index, 1, ui->label_2->text()));
    ui->label_3->setText(LanguageText(ScreenInfoTexts, index, 2, ui->label_3->text()));
    ui->Input->setText(LanguageText(ScreenInfoTexts, index, 3, ui->Input->text()));
    ui->Output->setText(LanguageText(ScreenInfoTexts, index, 4, ui->Output->text()));
}

void InputPicA::on_CloseButton_clicked()
{
    PostMsg::Instance()->EmitButtonCheck();
    close();
}
