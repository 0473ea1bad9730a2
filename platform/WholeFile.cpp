#include "WholeFile.h"

#include <QSaveFile>

#include <atomic>
#include <cerrno>

namespace
{
    std::atomic<int> failingWrites{0};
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
} // namespace WholeFile
