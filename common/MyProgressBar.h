#pragma once

#include <QList>
#include <QProgressBar>

class QTimer;

// A bar that creeps towards the end of the current stage and catches up when the stage finishes.
class MyProgressBar : public QProgressBar
{
    Q_OBJECT

public:
    explicit MyProgressBar(QWidget* parent);

    // Splits 0..100 into count stages and starts creeping one step every intervalMs.
    void Start(int count, int intervalMs);
    void SetValueAndText(int value);

public slots:
    void mUpdate();

private:
    void stepTick();
    void catchUpTick();
    int nextBound() const; // -1 when the last stage is reached

    QList<int> m_bounds;
    int m_stage = 0;
    QTimer* const m_stepTimer;
    QTimer* const m_catchUpTimer;
};
