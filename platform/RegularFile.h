#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>

class QFile;

// Reads of files the program did not just make (per-user files, an import the user chose, a macro file): only a
// regular file is opened, at the path or at the end of a link there. A fifo, a device or a folder is a file that
// cannot be read, never a wait: the open itself does not block, and what it opened is checked before any read.
namespace RegularFile
{
    // True when path names a regular file, a link's end included.
    bool isRegular(const QString& path);
    // Opens file (named already) for reading in mode, which must not ask for writing; false, with the reason in
    // error when one is given, when it is not a regular file or cannot be opened.
    bool open(QFile& file, QIODevice::OpenMode mode = QIODevice::ReadOnly, QString* error = nullptr);
    // Every byte of the regular file at path; false, with the reason in error when one is given, otherwise.
    bool read(const QString& path, QByteArray& bytes, QString* error = nullptr);
} // namespace RegularFile
