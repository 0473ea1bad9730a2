#pragma once

#include <QFrame>
#include <QString>

#include <memory>

class QButtonGroup;

namespace Ui
{
    class SensorRateB;
}

// The report-rate frame laid out with check boxes in one row; no page creates it. It behaves as SensorRate.
class SensorRateB : public QFrame
{
    Q_OBJECT

public:
    explicit SensorRateB(QWidget* parent);
    ~SensorRateB() override;

    void SetTitleText(QString text);
    // Checks the button of rate index 0-6 (125 Hz to 8000 Hz), hidden or not; any other index changes nothing.
    void ShowRateButtons(int index);
    // Which fast rates are shown: 0 none, 1 2000 and 4000 Hz, 2 2000 Hz, 3 all three; any other changes nothing.
    void ShowRateLayout(int layout);

private Q_SLOTS:
    void on_Button125HZ_clicked(bool checked);
    void on_Button250HZ_clicked(bool checked);
    void on_Button500HZ_clicked(bool checked);
    void on_Button1000HZ_clicked(bool checked);
    void on_Button2000HZ_clicked(bool checked);
    void on_Button4000HZ_clicked(bool checked);
    void on_Button8000HZ_clicked(bool checked);

private:
    const std::unique_ptr<Ui::SensorRateB> ui;
    QString PicturePath;
    QButtonGroup* m_group = nullptr;
};
