/*
 * Tests the process-wide globals and the reset that puts them back. checkStartValues holds the
 * expected value of every global. startValues runs it on a fresh process, and the reset test runs
 * it again after changing each value and calling ResetProcessState. The other cases check that the
 * device path is stored as its own copy, that it reads whole while another thread replaces it, and
 * that the Edit functions return the record they stored. Each case that changes a global sets it
 * back before returning, so later cases start from the same values.
 */
#include "core/DeviceSetters.h"
#include "core/FirmwareFiles.h"
#include "core/Globals.h"
#include "core/ProcessState.h"
#include "core/Timing.h"
#include "platform/Paths.h"
#include "tests/support/RecordCompare.h"
#include "tests/support/TestMain.h"

#include <atomic>
#include <cstring>
#include <thread>

namespace
{
    // State of this file, put back the way other files' state is.
    int registeredState = 0;
    // Registration runs during static initialisation, before any test. The lambda makes
    // ResetProcessState zero registeredState, which the reset test sets to 5 and then checks. The
    // bool is kept only for this side effect.
    [[maybe_unused]] const bool registered = RegisterProcessStateReset([] { registeredState = 0; });
} // namespace

class TestGlobals : public QObject
{
    Q_OBJECT

private:
    // Every value as the program has it before its first window.
    static void checkStartValues()
    {
        // ScanAllowed is the one flag here that starts true, so the reset test sets it false to
        // see it restored.
        QVERIFY(ScanAllowed);
        // Every other flag and counter starts false or 0.
        const std::atomic<bool>* flags[] = {&UiMaySend,
                                            &SensorFilling,
                                            &ButtonFilling,
                                            &SensorApplied,
                                            &ButtonApplied,
                                            &WorkerRunRequested,
                                            &WaitingForOnline,
                                            &RestartPending,
                                            &LastOnline,
                                            &PassOnline,
                                            &OpenedOnline,
                                            &ReReadRequested,
                                            &ParamDialogBusy,
                                            &AfterResetClearKeys,
                                            &AfterResetSkipReceiver,
                                            &PairSelectedDevice,
                                            &MacroRecording,
                                            &MouseUpdateAvailable,
                                            &ReceiverUpdateAvailable,
                                            &FirmwareUpdateRunning};
        for (const std::atomic<bool>* flag : flags)
            QVERIFY(!flag->load());
        const std::atomic<int>* counters[] = {&DevicePageActive,   &BatteryAsText, &CurrentLanguage,
                                              &OfflineNoticeIndex, &ImportResult,  &WaitTextIndex};
        for (const std::atomic<int>* counter : counters)
            QCOMPARE(counter->load(), 0);
        QVERIFY(AttachedDevices.isEmpty() && FoundDevices.isEmpty() && FoundDevicesCopy.isEmpty());
        QVERIFY(SelectedDeviceInfo.path.isEmpty() && KeyRecordDefaultButtons.isEmpty());
        QVERIFY(SelectedCacheName().isEmpty() && OpenedCacheName().isEmpty());
        // Empty until a macro page applies a language.
        QCOMPARE((QVector<QString>{MouseLeftName, MouseRightName, MouseMiddleName, MouseForwardName, MouseBackName}),
                 QVector<QString>(5));
        // The RGB buffer is compared raw over its first 10 bytes, which must all be zero.
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(&DongleRGBBuffer), 10), QByteArray(10, '\0'));
        // The page status starts with 0x31 in its first byte and zeros after it; the check on the
        // reserved field below reads the same byte by name.
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(&PageOnlineStatus), 10),
                 QByteArray("\x31", 1) + QByteArray(9, '\0'));
        QVERIFY(CurrentDevicePath().isEmpty());
        // Even an empty path must give a zero byte at constData(), so it can be passed on as an
        // empty C string.
        QCOMPARE(CurrentDevicePath().constData()[0], '\0');
        QVERIFY(CurrentDeviceInfo().path.isEmpty());
        QVERIFY(!ReReadThrottle.isValid());
        QCOMPARE(PageOnlineStatus.reserved[0], uint8_t(0x31));
        QCOMPARE(OnlineStatusBuffer.online, uint8_t(0));
        const FlashDataMap zero{};
        const FlashDataMap live = CurrentDataMap();
        // The live record must equal a value-initialised one, so every field starts at zero.
        QCOMPARE(live, zero);
        const StatusChanged noChange{};
        QCOMPARE(std::memcmp(&StatusChangedBuffer, &noChange, sizeof noChange), 0);
        const BatteryStatus noBattery{};
        QCOMPARE(std::memcmp(&BatteryStatusBuffer, &noBattery, sizeof noBattery), 0);
        QVERIFY(!RecordLoaded);
        // The firmware folder defaults to the program's "bin" folder; the reset test points it at
        // /nowhere to see it put back.
        QCOMPARE(FirmwareFolder(), ProgramFile(QStringLiteral("bin")));
        QVERIFY(FoundFirmwareImages.isEmpty());
        QCOMPARE(UpdateCid, 0);
        QVERIFY(!Timing::manualClock());
    }

private Q_SLOTS:
    void startValues()
    {
        checkStartValues();
    }

    // Tests start each case from here; a value it missed would leak from one case into the next.
    void resetProcessStateRestoresStartValues()
    {
        // With the manual clock on, the reset must also turn it off, which the manualClock() check
        // confirms.
        Timing::useManualClock();
        SetCurrentDataMap(EditCurrentDataMap([](FlashDataMap& record) { record.debounce = 6; }));
        SetCurrentDevicePath("/sim/hid/0001");
        EditCurrentDeviceInfo([](DeviceAllInfo& info) { info.path = "/sim/hid/0001"; });
        SetSelectedCacheName("a.bin");
        SetOpenedCacheName("b.bin");
        EditDongleRGB([](DongleRGB& rgb) { rgb.meaning = 3; });
        AttachedDevices << DeviceAllInfo();
        FoundDevices << DeviceAllInfo();
        FoundDevicesCopy << DeviceAllInfo();
        SelectedDeviceInfo.path = "/sim/hid/0002";
        KeyRecordDefaultButtons << 1;
        MouseLeftName = QStringLiteral("A");
        MouseBackName = QStringLiteral("Back");

        OnlineStatusBuffer.online = 1;
        // The raw buffers are filled with non-zero bytes, so the memcmp in checkStartValues
        // catches any byte the reset leaves behind.
        std::memset(&StatusChangedBuffer, 1, sizeof StatusChangedBuffer);
        std::memset(&BatteryStatusBuffer, 1, sizeof BatteryStatusBuffer);
        PageOnlineStatus.reserved[0] = 0;
        ReReadThrottle.start();
        for (std::atomic<bool>* flag : {&UiMaySend, &SensorApplied, &PassOnline, &MacroRecording,
                                        &FirmwareUpdateRunning, &AfterResetSkipReceiver, &RecordLoaded})
            *flag = true;
        ScanAllowed = false;
        for (std::atomic<int>* counter : {&DevicePageActive, &CurrentLanguage, &WaitTextIndex, &ImportResult})
            *counter = 2;
        SetFirmwareFolder(QStringLiteral("/nowhere"));
        FoundFirmwareImages << QByteArray("image");
        UpdateCid = 0x2B;
        registeredState = 5;

        // This single call must undo everything set above, including registeredState through its
        // registered lambda.
        ResetProcessState();
        checkStartValues();
        QCOMPARE(registeredState, 0);
    }

    // The path is our own copy: reusing the caller's buffer must not change it.
    void devicePathKeptByValue()
    {
        char buffer[] = "/sim/hid/0001";
        SetCurrentDevicePath(QByteArray::fromRawData(buffer, int(std::strlen(buffer))));
        // Every character except the terminator is overwritten. If the setter had kept
        // fromRawData's pointer, the stored path would now read as x's.
        std::memset(buffer, 'x', sizeof buffer - 1);
        QCOMPARE(CurrentDevicePath(), QByteArray("/sim/hid/0001"));
        // "/sim/hid/0001" has 13 characters, so index 13 must hold the terminating zero of the
        // stored copy.
        QCOMPARE(CurrentDevicePath().constData()[13], '\0');
        SetCurrentDevicePath({});
    }

    // Readers on other threads always see a whole path, never a freed or half-written one.
    void devicePathReadWhileReassigned()
    {
        // The two paths differ in length and content, so a half-written read shows up as a string
        // equal to neither.
        const QByteArray a("/sim/hid/cable-0001");
        const QByteArray b("/sim/hid/receiver-000002");
        std::atomic<bool> stop{false};
        std::atomic<int> torn{0};
        std::thread reader([&] {
            while (!stop) {
                const QByteArray path = CurrentDevicePath();
                // An empty path is allowed because the reader may run before the first set.
                if (!path.isEmpty() && path != a && path != b)
                    ++torn;
            }
        });
        for (int i = 0; i < 20000; ++i)
            SetCurrentDevicePath(QByteArray((i % 2) ? b : a).append('\0').chopped(1));
        stop = true;
        reader.join();
        QCOMPARE(torn.load(), 0);
        SetCurrentDevicePath({});
    }

    void editReturnsTheEditedRecord()
    {
        const FlashDataMap sent = EditCurrentDataMap([](FlashDataMap& record) { record.debounce = 6; });
        QCOMPARE(sent.debounce, uint8_t(6));
        QCOMPARE(CurrentDataMap().debounce, uint8_t(6));
        // The empty record is put back so later cases see the start value.
        SetCurrentDataMap(FlashDataMap{});

        const DeviceAllInfo info = EditCurrentDeviceInfo([](DeviceAllInfo& record) { record.version = "v1.2"; });
        QCOMPARE(info.version, QStringLiteral("v1.2"));
        QCOMPARE(CurrentDeviceInfo().version, QStringLiteral("v1.2"));
        // The device info is cleared again for the same reason.
        SetCurrentDeviceInfo(DeviceAllInfo());
    }
};

VVM_TEST_GUILESS_MAIN(TestGlobals)
#include "TestGlobals.moc"
