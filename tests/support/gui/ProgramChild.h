#pragma once

#include <QMap>
#include <QString>

// Runs vvm_program_child (tests/child/ProgramChild.cpp), the program's main driven by a test, with home as its
// home and data folders, offscreen, on the default simulated devices unless environment names others.
struct ProgramChild
{
    bool ended = false; // within two minutes, without a crash
    int exitCode = -1;
    QString output;
    QString errors;

    static ProgramChild run(const QString& scenario, const QString& home,
                            const QMap<QString, QString>& environment = {});
    // The exit code and the child's stderr, for a failure message.
    QByteArray describe() const;
};
