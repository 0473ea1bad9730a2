#include "CrashDumpHandler.h"

#include "platform/Paths.h"

#include <QFile>

#include <atomic>
#include <cerrno>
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
    char coreDumpFolder[PATH_MAX];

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

    // "yyyy_MM_dd_hh_mm_ss" and the ending of a moment, in the local time of the zone table.
    void putDumpName(Text& out, int64_t utc, const char* ending)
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
        out.put(ending);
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

    void putLine(int fd, const char* label, const char* text)
    {
        Text line;
        line.put(label);
        line.put(text);
        line.putChar('\n');
        writeAll(fd, line.data, line.length);
    }

    // The head of every dump: signal, code, fault address, process, thread and time.
    void writeDumpHead(int fd, int sig, const siginfo_t* info, long thread, int64_t time)
    {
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
        head.putSigned(time);
        head.putChar('\n');
        writeAll(fd, head.data, head.length);
    }

    void writeBacktrace(int fd)
    {
        const char title[] = "Backtrace:\n";
        writeAll(fd, title, sizeof(title) - 1);
        void* frames[64];
        const int count = backtrace(frames, 64);
        backtrace_symbols_fd(frames, count, fd);
    }

    constexpr int maxDumpNames = 100;

    // A new file of the dump's own in the folder: <base>.dmp, else <base>-1.dmp up to <base>-99.dmp. Whatever
    // lies at a name already (a file, a link, a fifo, a folder) is neither opened nor followed, so a dump never
    // writes through a link nor waits on a fifo. -1 when the folder is not a folder of its own (a link there
    // leads out of our files) or no new name could be made.
    int createDumpFile(const char* folder, const char* base, int access)
    {
        const int dir = open(folder, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (dir < 0)
            return -1;
        int fd = -1;
        for (int attempt = 0; attempt < maxDumpNames && fd < 0; ++attempt) {
            Text name;
            name.put(base);
            if (attempt > 0) {
                name.putChar('-');
                name.putUnsigned(static_cast<uint64_t>(attempt), 10, 1);
            }
            name.put(".dmp");
            fd = openat(dir, name.data, access | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
            if (fd < 0 && errno != EEXIST)
                break;
        }
        close(dir);
        return fd;
    }

    // The dump of a crash now, in folder, named by the local time and the ending.
    void WriteMiniDumpFile(const char* folder, const char* ending, int sig, const siginfo_t* info, long thread)
    {
        struct timespec now;
        clock_gettime(CLOCK_REALTIME, &now);

        Text base;
        putDumpName(base, static_cast<int64_t>(now.tv_sec), ending);
        // Made when missing, one level; a link at its place is left as it is and no dump is written.
        mkdir(folder, 0755);
        const int fd = createDumpFile(folder, base.data, O_WRONLY);
        if (fd < 0)
            return;
        writeDumpHead(fd, sig, info, thread, static_cast<int64_t>(now.tv_sec));
        writeBacktrace(fd);
        close(fd);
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
        WriteMiniDumpFile(exceptionFolder, "", sig, info, thread);
        endWithSignal(sig);
    }

    // The threads of the process, from /proc/self/task, as the callback lets them in.
    void writeThreads(int fd, long crashed)
    {
        const char title[] = "Threads:\n";
        writeAll(fd, title, sizeof(title) - 1);
        const int dir = open("/proc/self/task", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dir < 0)
            return;
        alignas(8) char entries[4096];
        for (;;) {
            const long size = syscall(SYS_getdents64, dir, entries, sizeof(entries));
            if (size <= 0)
                break;
            for (long at = 0; at < size;) {
                // struct linux_dirent64: inode (8), offset (8), record length (2), type (1), name.
                unsigned short length = 0;
                std::memcpy(&length, entries + at + 16, sizeof(length));
                if (length == 0)
                    break;
                const char* name = entries + at + 19;
                at += length;
                if (name[0] < '0' || name[0] > '9')
                    continue;
                long thread = 0;
                for (const char* c = name; *c >= '0' && *c <= '9'; ++c)
                    thread = thread * 10 + (*c - '0');
                CoreDumpEntry include{CoreDumpKind::IncludeThread, thread};
                CoreDumpEntry entry{CoreDumpKind::Thread, thread};
                if (!CoreDumpCallback(include) || !CoreDumpCallback(entry))
                    continue;
                Text line;
                line.put("Thread: ");
                line.putSigned(thread);
                if (thread == crashed)
                    line.put(" (crashed)");
                line.putChar('\n');
                writeAll(fd, line.data, line.length);
            }
        }
        close(dir);
    }

    // One line of /proc/self/maps: "start-end perms offset device inode   path".
    struct Mapping
    {
        const char* range = nullptr; // "start-end"
        size_t rangeLength = 0;
        bool writable = false;
        const char* path = nullptr; // empty for anonymous mappings
    };

    Mapping parseMapping(char* line)
    {
        Mapping mapping;
        mapping.range = line;
        char* c = line;
        while (*c && *c != ' ')
            ++c;
        mapping.rangeLength = static_cast<size_t>(c - line);
        for (int field = 1; field < 5 && *c; ++field) {
            while (*c == ' ')
                ++c;
            if (field == 1)
                mapping.writable = c[0] != '\0' && c[1] == 'w';
            while (*c && *c != ' ')
                ++c;
        }
        while (*c == ' ')
            ++c;
        mapping.path = c;
        return mapping;
    }

    // The modules the process has mapped, each once, with its writable mappings when the callback keeps
    // its data segments. A module's mappings stand together in /proc/self/maps.
    void writeModules(int fd)
    {
        const char title[] = "Modules:\n";
        writeAll(fd, title, sizeof(title) - 1);
        const int maps = open("/proc/self/maps", O_RDONLY | O_CLOEXEC);
        if (maps < 0)
            return;
        char current[PATH_MAX] = {};
        bool listed = false;
        bool keepData = false;
        char line[PATH_MAX + 128];
        size_t length = 0;
        char chunk[4096];
        const auto takeLine = [&] {
            line[length] = '\0';
            length = 0;
            const Mapping mapping = parseMapping(line);
            if (mapping.path[0] != '/')
                return;
            if (std::strncmp(current, mapping.path, sizeof(current)) != 0) {
                std::strncpy(current, mapping.path, sizeof(current) - 1);
                CoreDumpEntry include{CoreDumpKind::IncludeModule, 0, current};
                CoreDumpEntry entry{CoreDumpKind::Module, 0, current, true};
                listed = CoreDumpCallback(include) && CoreDumpCallback(entry);
                keepData = listed && entry.writeDataSegments;
                if (listed)
                    putLine(fd, "Module: ", current);
            }
            if (keepData && mapping.writable) {
                Text data;
                data.put("  Data: ");
                for (size_t i = 0; i < mapping.rangeLength; ++i)
                    data.putChar(mapping.range[i]);
                data.putChar('\n');
                writeAll(fd, data.data, data.length);
            }
        };
        for (;;) {
            const ssize_t got = read(maps, chunk, sizeof(chunk));
            if (got <= 0)
                break;
            for (ssize_t i = 0; i < got; ++i) {
                if (chunk[i] == '\n')
                    takeLine();
                else if (length < sizeof(line) - 1)
                    line[length++] = chunk[i];
            }
        }
        if (length > 0)
            takeLine();
        close(maps);
    }
} // namespace

namespace
{
    // A name that does not fit leaves the folder empty: the writers then write nothing.
    void keepFolder(char (&target)[PATH_MAX], const QString& folder)
    {
        const QByteArray name = QFile::encodeName(folder);
        std::memset(target, 0, sizeof(target));
        if (name.size() + 32 < static_cast<int>(sizeof(target)))
            std::memcpy(target, name.constData(), static_cast<size_t>(name.size()));
    }
} // namespace

void CrashDumpHandler::InstallFilter()
{
    keepFolder(exceptionFolder, AppDataFolder() + QStringLiteral("/Exception"));
    keepFolder(coreDumpFolder, CoreDumpFolder());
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
    putDumpName(name, utcSeconds, ".dmp");
    return QByteArray(name.data, static_cast<int>(name.length));
}

void WriteTestDump(int sig, siginfo_t* info, void*)
{
    if (exceptionFolder[0] != '\0')
        WriteMiniDumpFile(exceptionFolder, "Test", sig, info, syscall(SYS_gettid));
    const char message[] = "*** Unhandled Exception ***\n";
    writeAll(STDERR_FILENO, message, sizeof(message) - 1);
    _exit(1);
}

long CoreDumpFilter(int sig, siginfo_t* info, void*)
{
    WriteCoreDump(sig, info);
    return 1;
}

bool WriteCoreDump(int sig, siginfo_t* info)
{
    if (coreDumpFolder[0] == '\0')
        return false;
    struct timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    Text base;
    base.putSigned(static_cast<int64_t>(now.tv_sec));
    base.put("_core");
    // The folder is not made here: without it there is no dump.
    const int fd = createDumpFile(coreDumpFolder, base.data, O_RDWR);
    if (fd < 0)
        return false;
    const long thread = syscall(SYS_gettid);
    writeDumpHead(fd, sig, info, thread, static_cast<int64_t>(now.tv_sec));
    writeThreads(fd, thread);
    writeModules(fd);
    writeBacktrace(fd);
    close(fd);
    return true;
}

bool CoreDumpCallback(CoreDumpEntry& entry)
{
    switch (entry.kind) {
    case CoreDumpKind::IncludeThread:
    case CoreDumpKind::Thread:
    case CoreDumpKind::IncludeModule:
        return true;
    case CoreDumpKind::Module:
        if (entry.writeDataSegments && !IsNtdllModule(entry.path))
            entry.writeDataSegments = false;
        return true;
    case CoreDumpKind::Memory:
    case CoreDumpKind::Cancel:
        break;
    }
    return false;
}

bool IsNtdllModule(const char* path)
{
    if (!path)
        return false;
    const char* name = path;
    const char* dot = nullptr;
    for (const char* c = path; *c; ++c) {
        if (*c == '/' || *c == '\\') {
            name = c + 1;
            dot = nullptr;
        } else if (*c == '.') {
            dot = c;
        }
    }
    const char* end = dot ? dot : name + std::strlen(name);
    const char wanted[] = "ntdll";
    if (end - name != static_cast<std::ptrdiff_t>(sizeof(wanted) - 1))
        return false;
    for (size_t i = 0; i < sizeof(wanted) - 1; ++i) {
        const char c = name[i] >= 'A' && name[i] <= 'Z' ? static_cast<char>(name[i] - 'A' + 'a') : name[i];
        if (c != wanted[i])
            return false;
    }
    return true;
}
