#pragma once

#include <QFrame>
#include <QString>

#include <memory>

namespace Ui
{
    class StopCloseTimeB;
}

// The idle light-off time as a slider of eleven steps with the time beside it; no page creates it.
class StopCloseTimeB : public QFrame
{
    Q_OBJECT

public:
    explicit StopCloseTimeB(QWidget* parent);
    ~StopCloseTimeB() override;

    // Moves the slider to the step of item index (0-10) without sending anything; other indexes change nothing.
    void SetStopCloseIndex(int index);
    // Item 0's text gives the seconds unit (without "10"), item 5's the minutes unit (without "15").
    void SetStopCloseItemText(int index, QString text);
    // The number shown for step 1-11; 0 for any other step.
    int StepValue(int step) const;

private Q_SLOTS:
    void on_StopClose_sliderMoved(int position);
    void on_StopClose_valueChanged(int value);

private:
    void showStep(int step);

    const std::unique_ptr<Ui::StopCloseTimeB> ui;
    QString PicturePath;
    QString m_secondsUnit;
    QString m_minutesUnit;
};
