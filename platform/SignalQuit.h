#pragma once

#include <QObject>

class QSocketNotifier;

// SIGTERM and SIGINT end the program as a window close does: the handler only writes a byte to a pipe, and
// the event loop, on reading it, quits, so main's orderly end runs after it. A second signal while the
// program ends takes the default action.
class SignalQuit : public QObject
{
    Q_OBJECT

public:
    // Installs the handlers; the object lives as long as the application.
    explicit SignalQuit(QObject* parent);
    ~SignalQuit() override;

private:
    void readSignal();

    QSocketNotifier* m_notifier = nullptr;
};
