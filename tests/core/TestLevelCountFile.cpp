/*
 * Checks that ReadLevelCountFile takes its count from the file's first line and that
 * WriteLevelCountFile replaces the file's content with the bare digits of the count.
 */
#include "core/LevelCountFile.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestMain.h"

#include <QTemporaryDir>

class TestLevelCountFile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void read_data()
    {
        QTest::addColumn<bool>("exists");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("count");
        // A missing file and an empty first line both read as 1, but a first line holding anything
        // besides a whole number reads as 0.
        QTest::newRow("missing file") << false << QByteArray() << 1;
        QTest::newRow("empty file") << true << QByteArray() << 1;
        QTest::newRow("empty first line") << true << QByteArray("\n5\n") << 1;
        QTest::newRow("letters") << true << QByteArray("abc\n") << 0;
        QTest::newRow("a number") << true << QByteArray("5") << 5;
        // The \r before the line feed does not stop "3" from parsing, and the 7 on the next line
        // is never looked at.
        QTest::newRow("only the first line") << true << QByteArray("3\r\n7\n") << 3;
        QTest::newRow("a number followed by letters") << true << QByteArray("4 levels\n") << 0;
    }
    void read()
    {
        QFETCH(bool, exists);
        QFETCH(QByteArray, content);
        QFETCH(int, count);
        QTemporaryDir dir;
        const QString path = dir.filePath("Level.ini");
        // When exists is false nothing is written, so the read sees a missing file.
        if (exists)
            QVERIFY(TestFiles::write(path, content));
        QCOMPARE(ReadLevelCountFile(path), count);
    }

    // The count replaces whatever the file held, as digits without a line break.
    void write()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("Level.ini");
        QVERIFY(TestFiles::write(path, "12345678\nmore\n"));
        QVERIFY(WriteLevelCountFile(path, 6));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("6"));
        QCOMPARE(ReadLevelCountFile(path), 6);
        // A path whose folder does not exist makes the write fail.
        QVERIFY(!WriteLevelCountFile(dir.filePath("missing/Level.ini"), 6));
    }
};

VVM_TEST_GUILESS_MAIN(TestLevelCountFile)
#include "TestLevelCountFile.moc"
