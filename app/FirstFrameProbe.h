#pragma once

#include <QObject>

// For start-up benchmarks: with VVM_FIRST_FRAME_SINCE set to the launch time (seconds since the epoch,
// as bash's $EPOCHREALTIME gives it), the process prints "first-frame <seconds> <cpu seconds> <main-thread
// cpu seconds>" once its first window has been painted (the time since the launch, the processor time of
// all its threads and of the main thread), and ends at once. Without the variable nothing is installed.
class FirstFrameProbe : public QObject
{
    Q_OBJECT

public:
    static void installFromEnvironment();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit FirstFrameProbe(double since);
    void report();

    const double m_since;
    bool m_exposed = false;
};
