#pragma once

#include <QObject>

#include <functional>

class QSocketNotifier;

// SIGTERM and SIGINT end the program as a window close does: the handler only writes a byte to a pipe, and
// the event loop, on reading it, runs the leave (by default it quits), so main's orderly end runs after it. A
// second signal while the program ends takes the default action.
class SignalQuit : public QObject
{
    Q_OBJECT

public:
    // Installs the handlers; the object lives as long as the application.
    explicit SignalQuit(QObject* parent);
    ~SignalQuit() override;

    // What a signal runs from the event loop instead of quitting at once; it ends the loop itself.
    void setLeave(std::function<void()> leave);

private:
    void readSignal();

    QSocketNotifier* m_notifier = nullptr;
    std::function<void()> m_leave;
};
