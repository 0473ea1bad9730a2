/*
 * Follows the README's older-firmware example from the outside, as a user would. Setup writes the
 * README's devices block to a devices file, points the simulator at it, and finds the mouse, which
 * starts at version 1.2. The test then opens the main dialog and clicks the only visible tile.
 * When the update dialog offers a plain update, it clicks Update. It waits until the simulated
 * mouse reports the shipped image's version and the settings page shows "v1.3".
 */
#include "HIDUsbSim.h"
#include "app/DialogChange.h"
#include "app/DialogMain.h"
#include "common/mytoolButtonEnter.h"
#include "core/DeviceSetters.h"
#include "core/Globals.h"
#include "core/Timing.h"
#include "core/Worker.h"
#include "platform/hidusb/FirmwareImageFormat.h"
#include "settings/FormSetting.h"
#include "settings/UpDateRepair.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestMain.h"
#include "tests/support/gui/ModalRecorder.h"

#include <QDir>
#include <QLabel>
#include <QProgressBar>
#include <QStackedWidget>
#include <QToolButton>

#include <algorithm>

// The README's example of a mouse with older firmware, followed as written: its devices file, the one tile,
// the update dialog's button. The mouse ends at the shipped images' version.
class TestOlderFirmwareExample : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void updateFromTheFirstTile();

private:
    ModalRecorder modal;
    int mouseHandle = -1;
};

void TestOlderFirmwareExample::initTestCase()
{
    // Scales the program's timed waits to 2%, so the update's delays pass within the timeouts
    // below.
    Timing::setScale(0.02);
    modal.runForReal(QStringLiteral("UpDataParam"));

    const QByteArray example = TestFiles::readmeBlock(QStringLiteral("older firmware (1.2)"));
    // On failure, prints the block that was read, so a renamed or moved README section shows what
    // came back.
    QVERIFY2(example.contains("[Device1]"), example.constData());
    const QString devices = QDir::home().filePath(QStringLiteral("devices.ini"));
    QVERIFY(TestFiles::write(devices, example));
    // Set before resetToDefaults so the reset builds the simulated devices from the example's
    // file.
    qputenv("VVM_SIM_DEVICES", QFile::encodeName(devices));
    HIDUsbSim::resetToDefaults();
    // The mouse is the handle that is not a receiver; if several were, the last one found would be
    // kept.
    for (int handle : HIDUsbSim::handles()) {
        if (!HIDUsbSim::device(handle).receiver)
            mouseHandle = handle;
    }
    QVERIFY(mouseHandle >= 0);
    // 0x0102 is the "1.2" of the README block's heading.
    QCOMPARE(HIDUsbSim::device(mouseHandle).mouseVersion, uint16_t(0x0102));
}

void TestOlderFirmwareExample::updateFromTheFirstTile()
{
    auto* window = new DialogMain(nullptr); // kept for the process, as in the program
    auto* stack = window->findChild<QStackedWidget*>(QStringLiteral("stackedWidgetMain"));
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    // Two pages: the tile selection page and, at index 1, the opened device's pages.
    QTRY_COMPARE(stack->count(), 2);
    // One tile: the receiver of the mouse's model is not listed beside the mouse on its cable.
    QTRY_VERIFY(!TileButtons.isEmpty() && TileButtons.first()->isVisibleTo(SelectionPage));
    QCOMPARE(std::count_if(TileButtons.cbegin(), TileButtons.cend(),
                           [](const QWidget* tile) { return tile->isVisibleTo(SelectionPage); }),
             1);
    QTest::mouseClick(TileButtons.first(), Qt::LeftButton);
    QTRY_COMPARE(stack->currentIndex(), 1);
    // Loading the record keeps the worker busy; the update dialog is only checked once the record
    // is loaded and nothing is running, within 10 seconds.
    QTRY_VERIFY_WITH_TIMEOUT(RecordLoaded && !TheWorker->isRunning() && !ParamDialogBusy, 10000);

    // The version report offers the update: a plain update, not a repair.
    QTRY_VERIFY(UpdateRepairDialog && UpdateRepairDialog->isVisible());
    UpDateRepair* dialog = UpdateRepairDialog;
    auto* upgrade = dialog->findChild<QToolButton*>(QStringLiteral("NewHong_2"));
    auto* message = dialog->findChild<QLabel*>(QStringLiteral("ToolText_2"));
    QVERIFY(upgrade && message);
    QTRY_VERIFY(upgrade->isVisible());
    QCOMPARE(message->text(), QStringLiteral("Ready to update"));
    QCOMPARE(dialog->findChild<QLabel*>(QStringLiteral("ToolText"))->text(), QStringLiteral("Firmware update"));
    QCOMPARE(upgrade->text(), QStringLiteral("Update"));

    // The click starts the flash write; the simulated mouse's version changes only once the image
    // is written, so the wait allows 20 seconds.
    QTest::mouseClick(upgrade, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(HIDUsbSim::device(mouseHandle).mouseVersion,
                              uint16_t(FirmwareImageFormat::ShippedVersion), 20000);
    QTRY_COMPARE(message->text(), QStringLiteral("Update succeeded"));
    QCOMPARE(dialog->findChild<QProgressBar*>(QStringLiteral("progressBar_2"))->value(), 100);
    // The settings form sits on the stack's second page; its version label must follow the new
    // firmware.
    auto* settings = stack->widget(1)->findChild<FormSetting*>();
    QVERIFY(settings);
    QTRY_COMPARE(settings->findChild<QLabel*>(QStringLiteral("label_7"))->text(), QStringLiteral("v1.3"));
}

VVM_TEST_MAIN(TestOlderFirmwareExample)
#include "TestOlderFirmwareExample.moc"
