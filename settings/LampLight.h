#pragma once

#include "protocol/FlashDataMap.h"

#include <QString>
#include <QWidget>

#include <memory>

class QButtonGroup;
class QMouseEvent;
class QSpinBox;
class QToolButton;

namespace Ui
{
    class LampLight;
}

// The mouse's own lighting: effect, brightness and speed, colour, light off while moving and the idle
// light-off time. Every edit goes through a setter that writes the live record and sends it; the page fills
// itself from the records the hub hands out and shows the factory look when a device has no data.
class LampLight : public QWidget
{
    Q_OBJECT

public:
    explicit LampLight(QWidget* parent);
    ~LampLight() override;

    // Puts the preset buttons into one exclusive group; nothing calls it, so they stay independent.
    void InitButtonGroups();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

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
    void on_horizontalLight_valueChanged(int value);
    void on_horizontalSpeed_valueChanged(int value);
    void on_LightSpinBox_2_valueChanged(int arg1);
    void on_SpeedSpinBox_2_valueChanged(int arg1);
    void on_LightMod_editTextChanged(const QString& arg1);
    void on_LightMod_activated(int index);
    // No object carries this name: the idle-time frame handles its own list.
    void on_StopCloseTime_activated(int index);
    void on_LightMod_currentIndexChanged(int index);
    void SlotUpDataLightUILight(FlashDataMap DataMap);
    void SlotUpDataLightUIA(FlashDataMap DataMap);
    void SlotFormResetLight();
    char ByteToQString(uchar a);
    void on_RippeControl_clicked(bool checked);
    void on_horizontalLight_sliderMoved(int position);
    void on_horizontalSpeed_sliderMoved(int position);
    void SlotAllLanguage(int index);

private:
    void fill(const FlashDataMap& record, bool slidersEnabled);
    void showPreview(int red, int green, int blue);
    // The page's own test before a colour change: raises the notice and says so when the mouse is away.
    bool offlineBeforeColour() const;
    void stepColour(QSpinBox* box, int step);
    void applyPreset(int preset);
    void pickScreenColour();
    void selectIdleTime(int index);
    void setIdleTimeText(int index, const QString& text);

    const std::unique_ptr<Ui::LampLight> ui;
    QButtonGroup* ColorGroup = nullptr;
    QString picturePath;
};
