#include "CrashDumpHandler.h"

#include "platform/Paths.h"

#include <QFile>

#include <atomic>
#include <climits>
#include <csignal>
#include <cstring>
#include <ctime>
#include <execinfo.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

// Everything the handler touches is prepared at install time: it may run on any thread with the heap,
// the time zone code or Qt in an unknown state, so it only uses async-signal-safe calls and plain arithmetic.
namespace
{
    constexpr int crashSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};

    char exceptionFolder[PATH_MAX];

    // Local-time offsets from UTC by the moment they start, so the handler needs no localtime_r.
    struct ZoneStep
    {
        int64_t start;
        int32_t offset;
    };
    constexpr int maxZoneSteps = 64;
    ZoneStep zoneSteps[maxZoneSteps];
    std::atomic<int> zoneStepCount{0};

    // The crashing stack may be exhausted (runaway recursion), so the handler runs on its own.
    alignas(16) char alternateStack[256 * 1024];

    std::atomic<long> crashingThread{0};
    std::atomic<bool> installed{false};

    int32_t offsetAt(time_t t)
    {
        struct tm local;
        localtime_r(&t, &local);
        return static_cast<int32_t>(local.tm_gmtoff);
    }

    // Covers two days back and a little over two years ahead; past that the last offset holds.
    void buildZoneTable()
    {
        tzset();
        const time_t now = time(nullptr);
        time_t t = now - 2 * 86400;
        int32_t offset = offsetAt(t);
        int count = 0;
        zoneSteps[count++] = {INT64_MIN, offset};
        const time_t end = now + 800 * 86400;
        while (t < end && count < maxZoneSteps) {
            const time_t next = t + 86400;
            const int32_t nextOffset = offsetAt(next);
            if (nextOffset != offset) {
                time_t low = t;
                time_t high = next;
                while (high - low > 1) {
                    const time_t mid = low + (high - low) / 2;
                    if (offsetAt(mid) == offset)
                        low = mid;
                    else
                        high = mid;
                }
                zoneSteps[count++] = {static_cast<int64_t>(high), nextOffset};
                offset = nextOffset;
            }
            t = next;
        }
        zoneStepCount.store(count);
    }

    int32_t zoneOffset(int64_t utc)
    {
        const int count = zoneStepCount.load();
        int32_t offset = 0;
        for (int i = 0; i < count && zoneSteps[i].start <= utc; ++i)
            offset = zoneSteps[i].offset;
        return offset;
    }

    // Days since 1970-01-01 to a civil date (proleptic Gregorian).
    void civilFromDays(int64_t days, int64_t& year, unsigned& month, unsigned& day)
    {
        days += 719468;
        const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
        const unsigned dayOfEra = static_cast<unsigned>(days - era * 146097);
        const unsigned yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
        const unsigned dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
        const unsigned mp = (5 * dayOfYear + 2) / 153;
        day = dayOfYear - (153 * mp + 2) / 5 + 1;
        month = mp < 10 ? mp + 3 : mp - 9;
        year = static_cast<int64_t>(yearOfEra) + era * 400 + (month <= 2 ? 1 : 0);
    }

    // A fixed buffer with the few number formats the dump needs.
    struct Text
    {
        char data[PATH_MAX + 64]; // the folder fits whole, or the handler writes nothing
        size_t length = 0;

        void put(const char* text)
        {
            while (*text && length < sizeof(data) - 1)
                data[length++] = *text++;
            data[length] = '\0';
        }
        void putChar(char c)
        {
            const char text[2] = {c, '\0'};
            put(text);
        }
        void putUnsigned(uint64_t value, unsigned base, int minDigits)
        {
            char digits[24];
            int count = 0;
            do {
                digits[count++] = "0123456789abcdef"[value % base];
                value /= base;
            } while (value != 0 && count < 24);
            while (count < minDigits && count < 24)
                digits[count++] = '0';
            while (count > 0)
                putChar(digits[--count]);
        }
        void putSigned(int64_t value)
        {
            if (value < 0) {
                putChar('-');
                putUnsigned(static_cast<uint64_t>(-(value + 1)) + 1, 10, 1);
            } else {
                putUnsigned(static_cast<uint64_t>(value), 10, 1);
            }
        }
    };

    // "yyyy_MM_dd_hh_mm_ss.dmp" of a moment, in the local time of the zone table.
    void putDumpName(Text& out, int64_t utc)
    {
        const int64_t local = utc + zoneOffset(utc);
        int64_t days = local / 86400;
        int64_t seconds = local % 86400;
        if (seconds < 0) {
            seconds += 86400;
            days -= 1;
        }
        int64_t year = 0;
        unsigned month = 0;
        unsigned day = 0;
        civilFromDays(days, year, month, day);
        out.putSigned(year);
        out.putChar('_');
        out.putUnsigned(month, 10, 2);
        out.putChar('_');
        out.putUnsigned(day, 10, 2);
        out.putChar('_');
        out.putUnsigned(static_cast<uint64_t>(seconds / 3600), 10, 2);
        out.putChar('_');
        out.putUnsigned(static_cast<uint64_t>(seconds / 60 % 60), 10, 2);
        out.putChar('_');
        out.putUnsigned(static_cast<uint64_t>(seconds % 60), 10, 2);
        out.put(".dmp");
    }

    const char* signalName(int sig)
    {
        switch (sig) {
        case SIGSEGV:
            return "SIGSEGV";
        case SIGBUS:
            return "SIGBUS";
        case SIGILL:
            return "SIGILL";
        case SIGFPE:
            return "SIGFPE";
        case SIGABRT:
            return "SIGABRT";
        default:
            return "signal";
        }
    }

    void writeAll(int fd, const char* data, size_t length)
    {
        while (length > 0) {
            const ssize_t written = write(fd, data, length);
            if (written <= 0)
                return;
            data += written;
            length -= static_cast<size_t>(written);
        }
    }

    void endWithSignal(int sig)
    {
        struct sigaction action;
        std::memset(&action, 0, sizeof(action));
        action.sa_handler = SIG_DFL;
        sigemptyset(&action.sa_mask);
        sigaction(sig, &action, nullptr);
        // Blocked while the handler runs: delivered with the default action as soon as it returns.
        raise(sig);
    }

    void WriteCrashDump(int sig, siginfo_t* info, void*)
    {
        const long thread = syscall(SYS_gettid);
        long expected = 0;
        if (!crashingThread.compare_exchange_strong(expected, thread)) {
            if (expected == thread) {
                endWithSignal(sig); // the dump itself crashed
                return;
            }
            for (;;)
                pause(); // another thread is writing its dump and will end the process
        }

        if (exceptionFolder[0] == '\0') {
            endWithSignal(sig); // no usable folder: a dump must not land in the file system's root
            return;
        }

        struct timespec now;
        clock_gettime(CLOCK_REALTIME, &now);

        Text path;
        path.put(exceptionFolder);
        mkdir(exceptionFolder, 0755);
        path.putChar('/');
        putDumpName(path, static_cast<int64_t>(now.tv_sec));

        const int fd = open(path.data, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd >= 0) {
            Text head;
            head.put("Signal: ");
            head.putSigned(sig);
            head.put(" (");
            head.put(signalName(sig));
            head.put(")\nCode: ");
            head.putSigned(info ? info->si_code : 0);
            head.put("\nAddress: 0x");
            head.putUnsigned(info ? reinterpret_cast<uintptr_t>(info->si_addr) : 0, 16, 1);
            head.put("\nProcess: ");
            head.putSigned(getpid());
            head.put("\nThread: ");
            head.putSigned(thread);
            head.put("\nTime: ");
            head.putSigned(static_cast<int64_t>(now.tv_sec));
            head.put("\nBacktrace:\n");
            writeAll(fd, head.data, head.length);

            void* frames[64];
            const int count = backtrace(frames, 64);
            backtrace_symbols_fd(frames, count, fd);
            close(fd);
        }
        endWithSignal(sig);
    }
} // namespace

void CrashDumpHandler::InstallFilter()
{
    const QByteArray folder = QFile::encodeName(AppDataFolder() + QStringLiteral("/Exception"));
    // A name that does not fit leaves the folder empty: the handler then writes nothing.
    const bool fits = folder.size() + 32 < static_cast<int>(sizeof(exceptionFolder));
    std::memset(exceptionFolder, 0, sizeof(exceptionFolder));
    if (fits)
        std::memcpy(exceptionFolder, folder.constData(), static_cast<size_t>(folder.size()));
    buildZoneTable();

    if (installed.exchange(true))
        return;

    // backtrace() loads its unwinder on first use; do it now rather than inside the handler.
    void* frames[4];
    backtrace(frames, 4);

    stack_t stack;
    std::memset(&stack, 0, sizeof(stack));
    stack.ss_sp = alternateStack;
    stack.ss_size = sizeof(alternateStack);
    sigaltstack(&stack, nullptr); // for the installing thread; other threads crash on their own stacks

    struct sigaction action;
    std::memset(&action, 0, sizeof(action));
    action.sa_sigaction = WriteCrashDump;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (int sig : crashSignals)
        sigaddset(&action.sa_mask, sig);
    for (int sig : crashSignals)
        sigaction(sig, &action, nullptr);
}

QByteArray CrashDumpHandler::DumpFileName(int64_t utcSeconds)
{
    Text name;
    putDumpName(name, utcSeconds);
    return QByteArray(name.data, static_cast<int>(name.length));
}
