#pragma once

#include <QByteArray>

#include <cstdint>

// Writes <per-user folder>/Exception/<yyyy_MM_dd_hh_mm_ss>.dmp when the process dies of SIGSEGV, SIGBUS,
// SIGILL, SIGFPE or SIGABRT, then lets the signal end the process. The dump is text: signal, code, fault
// address, process and thread ids and a backtrace.
class CrashDumpHandler
{
public:
    // Installs the handlers once per process; later calls only refresh the folder and the time zone table.
    void InstallFilter();

    // The file name a crash at this moment (seconds since 1970, UTC) gets, through the same
    // signal-safe arithmetic the handler uses. Valid after InstallFilter().
    static QByteArray DumpFileName(int64_t utcSeconds);
};
