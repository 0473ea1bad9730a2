#pragma once

#include <QColor>
#include <QFrame>
#include <QString>

#include <array>
#include <memory>

class MySlider;
class QButtonGroup;
class QCheckBox;
class QColorDialog;
class QSpinBox;
class QToolButton;

namespace Ui
{
    class SensorDPIB;
}

// The DPI level editor laid out as eight rows, one a level: a check box that makes the level current, a
// colour swatch, a slider and a read-only number box with the level's DPI. A host fills it through the
// public operations; the slots write the user's changes to the mouse through the setters. It makes no hub
// connection and keeps its designer texts.
class SensorDPIB : public QFrame
{
    Q_OBJECT

public:
    explicit SensorDPIB(QWidget* parent);
    ~SensorDPIB() override;

    // The combo's previous blocking state.
    bool BlockLevelComboSignals(bool block);
    void ClearLevelCombo();
    void InsertLevelComboItem(int index, const QString& text);
    void SetLevelComboIndex(int index);
    void BlockSliderSignals(bool block);
    void SetSliderEnabled(bool enabled);
    void SetSliderMaximum(int value);
    void SetSliderMinimum(int value);
    // A level outside 0-7 changes nothing in these.
    void SetSliderValue(int value, int level);
    void SetSpinBoxValue(int value, int level);
    void SetLevelText(int level, const QString& text);
    void SetLevelColour(int level, const QString& color);
    void UpDataLevelStyles();
    void ResetSwatchColors();
    void SetCurrentLevel(int level);
    void SelectLevel(int level);
    // Offline (while the pages may send and no fill runs) only the notice is raised; otherwise the next
    // slider change is shown and not written, and the level is checked.
    void SelectLevelOnline(int level);
    // Rows 0 to index shown, the others hidden; an index outside 0-7 changes nothing.
    void ShowLevels(int index);
    void SetDpiTitleText(const QString& text);

    int currentLevelIndex() const;
    QString levelColour(int level) const;

private Q_SLOTS:
    void on_ChooseEvent_currentIndexChanged(int index);
    void on_horizontalSliderA_valueChanged(int value);
    void on_horizontalSliderB_valueChanged(int value);
    void on_horizontalSliderC_valueChanged(int value);
    void on_horizontalSliderD_valueChanged(int value);
    void on_horizontalSliderE_valueChanged(int value);
    void on_horizontalSliderF_valueChanged(int value);
    void on_horizontalSliderG_valueChanged(int value);
    void on_horizontalSliderH_valueChanged(int value);
    void on_MA_toggled(bool checked);
    void on_MB_toggled(bool checked);
    void on_MC_toggled(bool checked);
    void on_MD_toggled(bool checked);
    void on_ME_toggled(bool checked);
    void on_MF_toggled(bool checked);
    void on_MG_toggled(bool checked);
    void on_MH_toggled(bool checked);
    void on_BlueButtonA_clicked();
    void SetColor(QColor color);
    void on_BrightRedButtonA_clicked();
    void on_RedButtonA_clicked();
    void on_YellowButtonA_clicked();
    void on_GreenButtonA_clicked();
    void on_PurpleButtonA_clicked();
    void on_LightBlueButtonA_clicked();
    void on_LightYellowButtonA_clicked();

private:
    static constexpr int Levels = 8;

    void sliderChanged(int level, int value);
    void levelToggled(int level, bool checked);
    void swatchClicked(int level);
    void restyleSwatch(int level, const QString& colourText);
    // Row `level` takes a colour and a value, the swatch restyled; slider signals as the caller left them.
    void setRow(int level, const QString& colour, int value);
    // UiMaySend set and the device not online; without UiMaySend the device is not asked.
    bool offline() const;

    const std::unique_ptr<Ui::SensorDPIB> ui;
    QColorDialog* colorDialog = nullptr;
    QString picturePath;
    QButtonGroup* levelGroup = nullptr;
    int currentLevel = 1;
    std::array<QString, Levels> levelColors;
    bool sliderArmed = false; // false: the next slider change is shown, not written
    int previousLevel = 0;    // the current level as it stood when the level count last changed
    int colorLevel = 0;       // the level whose swatch opened the colour dialog

    std::array<QCheckBox*, Levels> checks{};
    std::array<QToolButton*, Levels> swatches{};
    std::array<MySlider*, Levels> sliders{};
    std::array<QSpinBox*, Levels> numbers{};
};
