#pragma once

#include <QByteArray>

#include <cstdio>
#include <mutex>

// The file named by VVM_SIM_LOG: one line per library call or delivered callback, appended and
// flushed as it happens, so a run can be followed from outside. Safe from any thread.
class CallLogFile
{
public:
    // Opens the file VVM_SIM_LOG names, if any; a file that cannot be opened is reported on stderr.
    CallLogFile();
    CallLogFile(const CallLogFile&) = delete;
    CallLogFile& operator=(const CallLogFile&) = delete;

    bool isOpen() const;
    // Writes "<local time> <thread> <text>" as one line.
    void write(const char* thread, const QByteArray& text);

private:
    std::mutex m_mutex;
    std::FILE* m_file = nullptr; // kept open until the process ends
};
