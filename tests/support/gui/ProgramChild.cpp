#include "tests/support/gui/ProgramChild.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>

ProgramChild ProgramChild::run(const QString& scenario, const QString& home, const QMap<QString, QString>& environment)
{
    QProcessEnvironment childEnvironment = QProcessEnvironment::systemEnvironment();
    childEnvironment.insert(QStringLiteral("HOME"), home);
    childEnvironment.insert(QStringLiteral("XDG_DATA_HOME"), QDir(home).filePath(QStringLiteral("data")));
    childEnvironment.insert(QStringLiteral("XDG_CONFIG_HOME"), QDir(home).filePath(QStringLiteral("config")));
    childEnvironment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    childEnvironment.remove(QStringLiteral("VVM_SIM_DEVICES"));
    childEnvironment.remove(QStringLiteral("VVM_SIM_LOG"));
    for (auto it = environment.begin(); it != environment.end(); ++it)
        childEnvironment.insert(it.key(), it.value());

    QProcess process;
    process.setProcessEnvironment(childEnvironment);
    process.setWorkingDirectory(QCoreApplication::applicationDirPath());
    process.start(QCoreApplication::applicationDirPath() + QStringLiteral("/vvm_program_child"), {scenario});
    ProgramChild child;
    child.ended = process.waitForFinished(120000) && process.exitStatus() == QProcess::NormalExit;
    if (!child.ended)
        process.kill();
    process.waitForFinished();
    child.exitCode = process.exitCode();
    child.output = QString::fromLocal8Bit(process.readAllStandardOutput());
    child.errors = QString::fromLocal8Bit(process.readAllStandardError());
    return child;
}

QByteArray ProgramChild::describe() const
{
    return (QStringLiteral("exit code %1%2\n").arg(exitCode).arg(ended ? QString() : QStringLiteral(", did not end"))
            + errors)
        .toLocal8Bit();
}
