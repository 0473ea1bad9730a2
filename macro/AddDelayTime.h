#pragma once

#include <QDialog>
#include <QString>

#include <memory>

namespace Ui
{
    class AddDelayTime;
}

// Asks for one delay of the event list, 10 to 65535 ms. Every button closes it, so exec() gives 0:
// the opener reads IsConfirmed and DelayValue.
class AddDelayTime : public QDialog
{
    Q_OBJECT

public:
    explicit AddDelayTime(QWidget* parent = nullptr);
    ~AddDelayTime() override;

    void ScaleFonts(QWidget* widget, double factor);

    bool IsConfirmed = false;
    int DelayValue = 0;
    QString PicturePath;

private Q_SLOTS:
    void on_CloseButton_clicked();
    void on_NewHong_clicked();
    void on_NewHong_2_clicked();
    void SlotAllLanguage(int index);

private:
    const std::unique_ptr<Ui::AddDelayTime> ui;
};
