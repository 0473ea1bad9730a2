#pragma once

#include <QColor>
#include <QFrame>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>

#include <array>
#include <memory>

class QButtonGroup;
class QMouseEvent;
class QColorDialog;
class QToolButton;

namespace Ui
{
    class SensorDPI;
}

// The DPI level editor of the sensor page: up to eight levels side by side, each a button carrying its DPI
// value and a swatch in its colour; a slider with a read-only number box edits the current level's value,
// two buttons step it, a combo chooses how many levels are in use. The page fills it through the public
// operations; the slots write the user's changes to the mouse through the setters.
class SensorDPI : public QFrame
{
    Q_OBJECT

public:
    explicit SensorDPI(QWidget* parent);
    ~SensorDPI() override;

    void SetDpiTitleText(const QString& text);
    QString DpiTitleText() const;
    void ClearLevelCombo();
    void BlockLevelComboSignals(bool block);
    void InsertLevelComboItem(int index, const QString& text);
    void SetLevelComboIndex(int index);
    void BlockSliderSignals(bool block);
    void SetSliderEnabled(bool enabled);
    void SetSliderMinimum(int value);
    void SetSliderMaximum(int value);
    void SetSliderValue(int value);
    void SetSpinBoxValue(int value);
    void SetLevelCount(int count);
    // A level outside 0-7 is ignored: the level exchange and the marker index by it.
    void SetCurrentLevel(int level);
    void SetLevelText(int level, const QString& text);
    void SelectLevel(int level);
    void ShowLevels(int last);
    void MoveLevelMarker(int position);
    // The swatch's look with its level's colour, selected or not as it is checked; no geometry change.
    void RestyleSwatch(int level);
    // Stores a level's colour given as "#rrggbb"; a pair that is not hexadecimal reads 0. Nothing is
    // restyled or sent; a level outside 0-7 changes nothing.
    void SetLevelColour(int level, QString colour);
    // Swatch `selected` takes the selected look in its geometry, every other one the unselected look in
    // its designer geometry. A level outside 0-7 marks none selected.
    void UpDataLevelStyles(int selected);
    // The colours and level texts of the device's catalogue entry; sends nothing.
    void ResetDpiDefaults();
    // Selects level n after a marker drop, unless the device is found offline (then the notice is raised);
    // whether the level was selected.
    bool SelectDroppedLevel(int n);

    // Nothing calls these: signals of the buttons, slider and number box; of the buttons, slider and combo.
    void BlockAllDpiSignals(bool block);
    void BlockEditorSignals(bool block);
    void SetSpinBoxVisible(bool visible);

    int currentLevel() const;
    int levelCount() const;
    QString levelColour(int level) const;

private Q_SLOTS:
    void on_BlueButton_toggled(bool checked);
    void on_BlueButton_clicked();
    void on_BlueButtonA_toggled(bool checked);
    void on_BlueButtonA_clicked();
    void on_BrightRedButton_toggled(bool checked);
    void on_BrightRedButton_clicked();
    void on_BrightRedButtonA_toggled(bool checked);
    void on_BrightRedButtonA_clicked();
    void on_RedButton_toggled(bool checked);
    void on_RedButton_clicked();
    void on_RedButtonA_toggled(bool checked);
    void on_RedButtonA_clicked();
    void on_YellowButton_toggled(bool checked);
    void on_YellowButton_clicked();
    void on_YellowButtonA_toggled(bool checked);
    void on_YellowButtonA_clicked();
    void on_GreenButton_toggled(bool checked);
    void on_GreenButton_clicked();
    void on_GreenButtonA_toggled(bool checked);
    void on_GreenButtonA_clicked();
    void on_PurpleButton_toggled(bool checked);
    void on_PurpleButton_clicked();
    void on_PurpleButtonA_toggled(bool checked);
    void on_PurpleButtonA_clicked();
    void on_LightBlueButton_toggled(bool checked);
    void on_LightBlueButton_clicked();
    void on_LightBlueButtonA_toggled(bool checked);
    void on_LightBlueButtonA_clicked();
    void on_LightYellowButton_toggled(bool checked);
    void on_LightYellowButton_clicked();
    void on_LightYellowButtonA_toggled(bool checked);
    void on_LightYellowButtonA_clicked();
    void on_horizontalSliderC_valueChanged(int value);
    void on_horizontalSliderC_sliderMoved(int position);
    void on_ReduceLevelA_clicked();
    void on_AddLevelA_clicked();
    void on_ChooseEvent_currentIndexChanged(int index);
    void SetColor(QColor color);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    static constexpr int Levels = 8;

    void levelToggled(int level, bool checked);
    void levelClicked(int level);
    void swatchToggled(int level, bool checked);
    void swatchClicked(int level);
    void styleLevelButton(int level, bool selected);
    void styleSwatch(int level, bool selected);
    // The level a drop at x moves the marker to, or -1 when it goes back.
    int dropLevel(int x) const;
    // Moves the slider to a level's value without sending it; the next change is the user's and is sent.
    void showLevelValue(int level);
    void stepTo(int value);
    // UiMaySend set and the device not online; without UiMaySend the device is not asked.
    bool offline() const;
    int levelValue(int level) const;

    const std::unique_ptr<Ui::SensorDPI> ui;
    QString PicturePath;
    QButtonGroup* levelGroup = nullptr;
    QButtonGroup* swatchGroup = nullptr;
    QColorDialog* colourDialog = nullptr;
    QStringList ButtonColorList;
    QString ButtonColourText;
    std::array<QToolButton*, Levels> levelButtons{};
    std::array<QToolButton*, Levels> swatches{};
    std::array<QRect, Levels> levelGeometries;
    std::array<QRect, Levels> swatchGeometries;
    std::array<QPoint, Levels> MarkerPoints;
    QRect dragArea;
    bool Dragging = false;
    QPoint dragOffset;
    int CurrentLevel = 1;
    int LevelCount = 1;
    QStringList LevelColours;
    bool SendArmed = false;
    int previousLevel = 0; // the level current when the level count last changed
};
