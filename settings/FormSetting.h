#pragma once

#include <QString>
#include <QWidget>

#include <memory>

class UpDateWarning;
struct DongleRGB;
namespace Ui
{
    class FormSetting;
}

// The settings page: language, start with the desktop, firmware versions and updates, pairing, the
// receiver's LED meaning, long range and idle light-off time.
class FormSetting : public QWidget
{
    Q_OBJECT

public:
    explicit FormSetting(QWidget* parent);
    ~FormSetting() override;

    QString picturePath;

public Q_SLOTS:
    void SetVer(int index);
    void SetVerText();
    void on_Start();

private Q_SLOTS:
    void SlotAllLanguage(int index);
    void SlotLanguageSameB(int index);
    void on_comboBox_activated(int index);
    void on_pushButton_3_clicked();
    void SlotLightToFrom(int index);
    void SlotRGBValue(DongleRGB* Rgb);
    void SlotLongRangeMode(bool Select);
    void SlotForm();
    void SlotFormB();
    void SlotLabelText(int index, QString Text);
    void SlotCheckUpdate();
    void SlotLabelTextB(QString TextA, QString Text);
    void SlotFormResetForm();
    void SlotUpdateFrame(bool IsVis);
    void SlotContinue(int index);

private:
    const std::unique_ptr<Ui::FormSetting> ui;
    // Shown without waiting during firmware updates; kept for the page's lifetime.
    const std::unique_ptr<UpDateWarning> noticeDialog;
};
