/*
 * Measures how long the GUI thread is held up: a precise single-shot timer is restarted at each
 * tick, each tick records when it was due and how late it came, and figures and calmFrom summarise
 * those records over spans of the same millisecond clock.
 */
#include "TickProbe.h"

#include <QEventLoop>
#include <QFile>
#include <QTimer>

#include <algorithm>

namespace
{
    constexpr int PeriodMs = 10;

    // Takes values by copy and sorts it; the index is share times the count, rounded down and
    // capped at the last: 200 values at 0.99 give index 198, 50 give 49.
    double percentile(QVector<double> values, double share)
    {
        if (values.isEmpty())
            return 0;
        std::sort(values.begin(), values.end());
        const int index = std::min(int(values.size()) - 1, int(share * values.size()));
        return values.at(index);
    }
} // namespace

TickProbe::TickProbe(QObject* parent)
    : QObject(parent)
    , m_timer(new QTimer(this))
{
    m_clock.start();
    m_timer->setTimerType(Qt::PreciseTimer);
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, &TickProbe::tick);
    m_due = PeriodMs;
    m_timer->start(PeriodMs);
}

qint64 TickProbe::now() const
{
    return m_clock.elapsed();
}

void TickProbe::tick()
{
    const double at = double(m_clock.nsecsElapsed()) / 1e6;
    // A tick that fires before it is due counts as 0 ms late.
    m_ticks.append({m_due, std::max(0.0, at - double(m_due))});
    // The next tick is due a period after this one came: a stall shows once, as one late tick.
    m_due = qint64(at) + PeriodMs;
    m_timer->start(PeriodMs);
}

TickProbe::Figures TickProbe::figures(qint64 from, qint64 to) const
{
    QVector<double> late;
    Figures result;
    for (const Tick& tick : m_ticks) {
        if (tick.due < from || tick.due >= to)
            continue;
        // The first tick in the span sets max; later ones replace it only when strictly later, so
        // of equal maxima the earliest is reported.
        if (late.isEmpty() || tick.late > result.max) {
            result.max = tick.late;
            result.maxAt = tick.due - from;
        }
        late.append(tick.late);
    }
    result.ticks = late.size();
    result.p50 = percentile(late, 0.50);
    result.p99 = percentile(late, 0.99);
    return result;
}

qint64 TickProbe::calmFrom(qint64 from, qint64 to, double lateMs) const
{
    qint64 calm = from;
    for (const Tick& tick : m_ticks) {
        // Each late tick in the span moves calm to when it came, due plus lateness truncated: a
        // tick due at 500 that came 37.6 ms late gives 537. With none, from is returned.
        if (tick.due >= from && tick.due < to && tick.late > lateMs)
            calm = tick.due + qint64(tick.late);
    }
    return calm;
}

void TickProbe::serve(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

long TickProbe::residentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& row : status.readAll().split('\n')) {
        if (row.startsWith("VmRSS:"))
            return row.mid(6).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

QString TickProbe::line(const QString& label, const Figures& figures)
{
    return QStringLiteral("%1 p50 %2 p99 %3 max %4 ticks %5 max-at %6")
        .arg(label)
        .arg(figures.p50, 0, 'f', 2)
        .arg(figures.p99, 0, 'f', 2)
        .arg(figures.max, 0, 'f', 2)
        .arg(figures.ticks)
        .arg(figures.maxAt);
}
