#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

// A temporary HOME, XDG_DATA_HOME and XDG_CONFIG_HOME for one test process, whose simulated library
// records its calls and the records sent (VVM_SIM_RECORD).
class TestHome
{
public:
    TestHome();
    ~TestHome();
    TestHome(const TestHome&) = delete;
    TestHome& operator=(const TestHome&) = delete;

    QString path() const;

    // Makes the connection, queued-argument and binding warnings that Qt only prints fail the test.
    static void installStrictMessageHandler();
    // A binding warning ("No matching signal for ...") passes when this says so.
    static void setBindingAllowance(bool (*allowed)(const QString& message));

private:
    QTemporaryDir m_dir;
    QByteArray m_oldHome;
};
