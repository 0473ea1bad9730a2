/*
 * Drives a staged bar. Start splits 0..100 into stage bounds and starts a slow timer that creeps
 * the value to one short of the next bound. Each mUpdate advances a stage, and a 5 ms timer runs
 * the value up to that stage's bound. Once the final bound is entered, the slow timer stops.
 */
#include "MyProgressBar.h"

#include <QTimer>

MyProgressBar::MyProgressBar(QWidget* parent)
    : QProgressBar(parent)
    , m_stepTimer(new QTimer(this))
    , m_catchUpTimer(new QTimer(this))
{
    setOrientation(Qt::Horizontal);
    setRange(0, 100);
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    SetValueAndText(0);
    connect(m_stepTimer, &QTimer::timeout, this, &MyProgressBar::stepTick);
    connect(m_catchUpTimer, &QTimer::timeout, this, &MyProgressBar::catchUpTick);
}

void MyProgressBar::SetValueAndText(int value)
{
    setValue(value);
    const int span = maximum() - minimum();
    // An empty range would divide by zero.
    const double percent = span > 0 ? (this->value() - minimum()) * 100.0 / span : 0.0;
    // One decimal: value 45 in 0..100 shows "45.0%".
    setFormat(QStringLiteral("%1%").arg(percent, 0, 'f', 1));
}

void MyProgressBar::Start(int count, int intervalMs)
{
    // No stages at all would divide by zero; one stage is the least there is.
    const int stages = qMax(1, count);
    m_bounds.clear();
    m_stage = 0;
    SetValueAndText(0);
    m_bounds << 0;
    for (int i = 1; i < stages; ++i)
        m_bounds << m_bounds.last() + 100 / stages;
    m_bounds << 100;
    m_stepTimer->start(intervalMs);
}

int MyProgressBar::nextBound() const
{
    return m_stage + 1 < m_bounds.size() ? m_bounds.at(m_stage + 1) : -1;
}

void MyProgressBar::stepTick()
{
    const int next = nextBound();
    // With next 33 the value climbs only while at most 31, so it rests at 32 until mUpdate.
    if (next >= 0 && value() <= next - 2)
        SetValueAndText(value() + 1);
}

void MyProgressBar::mUpdate()
{
    if (nextBound() < 0)
        return;
    ++m_stage;
    m_catchUpTimer->start(5);
    // Entering the final bound leaves nothing to creep towards; extra mUpdate calls then return
    // early, since nextBound is -1.
    if (m_bounds.at(m_stage) == m_bounds.last())
        m_stepTimer->stop();
}

void MyProgressBar::catchUpTick()
{
    if (value() < m_bounds.value(m_stage))
        SetValueAndText(value() + 1);
    else
        m_catchUpTimer->stop();
}
