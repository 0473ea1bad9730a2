#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>

// Runs vvm_program_child (tests/child/ProgramChild.cpp), the program's main driven by a test, with home as its
// home and data folders, offscreen, on the default simulated devices unless environment names others.
struct ProgramChild
{
    bool ended = false; // within two minutes, without a crash
    int signalNumber = 0; // the signal signalled() was asked to send
    bool signalSent = false;
    int exitCode = -1;
    QString output;
    QString errors;

    static ProgramChild run(const QString& scenario, const QString& home,
                            const QMap<QString, QString>& environment = {});
    // Starts program (a file of the program folder: the program itself or vvm_program_child) the same way, waits
    // until ready holds for what it printed so far, sends it signalNumber and waits for its end.
    static ProgramChild signalled(const QString& program, const QStringList& arguments, const QString& home,
                                  int signalNumber, const std::function<bool(const QString& output)>& ready,
                                  const QMap<QString, QString>& environment = {});
    // The exit code and the child's stderr, for a failure message.
    QByteArray describe() const;
};
