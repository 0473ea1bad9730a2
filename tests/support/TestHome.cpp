/*
 * Gives a test process a private home: the constructor points HOME, TMPDIR and the XDG folders
 * into two temporary folders, and the destructor puts HOME and TMPDIR back. The folders are
 * removed only in the process that made them. A strict message handler, installed once, passes
 * every Qt message on and aborts on connection and queued-argument warnings. Binding warnings
 * abort unless the allowance given to setBindingAllowance accepts them.
 */
#include "TestHome.h"

#include <QDir>
#include <QtTest>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace
{
    // The handler that was in place before strictHandler; every message still goes to it, so the
    // output looks as it did.
    QtMessageHandler previousHandler = nullptr;

    // Consulted only for "No matching signal for" warnings; while it is null, every such warning
    // is fatal.
    bool (*bindingAllowance)(const QString& message) = nullptr;

    void strictHandler(QtMsgType type, const QMessageLogContext& context, const QString& message)
    {
        static const char* const fatalTexts[] = {
            "QObject::connect: No such signal", "QObject::connect: No such slot", "QObject::connect: Cannot queue",
            "Cannot queue arguments",           "No matching signal for",         "Dead lock detected",
        };
        bool fatal = false;
        for (const char* text : fatalTexts)
            fatal = fatal || message.contains(QLatin1String(text));
        // A binding warning stays fatal unless an allowance exists and accepts it; with no
        // allowance set, !nullptr makes fatal true.
        if (fatal && message.contains(QLatin1String("No matching signal for")))
            fatal = !bindingAllowance || !bindingAllowance(message);
        if (previousHandler)
            previousHandler(type, context, message);
        else
            std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
        // The message is printed before the abort, so the log shows which warning ended the run.
        if (fatal) {
            std::fprintf(stderr, "FAIL: unexpected Qt warning: %s\n", qPrintable(message));
            std::abort();
        }
    }
} // namespace

TestHome::TestHome()
    : m_oldHome(qgetenv("HOME"))
    , m_oldTmp(qgetenv("TMPDIR"))
    , m_maker(getpid())
{
    m_dir.setAutoRemove(true);
    // From here on, temporary files of this process and of the programs it starts land in m_tmp.
    qputenv("TMPDIR", QFile::encodeName(m_tmp.path()));
    const QByteArray root = QFile::encodeName(m_dir.path());
    QDir(m_dir.path()).mkpath(".local/share");
    QDir(m_dir.path()).mkpath(".config");
    // A private runtime folder, as a session has one.
    QDir(m_dir.path()).mkpath("runtime");
    // Owner-only access (0700), as a session's runtime folder has.
    QFile::setPermissions(m_dir.filePath("runtime"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("HOME", root);
    qputenv("XDG_DATA_HOME", root + "/.local/share");
    qputenv("XDG_CONFIG_HOME", root + "/.config");
    qputenv("XDG_RUNTIME_DIR", root + "/runtime");
    // Tests read what reached the simulated devices from its call log and its sent records; the program
    // keeps neither. Programs the tests start inherit it.
    qputenv("VVM_SIM_RECORD", "1");
}

TestHome::~TestHome()
{
    // A forked child that runs this destructor, for example through exit(), keeps the folders so
    // it does not delete them from under its parent.
    if (getpid() != m_maker) {
        m_dir.setAutoRemove(false);
        m_tmp.setAutoRemove(false);
    }
    // Only HOME and TMPDIR are put back; the XDG variables and VVM_SIM_RECORD stay as the
    // constructor set them.
    qputenv("HOME", m_oldHome);
    // A TMPDIR that was unset (a null value) is unset again rather than set to empty.
    if (m_oldTmp.isNull())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", m_oldTmp);
}

QString TestHome::path() const
{
    return m_dir.path();
}

void TestHome::installStrictMessageHandler()
{
    previousHandler = qInstallMessageHandler(strictHandler);
}

void TestHome::setBindingAllowance(bool (*allowed)(const QString& message))
{
    bindingAllowance = allowed;
}
