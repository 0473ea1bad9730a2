#include "core/PostMsg.h"
#include "sensor/SensorLOD.h"
#include "tests/support/RecordCompare.h"
#include "tests/support/TestMain.h"
#include "tests/support/gui/DialogProbe.h"
#include "tests/support/gui/LiveMouse.h"

#include <QComboBox>
#include <QLabel>
#include <QSignalSpy>

#include <memory>

// The lift-off distance list on a simulated mouse that takes what it is sent.
class TestSensorLOD : public QObject
{
    Q_OBJECT

private:
    LiveMouse mouse;
    std::unique_ptr<SensorLOD> frame;

    QComboBox* list() const
    {
        return DialogProbe::child<QComboBox>(frame.get(), "LOD");
    }
    QStringList entries() const
    {
        QStringList texts;
        for (int i = 0; i < list()->count(); ++i)
            texts << list()->itemText(i);
        return texts;
    }
    // The values byte 0x05 took in the records sent since the logs were cleared.
    static QList<int> sentValues()
    {
        QList<int> values;
        for (const FlashDataMap& map : LiveMouse::sentMaps())
            values << map.liftOffDistance;
        return values;
    }
    // The list as the page leaves it after a fill: enabled, with or without the 0.7 mm entry, entry chosen.
    void fill(bool three, int entry)
    {
        SensorFilling = true;
        frame->SetLODEnabled(true);
        if (three)
            frame->AddLOD07();
        list()->setCurrentIndex(entry);
        SensorFilling = false;
        LiveMouse::clearLogs();
    }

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
        frame = std::make_unique<SensorLOD>(nullptr);
    }
    void cleanup()
    {
        frame.reset();
    }

    // Disabled with "1mm" and "2mm" and the first chosen until the page fills it; a disabled list is black.
    void startState()
    {
        QCOMPARE(frame->objectName(), QStringLiteral("SensorLOD"));
        QCOMPARE(frame->size(), QSize(131, 61));
        QVERIFY(!list()->isEnabled());
        QCOMPARE(entries(), (QStringList{"1mm", "2mm"}));
        QCOMPARE(list()->currentIndex(), 0);
        QCOMPARE(list()->geometry(), QRect(0, 30, 130, 30));
        QVERIFY(list()->styleSheet().endsWith(QLatin1String("QComboBox:disabled{color: rgb(0, 0, 0);}")));
        QCOMPARE(DialogProbe::missingPictures(frame.get()), QStringList{});
        QCOMPARE(HIDUsbSim::callNames(), QStringList{});
        frame->SetTitleText(QStringLiteral("Lift-off"));
        frame->SetTipText(QStringLiteral("Tip"));
        auto* label = DialogProbe::child<QLabel>(frame.get(), "label");
        QCOMPARE(label->text(), QStringLiteral("Lift-off"));
        QCOMPARE(label->toolTip(), QStringLiteral("Tip"));
    }

    void choice_data()
    {
        QTest::addColumn<bool>("three");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("entry");
        QTest::addColumn<int>("value"); // byte 0x05 written
        QTest::newRow("three entries: 0.7mm") << true << 1 << 0 << 3;
        QTest::newRow("three entries: 1mm") << true << 0 << 1 << 1;
        QTest::newRow("three entries: 2mm") << true << 0 << 2 << 2;
        QTest::newRow("two entries: 1mm") << false << 1 << 0 << 1;
        QTest::newRow("two entries: 2mm") << false << 0 << 1 << 2;
    }
    // A choice writes the entry's value, 0.7 mm being 3, and nothing else of the record.
    void choice()
    {
        QFETCH(bool, three);
        QFETCH(int, from);
        QFETCH(int, entry);
        QFETCH(int, value);
        fill(three, from);
        FlashDataMap expected = CurrentDataMap();
        expected.liftOffDistance = uint8_t(value);
        list()->setCurrentIndex(entry);
        const QList<FlashDataMap> sent = LiveMouse::sentMaps();
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.at(0), expected);
    }

    void notWritten_data()
    {
        QTest::addColumn<bool>("filling");
        QTest::addColumn<bool>("maySend");
        QTest::newRow("while the page fills itself") << true << true;
        QTest::newRow("while the page shows a device change") << false << false;
    }
    void notWritten()
    {
        QFETCH(bool, filling);
        QFETCH(bool, maySend);
        fill(true, 1);
        SensorFilling = filling;
        UiMaySend = maySend;
        list()->setCurrentIndex(2);
        frame->SetLODIndex(2);
        frame->RemoveLOD07();
        SensorFilling = false;
        QCOMPARE(HIDUsbSim::callNames(), QStringList{});
    }

    // Offline, a choice raises the notice and the list keeps it until the page fills again.
    void offline()
    {
        fill(false, 0);
        mouse.setOnline(false);
        QSignalSpy notices(PostMsg::Instance(), &PostMsg::SigMouseOffLineo);
        const FlashDataMap before = CurrentDataMap();
        list()->setCurrentIndex(1);
        QCOMPARE(list()->currentText(), QStringLiteral("2mm"));
        QCOMPARE(CurrentDataMap(), before);
        QCOMPARE(notices.count(), 1);
        QCOMPARE(LiveMouse::sentMaps().size(), 0);
    }

    void pageIndex_data()
    {
        QTest::addColumn<bool>("three");
        QTest::addColumn<int>("index"); // the record's value minus one
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QList<int>>("sent"); // byte 0x05 of what the change writes outside a fill
        QTest::newRow("three entries: 0.7 mm") << true << 2 << "0.7mm" << QList<int>{3};
        QTest::newRow("three entries: 1 mm") << true << 0 << "1mm" << QList<int>{};
        QTest::newRow("three entries: 2 mm") << true << 1 << "2mm" << QList<int>{2};
        QTest::newRow("three entries: 3 keeps the entry") << true << 3 << "1mm" << QList<int>{};
        QTest::newRow("three entries: -1 keeps the entry") << true << -1 << "1mm" << QList<int>{};
        QTest::newRow("two entries: 1 mm") << false << 0 << "1mm" << QList<int>{};
        QTest::newRow("two entries: 2 mm") << false << 1 << "2mm" << QList<int>{2};
        QTest::newRow("two entries: 0.7 mm leaves none chosen") << false << 2 << "" << QList<int>{};
        QTest::newRow("two entries: -1 leaves none chosen") << false << -1 << "" << QList<int>{};
    }
    // The page chooses by the record's value; a change runs the list's slot, which writes outside a fill
    // and never writes for "none chosen".
    void pageIndex()
    {
        QFETCH(bool, three);
        QFETCH(int, index);
        QFETCH(QString, shown);
        QFETCH(QList<int>, sent);
        fill(three, three ? 1 : 0);
        frame->SetLODIndex(index);
        QCOMPARE(list()->currentText(), shown);
        QCOMPARE(sentValues(), sent);
    }

    // The 0.7 mm entry is added once and removed only when present.
    void addAndRemove()
    {
        frame->AddLOD07();
        frame->AddLOD07();
        QCOMPARE(entries(), (QStringList{"0.7mm", "1mm", "2mm"}));
        QCOMPARE(list()->currentText(), QStringLiteral("1mm"));
        frame->RemoveLOD07();
        frame->RemoveLOD07();
        QCOMPARE(entries(), (QStringList{"1mm", "2mm"}));
    }

    // Withdrawing the chosen 0.7 mm entry chooses 1 mm, which outside a fill reaches the mouse.
    void removeChosen()
    {
        fill(true, 0);
        frame->RemoveLOD07();
        QCOMPARE(list()->currentText(), QStringLiteral("1mm"));
        QCOMPARE(sentValues(), QList<int>{1});
    }
};

VVM_TEST_MAIN(TestSensorLOD)
#include "TestSensorLOD.moc"
