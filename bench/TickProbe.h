#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QVector>

class QTimer;

// How long the GUI thread is kept from its events: a 10 ms timer on that thread notes how late each tick
// comes. The figures are milliseconds of lateness over the ticks of a span of time.
class TickProbe : public QObject
{
    Q_OBJECT

public:
    struct Figures
    {
        double p50 = 0;
        double p99 = 0;
        double max = 0;
        int ticks = 0;
        qint64 maxAt = 0; // when the latest tick was due, ms after the span began
    };

    explicit TickProbe(QObject* parent = nullptr);

    // Milliseconds since the probe was made, on the clock the ticks are noted by.
    qint64 now() const;
    // The ticks due in [from, to) (ms since the probe was made).
    Figures figures(qint64 from, qint64 to) const;
    // The first time at or after from from which on no tick up to to was later than lateMs.
    qint64 calmFrom(qint64 from, qint64 to, double lateMs) const;

    // Serves events for ms milliseconds (a nested loop: the bench's own driver, not the program's).
    static void serve(int ms);
    // Resident memory of this process in KiB (VmRSS).
    static long residentKiB();
    // One result line: "<label> p50 <ms> p99 <ms> max <ms> ticks <n> max-at <ms>".
    static QString line(const QString& label, const Figures& figures);

private:
    struct Tick
    {
        qint64 due;
        double late;
    };

    void tick();

    QElapsedTimer m_clock;
    QTimer* const m_timer;
    qint64 m_due = 0;
    QVector<Tick> m_ticks;
};
