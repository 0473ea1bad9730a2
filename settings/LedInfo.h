#pragma once

#include <QDialog>
#include <QString>

#include <memory>

class QButtonGroup;
struct DongleRGB;
namespace Ui
{
    class LedInfo;
}

// The receiver LED panel the settings page holds and never shows: three exclusive meanings of a 4 kHz
// receiver's LED. It reveals its rows and ticks the reported meaning; nothing in it reaches the device.
class LedInfo : public QDialog
{
    Q_OBJECT

public:
    explicit LedInfo(QWidget* parent);
    ~LedInfo() override;

    QString picturePath;
    QButtonGroup* ChoiceGroup = nullptr;

private Q_SLOTS:
    void SlotRGBValue(DongleRGB* Rgb);
    // Connected to nothing: the panel keeps its designer texts.
    void SlotAllLanguage(int index);
    void on_CloseButton_clicked();

private:
    const std::unique_ptr<Ui::LedInfo> ui;
};
