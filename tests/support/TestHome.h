#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

// A temporary HOME, XDG_DATA_HOME, XDG_CONFIG_HOME and XDG_RUNTIME_DIR for one test process, whose simulated library
// records its calls and the records sent (VVM_SIM_RECORD), and a temporary folder (TMPDIR) beside it for the
// test and the processes it starts: what they leave there, a crashed child's home included, goes with it. Only
// the process that made them removes them: a forked child that ends with exit() leaves them.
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
    QTemporaryDir m_tmp;
    QByteArray m_oldHome;
    QByteArray m_oldTmp;
    qint64 m_maker; // the process that made the folders
};
