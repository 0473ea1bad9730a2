#pragma once

#include <QDialog>
#include <QString>

#include <memory>

class QMouseEvent;
namespace Ui
{
    class LightModeSet;
}

// The lighting mode panel the settings page holds and never shows: an effect, brightness and speed, and a
// colour from spin boxes, presets or the screen under the colour strip. A pure editor: it sends nothing.
class LightModeSet : public QDialog
{
    Q_OBJECT

public:
    explicit LightModeSet(QWidget* parent);
    ~LightModeSet() override;

    // Applies the current language's row; nothing calls it.
    void ApplyCurrentLanguage();
    static void ScaleFonts(QWidget* widget, double factor);

    QString picturePath;

protected:
    void mousePressEvent(QMouseEvent* event) override;

private Q_SLOTS:
    void on_AddR_clicked();
    void on_AddG_clicked();
    void on_AddB_clicked();
    void on_ReduceR_clicked();
    void on_ReduceG_clicked();
    void on_ReduceB_clicked();
    void on_RSpinBox_valueChanged(int arg1);
    void on_GSpinBox_valueChanged(int arg1);
    void on_BSpinBox_valueChanged(int arg1);
    void on_toolButtonColorA_clicked();
    void on_toolButtonColorB_clicked();
    void on_toolButtonColorC_clicked();
    void on_toolButtonColorD_clicked();
    void on_toolButtonColorE_clicked();
    void on_toolButtonColorF_clicked();
    void on_toolButtonColorG_clicked();
    void on_toolButtonColorH_clicked();
    void on_toolButtonColorI_clicked();
    void on_toolButtonColorJ_clicked();
    void on_toolButtonColorK_clicked();
    void on_toolButtonColorL_clicked();
    void on_toolButtonColorM_clicked();
    void on_toolButtonColorN_clicked();
    // Connected to nothing: the panel keeps its designer texts.
    void SlotAllLanguage(int index);
    void on_CloseButton_clicked();
    void on_LightMod_currentIndexChanged(int index);

private:
    void setPreset(int preset); // 0-13, swatches A to N
    void setColour(int red, int green, int blue);
    void repaintPreview();

    const std::unique_ptr<Ui::LightModeSet> ui;
};
