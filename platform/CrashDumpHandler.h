#pragma once

#include <QByteArray>

#include <csignal>
#include <cstdint>

// Writes <per-user folder>/Exception/<yyyy_MM_dd_hh_mm_ss>.dmp when the process dies of SIGSEGV, SIGBUS,
// SIGILL, SIGFPE or SIGABRT, then lets the signal end the process. The dump is text: signal, code, fault
// address, process and thread ids and a backtrace. Every dump is a new file: when its name is taken by anything,
// the name gets "-1" up to "-99" before ".dmp"; a link at the folder's place gets no dump.
class CrashDumpHandler
{
public:
    // Installs the handlers once per process; later calls only refresh the folders and the time zone table.
    void InstallFilter();

    // The file name a crash at this moment (seconds since 1970, UTC) gets, through the same
    // signal-safe arithmetic the handler uses. Valid after InstallFilter().
    static QByteArray DumpFileName(int64_t utcSeconds);
};

// Two more writers that no path installs or calls. Both take what a signal handler gets, use only
// async-signal-safe calls and write where InstallFilter() pointed them (nothing before it).

// The crash dump under <per-user folder>/Exception/<yyyy_MM_dd_hh_mm_ss>Test.dmp, then
// "*** Unhandled Exception ***" on stderr and the end of the process with status 1.
[[noreturn]] void WriteTestDump(int sig, siginfo_t* info, void* context);

// Writes <CoreDumpFolder()>/<seconds since 1970>_core.dmp through WriteCoreDump and returns 1.
long CoreDumpFilter(int sig, siginfo_t* info, void* context);
// The dump's head and backtrace as in a crash dump, plus the process's threads and loaded modules as
// CoreDumpCallback lets them in. False when the file could not be made.
bool WriteCoreDump(int sig, siginfo_t* info);

enum class CoreDumpKind
{
    IncludeThread,
    Thread,
    IncludeModule,
    Module,
    Memory,
    Cancel
};

struct CoreDumpEntry
{
    CoreDumpKind kind;
    long thread = 0;             // Thread, IncludeThread
    const char* path = nullptr;  // Module, IncludeModule: the file as the process mapped it
    bool writeDataSegments = false; // Module: the writer lists the module's writable mappings
};

// Threads and modules are let in; a module keeps its data segments only when it is ntdll; any other
// kind is refused.
bool CoreDumpCallback(CoreDumpEntry& entry);
// The file name without folder ("/" or "\") and extension is "ntdll", in any letter case.
bool IsNtdllModule(const char* path);
