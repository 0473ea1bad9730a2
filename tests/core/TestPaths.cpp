/*
 * Checks where the program finds its files. AppDataFolder builds the per-user data folder from
 * XDG_DATA_HOME, or falls back to ~/.local/share, and ProgramFolder and ProgramFile resolve names
 * against the executable's folder.
 */
#include "platform/Paths.h"
#include "tests/support/TestMain.h"

#include <QDir>

class TestPaths : public QObject
{
    Q_OBJECT

private:
    QByteArray m_dataHome;

private Q_SLOTS:
    void initTestCase()
    {
        // Saved once, so cleanup can put the value back after each case and a changed or removed
        // variable does not carry over.
        m_dataHome = qgetenv("XDG_DATA_HOME");
    }
    void cleanup()
    {
        qputenv("XDG_DATA_HOME", m_dataHome);
    }

    // The per-user folder follows XDG; a relative or empty XDG_DATA_HOME is ignored, as XDG says.
    void appDataFolder_data()
    {
        QTest::addColumn<bool>("set");
        QTest::addColumn<QByteArray>("dataHome");
        QTest::addColumn<QString>("expected");
        const QString fallback = QDir::homePath() + QStringLiteral("/.local/share/Vorn Vuzoza Mouse");
        // The variable's trailing slash is kept and the folder name follows it directly, with no
        // doubled slash.
        QTest::newRow("absolute") << true << QByteArray("/tmp/vvm data/") << "/tmp/vvm data/Vorn Vuzoza Mouse";
        QTest::newRow("unset") << false << QByteArray() << fallback;
        // Set but empty takes the same fallback as unset.
        QTest::newRow("empty") << true << QByteArray() << fallback;
        QTest::newRow("relative") << true << QByteArray("data") << fallback;
    }
    void appDataFolder()
    {
        QFETCH(bool, set);
        QFETCH(QByteArray, dataHome);
        QFETCH(QString, expected);
        if (set)
            qputenv("XDG_DATA_HOME", dataHome);
        else
            qunsetenv("XDG_DATA_HOME");
        QCOMPARE(AppDataFolder(), expected);
    }

    void programFilesBesideTheExecutable()
    {
        QCOMPARE(ProgramFolder(), QCoreApplication::applicationDirPath());
        // A relative name is joined to the executable's folder with one slash.
        QCOMPARE(ProgramFile(QStringLiteral("usersetting/Config.ini")),
                 QCoreApplication::applicationDirPath() + QStringLiteral("/usersetting/Config.ini"));
    }
};

VVM_TEST_GUILESS_MAIN(TestPaths)
#include "TestPaths.moc"
