#pragma once

#include <QMap>
#include <QString>
#include <QVariant>

#include <cstddef>
#include <cstdint>

// What the fuzz targets share: a per-user folder of the process's own and input files reused per process.
namespace FuzzInput
{
    // Once per process: HOME, XDG_DATA_HOME and XDG_CONFIG_HOME in a temporary folder, then a
    // QCoreApplication unless one exists, so the program folder is the executable's and no real user file
    // is touched.
    void setUp();
    // A path in the process's temporary folder (outside the per-user folder).
    QString scratchPath(const QString& name);
    // Writes the input to path, creating its folder. Every write gets a later modification time than
    // the one before: settings objects cache a file by time and size and would otherwise keep an
    // earlier input of the same length.
    void write(const QString& path, const uint8_t* data, std::size_t size);
    // Every key QSettings reads of the INI file at path that a reader can ask for, with its value.
    QMap<QString, QVariant> settingsValues(const QString& path, const char* codec);
    // Says what went wrong and aborts: the fuzzer keeps the input.
    [[noreturn]] void fail(const QString& what);
    // Aborts unless a settings change of the INI file at path went through (changed) and kept what it must,
    // whatever the file held (original): the changed key (the last part of its path) reads value, and every other
    // key of before reads the same, or is gone with the original kept aside whole ("<path>.damaged-*"); never
    // altered. Keys are asked for as a reader asks, so one QSettings spells otherwise ("a//b") still counts. The
    // copies kept aside are removed afterwards.
    void requireChange(bool changed, const QMap<QString, QVariant>& before, const QString& path, const char* codec,
                       const QString& changedKey, const QVariant& value, const QByteArray& original);
} // namespace FuzzInput
