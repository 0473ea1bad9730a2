/*
 * Checks Registry, which keeps registry-style keys and named values in one file at
 * Registry::filePath. Values written must read back unchanged, including text with commas and
 * empty text. They must also survive being changed faster than the file's time can show, and being
 * written by several threads at once. Each case starts from a reset process state and no file.
 */
#include "core/ProcessState.h"
#include "platform/Registry.h"
#include "platform/WholeFile.h"
#include "tests/support/TestMain.h"

#include <QDateTime>
#include <QFile>

#include <thread>
#include <vector>

namespace
{
    // A full key path with the hive prefix and backslashes; a later case shows that the prefix and
    // the separator do not matter.
    const QString driveTestKey = QStringLiteral("HKEY_CURRENT_USER\\Software\\Vorn Vuzoza Mouse\\Vorn Vuzoza Mouse\\Mouse Drive Test");
}

class TestRegistry : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Resets first, then removes the file, so no value from an earlier case survives.
    void init()
    {
        ResetProcessState();
        QFile::remove(Registry::filePath());
    }

    void roundTrip_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");
        QTest::newRow("version text") << "MouseVer4317" << "v1.2";
        // Text with commas must come back as one string, not split into a list.
        QTest::newRow("commas read back whole") << "UpdateFailInfo" << "1,4,43,17";
        QTest::newRow("commas and blanks") << "UpdateFailInfo" << "a, b ,c";
        // An empty value still counts as written and reads back as empty text.
        QTest::newRow("empty text") << "Empty" << "";
    }
    void roundTrip()
    {
        QFETCH(QString, name);
        QFETCH(QString, text);
        QVERIFY(Registry::setValue(driveTestKey, name, text));
        QCOMPARE(Registry::value(driveTestKey, name).toString(), text);
    }

    // Versions of one length written back to back while the file system's clock stands still, so that neither
    // the file's size nor its time changes: each reads back.
    void sameSizeValuesInOneClockTickReadBack()
    {
        const WholeFile::FrozenFileTime still(QDateTime::currentDateTime().addSecs(-60));
        for (const char* version : {"v1.2", "v1.3", "v1.2", "v1.4"}) {
            QVERIFY(Registry::setValue(driveTestKey, "MouseVer4317", version));
            QCOMPARE(Registry::value(driveTestKey, "MouseVer4317").toString(), QString(version));
        }
    }

    // A section appended by hand holds an unquoted comma list, and reading it must still give the
    // whole text.
    void unquotedListInFileReadsWhole()
    {
        QVERIFY(Registry::setValue(driveTestKey, "Other", "x"));
        QFile file(Registry::filePath());
        QVERIFY(file.open(QIODevice::Append | QIODevice::Text));
        file.write("\n[Software]\nPlain=2,1,43,17\n");
        file.close();
        QCOMPARE(Registry::value("Software", "Plain").toString(), QStringLiteral("2,1,43,17"));
    }

    void missingReadsEmpty()
    {
        // A missing value is an invalid QVariant, so toInt gives 0.
        QVERIFY(!Registry::value(driveTestKey, "UpdateFailInfo").isValid());
        QCOMPARE(Registry::value(driveTestKey, "LanguageIndex").toInt(), 0);
        Registry::remove(driveTestKey, "UpdateFailInfo"); // removing nothing is harmless
        // The hive name is never taken as a path, so no file or folder of that name appears in the
        // working folder.
        QVERIFY(!QFile::exists(QStringLiteral("HKEY_CURRENT_USER")));
    }

    void hivePrefixAndSeparatorsNameOneKey()
    {
        // The value is written with the prefix and backslashes, then read without the prefix using
        // either separator. All three spellings reach the same value, and the removal does too.
        QVERIFY(Registry::setValue("HKEY_CURRENT_USER\\Software\\A\\B", "LanguageIndex", 3));
        QCOMPARE(Registry::value("Software\\A\\B", "LanguageIndex").toInt(), 3);
        QCOMPARE(Registry::value("Software/A/B", "LanguageIndex").toInt(), 3);
        Registry::remove("Software\\A\\B", "LanguageIndex");
        QVERIFY(!Registry::value("HKEY_CURRENT_USER\\Software\\A\\B", "LanguageIndex").isValid());
    }

    // Four threads each write ten differently named values at once. All forty must read back, so
    // no write may drop another's.
    void concurrentWritersLoseNothing()
    {
        std::vector<std::thread> writers;
        for (int t = 0; t < 4; ++t) {
            writers.emplace_back([t] {
                for (int i = 0; i < 10; ++i)
                    Registry::setValue(driveTestKey, QStringLiteral("V%1_%2").arg(t).arg(i), QString::number(i));
            });
        }
        for (std::thread& writer : writers)
            writer.join();
        for (int t = 0; t < 4; ++t) {
            for (int i = 0; i < 10; ++i)
                QCOMPARE(Registry::value(driveTestKey, QStringLiteral("V%1_%2").arg(t).arg(i)).toInt(), i);
        }
    }
};

VVM_TEST_GUILESS_MAIN(TestRegistry)
#include "TestRegistry.moc"
