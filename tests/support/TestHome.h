#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// A temporary HOME, XDG_DATA_HOME and XDG_CONFIG_HOME for one test process.
class TestHome
{
public:
    TestHome();
    ~TestHome();
    TestHome(const TestHome&) = delete;
    TestHome& operator=(const TestHome&) = delete;

    QString path() const;
    // Removes the home at once, for a process that ends without running destructors.
    void remove();

    // Makes the connection and queued-argument warnings that Qt only prints fail the test.
    // Messages containing one of the allowed texts pass through.
    static void installStrictMessageHandler();
    static void allowMessage(const QString& text);

private:
    QTemporaryDir m_dir;
    QByteArray m_oldHome;
};
