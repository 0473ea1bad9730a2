/*
 * Signals reach the event loop through a socket pair: the handler writes a byte to one end, and a
 * notifier on the other end calls readSignal, which drains it and runs the leave or quits. A
 * second instance, or one whose pair could not be made, installs nothing.
 */
#include "SignalQuit.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace
{
    int signalPipe[2] = {-1, -1};

    void onSignal(int signalNumber)
    {
        // Saved and restored so the interrupted code never sees errno changed by the write.
        const int saved = errno;
        const char byte = char(signalNumber);
        // Async-signal-safe; a full pipe already holds a quit request.
        [[maybe_unused]] const ssize_t written = ::write(signalPipe[0], &byte, 1);
        errno = saved;
    }

    void handle(int signalNumber, void (*handler)(int), int flags)
    {
        struct sigaction action = {};
        action.sa_handler = handler;
        sigemptyset(&action.sa_mask);
        action.sa_flags = flags;
        ::sigaction(signalNumber, &action, nullptr);
    }
} // namespace

SignalQuit::SignalQuit(QObject* parent)
    : QObject(parent)
{
    if (signalPipe[0] >= 0 || ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, signalPipe) != 0)
        return;
    m_notifier = new QSocketNotifier(signalPipe[1], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &SignalQuit::readSignal);
    // The default action again after the first: a program stuck while ending can still be stopped.
    handle(SIGTERM, onSignal, SA_RESTART | SA_RESETHAND);
    handle(SIGINT, onSignal, SA_RESTART | SA_RESETHAND);
}

SignalQuit::~SignalQuit()
{
    if (!m_notifier)
        return;
    // The default actions come back before the ends close, so a late signal never writes to a
    // closed or reused descriptor.
    handle(SIGTERM, SIG_DFL, 0);
    handle(SIGINT, SIG_DFL, 0);
    ::close(signalPipe[0]);
    ::close(signalPipe[1]);
    signalPipe[0] = signalPipe[1] = -1;
}

void SignalQuit::setLeave(std::function<void()> leave)
{
    m_leave = std::move(leave);
}

void SignalQuit::readSignal()
{
    char bytes[16];
    // The pair is non-blocking, so the loop stops once it is empty, and several signals end in one
    // leave.
    while (::read(signalPipe[1], bytes, sizeof bytes) > 0) {
    }
    if (m_leave)
        m_leave();
    else
        QCoreApplication::quit();
}
