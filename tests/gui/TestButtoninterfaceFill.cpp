/*
 * Checks how the button page fills itself from a device record, resets to its factory look and
 * reapplies a language. Some cases push a record the way the library does, by emitting PostMsg
 * signals from LibraryThread; others emit a signal directly on the test thread. Each case then
 * compares the selector labels, the ButtonType, ButtonValue1 and ButtonValue2 vectors, the
 * debounce combo, and the signals captured into lightOff and mouseIndexes. initTestCase starts the
 * USB server on a simulated cable device, creates the one shared page, and swaps
 * ButtoninterfaceTexts for six synthetic rows; cleanupTestCase restores them. init reloads
 * functionsRecord as the current data map and relabels every selector "before".
 */
#include "HIDUsbSim.h"
#include "buttons/Buttoninterface.h"
#include "core/DeviceInfoCache.h"
#include "core/DeviceSetters.h"
#include "core/Globals.h"
#include "core/LanguageTables.h"
#include "core/PostMsg.h"
#include "core/ProcessState.h"
#include "platform/ScreenDpi.h"
#include "tests/support/CatalogueFixture.h"
#include "tests/support/EventRecorder.h"
#include "tests/support/LibraryThread.h"
#include "tests/support/TestMain.h"
#include "tests/support/gui/DialogProbe.h"
#include "tests/support/gui/SimDevices.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStackedWidget>

#include <cstring>

namespace
{
    // The order gives the button index of each selector, from 0 to 11.
    const char* const Selectors[12] = {"FireKey", "RightKey", "BackKey", "TopMusic", "StartPause", "BackMusic",
                                       "Button7", "Button8",  "Button9", "Button10", "Button11",   "Button12"};

    // One function of every kind the selectors name, and three no option names.
    FlashDataMap functionsRecord()
    {
        FlashDataMap record;
        // The record is zeroed so that fields outside keyFunctions and keyRecords compare the same
        // across runs.
        std::memset(&record, 0, sizeof(record));
        // There are sixteen functions, one per keyFunctions slot. Entries 12 to 15 lie beyond the
        // twelve selectors and show up only in the KeyNumber 16 and 40 rows.
        const KeyFunction functions[16] = {{1, 1, 0}, {2, 2, 0},  {3, 1, 0},   {4, 10, 3}, {5, 0, 0},  {7, 0, 0},
                                           {8, 3, 0}, {9, 0, 0},  {10, 19, 0}, {5, 0, 0},  {11, 2, 0}, {13, 1, 0},
                                           {0, 0, 0}, {1, 32, 0}, {1, 2, 0},   {2, 1, 0}};
        std::memcpy(record.keyFunctions, functions, sizeof(functions));
        // Buttons 4 and 9 both hold type 5. Record 4's usage 0xB5 makes button 4 read as
        // "BackMusic_2", while record 9's usage matches no option, so that label is empty ("=").
        record.keyRecords[4].count = 2;
        record.keyRecords[4].events[0] = KeyEvent{0, 2, 0xB5, 10}; // next track
        record.keyRecords[9].count = 2;
        record.keyRecords[9].events[0] = KeyEvent{0, 2, 0x01, 10}; // a usage the multimedia list lacks
        return record;
    }

    // The labels of functionsRecord: "=" and a literal, or the option whose text it copies.
    const QStringList FunctionLabels{"LeftKey_3",  "VolumeUp_9", "VolumeUp_2",    "DPI_6", "BackMusic_2",   "DPI_2",
                                     "VolumeUp_6", "DPI_3",      "=DPI锁定-1000", "=",     "VolumeDown_14", "="};

    // Builds the 53 texts for positions 0 to 52 of one language. For example, position 4 of index
    // 2 reads "T4.2", so any shown text tells which position and language it came from.
    QStringList languageRow(int index)
    {
        QStringList row;
        for (int position = 0; position <= 52; ++position)
            row << QStringLiteral("T%1.%2").arg(position).arg(index);
        return row;
    }

} // namespace

class TestButtoninterfaceFill : public QObject
{
    Q_OBJECT

private:
    Buttoninterface* page = nullptr;
    int cableHandle = -1;
    // Collects the seconds carried by each SigLightToFrom signal.
    QList<int> lightOff;
    // Collects each index sent by SigMouseIndex.
    QList<int> mouseIndexes;
    // Holds the real text table while the synthetic one is installed.
    LanguageTable keptTexts;

    template <typename T = QWidget> T* child(const QString& name) const
    {
        return DialogProbe::child<T>(page, name);
    }
    QStringList selectorTexts() const
    {
        QStringList texts;
        for (const char* name : Selectors)
            texts << child<QAbstractButton>(name)->text();
        return texts;
    }
    void labelSelectors(const QString& text)
    {
        for (const char* name : Selectors)
            child<QAbstractButton>(name)->setText(text);
    }
    // A label starting with "=" expects the literal that follows, so "=" alone expects an empty
    // text and "=DPI锁定-1000" expects "DPI锁定-1000". Any other label expects the current text of the
    // option with that name.
    QString expectedLabel(const QString& label) const
    {
        return label.startsWith('=') ? label.mid(1) : child<QAbstractButton>(label)->text();
    }
    // Only ProtocolDataUpdate calls count as debounce sends.
    int debounceSends() const
    {
        int sends = 0;
        for (const HIDUsbSim::SentRecord& sent : HIDUsbSim::sentRecords())
            sends += sent.call == QLatin1String("ProtocolDataUpdate");
        return sends;
    }

    bool loadCatalogue(CatalogueFixture& catalogue, const QString& keyNumber, const QString& sensor = "X1")
    {
        CatalogueText text = CatalogueText::models({HIDUsbSim::Model1Mid});
        // A null keyNumber leaves the KeyNumber entry out entirely, which is the "missing" row.
        if (!keyNumber.isNull())
            text.drive(1, "KeyNumber", keyNumber);
        text.drive(1, "Sensor", sensor);
        return catalogue.load(text);
    }

private Q_SLOTS:
    void initTestCase()
    {
        HIDUsbSim::resetToDefaults();
        cableHandle = SimDevices::selectPid(HIDUsbSim::CablePidModel1);
        QVERIFY(cableHandle >= 0);
        const QByteArray path = HIDUsbSim::path(cableHandle);
        QVERIFY(UsbServerC_Start(path.constData(), path.constData(), EventRecorder::ignoreEvent));
        page = new Buttoninterface(nullptr);
        connect(PostMsg::Instance(), &PostMsg::SigLightToFrom, this, [this](int seconds) { lightOff << seconds; });
        connect(PostMsg::Instance(), &PostMsg::SigMouseIndex, this, [this](int index) { mouseIndexes << index; });
        // ButtoninterfaceTexts is global, so it is saved here and restored in cleanupTestCase.
        keptTexts = ButtoninterfaceTexts;
        ButtoninterfaceTexts.clear();
        // Six rows cover language indexes 0 to 5.
        for (int index = 0; index < 6; ++index)
            ButtoninterfaceTexts.append(languageRow(index));
    }
    void cleanupTestCase()
    {
        ButtoninterfaceTexts = keptTexts;
        // An override of 0 ends the 192 dpi setting that language applies.
        setLogicalDpiXOverride(0);
        delete page;
        UsbServer_Exit();
    }
    void init()
    {
        lightOff.clear();
        mouseIndexes.clear();
        ResetProcessState();
        SetCurrentDevicePath(HIDUsbSim::path(cableHandle));
        SetCurrentDataMap(functionsRecord());
        RecordLoaded = true;
        // A "before" label shows which selectors a case left untouched.
        labelSelectors("before");
        HIDUsbSim::clearCalls();
        HIDUsbSim::clearSentRecords();
    }

    // A fill labels the catalogue's buttons from the record and keeps every one of them in the vectors.
    void fill_data()
    {
        QTest::addColumn<QString>("keyNumber");
        QTest::addColumn<int>("lightOffByte");
        QTest::addColumn<int>("entries");
        QTest::addColumn<int>("labelled");
        QTest::addColumn<int>("lightOffSeconds");
        // The vector size is KeyNumber capped at the record's 16, so 40 gives 16. Only the first
        // twelve entries get labels. The light-off seconds are the byte times 10: 3 gives 30 and
        // 255 gives 2550.
        QTest::newRow("KeyNumber 5") << "5" << 3 << 5 << 5 << 30;
        QTest::newRow("KeyNumber 16: four kept, shown nowhere") << "16" << 3 << 16 << 12 << 30;
        QTest::newRow("KeyNumber 0") << "0" << 3 << 0 << 0 << 30;
        QTest::newRow("KeyNumber missing") << QString() << 3 << 0 << 0 << 30;
        QTest::newRow("KeyNumber 40 is the record's 16") << "40" << 3 << 16 << 12 << 30;
        QTest::newRow("light-off byte 255") << "12" << 255 << 12 << 12 << 2550;
        QTest::newRow("light-off byte 0") << "12" << 0 << 12 << 12 << 0;
    }
    void fill()
    {
        QFETCH(QString, keyNumber);
        QFETCH(int, lightOffByte);
        QFETCH(int, entries);
        QFETCH(int, labelled);
        QFETCH(int, lightOffSeconds);
        CatalogueFixture catalogue;
        QVERIFY(loadCatalogue(catalogue, keyNumber));
        FlashDataMap record = functionsRecord();
        record.lightOffTime = uint8_t(lightOffByte);
        // The debounce byte of 4 is expected as combo index 4.
        record.debounce = 4;
        ButtonApplied = false;
        // The emit happens on another thread. ButtonApplied set and ButtonFilling cleared
        // afterwards show that the fill ran to its end.
        LibraryThread::run([&] { PostMsg::Instance()->EmitUpDataLightUIButton(record); });
        QVERIFY(ButtonApplied);
        QVERIFY(!ButtonFilling);
        QCOMPARE(lightOff, QList<int>{lightOffSeconds});
        // X1 has no definitions, so code 19 reads as (19 + 1) * 50 = 1000, which gives the
        // "DPI锁定-1000" label.
        QCOMPARE(page->SensorModelName, "X1"); // no definitions: code 19 is 1000
        QCOMPARE(page->ButtonType.size(), entries);
        QCOMPARE(page->ButtonValue1.size(), entries);
        QCOMPARE(page->ButtonValue2.size(), entries);
        for (int i = 0; i < entries; ++i) {
            QCOMPARE(page->ButtonType.at(i), int(record.keyFunctions[i].type));
            QCOMPARE(page->ButtonValue1.at(i), int(record.keyFunctions[i].value1));
            QCOMPARE(page->ButtonValue2.at(i), int(record.keyFunctions[i].value2));
        }
        QStringList expected;
        for (int i = 0; i < 12; ++i)
            expected << (i < labelled ? expectedLabel(FunctionLabels.at(i)) : QStringLiteral("before"));
        QCOMPARE(selectorTexts(), expected);
        QCOMPARE(child<QComboBox>("Debunce")->currentIndex(), 4);
    }

    // The debounce index goes to the frame; one outside its list changes nothing and sends nothing.
    void fillDebounce_data()
    {
        QTest::addColumn<int>("debounce");
        QTest::addColumn<int>("shown");
        QTest::addColumn<int>("sends");
        QTest::newRow("entry 6 sent back") << 6 << 6 << 1;
        // Byte 20 lies outside the combo's list, so the combo ends at -1 and nothing is sent.
        QTest::newRow("byte 20 sends nothing") << 20 << -1 << 0;
    }
    void fillDebounce()
    {
        QFETCH(int, debounce);
        QFETCH(int, shown);
        QFETCH(int, sends);
        CatalogueFixture catalogue;
        QVERIFY(loadCatalogue(catalogue, "6"));
        // The combo starts at 2 so that a change is visible. UiMaySend must be true for a debounce
        // send to happen.
        child<QComboBox>("Debunce")->setCurrentIndex(2);
        UiMaySend = true;
        HIDUsbSim::clearSentRecords();
        FlashDataMap record = functionsRecord();
        record.debounce = uint8_t(debounce);
        LibraryThread::run([&] { PostMsg::Instance()->EmitUpDataLightUIButton(record); });
        QCOMPARE(child<QComboBox>("Debunce")->currentIndex(), shown);
        QCOMPARE(debounceSends(), sends);
    }

    // Only the reported image sets the flag the wait dialog watches, and the shown one reads the sensor
    // model before it forwards the light-off time.
    void fillOrder_data()
    {
        QTest::addColumn<bool>("reported");
        QTest::addColumn<QString>("modelAtLightOff");
        QTest::addColumn<bool>("applied");
        QTest::newRow("reported image") << true << "old" << true;
        QTest::newRow("shown image") << false << "3395" << false;
    }
    void fillOrder()
    {
        QFETCH(bool, reported);
        QFETCH(QString, modelAtLightOff);
        QFETCH(bool, applied);
        CatalogueFixture catalogue;
        QVERIFY(loadCatalogue(catalogue, "6", "3395"));
        page->SensorModelName = "old";
        QString seen;
        // The direct connection runs the lambda at the moment of the emit, on the emitting thread,
        // so it records the model name as it was when the light-off time went out.
        const auto watch = connect(
            PostMsg::Instance(), &PostMsg::SigLightToFrom, this, [&](int) { seen = page->SensorModelName; },
            Qt::DirectConnection);
        ButtonApplied = false;
        if (reported)
            LibraryThread::run([&] { PostMsg::Instance()->EmitUpDataLightUIButton(functionsRecord()); });
        else
            emit PostMsg::Instance()->SigUpDataButtonUIC(functionsRecord());
        disconnect(watch);
        QCOMPARE(seen, modelAtLightOff);
        QCOMPARE(bool(ButtonApplied), applied);
        QCOMPARE(page->SensorModelName, "3395");
        QCOMPARE(selectorTexts().mid(0, 6),
                 (QStringList{expectedLabel("LeftKey_3"), expectedLabel("VolumeUp_9"), expectedLabel("VolumeUp_2"),
                              expectedLabel("DPI_6"), expectedLabel("BackMusic_2"), expectedLabel("DPI_2")}));
    }

    // The factory look: twelve factory functions, debounce entry 8, one minute, the panels idle; the
    // labels stay and nothing is sent.
    void factoryLook()
    {
        // Going offline here checks that the reset writes nothing through the setter, so no
        // offline notice is expected.
        SetCurrentDevicePath("unplugged");
        // The panels and the combo are moved away from their factory states, and the vectors are
        // set to a single 5, so that the reset visibly restores each of them.
        child<QStackedWidget>("stackedWidget")->setCurrentWidget(child("page_2"));
        child<QStackedWidget>("stackedWidget_2")->setCurrentWidget(child("page_4"));
        child<QComboBox>("Debunce")->setCurrentIndex(2);
        page->ButtonType = {5};
        page->ButtonValue1 = {5};
        page->ButtonValue2 = {5};
        QList<int> offline;
        const auto watch =
            connect(PostMsg::Instance(), &PostMsg::SigMouseOffLineo, this, [&](int index) { offline << index; });
        LibraryThread::run([] { PostMsg::Instance()->EmitFormReset(); });
        disconnect(watch);
        // These are the twelve factory functions, with debounce entry 8 and 60 seconds of
        // light-off time.
        QCOMPARE(page->ButtonType, (QVector<int>{1, 1, 1, 1, 1, 2, 2, 2, 7, 7, 4, 0}));
        QCOMPARE(page->ButtonValue1, (QVector<int>{1, 2, 4, 8, 16, 1, 2, 3, 0, 0, 10, 0}));
        QCOMPARE(page->ButtonValue2.size(), 12);
        QCOMPARE(child<QComboBox>("Debunce")->currentIndex(), 8);
        QCOMPARE(lightOff, QList<int>{60});
        QCOMPARE(mouseIndexes, QList<int>{0});
        QCOMPARE(child<QStackedWidget>("stackedWidget")->currentWidget(), child("page"));
        QCOMPARE(child<QStackedWidget>("stackedWidget_2")->currentWidget(), child("page_9"));
        QCOMPARE(selectorTexts(), QStringList(QVector<QString>(12, "before").toList()));
        QVERIFY(!ButtonFilling);
        QVERIFY(offline.isEmpty());
        QCOMPARE(debounceSends(), 0);
    }

    // Fonts and texts for the language, then the buttons again from the best record at hand.
    void language_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("applied");
        QTest::addColumn<qreal>("points");
        QTest::addColumn<bool>("cached");
        QTest::addColumn<bool>("online");
        QTest::newRow("index 4: 7 points, first call") << 4 << 0 << 7.0 << false << false;
        QTest::newRow("index 1: 9 points") << 1 << 0 << 9.0 << false << false;
        // The halving to 4.5 happens only when LanguageApplied is already 1. The first row runs at
        // 192 dpi too but keeps its 7 points.
        QTest::newRow("index 5 later, 192 dpi: halved") << 5 << 1 << 4.5 << false << false;
        QTest::newRow("cached, offline: from the cache") << 2 << 0 << 9.0 << true << false;
        QTest::newRow("cached, online: from the live record") << 3 << 0 << 9.0 << true << true;
    }
    void language()
    {
        QFETCH(int, index);
        QFETCH(int, applied);
        QFETCH(qreal, points);
        QFETCH(bool, cached);
        QFETCH(bool, online);
        CatalogueFixture catalogue;
        QVERIFY(loadCatalogue(catalogue, "6"));
        setLogicalDpiXOverride(192);
        page->LanguageApplied = applied;
        auto* profiles = child<QComboBox>("ProjectChoose");
        profiles->clear();
        profiles->addItems({"P1", "P2", "P3"});
        profiles->setCurrentIndex(1);
        // The cache name includes the index so that rows do not share a file. The file is removed
        // at the end of the case.
        const QString cacheName = QStringLiteral("Device_CID43_MID%1.bin").arg(index);
        SetSelectedCacheName(cacheName);
        // The cache holds left click on button 1, the live record right click.
        FlashDataMap cachedRecord = functionsRecord();
        cachedRecord.keyFunctions[1] = KeyFunction{1, 1, 0};
        FlashDataMap live = functionsRecord();
        live.keyFunctions[1] = KeyFunction{1, 2, 0};
        SetCurrentDataMap(live);
        if (cached) {
            // The cache directory is created first so that WriteDeviceInfoFile has somewhere to
            // write.
            QVERIFY(QDir().mkpath(QFileInfo(DeviceCacheFile(cacheName)).path()));
            WriteDeviceInfoFile(cacheName, cachedRecord);
            QVERIFY(QFile::exists(DeviceCacheFile(cacheName)));
        }
        // LastOnline decides whether the refill takes the live record or the cached one. They
        // differ only in button 1, which is left click in the cache and right click live.
        LastOnline = online;
        // Clearing the vectors shows whether the language change refilled them. The catalogue's
        // KeyNumber 6 gives size 6.
        page->ButtonType.clear();

        emit PostMsg::Instance()->SigAllLanguage(index);
        setLogicalDpiXOverride(0);

        QCOMPARE(page->LanguageApplied, 1);
        for (const char* option : {"LeftKey_3", "DPI_6", "DPI_8", "DPI_10", "DPI_13"}) {
            QCOMPARE(child(option)->font().pointSizeF(), points);
            QCOMPARE(child(option)->font().family(), "微软雅黑");
        }
        const auto text = [index](int position) { return QStringLiteral("T%1.%2").arg(position).arg(index); };
        QCOMPARE(child<QAbstractButton>("Reset")->text(), text(1));
        QCOMPARE(child<QAbstractButton>("LeftKey_3")->text(), text(4));
        QCOMPARE(child<QAbstractButton>("DPI_4")->text(), text(21));
        QCOMPARE(child<QAbstractButton>("VolumeUp_7")->text(), text(42));
        QCOMPARE(child<QWidget>("label_3")->property("text").toString(), text(43));
        QCOMPARE(child<QAbstractButton>("VolumeDown_14")->text(), text(47));
        // Position 51 holds the S1 text, which the page does not show.
        QCOMPARE(child<QAbstractButton>("VolumeDown_8")->text(), text(52));
        QCOMPARE(page->MacroPrefix, text(48));
        QCOMPARE(page->ConfigPrefix, text(49));
        QCOMPARE(child<QComboBox>("Debunce")->itemText(0), "0" + text(50));
        QCOMPARE(child<QComboBox>("Debunce")->itemText(15), "15" + text(50));
        // Only language 5 sets the two tooltips.
        QCOMPARE(child("ImportData")->toolTip(), index == 5 ? text(2) : QString());
        QCOMPARE(child("OutputData")->toolTip(), index == 5 ? text(3) : QString());

        if (!cached) {
            // Stops before the buttons: the selectors keep the language's factory names.
            QCOMPARE(selectorTexts(), (QStringList{text(4), text(5), text(6), text(8), text(7), text(9), "DPI+", "DPI-",
                                                   text(10), text(10), text(12), text(14)}));
            QCOMPARE(page->ButtonType.size(), 0);
            QCOMPARE(profiles->itemText(0), "P1");
        } else {
            QCOMPARE(page->ButtonType.size(), 6);
            QCOMPARE(page->ButtonValue1.at(1), online ? 2 : 1);
            QCOMPARE(child<QAbstractButton>("RightKey")->text(), online ? text(5) : text(4));
            // Button 2 holds {3, 1, 0}, which reads as the scroll-left option, now labelled with
            // text 44.
            QCOMPARE(child<QAbstractButton>("BackKey")->text(), text(44)); // scroll left's new text
            QCOMPARE(child<QAbstractButton>("Button7")->text(), "DPI+");   // beyond the catalogue's buttons
            QCOMPARE(profiles->count(), 3);
            // After a refill, each profile entry is renamed to ConfigPrefix plus its number, while
            // the current index stays at 1.
            QCOMPARE(profiles->itemText(2), text(49) + "3");
        }
        QCOMPARE(profiles->currentIndex(), 1);
        QVERIFY(!ButtonFilling);
        QCOMPARE(lightOff, QList<int>{});
        QFile::remove(DeviceCacheFile(cacheName));
    }
};

VVM_TEST_MAIN(TestButtoninterfaceFill)
#include "TestButtoninterfaceFill.moc"
