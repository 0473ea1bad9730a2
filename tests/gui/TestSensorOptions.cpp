/*
 * Each test row drives one widget or slot of a Sensor page, then checks the record sent to the
 * simulated mouse, the stored record and the offline notices. A row's action is a PageAction
 * closure built by choose, clickPerformance or invoke, and it always causes a real change so the
 * page's handler runs. Every test depends on three pieces of shared state: the globals UiMaySend
 * and SensorFilling, and the mouse's online flag. init gives each record byte a distinct value, so
 * a write to any byte other than the expected one changes the comparison. cleanup restores the two
 * globals afterwards.
 */
#include "core/PostMsg.h"
#include "sensor/Sensor.h"
#include "tests/support/RecordCompare.h"
#include "tests/support/TestMain.h"
#include "tests/support/gui/DialogProbe.h"
#include "tests/support/gui/LiveMouse.h"

#include <QCheckBox>
#include <QComboBox>
#include <QSignalSpy>

#include <functional>
#include <memory>

using PageAction = std::function<void(Sensor&)>;
// Registering the closure type lets QTest::addColumn<PageAction> and QFETCH carry it as row data.
Q_DECLARE_METATYPE(PageAction)

namespace
{
    QComboBox* list(Sensor& page, const char* name)
    {
        return DialogProbe::child<QComboBox>(&page, name);
    }

    // The entry chosen as the user chooses it; the list first shows another one, silently.
    PageAction choose(const char* name, int entry)
    {
        // The lambda copies the name pointer, so it relies on the string literal that every row
        // passes.
        return [name, entry](Sensor& page) {
            QComboBox* combo = list(page, name);
            {
                const QSignalBlocker blocker(combo);
                // With signals blocked, this first moves to a different entry. The next call then
                // always changes the index and emits the change signal, even when the entry is
                // already current. For example, entry 0 passes through 1 first, and entry 3 passes
                // through 0.
                combo->setCurrentIndex(entry == 0 ? 1 : 0);
            }
            combo->setCurrentIndex(entry);
        };
    }

    // A click on the full-performance switch that leaves it checked or not.
    PageAction clickPerformance(bool checked)
    {
        return [checked](Sensor& page) {
            auto* box = DialogProbe::child<QCheckBox>(&page, "Performance");
            {
                const QSignalBlocker blocker(box);
                // The switch is first set silently to the opposite state, so the click toggles it
                // into the requested state. clickPerformance(true) goes unchecked, then the click
                // checks it.
                box->setChecked(!checked);
            }
            box->click();
        };
    }

    // One of the slots no widget of the form binds, called as the meta-object would.
    PageAction invoke(const char* slot, bool checked)
    {
        return [slot, checked](Sensor& page) {
            // If the slot name is missing from the page's meta-object, invokeMethod returns false
            // and the row fails.
            QVERIFY(QMetaObject::invokeMethod(&page, slot, Qt::DirectConnection, Q_ARG(bool, checked)));
        };
    }
} // namespace

// The sensor page's own writes: sensor mode, full-performance switch and time, and the slots no widget binds.
class TestSensorOptions : public QObject
{
    Q_OBJECT

private:
    LiveMouse mouse;
    // This record is the baseline that every handlers row expects back, changed in at most one
    // byte.
    FlashDataMap before;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(mouse.open());
    }
    void cleanupTestCase()
    {
        mouse.close();
    }
    void init()
    {
        mouse.reset();
        // Every single setting non-zero and apart, so a write to the wrong byte shows.
        before = CurrentDataMap();
        // Bytes 0 through 0x0E get the values 0x20 through 0x2E. For example, byte 0x0E starts as
        // 0x2E, so writing mode 0 or 1 there is a visible change.
        auto* bytes = reinterpret_cast<uint8_t*>(&before);
        for (int i = 0; i <= 0x0E; ++i)
            bytes[i] = uint8_t(0x20 + i);
        SetCurrentDataMap(before);
    }
    void cleanup()
    {
        // These globals are shared with the page code, and rows change them. Resetting them keeps
        // one row's flags from leaking into the next.
        SensorFilling = false;
        UiMaySend = true;
    }

    void handlers_data()
    {
        QTest::addColumn<PageAction>("action");
        QTest::addColumn<bool>("maySend");
        QTest::addColumn<bool>("filling");
        QTest::addColumn<bool>("online");
        QTest::addColumn<int>("byte"); // the record byte written, or -1 for no write
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("notices");

        // The column order is action, maySend, filling, online, byte, value and notices.
        QTest::newRow("LP writes mode 0") << choose("ModelChoose", 0) << true << false << true << 0x0E << 0 << 0;
        QTest::newRow("HP writes mode 1") << choose("ModelChoose", 1) << true << false << true << 0x0E << 1 << 0;
        QTest::newRow("Corded sends nothing") << choose("ModelChoose", 2) << true << false << true << -1 << 0 << 0;
        QTest::newRow("HP with UiMaySend clear sends nothing")
            << choose("ModelChoose", 1) << false << false << true << -1 << 0 << 0;
        QTest::newRow("HP while the page fills sends nothing")
            << choose("ModelChoose", 1) << true << true << true << -1 << 0 << 0;
        QTest::newRow("HP offline: the notice") << choose("ModelChoose", 1) << true << false << false << -1 << 0 << 1;
        // A page that is filling raises no notice even when the mouse is offline.
        QTest::newRow("HP offline while the page fills: no notice")
            << choose("ModelChoose", 1) << true << true << false << -1 << 0 << 0;

        // The time byte counts tens of seconds. For example, 30 s is 3, and 15 minutes (900 s) is
        // 90.
        const int tenSeconds[] = {3, 6, 12, 30, 60, 90};
        const char* const times[] = {"30 s", "1 minute", "2 minutes", "5 minutes", "10 minutes", "15 minutes"};
        for (int entry = 0; entry < 6; ++entry)
            QTest::newRow(qPrintable(QStringLiteral("%1 writes %2").arg(times[entry]).arg(tenSeconds[entry])))
                << choose("PerformanceOpen", entry) << true << false << true << 0x0D << tenSeconds[entry] << 0;
        QTest::newRow("time with UiMaySend clear sends nothing")
            << choose("PerformanceOpen", 5) << false << false << true << -1 << 0 << 0;
        QTest::newRow("time while the page fills sends nothing")
            << choose("PerformanceOpen", 5) << true << true << true << -1 << 0 << 0;
        QTest::newRow("time offline: the notice")
            << choose("PerformanceOpen", 5) << true << false << false << -1 << 0 << 1;

        QTest::newRow("checking Performance writes 1") << clickPerformance(true) << true << false << true << 0x0C << 1
                                                       << 0;
        QTest::newRow("unchecking Performance writes 0")
            << clickPerformance(false) << true << false << true << 0x0C << 0 << 0;
        QTest::newRow("Performance with UiMaySend clear sends nothing")
            << clickPerformance(true) << false << false << true << -1 << 0 << 0;
        QTest::newRow("Performance offline: the notice")
            << clickPerformance(true) << true << false << false << -1 << 0 << 1;

        QTest::newRow("ripple-control slot writes 1")
            << invoke("on_RippeControl_clicked", true) << true << false << true << 0x0A << 1 << 0;
        QTest::newRow("angle-snapping slot writes 0")
            << invoke("on_StraightLine_clicked", false) << true << false << true << 0x09 << 0 << 0;
        QTest::newRow("motion-sync slot writes 1")
            << invoke("on_MotionSync_clicked", true) << true << false << true << 0x07 << 1 << 0;
        QTest::newRow("motion-sync slot with UiMaySend clear sends nothing")
            << invoke("on_MotionSync_clicked", true) << false << false << true << -1 << 0 << 0;
        QTest::newRow("ripple-control slot offline: the notice")
            << invoke("on_RippeControl_clicked", true) << true << false << false << -1 << 0 << 1;
    }
    // What reaches the mouse: the one byte in a record otherwise as it was, or nothing and the record kept.
    void handlers()
    {
        QFETCH(PageAction, action);
        QFETCH(bool, maySend);
        QFETCH(bool, filling);
        QFETCH(bool, online);
        QFETCH(int, byte);
        QFETCH(int, value);
        QFETCH(int, notices);
        // A fresh page is built for each row. The logs are cleared after the page is built, so
        // only what the action sends gets counted.
        Sensor page(nullptr);
        LiveMouse::clearLogs();
        mouse.setOnline(online);
        UiMaySend = maySend;
        SensorFilling = filling;
        // The spy is created after the mouse goes offline, so it counts only the notices the
        // action raises.
        QSignalSpy offline(PostMsg::Instance(), &PostMsg::SigMouseOffLineo);

        action(page);

        FlashDataMap expected = before;
        // When a row expects a write, only that byte is changed. Row "LP writes mode 0" sets byte
        // 0x0E from 0x2E to 0.
        if (byte >= 0)
            reinterpret_cast<uint8_t*>(&expected)[byte] = uint8_t(value);
        const QList<FlashDataMap> sent = LiveMouse::sentMaps();
        QCOMPARE(sent.size(), byte >= 0 ? 1 : 0);
        if (byte >= 0)
            QCOMPARE(sent.at(0), expected);
        // The stored record must match what was sent on a write. With no write, it must stay equal
        // to the baseline.
        QCOMPARE(CurrentDataMap(), expected);
        QCOMPARE(offline.count(), notices);
    }

    // The time list follows the switch however it changes; a change the page makes sends nothing.
    void timeFollowsSwitch()
    {
        Sensor page(nullptr);
        auto* box = DialogProbe::child<QCheckBox>(&page, "Performance");
        QComboBox* time = list(page, "PerformanceOpen");
        LiveMouse::clearLogs();

        // While filling, checking the switch enables the time list but sends nothing.
        SensorFilling = true;
        box->setChecked(true);
        SensorFilling = false;
        QVERIFY(time->isEnabled());
        QCOMPARE(LiveMouse::sentMaps().size(), 0);

        // This click unchecks the switch, which disables the time list and sends one record with
        // performanceMode 0.
        box->click();
        QVERIFY(!box->isChecked());
        QVERIFY(!time->isEnabled());
        QCOMPARE(LiveMouse::sentMaps().size(), 1);
        QCOMPARE(CurrentDataMap().performanceMode, uint8_t(0));

        // Without UiMaySend the click still changes what the page shows, only not the mouse.
        UiMaySend = false;
        // This click checks the switch again and re-enables the list, but the sent count stays at
        // one.
        box->click();
        QVERIFY(time->isEnabled());
        QCOMPARE(LiveMouse::sentMaps().size(), 1);
    }

    // The two lift-off slots no widget binds offer and withdraw the 0.7 mm entry, once each way.
    void liftOffEntrySlots()
    {
        Sensor page(nullptr);
        QComboBox* lod = list(page, "LOD");
        const int entries = lod->count();
        SensorFilling = true; // the frame's own list handler stays out of this
        // The second call must add nothing, because the 0.7 mm entry is offered only once.
        QVERIFY(QMetaObject::invokeMethod(&page, "on_pushButton_clicked", Qt::DirectConnection));
        QVERIFY(QMetaObject::invokeMethod(&page, "on_pushButton_clicked", Qt::DirectConnection));
        QCOMPARE(lod->count(), 3);
        QCOMPARE(lod->itemText(0), QStringLiteral("0.7mm"));
        // Both removals together leave two entries, so the second call finds nothing to remove.
        QVERIFY(QMetaObject::invokeMethod(&page, "on_pushButton_2_clicked", Qt::DirectConnection));
        QVERIFY(QMetaObject::invokeMethod(&page, "on_pushButton_2_clicked", Qt::DirectConnection));
        QCOMPARE(lod->count(), 2);
        // The list started with the two default entries.
        QCOMPARE(entries, 2);
    }
};

VVM_TEST_MAIN(TestSensorOptions)
#include "TestSensorOptions.moc"
