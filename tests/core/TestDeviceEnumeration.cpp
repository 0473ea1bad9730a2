/*
 * Tests device enumeration against HIDUsbSim, a simulated HID library that logs each call with its
 * arguments. init empties the simulation, resets process state and reloads the shipped config.
 * Each test then attaches simulated devices, loads a catalogue through CatalogueFixture where
 * needed, and checks MatchDeviceInfo, IdentifyRecord, the listing rules, ScanForSelection or
 * FindDevicesByPid. The rows show that a catalogued device gets its first matching group's index
 * and an ids word of model id over customer id, while an uncatalogued one gets the number of
 * groups that count. cleanupTestCase restores the catalogue the fixture replaced.
 */
#include "core/Catalogue.h"
#include "core/ConfigIni.h"
#include "core/DeviceEnumeration.h"
#include "core/Globals.h"
#include "core/ProcessState.h"
#include "platform/hidusb/HIDUsbSim.h"
#include "protocol/ReceiverKinds.h"
#include "tests/support/CatalogueFixture.h"
#include "tests/support/TestMain.h"

namespace
{
    // A catalogue of these models on the simulated devices' ids, whatever DeviceTotal says.
    QByteArray catalogue(int deviceTotal, const QList<int>& mids)
    {
        // One model per mid, with DeviceTotal overridden, so rows can set it below, above or
        // outside the real number of groups.
        return CatalogueText::models(mids).option("DeviceTotal", QString::number(deviceTotal)).text();
    }

    // "cable/<index>" or "<kHz>k/<index>" (a receiver of that class) per device, at catalogue index <index>.
    QList<DeviceAllInfo> devices(const QString& shorthand)
    {
        QList<DeviceAllInfo> list;
        for (const QString& item : shorthand.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            DeviceAllInfo device;
            const QString kind = item.section(QLatin1Char('/'), 0, 0);
            device.wired = kind == QLatin1String("cable");
            // A cable entry gets the cable mode. "<kHz>k" drops the k and looks up that class's
            // mode, so "4k" finds the 4 kHz receiver's mode.
            device.mode = device.wired ? ReceiverKinds::CableMode
                                       : ReceiverKinds::All[ReceiverKinds::indexOfKhz(kind.chopped(1).toInt())].mode;
            device.driveIndex = item.section(QLatin1Char('/'), 1).toInt();
            // The path keeps the shorthand and appends the position after #, so two equal devices
            // still differ and shorthand() can cut the suffix off again.
            device.path = item + QLatin1Char('#') + QString::number(list.size());
            list << device;
        }
        return list;
    }

    // The same shorthand for a list, in its order.
    QString shorthand(const QList<DeviceAllInfo>& list)
    {
        QStringList items;
        for (const DeviceAllInfo& device : list)
            items << device.path.section(QLatin1Char('#'), 0, 0);
        return items.join(QLatin1Char(' '));
    }

    // Every library call with its arguments, in order.
    QStringList callLog()
    {
        QStringList calls;
        // Each call becomes text such as name(a,b), so two logs compare as plain string lists.
        for (const HIDUsbSim::Call& call : HIDUsbSim::calls())
            calls << call.name + QLatin1Char('(') + call.args.join(QLatin1Char(',')) + QLatin1Char(')');
        return calls;
    }
} // namespace

class TestDeviceEnumeration : public QObject
{
    Q_OBJECT

private:
    CatalogueFixture m_catalogue;
    QString m_shippedPath;

    void useCatalogue(const QByteArray& text)
    {
        // QVERIFY inside a helper only returns from the helper, so a failed load ends this
        // function but the calling test goes on.
        QVERIFY(m_catalogue.load(text));
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Taken before any test loads another config, so init can return to the shipped one.
        m_shippedPath = ConfigIni::Instance()->Path();
    }
    void init()
    {
        // Every test starts with no simulated devices, no selected device and the shipped config.
        HIDUsbSim::resetEmpty();
        ResetProcessState();
        ConfigIni::Instance()->LoadFrom(m_shippedPath);
    }
    void cleanupTestCase()
    {
        HIDUsbSim::resetEmpty();
        m_catalogue.restore();
    }

    void matchDeviceInfo_data()
    {
        QTest::addColumn<QByteArray>("config");
        QTest::addColumn<int>("cid");
        QTest::addColumn<int>("mid");
        QTest::addColumn<bool>("receiver");
        QTest::addColumn<int>("zeroAnswers");
        QTest::addColumn<int>("result");
        QTest::addColumn<int>("driveIndex");
        QTest::addColumn<int>("ids");
        QTest::addColumn<bool>("wired");
        const QByteArray two = catalogue(2, {0x11, 0x12});
        // The expected ids word is the model id in the high byte over the customer id, so mid 0x11
        // and cid 0x2B give 0x112B.
        QTest::newRow("cable mouse of group 1") << two << 0x2B << 0x11 << false << 0 << 1 << 0 << 0x112B << true;
        QTest::newRow("receiver of group 2") << two << 0x2B << 0x12 << true << 0 << 1 << 1 << 0x122B << false;
        // The device answers zero to its first zeroAnswers ids requests. Eight zero answers still
        // yield ids and nine do not, so the matcher asks at most nine times.
        QTest::newRow("ids valid at the 9th answer") << two << 0x2B << 0x11 << false << 8 << 1 << 0 << 0x112B << true;
        QTest::newRow("ids valid at the 10th answer") << two << 0x2B << 0x11 << false << 9 << 0 << 2 << 0 << true;
        // An unknown model of the own customer gives result 2, and a foreign customer gives 3;
        // both get index 2, the number of groups.
        QTest::newRow("own customer, unknown model") << two << 0x2B << 0x33 << false << 0 << 2 << 2 << 0 << true;
        QTest::newRow("foreign customer") << two << 0x07 << 0x11 << true << 0 << 3 << 2 << 0 << false;
        QTest::newRow("first matching group wins")
            << catalogue(3, {0x40, 0x11, 0x11}) << 0x2B << 0x11 << false << 0 << 1 << 1 << 0x112B << true;
        // With DeviceTotal 1, the second group is not searched, so mid 0x11 is unknown and takes
        // index 1.
        QTest::newRow("groups past DeviceTotal ignored")
            << catalogue(1, {0x40, 0x11}) << 0x2B << 0x11 << false << 0 << 2 << 1 << 0 << true;
        // With DeviceTotal 0 or negative there is no catalogue: the result is 0 and the preset
        // index 7 stays.
        QTest::newRow("DeviceTotal 0 keeps the index") << catalogue(0, {0x11}) << 0x2B << 0x11 << false << 0 << 0
                                                       << 7 << 0 << true;
        QTest::newRow("negative DeviceTotal is no catalogue") << catalogue(-5, {0x11}) << 0x2B << 0x11 << false << 0
                                                              << 0 << 7 << 0 << true;
        QTest::newRow("largest DeviceTotal counts the groups")
            << catalogue(2147483647, {0x11, 0x12}) << 0x07 << 0x11 << true << 0 << 3 << 2 << 0 << false;
    }
    void matchDeviceInfo()
    {
        QFETCH(QByteArray, config);
        QFETCH(int, cid);
        QFETCH(int, mid);
        QFETCH(bool, receiver);
        QFETCH(int, zeroAnswers);
        QFETCH(int, result);
        QFETCH(int, driveIndex);
        QFETCH(int, ids);
        QFETCH(bool, wired);
        useCatalogue(config);
        HIDUsbSim::Device device = receiver ? HIDUsbSim::receiver(2, uint8_t(mid)) : HIDUsbSim::cableMouse(uint8_t(mid));
        device.cid = uint8_t(cid);
        device.mid = uint8_t(mid);
        device.zeroAnswers = zeroAnswers;
        const int handle = HIDUsbSim::attach(device);
        const QByteArray path = HIDUsbSim::path(handle);

        DeviceAllInfo record;
        record.path = QString::fromUtf8(path);
        // Preset to 7, so the rows can tell whether the matcher overwrote the index or kept it.
        record.driveIndex = 7;
        QCOMPARE(MatchDeviceInfo(record, path.constData()), result);
        QCOMPARE(record.driveIndex, driveIndex);
        QCOMPARE(int(record.ids), ids);
        QCOMPARE(record.wired, wired);
        // online is set exactly when the result is 1.
        QCOMPARE(record.online, result == 1);
    }

    // The rules alone, from an ids answer: no library, no window.
    void identifyRecord_data()
    {
        QTest::addColumn<QByteArray>("config");
        QTest::addColumn<bool>("identified");
        QTest::addColumn<int>("cid");
        QTest::addColumn<int>("mid");
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("result");
        QTest::addColumn<bool>("listed");
        QTest::addColumn<int>("driveIndex");
        QTest::addColumn<int>("ids");
        QTest::addColumn<int>("recordMode");
        QTest::addColumn<bool>("wired");
        const QByteArray two = catalogue(2, {0x11, 0x12});
        const int cable = ReceiverKinds::CableMode;
        QTest::newRow("catalogued cable") << two << true << 0x2B << 0x11 << cable << 1 << true << 0 << 0x112B << cable
                                          << true;
        QTest::newRow("catalogued 4 kHz receiver") << two << true << 0x2B << 0x12 << 1 << 1 << true << 1 << 0x122B
                                                   << 1 << false;
        QTest::newRow("no ids: uncatalogued, wired from the mode")
            << two << false << 0 << 0 << cable << 0 << true << 2 << 0 << 0 << true;
        // With no ids, the result is 0 and the record is still listed at the group count; wired
        // follows the mode byte alone.
        QTest::newRow("no ids from a receiver") << two << false << 0 << 0 << 5 << 0 << true << 2 << 0 << 0 << false;
        QTest::newRow("own customer, unknown model") << two << true << 0x2B << 0x40 << cable << 2 << true << 2 << 0
                                                     << 0 << true;
        QTest::newRow("foreign customer") << two << true << 0x07 << 0x11 << 4 << 3 << true << 2 << 0 << 0 << false;
        QTest::newRow("first of equal model ids") << catalogue(3, {0x40, 0x11, 0x11}) << true << 0x2B << 0x11 << 0
                                                  << 1 << true << 1 << 0x112B << 0 << false;
        // Without a catalogue, identified devices are not listed and keep their index, while
        // unidentified ones are listed at index 0.
        QTest::newRow("no catalogue, identified: not listed, index kept")
            << catalogue(0, {0x11}) << true << 0x2B << 0x11 << cable << 0 << false << 7 << 0 << 0 << true;
        QTest::newRow("no catalogue, no ids: listed at index 0")
            << catalogue(0, {0x11}) << false << 0 << 0 << cable << 0 << true << 0 << 0 << 0 << true;
        QTest::newRow("largest DeviceTotal: the groups that exist")
            << catalogue(2147483647, {0x11, 0x12}) << true << 0x07 << 0x11 << cable << 3 << true << 2 << 0 << 0
            << true;
    }
    void identifyRecord()
    {
        QFETCH(QByteArray, config);
        QFETCH(bool, identified);
        QFETCH(int, cid);
        QFETCH(int, mid);
        QFETCH(int, mode);
        QFETCH(int, result);
        QFETCH(bool, listed);
        QFETCH(int, driveIndex);
        QFETCH(int, ids);
        QFETCH(int, recordMode);
        QFETCH(bool, wired);
        useCatalogue(config);
        DeviceAllInfo record;
        record.driveIndex = 7;
        // The ids answer is built by hand, so IdentifyRecord runs without the simulated library.
        const DeviceIdentity identity{identified, uint8_t(cid), uint8_t(mid), uint8_t(mode)};
        const Identification found = IdentifyRecord(record, identity, Catalogue::load());
        QCOMPARE(found.result, result);
        QCOMPARE(found.listed, listed);
        QCOMPARE(found.record.driveIndex, driveIndex);
        QCOMPARE(int(found.record.ids), ids);
        QCOMPARE(int(found.record.mode), recordMode);
        QCOMPARE(found.record.wired, wired);
        // IdentifyRecord leaves online false in every row here.
        QVERIFY(!found.record.online);
    }

    // Which devices the selection page lists: the same kind of the same model twice is a duplicate; a
    // model's lone cable mouse hides its receivers.
    void listingRules_data()
    {
        QTest::addColumn<QString>("attached");
        QTest::addColumn<bool>("duplicate");
        QTest::addColumn<QString>("listed");
        QTest::newRow("two cables of a model") << "cable/0 cable/0" << true << "cable/0 cable/0";
        QTest::newRow("two receivers of a class") << "1k/1 1k/1" << true << "1k/1 1k/1";
        QTest::newRow("two classes of a model") << "1k/1 2k/1" << false << "1k/1 2k/1";
        QTest::newRow("two uncatalogued cables") << "cable/2 cable/2" << true << "cable/2 cable/2";
        // 4k/0 and 8k/0 disappear because model 0 has exactly one cable; 1k/1 stays because model
        // 1 has no cable.
        QTest::newRow("cable hides its model's receivers") << "4k/0 cable/0 8k/0 1k/1" << false << "cable/0 1k/1";
        // A second cable of the same model stops the hiding, and the pair is reported as
        // duplicates.
        QTest::newRow("two cables hide nothing") << "cable/0 4k/0 cable/0" << true << "cable/0 4k/0 cable/0";
        QTest::newRow("uncatalogued cable hides nothing") << "cable/2 4k/2" << false << "cable/2 4k/2";
        QTest::newRow("nothing attached") << "" << false << "";
    }
    void listingRules()
    {
        QFETCH(QString, attached);
        QFETCH(bool, duplicate);
        QFETCH(QString, listed);
        QList<DeviceAllInfo> list = devices(attached);
        QCOMPARE(ListsDuplicates(list), duplicate);
        // With 2 passed, entries at index 2 count as uncatalogued, as the cable/2 rows show: their
        // cables hide nothing.
        DropReceiversBehindCables(list, 2);
        QCOMPARE(shorthand(list), listed);
    }

    // The selection page's scan asks for five paths per product id and lists in order what it may list.
    void scanForSelection()
    {
        HIDUsbSim::Device foreign = HIDUsbSim::cableMouse(HIDUsbSim::Model1Mid);
        foreign.cid = 0x07;
        const int first = HIDUsbSim::attach(foreign);
        const int second = HIDUsbSim::attach(HIDUsbSim::receiver(4, HIDUsbSim::Model2Mid));
        // The log is cleared, so the counts below cover only the scan.
        HIDUsbSim::clearCalls();
        const QList<DeviceAllInfo> listed = ScanForSelection("0x39A1", {"0xC001", "0xD004", "0xD008"});
        // One default-id lookup per product id, three in all, and no lookup by a specific device
        // id.
        QCOMPARE(HIDUsbSim::callNames().count("UsbFinderC_FindHidDevicesByDefaultDeviceId"), 3);
        QVERIFY(!HIDUsbSim::callNames().contains("UsbFinderC_FindHidDevicesByDeviceId"));
        QCOMPARE(listed.size(), 2);
        QCOMPARE(listed.at(0).path, QString::fromUtf8(HIDUsbSim::path(first)));
        // The foreign mouse is listed at index 2 and left offline; the receiver of the second
        // model gets index 1 and is queried.
        QCOMPARE(listed.at(0).driveIndex, 2);
        QVERIFY(!listed.at(0).online); // only a catalogued device is asked
        QCOMPARE(listed.at(1).path, QString::fromUtf8(HIDUsbSim::path(second)));
        QCOMPARE(listed.at(1).pid, QStringLiteral("0xD004"));
        QCOMPARE(listed.at(1).driveIndex, 1);
        QVERIFY(listed.at(1).online);
    }

    // Every device of the default simulation is found through the shipped product ids and identified.
    void shippedCatalogueIdentifiesTheDefaultDevices()
    {
        HIDUsbSim::resetToDefaults();
        const Catalogue catalogue = Catalogue::load();
        // Looks up every product id the catalogue lists under its vendor id.
        FindDevicesByPid(catalogue.option().vid, catalogue.option().productIds());
        QCOMPARE(AttachedDevices.size(), HIDUsbSim::handles().size());
        QVERIFY(!AttachedDevices.isEmpty());
        for (DeviceAllInfo record : qAsConst(AttachedDevices)) {
            QCOMPARE(MatchDeviceInfo(record, record.path.toUtf8().constData()), int(MatchFound));
            // The high byte of ids is the model id, so the group at the matched index must carry
            // that model id.
            const int mid = record.ids >> 8;
            QCOMPARE(catalogue.model(record.driveIndex).mid, mid);
        }
    }

    // The settings page shows the long-range and receiver-LED rows from the catalogue alone, so a
    // default receiver must have exactly the features its model's Adveanced entries announce.
    void shippedAdvancedSettingsMatchTheDefaultReceivers()
    {
        HIDUsbSim::resetToDefaults();
        const Catalogue catalogue = Catalogue::load();
        int receivers = 0;
        for (const int handle : HIDUsbSim::handles()) {
            const HIDUsbSim::Device device = HIDUsbSim::device(handle);
            if (!device.receiver)
                continue;
            ++receivers;
            DeviceAllInfo record;
            record.path = QString::fromUtf8(HIDUsbSim::path(handle));
            QCOMPARE(MatchDeviceInfo(record, HIDUsbSim::path(handle).constData()), int(MatchFound));
            // The first entry announces long range and the second the receiver LED, with -1
            // meaning absent. The LED counts only for mode 1 with a nonzero LED meaning.
            const QStringList advanced = catalogue.model(record.driveIndex).adveanced;
            QCOMPARE(advanced.size(), 2);
            QCOMPARE(advanced.at(0) != QLatin1String("-1"), device.longRangeSupported);
            QCOMPARE(advanced.at(1) != QLatin1String("-1"), device.mode == 1 && device.ledMeaning != 0);
        }
        // At least two receivers, so the check above is not passed trivially.
        QVERIFY(receivers >= 2);
    }

    // A foreign mouse is compared with every model: the scan asks the library and the catalogue no more
    // with the largest DeviceTotal than with the two groups that exist, and returns.
    void hugeDeviceTotalScansLikeTheGroups()
    {
        const int mine = HIDUsbSim::attach(HIDUsbSim::cableMouse(HIDUsbSim::Model1Mid));
        HIDUsbSim::Device foreign = HIDUsbSim::cableMouse(HIDUsbSim::Model1Mid);
        foreign.cid = 0x07;
        HIDUsbSim::attach(foreign);
        DeviceAllInfo selected;
        selected.path = QString::fromUtf8(HIDUsbSim::path(mine));
        SetCurrentDeviceInfo(selected);

        QList<DeviceAllInfo> selectable;
        // Loads a catalogue with the given DeviceTotal over the same two models, clears the
        // attached list and the call log, runs both scans and returns the logged calls.
        const auto scan = [&](int deviceTotal) {
            useCatalogue(catalogue(deviceTotal, {0x11, 0x12}));
            AttachedDevices.clear();
            HIDUsbSim::clearCalls();
            FindDevicesByPid("0x39A1", {"0xC001"});
            selectable = ScanForSelection("0x39A1", {"0xC001"});
            return callLog();
        };
        const QStringList withTwo = scan(2);
        QCOMPARE(AttachedDevices.size(), 2);
        // The foreign mouse lands at index 2, one past the last of the two groups.
        QCOMPARE(AttachedDevices.at(1).driveIndex, 2);
        QCOMPARE(selectable.size(), 2);
        QCOMPARE(selectable.at(1).driveIndex, 2);
        // The largest int must produce exactly the calls made with 2, so the work is bounded by
        // the groups that exist, not by DeviceTotal.
        QCOMPARE(scan(2147483647), withTwo);
        // The loaded catalogue itself holds only the two groups that exist.
        QCOMPARE(Catalogue::load().size(), 2);
        QCOMPARE(AttachedDevices.size(), 2);
        QCOMPARE(AttachedDevices.at(1).driveIndex, 2);
        QCOMPARE(selectable.size(), 2);
        QCOMPARE(selectable.at(1).driveIndex, 2);
    }

    void rescanRefreshesTheSelectedDeviceAndKeepsItsVersions()
    {
        HIDUsbSim::Device receiver = HIDUsbSim::receiver(4, HIDUsbSim::Model1Mid);
        // These bytes come back as the record's receiverFlags when the device is matched.
        receiver.receiverId = {0x0A, 0x0B, 0x0C};
        const QByteArray path = HIDUsbSim::path(HIDUsbSim::attach(receiver));
        DeviceAllInfo selected;
        selected.path = QString::fromUtf8(path);
        selected.version = "v1.5";
        selected.firmwareVersion = "v2.3";
        SetCurrentDeviceInfo(selected);

        DeviceAllInfo record;
        record.path = QString::fromUtf8(path);
        record.version = "v1.0";
        // The record's own version v1.0 is set only to show that matching does not copy it into
        // the selected device.
        QCOMPARE(MatchDeviceInfo(record, path.constData()), int(MatchFound));
        QVERIFY(record.online);
        QCOMPARE(record.receiverFlags, QByteArray("\x0A\x0B\x0C", 3));
        // Matching the selected device's path refreshes its mode and receiver flags in the current
        // device, while its version and firmware version stay as they were.
        const DeviceAllInfo current = CurrentDeviceInfo();
        QCOMPARE(current.mode, uint8_t(1));
        QCOMPARE(current.receiverFlags, record.receiverFlags);
        QCOMPARE(current.version, QStringLiteral("v1.5"));
        QCOMPARE(current.firmwareVersion, QStringLiteral("v2.3"));
    }

    // The library is asked for five paths per product id; a sixth device is never listed.
    void sixDevicesOnOneProductIdGiveFive()
    {
        for (int i = 0; i < 6; ++i)
            HIDUsbSim::attach(HIDUsbSim::cableMouse(HIDUsbSim::Model1Mid));
        FindDevicesByPid("0x39A1", {"0xC001"});
        // Only five of the six identical devices are recorded.
        QCOMPARE(AttachedDevices.size(), 5);
        for (const DeviceAllInfo& record : qAsConst(AttachedDevices)) {
            QCOMPARE(record.pid, QStringLiteral("0xC001"));
            QCOMPARE(record.vid, QStringLiteral("0x39A1"));
            // Each record gets a version, though it stays offline.
            QVERIFY(!record.version.isEmpty());
            QVERIFY(!record.online); // unmatched while nothing is selected
        }
    }

    void rescanWithSelectionKeepsOwnGroupAndStrangers()
    {
        const int mine = HIDUsbSim::attach(HIDUsbSim::cableMouse(HIDUsbSim::Model1Mid));
        HIDUsbSim::attach(HIDUsbSim::receiver(1, HIDUsbSim::Model2Mid)); // another group: dropped
        HIDUsbSim::Device stranger = HIDUsbSim::cableMouse(HIDUsbSim::Model1Mid);
        // The stranger uses the second model's cable product id with a foreign customer id.
        stranger.pid = HIDUsbSim::CablePidModel2;
        stranger.cid = 0x07;
        HIDUsbSim::attach(stranger);

        DeviceAllInfo selected;
        selected.path = QString::fromUtf8(HIDUsbSim::path(mine));
        selected.driveIndex = 0;
        // With a device selected, the rescan keeps that device's group and foreign devices, and
        // drops the receiver of the other group.
        SetCurrentDeviceInfo(selected);
        FindDevicesByPid("0x39A1", {"0xC001", "0xD001", "0xC002"});
        QCOMPARE(AttachedDevices.size(), 2);
        QCOMPARE(AttachedDevices.at(0).path, selected.path);
        QCOMPARE(AttachedDevices.at(0).driveIndex, 0);
        QCOMPARE(AttachedDevices.at(1).pid, QStringLiteral("0xC002"));
        // The stranger keeps its own product id and takes index 2, the uncatalogued index.
        QCOMPARE(AttachedDevices.at(1).driveIndex, 2);
        // The selection still points at the same device after the rescan.
        QCOMPARE(CurrentDevicePath(), HIDUsbSim::path(mine));
    }
};

VVM_TEST_GUILESS_MAIN(TestDeviceEnumeration)
#include "TestDeviceEnumeration.moc"
