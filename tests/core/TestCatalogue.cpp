/*
 * Builds catalogue ini texts with CatalogueFixture and checks what Catalogue::load reads back. The
 * tests cover how many models count, which Drive<N> group names are accepted, lookups by customer
 * and model id, colour lists, per-model fields and receiver images. Each test loads a new text
 * into the fixture and then reads a fresh Catalogue, a snapshot that later store changes do not
 * alter. Model N is group Drive<N>, read at index N - 1. cleanupTestCase calls the fixture's
 * restore() once all tests have run.
 */
#include "core/Catalogue.h"
#include "core/ConfigIni.h"
#include "tests/support/CatalogueFixture.h"
#include "tests/support/TestMain.h"

namespace
{
    // [Option] with DeviceTotal and CID 43, then one group Drive<N> per number with MID 16 + N.
    CatalogueText catalogue(const QString& deviceTotal, const QList<int>& groups)
    {
        CatalogueText text;
        // CID 43 is the customer id the lookup rows match against.
        text.option("DeviceTotal", deviceTotal).option("CID", "43");
        for (int n : groups)
            text.drive(n, "MID", QString::number(16 + n));
        return text;
    }
} // namespace

class TestCatalogue : public QObject
{
    Q_OBJECT

private:
    CatalogueFixture m_catalogue;

private Q_SLOTS:
    void cleanupTestCase()
    {
        m_catalogue.restore();
    }

    // Only the groups that exist count, up to DeviceTotal and MaxModels: a huge or negative total costs nothing.
    void size_data()
    {
        QTest::addColumn<QString>("deviceTotal");
        QTest::addColumn<QList<int>>("groups");
        QTest::addColumn<int>("size");
        QTest::addColumn<QList<int>>("absent"); // indexes inside size() whose group is missing
        QTest::newRow("as many as written") << QString("2") << QList<int>{1, 2} << 2 << QList<int>{};
        QTest::newRow("groups past DeviceTotal ignored") << QString("1") << QList<int>{1, 2} << 1 << QList<int>{};
        QTest::newRow("DeviceTotal past the groups") << QString("20") << QList<int>{1, 2} << 2 << QList<int>{};
        // A total as large as the largest int stops at the last group found. A negative or
        // non-numeric total gives no models.
        QTest::newRow("largest int") << QString("2147483647") << QList<int>{1, 2} << 2 << QList<int>{};
        QTest::newRow("negative") << QString("-2147483648") << QList<int>{1, 2} << 0 << QList<int>{};
        QTest::newRow("not a number") << QString("many") << QList<int>{1, 2} << 0 << QList<int>{};
        // With DeviceTotal 3 and groups 1 and 3, size() is 3, and index 1 (Drive2) reads as
        // absent.
        QTest::newRow("a gap reads as an absent model") << QString("3") << QList<int>{1, 3} << 3 << QList<int>{1};
        // Written groups 1, MaxModels and MaxModels + 1. size() stops at MaxModels, indexes 1 and
        // 100 have no group, and Drive(MaxModels + 1) is never read.
        QTest::newRow("no group past MaxModels")
            << QString("100000") << QList<int>{1, Catalogue::MaxModels, Catalogue::MaxModels + 1}
            << Catalogue::MaxModels << QList<int>{1, 100};
    }
    void size()
    {
        QFETCH(QString, deviceTotal);
        QFETCH(QList<int>, groups);
        QFETCH(int, size);
        QFETCH(QList<int>, absent);
        QVERIFY(m_catalogue.load(catalogue(deviceTotal, groups)));
        const Catalogue catalogue = Catalogue::load();
        QCOMPARE(catalogue.size(), size);
        for (int index : absent) {
            QVERIFY(!catalogue.model(index).present);
            QCOMPARE(catalogue.model(index).midText, QString());
        }
        // Read by index, every group reads as written, also past size() (an uncatalogued device's index).
        for (int n : groups) {
            // A group past MaxModels is never present, even when read by its own index.
            QCOMPARE(catalogue.model(n - 1).present, n <= Catalogue::MaxModels);
            if (n <= Catalogue::MaxModels)
                QCOMPARE(catalogue.model(n - 1).mid, 16 + n);
        }
        // groups.last() used as an index names the group right after the last one written: groups
        // {1, 2} probe index 2, which is Drive3.
        for (int index : {-1, groups.last(), Catalogue::MaxModels, 2147483647}) {
            QVERIFY(!catalogue.model(index).present);
            QCOMPARE(catalogue.model(index).mouseImage, QString());
        }
    }

    // Only groups named Drive<N> count: N in plain ASCII digits without a leading zero. One model (Drive1)
    // plus the group in the row; size() is the highest model found up to DeviceTotal 20.
    void modelGroupNames_data()
    {
        QTest::addColumn<QString>("group");
        QTest::addColumn<int>("size");
        QTest::newRow("Drive3") << QString("Drive3") << 3;
        QTest::newRow("Drive20") << QString("Drive20") << 20;
        QTest::newRow("past DeviceTotal") << QString("Drive21") << 1;
        QTest::newRow("leading zero") << QString("Drive03") << 1;
        QTest::newRow("zero") << QString("Drive0") << 1;
        QTest::newRow("no number") << QString("Drive") << 1;
        QTest::newRow("sign") << QString("Drive+3") << 1;
        QTest::newRow("trailing text") << QString("Drive3x") << 1;
        QTest::newRow("leading text") << QString("xDrive3") << 1;
        QTest::newRow("lower case") << QString("drive3") << 1;
        QTest::newRow("other digits") << QString::fromUtf8("Drive\u0663") << 1; // ARABIC-INDIC THREE
        QTest::newRow("full-width digit") << QString::fromUtf8("Drive\uff13") << 1;
        // 4294967299 is 2^32 + 3. A parse that wrapped to 32 bits would read it as Drive3 and give
        // size 3, but the row expects 1.
        QTest::newRow("ten digits, 2^32 + 3") << QString("Drive4294967299") << 1;
        // This number fits an int but lies past DeviceTotal 20, so the size stays 1.
        QTest::newRow("nine digits, past the limit") << QString("Drive999999999") << 1;
    }
    void modelGroupNames()
    {
        QFETCH(QString, group);
        QFETCH(int, size);
        CatalogueText text = catalogue("20", {1});
        // The row's group gets MID 99 next to Drive1; size() takes the group's number only if the
        // name is accepted.
        text.set(group, "MID", "99");
        QVERIFY(m_catalogue.load(text));
        QCOMPARE(Catalogue::load().size(), size);
    }

    void lookupByIds_data()
    {
        QTest::addColumn<QList<int>>("groups");
        QTest::addColumn<int>("cid");
        QTest::addColumn<int>("mid");
        QTest::addColumn<int>("index");
        QTest::newRow("first group") << QList<int>{1, 2} << 43 << 17 << 0;
        QTest::newRow("second group") << QList<int>{1, 2} << 43 << 18 << 1;
        // Drive4 holds MID 20, but DeviceTotal is 3, so it is not matched.
        QTest::newRow("group past DeviceTotal") << QList<int>{1, 2, 3, 4} << 43 << 20 << -1;
        QTest::newRow("unknown model") << QList<int>{1, 2} << 43 << 40 << -1;
        // The right model id under another customer id gives -1.
        QTest::newRow("foreign customer") << QList<int>{1, 2} << 7 << 17 << -1;
        // A missing group has no model id, not model id 0.
        QTest::newRow("gap never matches") << QList<int>{1, 3} << 43 << 0 << -1;
    }
    void lookupByIds()
    {
        QFETCH(QList<int>, groups);
        QFETCH(int, cid);
        QFETCH(int, mid);
        QFETCH(int, index);
        // DeviceTotal is 3 in every row, which puts Drive4 out of range.
        QVERIFY(m_catalogue.load(catalogue("3", groups)));
        QCOMPARE(Catalogue::load().indexOfIds(cid, mid), index);
    }

    void firstOfEqualModelIdsWins()
    {
        QVERIFY(m_catalogue.load(CatalogueText()
                                     .option("DeviceTotal", "3")
                                     .drive(1, "MID", "64")
                                     .drive(2, "MID", "17")
                                     .drive(3, "MID", "17")));
        // Drives 2 and 3 both hold MID 17, and the lower index, 1, is returned.
        QCOMPARE(Catalogue::load().indexOfMid(17), 1);
        QCOMPARE(Catalogue::load().indexOfIds(0, 17), 1); // no CID reads as customer id 0
    }

    // Colour texts take the first three items; short lists are never read past their end.
    void colours_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("three items") << QString("230,232,236") << QStringLiteral("230,232,236");
        QTest::newRow("more items") << QString("1,2,3,4") << QStringLiteral("1,2,3");
        // Missing items read as 0: 1,2 becomes 1,2,0 and 7 becomes 7,0,0.
        QTest::newRow("two items") << QString("1,2") << QStringLiteral("1,2,0");
        QTest::newRow("one item") << QString("7") << QStringLiteral("7,0,0");
    }
    void colours()
    {
        QFETCH(QString, value);
        QFETCH(QString, text);
        QVERIFY(m_catalogue.load(CatalogueText()
                                     .option("LabelColor", value)
                                     .option("SliderColor", value)
                                     .drive(1, "DPIColor", "9,9,9," + value)));
        const Catalogue catalogue = Catalogue::load();
        QCOMPARE(catalogue.option().labelColor, text);
        QCOMPARE(catalogue.option().sliderColor, text);
        QCOMPARE(catalogue.option().buttonColor, QStringLiteral("0,0,0")); // missing key
    }

    void modelFields()
    {
        QVERIFY(m_catalogue.load(CatalogueText::models({17})
                                     .option("USB_PID", "0xC001,")
                                     .option("Wireless4_PID", "0xD004")
                                     .option("ShowBatteryValue", "1")
                                     .drive(1, "Sensor", "33 95\n")
                                     .drive(1, "DPIMaxGrade", "8")
                                     .drive(1, "DPIColor", "1,2,3,4,5")
                                     .drive(1, "KeyNumber", "6")
                                     .drive(1, "KeyParam2", "0x05,0x00,0xE9")
                                     .drive(1, "Adveanced", "0")
                                     .drive(1, "MM", "Mouse")
                                     .drive(1, "D4M", "Four")));
        const Catalogue catalogue = Catalogue::load();
        const CatalogueOption& option = catalogue.option();
        QCOMPARE(option.cidText, QStringLiteral("43"));
        QCOMPARE(option.cid, 43);
        QCOMPARE(option.vid, QStringLiteral("0x39A1"));
        QCOMPARE(option.showBatteryValue, 1);
        QCOMPARE(option.productIds(), (QStringList{"0xC001", "0xD004"}));
        QCOMPARE(option.receiverPids[ReceiverKinds::indexOfKhz(4)], QStringList{"0xD004"});

        const CatalogueModel& model = catalogue.model(0);
        QVERIFY(model.present);
        QCOMPARE(model.midText, QStringLiteral("17"));
        // The stored sensor text is not the raw value: the blank and the line break are gone.
        QCOMPARE(model.sensor, QStringLiteral("3395")); // decoded, blanks and line breaks dropped
        QCOMPARE(model.dpiMaxGrade, 8);
        QCOMPARE(model.keyNumber, 6);
        QCOMPARE(model.dpiColorText(0), QStringLiteral("1,2,3"));
        // Colours come in threes, so items 4 and 5 make colour 1, padded to 4,5,0. Colours 7 and
        // INT_MAX lie past the list and read as zeros.
        QCOMPARE(model.dpiColorText(1), QStringLiteral("4,5,0"));
        QCOMPARE(model.dpiColorText(7), QStringLiteral("0,0,0"));
        QCOMPARE(model.dpiColorText(2147483647), QStringLiteral("0,0,0"));
        // Only KeyParam2 was written, so key 2 has a default and keys 1 and 7 do not.
        QVERIFY(!model.hasKeyDefault(1));
        QVERIFY(model.hasKeyDefault(2));
        QVERIFY(!model.hasKeyDefault(7));
        // keyDefault returns the comma-separated items, and item 2 is the third one, 0xE9.
        QCOMPARE(model.keyDefault(2).value(2), QStringLiteral("0xE9"));
        QVERIFY(!model.hasAdveanced()); // one item: neither feature
        QCOMPARE(model.mouseImage, QStringLiteral("Mouse"));
    }

    // The image key of each receiver mode; a cable has none.
    void receiverImages_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("image");
        // Mode codes are not in speed order: 0 is 1 kHz (DM), 4 is 2 kHz (D2M), 1 is 4 kHz (D4M)
        // and 5 is 8 kHz (D8M).
        QTest::newRow("1 kHz") << 0 << QStringLiteral("One");
        QTest::newRow("2 kHz") << 4 << QStringLiteral("Two");
        QTest::newRow("4 kHz") << 1 << QStringLiteral("Four");
        QTest::newRow("8 kHz") << 5 << QStringLiteral("Eight");
        QTest::newRow("cable") << int(ReceiverKinds::CableMode) << QString();
        // Mode 3 and the cable mode have no image key, so the text is empty.
        QTest::newRow("mode 3") << 3 << QString();
    }
    void receiverImages()
    {
        QFETCH(int, mode);
        QFETCH(QString, image);
        QVERIFY(m_catalogue.load(CatalogueText()
                                     .option("DeviceTotal", "1")
                                     .drive(1, "DM", "One")
                                     .drive(1, "D2M", "Two")
                                     .drive(1, "D4M", "Four")
                                     .drive(1, "D8M", "Eight")));
        QCOMPARE(Catalogue::load().model(0).receiverImage(uint8_t(mode)), image);
    }

    // A snapshot stays as it was; the next load sees the store's new file.
    void loadFollowsTheStore()
    {
        QVERIFY(m_catalogue.load(catalogue("1", {1})));
        const Catalogue before = Catalogue::load();
        // The second text is loaded under another file name, and the snapshot taken before still
        // reports size 1.
        QVERIFY(m_catalogue.load(catalogue("2", {1, 2}), QStringLiteral("Other.ini")));
        QCOMPARE(before.size(), 1);
        QCOMPARE(Catalogue::load().size(), 2);
        // Writing through ConfigIni changes what the next load reads, so each Catalogue::load goes
        // back to the store instead of reusing an earlier read.
        ConfigIni::Instance()->SetValue(QStringLiteral("Drive2"), QStringLiteral("MID"), QStringLiteral("99"));
        QCOMPARE(Catalogue::load().model(1).mid, 99);
    }
};

VVM_TEST_GUILESS_MAIN(TestCatalogue)
#include "TestCatalogue.moc"
