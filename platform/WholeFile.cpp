#include "WholeFile.h"

#include <QFile>
#include <QSaveFile>

#include <atomic>
#include <cerrno>
#include <limits>

namespace
{
    constexpr qint64 NoFrozenTime = std::numeric_limits<qint64>::min();

    std::atomic<int> failingWrites{0};
    std::atomic<qint64> frozenFileTime{NoFrozenTime}; // milliseconds since the epoch
} // namespace

namespace WholeFile
{
    bool write(const QString& path, const QByteArray& bytes, QString* error)
    {
        return write(
            path, [&bytes](QIODevice& file) { return file.write(bytes) == bytes.size(); }, error);
    }

    bool write(const QString& path, const std::function<bool(QIODevice&)>& fill, QString* error)
    {
        QSaveFile file(path);
        const auto fail = [&file, error](const QString& reason) {
            file.cancelWriting();
            if (error)
                *error = reason;
            return false;
        };
        if (!file.open(QIODevice::WriteOnly))
            return fail(file.errorString());
        if (!fill(file) || file.error() != QFileDevice::NoError)
            return fail(file.errorString());
        if (failingWrites.load() > 0)
            return fail(qt_error_string(ENOSPC));
        // A write still in the buffer fails only here: commit() alone would put a short file in place.
        if (!file.flush())
            return fail(file.errorString());
        if (!file.commit()) {
            if (error)
                *error = file.errorString();
            return false;
        }
        const qint64 frozen = frozenFileTime.load();
        if (frozen != NoFrozenTime) {
            QFile written(path);
            if (written.open(QIODevice::Append))
                written.setFileTime(QDateTime::fromMSecsSinceEpoch(frozen), QFileDevice::FileModificationTime);
        }
        return true;
    }

    FailingWrites::FailingWrites()
    {
        ++failingWrites;
    }

    FailingWrites::~FailingWrites()
    {
        --failingWrites;
    }

    FrozenFileTime::FrozenFileTime(const QDateTime& time)
        : m_before(frozenFileTime.exchange(time.toMSecsSinceEpoch()))
    {
    }

    FrozenFileTime::~FrozenFileTime()
    {
        frozenFileTime.store(m_before);
    }
} // namespace WholeFile
