#pragma once

#include <QDialog>
#include <QString>

#include <memory>

namespace Ui
{
    class FireKey;
}

// Asks for a fire key's interval (10 to 255) and count (0 to 3). The opener presets it, runs it and reads
// FireInterval and FireCount when IsConfirm is set; the dialog never touches the device.
class FireKey : public QDialog
{
    Q_OBJECT

public:
    explicit FireKey(QWidget* parent = nullptr);
    ~FireKey() override;

    // Out-of-range values are held to the spin boxes' ranges.
    void SetCount(int value);
    void SetInterval(int value);
    void ScaleWidgetFonts(QWidget* widget, double factor);

    bool IsConfirm = false;
    int FireInterval = 10;
    int FireCount = 3;
    QString PictureFolder;

private Q_SLOTS:
    void on_CloseButton_clicked();
    void on_NewHong_2_clicked();
    void on_NewHong_clicked();
    void SlotAllLanguage(int index);

private:
    const std::unique_ptr<Ui::FireKey> ui;
};
