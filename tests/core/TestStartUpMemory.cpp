#include "platform/StartUpMemory.h"
#include "tests/support/TestMain.h"

#include <QFile>
#include <QRegularExpression>

#include <cstdlib>
#include <memory>

namespace
{
    // The /proc/self/smaps entry of the mapping that holds address: its range line and the fields below it.
    QString mappingOf(const void* address)
    {
        QFile smaps(QStringLiteral("/proc/self/smaps"));
        if (!smaps.open(QIODevice::ReadOnly))
            return {};
        const auto at = reinterpret_cast<quintptr>(address);
        const QRegularExpression range(QStringLiteral("^([0-9a-f]+)-([0-9a-f]+) "));
        QString entry;
        bool inside = false;
        for (const QString& line : QString::fromLatin1(smaps.readAll()).split(QLatin1Char('\n'))) {
            const QRegularExpressionMatch match = range.match(line);
            if (match.hasMatch()) {
                if (inside)
                    break;
                inside = match.captured(1).toULongLong(nullptr, 16) <= at
                         && at < match.captured(2).toULongLong(nullptr, 16);
            }
            if (inside)
                entry += line + QLatin1Char('\n');
        }
        return entry;
    }

    bool hugePagesOnRequest()
    {
        QFile setting(QStringLiteral("/sys/kernel/mm/transparent_hugepage/enabled"));
        return setting.open(QIODevice::ReadOnly) && !setting.readAll().contains("[never]");
    }
} // namespace

// GCC names its sanitizers with macros, clang through __has_feature.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define VVM_SANITIZER_ALLOCATOR 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define VVM_SANITIZER_ALLOCATOR 1
#endif
#endif
#ifndef VVM_SANITIZER_ALLOCATOR
#define VVM_SANITIZER_ALLOCATOR 0
#endif

class TestStartUpMemory : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The blocks of the first window (a backing store of about 3 MB) land in the reserved heap room,
    // which the kernel may back with huge pages; without the reserve such a block gets a mapping of its
    // own, faulted in 4 KiB at a time.
    void largeBlockLandsInTheHugePageRoom()
    {
#if VVM_SANITIZER_ALLOCATOR
        QSKIP("the sanitizer's allocator ignores the heap settings");
#endif
        if (!hugePagesOnRequest())
            QSKIP("transparent huge pages are disabled on this system");
        StartUpMemory::reserve(std::size_t(24) << 20);
        const std::unique_ptr<char, decltype(&std::free)> block(static_cast<char*>(std::malloc(3 << 20)),
                                                                &std::free);
        QVERIFY(block);
        // The room is advised from its first 2 MiB boundary on; the block reaches past the next one.
        const quintptr hugePage = quintptr(2) << 20;
        const quintptr boundary = (reinterpret_cast<quintptr>(block.get()) + hugePage - 1) & ~(hugePage - 1);
        const QString mapping = mappingOf(reinterpret_cast<const void*>(boundary));
        QVERIFY2(mapping.contains(QStringLiteral("[heap]")), qPrintable(mapping));
        QVERIFY2(QRegularExpression(QStringLiteral("THPeligible:\\s+1")).match(mapping).hasMatch(),
                 qPrintable(mapping));
    }
};

VVM_TEST_GUILESS_MAIN(TestStartUpMemory)
#include "TestStartUpMemory.moc"
