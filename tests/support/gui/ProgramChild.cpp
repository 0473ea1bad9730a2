/*
 * Runs helper programs from the test's own folder with a separate home and collects how they
 * ended. run starts vvm_program_child with a scenario and waits for it. signalled starts a
 * program, reads its output until ready accepts it or the process ends, sends a signal, then waits
 * the same way. finish fills in the exit state and output, and describe turns them into a failure
 * message.
 */
#include "tests/support/gui/ProgramChild.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QtTest>

#include <signal.h>

namespace
{
    QProcessEnvironment childEnvironment(const QString& home, const QMap<QString, QString>& environment)
    {
        // Starts from this process's environment, so TMPDIR and XDG_RUNTIME_DIR from the test home
        // reach the child; HOME and the XDG data and config folders move under home.
        QProcessEnvironment childEnvironment = QProcessEnvironment::systemEnvironment();
        childEnvironment.insert(QStringLiteral("HOME"), home);
        childEnvironment.insert(QStringLiteral("XDG_DATA_HOME"), QDir(home).filePath(QStringLiteral("data")));
        childEnvironment.insert(QStringLiteral("XDG_CONFIG_HOME"), QDir(home).filePath(QStringLiteral("config")));
        // The offscreen platform lets the child create windows without a display.
        childEnvironment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        // The simulator's device and log settings are not inherited; an entry in environment can
        // still set them, since it is applied afterwards.
        childEnvironment.remove(QStringLiteral("VVM_SIM_DEVICES"));
        childEnvironment.remove(QStringLiteral("VVM_SIM_LOG"));
        for (auto it = environment.begin(); it != environment.end(); ++it)
            childEnvironment.insert(it.key(), it.value());
        return childEnvironment;
    }

    void finish(QProcess& process, ProgramChild& child)
    {
        // Ended means finished within 120 s and not by a crash or a signal; a child that dies of
        // SIGTERM gives false.
        child.ended = process.waitForFinished(120000) && process.exitStatus() == QProcess::NormalExit;
        // A child still running is killed, and the following wait collects it so its exit code and
        // remaining output can be read.
        if (!child.ended)
            process.kill();
        process.waitForFinished();
        child.exitCode = process.exitCode();
        // Appends, because in signalled the output already holds what was read while waiting for
        // ready.
        child.output += QString::fromLocal8Bit(process.readAllStandardOutput());
        child.errors += QString::fromLocal8Bit(process.readAllStandardError());
    }
} // namespace

ProgramChild ProgramChild::run(const QString& scenario, const QString& home, const QMap<QString, QString>& environment)
{
    QProcess process;
    process.setProcessEnvironment(childEnvironment(home, environment));
    process.setWorkingDirectory(QCoreApplication::applicationDirPath());
    // There is no wait for the start; a program that never starts makes waitForFinished in finish
    // return false, so ended is false.
    process.start(QCoreApplication::applicationDirPath() + QStringLiteral("/vvm_program_child"), {scenario});
    ProgramChild child;
    finish(process, child);
    return child;
}

ProgramChild ProgramChild::signalled(const QString& program, const QStringList& arguments, const QString& home,
                                     int signalNumber, const std::function<bool(const QString& output)>& ready,
                                     const QMap<QString, QString>& environment)
{
    QProcess process;
    process.setProcessEnvironment(childEnvironment(home, environment));
    process.setWorkingDirectory(QCoreApplication::applicationDirPath());
    process.start(QCoreApplication::applicationDirPath() + QLatin1Char('/') + program, arguments);
    ProgramChild child;
    child.signalNumber = signalNumber;
    // Drains stdout on each poll, so ready sees all output so far; a process that has ended also
    // stops the wait, so a crash before readiness does not cost the full minute.
    const auto readyOrEnded = [&] {
        child.output += QString::fromLocal8Bit(process.readAllStandardOutput());
        return process.state() == QProcess::NotRunning || ready(child.output);
    };
    // qWaitFor processes events between polls for up to 60 s.
    const bool readyInTime = process.waitForStarted() && QTest::qWaitFor(readyOrEnded, 60000);
    // The signal goes only to a child that is ready and still running; a return of 0 from kill
    // means the signal was accepted for delivery.
    if (readyInTime && process.state() == QProcess::Running)
        child.signalSent = ::kill(pid_t(process.processId()), signalNumber) == 0;
    finish(process, child);
    return child;
}

QByteArray ProgramChild::describe() const
{
    // For exit code 1, a child that did not end and signal 15 not sent, this gives "exit code 1,
    // did not end, no signal sent" and a newline, then the error output; a signal number of 0
    // (from run) never adds the signal note.
    return (QStringLiteral("exit code %1%2%3\n")
                .arg(exitCode)
                .arg(ended ? QString() : QStringLiteral(", did not end"))
                .arg(signalNumber == 0 || signalSent ? QString() : QStringLiteral(", no signal sent"))
            + errors)
        .toLocal8Bit();
}
