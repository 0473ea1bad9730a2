/*
 * Opens the file VVM_SIM_LOG names for appending and writes one time-stamped line per call, each
 * flushed at once under a mutex, so lines written through it from several threads do not
 * interleave.
 */
#include "CallLogFile.h"

#include <QDateTime>
#include <QFile>
#include <QString>

CallLogFile::CallLogFile()
{
    const QByteArray name = qgetenv("VVM_SIM_LOG");
    if (name.isEmpty())
        return;
    m_file = std::fopen(QFile::encodeName(QString::fromLocal8Bit(name)).constData(), "a");
    if (!m_file)
        std::fprintf(stderr, "VVM_SIM_LOG: cannot open %s for appending; library calls are not logged\n",
                     name.constData());
}

bool CallLogFile::isOpen() const
{
    return m_file != nullptr;
}

void CallLogFile::write(const char* thread, const QByteArray& text)
{
    if (!m_file)
        return;
    // The time is formatted before the lock, so only the print and the flush are serialized.
    const QByteArray time = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz")).toLatin1();
    std::lock_guard<std::mutex> lock(m_mutex);
    std::fprintf(m_file, "%s %s %s\n", time.constData(), thread, text.constData());
    std::fflush(m_file);
}
