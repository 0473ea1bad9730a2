/*
 * Drives an eight-row DPI level editor in which each row is a check box, a colour swatch, a slider
 * and a number box, held at the same index in four arrays. A host fills the rows through the
 * public setters. The auto-connected slots pass a row number on to sliderChanged, levelToggled or
 * swatchClicked, and these send changes through the device setters only while UiMaySend is set and
 * SensorFilling is clear. The level combo picks the last row shown, and dropping below the current
 * level swaps that level's settings into the last row still shown. levelColors, currentLevel,
 * sliderArmed and colorLevel carry state between these calls.
 */
#include "SensorDPIB.h"
#include "ui_SensorDPIB.h"

#include "HIDUsb.h"
#include "common/ComboPopupStyle.h"
#include "common/WindowLook.h"
#include "core/Catalogue.h"
#include "core/DeviceSetters.h"
#include "core/DpiCodes.h"
#include "core/DpiRange.h"
#include "core/Globals.h"
#include "core/PostMsg.h"

#include <QButtonGroup>
#include <QColorDialog>
#include <QListView>

namespace
{
    // Shared tail of every swatch rule; it ends inside background-color, so callers append the
    // colour and the closing brace.
    const QString SwatchBody = QStringLiteral(
        "{border:0px;border-radius:3px;background-position:center;background-repeat:no-repeat;background-color:");

    // Gives two lowercase hex digits of the low byte, zero-padded: 10 gives "0a" and 255 gives
    // "ff".
    QString hexChannel(int value)
    {
        return QStringLiteral("%1").arg(value & 0xFF, 2, 16, QLatin1Char('0'));
    }
} // namespace

SensorDPIB::SensorDPIB(QWidget* parent)
    : QFrame(parent)
    , ui(std::make_unique<Ui::SensorDPIB>())
{
    ui->setupUi(this);
    picturePath = WindowLook::pictureFolder(QStringLiteral("Sensor"));
    const CatalogueOption option = Catalogue::load().option();
    const QString& comboText = option.comboxTextColor;
    const QString& comboSelect = option.comboxSelectColor;
    const QString& comboBack = option.comboxBackGroundColor;
    const QString& labelColour = option.labelColor;
    // These are the stored per-row colours that levelColour and UpDataLevelStyles read; they are
    // not painted here, because every swatch below starts from one fixed colour.
    levelColors = {QStringLiteral("#ff0000"), QStringLiteral("#ffff00"), QStringLiteral("#ffaa00"),
                   QStringLiteral("#00ff00"), QStringLiteral("#aaffff"), QStringLiteral("#aa55ff"),
                   QStringLiteral("#9f0000"), QStringLiteral("#00d4d4")};
    // The group is exclusive, so checking one level's box unchecks the previous one, and
    // levelToggled then sees only the new level as checked.
    levelGroup = new QButtonGroup(this);
    levelGroup->setExclusive(true);

    // The four arrays share row order: index n is the row whose slots pass n, so the A-H and MA-MH
    // names and the swatch order must match the handlers below.
    checks = {ui->MA, ui->MB, ui->MC, ui->MD, ui->ME, ui->MF, ui->MG, ui->MH};
    swatches = {ui->BlueButtonA,  ui->BrightRedButtonA, ui->RedButtonA,       ui->YellowButtonA,
                ui->GreenButtonA, ui->PurpleButtonA,    ui->LightBlueButtonA, ui->LightYellowButtonA};
    sliders = {ui->horizontalSliderA, ui->horizontalSliderB, ui->horizontalSliderC, ui->horizontalSliderD,
               ui->horizontalSliderE, ui->horizontalSliderF, ui->horizontalSliderG, ui->horizontalSliderH};
    numbers = {ui->spinBoxA, ui->spinBoxB, ui->spinBoxC, ui->spinBoxD,
               ui->spinBoxE, ui->spinBoxF, ui->spinBoxG, ui->spinBoxH};

    const QString& P = picturePath;
    ui->label->setStyleSheet(WindowLook::labelColour(labelColour));
    ui->ChooseEvent->setStyleSheet(WindowLook::comboBoxSheet(P, comboText, comboSelect, comboBack));
    auto* comboView = new QListView(ui->ChooseEvent); // the combo takes it over
    comboView->setStyleSheet(WindowLook::comboListSheet(comboSelect));
    ComboPopupStyle::limitRows(*ui->ChooseEvent, 5);
    ui->ChooseEvent->setView(comboView);

    // option.sliderColor is placed inside rgb(), so it must hold a channel list rather than a full
    // colour.
    const QString sliderSheet =
        QStringLiteral("QSlider::groove:horizontal { border-radius: 2px;  height: 5px;background:#ffffff}"
                       "QSlider:handle:horizontal{ border-radius: 2px;width:  6px;height: 18px;  margin-top: -9px;"
                       "margin-left: 0px; margin-bottom: -9px;margin-right: 0px; border-image: url(")
        + P
        + QStringLiteral("HuaKuai.png);} QSlider:sub-page:horizontal{border-radius: 2px;background-color: rgb(")
        + option.sliderColor
        + QStringLiteral(";);}QSlider:add-page:horizontal{border-radius: 2px;background-color: rgb(255, 255, 255);}");
    // The same body follows both QSpinBox and QSpinBox:hover, so hovering leaves the box
    // unchanged.
    const QString numberBody = QStringLiteral("{background-color: transparent;color: rgb(") + option.linEditColorSecond
                               + QStringLiteral(";);border: 1px  solid gray;}");
    const QString numberSheet = QStringLiteral("QSpinBox") + numberBody + QStringLiteral("QSpinBox:hover") + numberBody;
    const QString checkSheet = QStringLiteral("QCheckBox{color: rgb(") + labelColour
                               + QStringLiteral(";);}QCheckBox:indicator::checked {image: url(") + P
                               + QStringLiteral("LODCheck.png);}QCheckBox::indicator::unchecked {image: url(") + P
                               + QStringLiteral("LOD.png);}");
    for (int n = 0; n < Levels; ++n) {
        sliders[n]->setStyleSheet(sliderSheet);
        numbers[n]->setStyleSheet(numberSheet);
    }
    for (int n = 0; n < Levels; ++n) {
        // Every swatch starts in the same colour under an object-name selector; restyleSwatch
        // later replaces the whole sheet.
        swatches[n]->setStyleSheet(QLatin1Char('#') + swatches[n]->objectName() + SwatchBody
                                   + QStringLiteral(" rgb(255, 0, 0);}"));
        checks[n]->setStyleSheet(checkSheet);
    }
    for (QCheckBox* check : checks)
        levelGroup->addButton(check);
}

SensorDPIB::~SensorDPIB() = default;

bool SensorDPIB::BlockLevelComboSignals(bool block)
{
    return ui->ChooseEvent->blockSignals(block);
}

void SensorDPIB::ClearLevelCombo()
{
    // Blocking keeps clear() from reporting index -1 to the slot. The previous state is restored
    // instead of being assumed unblocked, so a caller's own BlockLevelComboSignals(true) survives.
    const bool wasBlocked = ui->ChooseEvent->blockSignals(true);
    ui->ChooseEvent->clear();
    ui->ChooseEvent->blockSignals(wasBlocked);
}

void SensorDPIB::InsertLevelComboItem(int index, const QString& text)
{
    // Unless the host has blocked the combo, the first insert into an empty list makes entry 0
    // current and runs the slot.
    ui->ChooseEvent->insertItem(index, text);
}

void SensorDPIB::SetLevelComboIndex(int index)
{
    ui->ChooseEvent->setCurrentIndex(index);
}

void SensorDPIB::BlockSliderSignals(bool block)
{
    // Hosts block these signals around bulk fills so that setValue calls do not reach
    // sliderChanged and write to the device.
    for (MySlider* slider : sliders)
        slider->blockSignals(block);
}

void SensorDPIB::SetSliderEnabled(bool enabled)
{
    for (MySlider* slider : sliders)
        slider->setEnabled(enabled);
}

void SensorDPIB::SetSliderMaximum(int value)
{
    for (MySlider* slider : sliders)
        slider->setMaximum(value);
}

void SensorDPIB::SetSliderMinimum(int value)
{
    for (MySlider* slider : sliders)
        slider->setMinimum(value);
}

void SensorDPIB::SetSliderValue(int value, int level)
{
    if (level < 0 || level >= Levels)
        return;
    // Unless BlockSliderSignals is in force, a change here runs sliderChanged for this row, which
    // may write the value.
    sliders[level]->setValue(value);
}

void SensorDPIB::SetSpinBoxValue(int value, int level)
{
    if (level < 0 || level >= Levels)
        return;
    numbers[level]->setValue(value);
}

void SensorDPIB::SetLevelText(int level, const QString& text)
{
    if (level < 0 || level >= Levels)
        return;
    // Text that is not a base-10 integer, such as "1600dpi", gives 0, which each widget clamps to
    // its own minimum.
    const int value = text.toInt(nullptr, 10);
    sliders[level]->setValue(value);
    numbers[level]->setValue(value);
}

void SensorDPIB::SetLevelColour(int level, const QString& color)
{
    if (level < 0 || level >= Levels)
        return;
    // The colour is only stored; the swatch keeps its look until UpDataLevelStyles repaints all
    // rows.
    levelColors[level] = color;
}

void SensorDPIB::UpDataLevelStyles()
{
    for (int n = 0; n < Levels; ++n)
        restyleSwatch(n, levelColors[n]);
}

void SensorDPIB::ResetSwatchColors()
{
    // These colours restyle the swatches only; levelColors is untouched, so levelColour still
    // reports the stored colours afterwards.
    static const char* const fixed[Levels] = {"#ff0000", "#00ffff", "#00ff00", "#ffffff",
                                              "#00ffff", "#ff557d", "#ff00ff", "#00ffff"};
    for (int n = 0; n < Levels; ++n)
        restyleSwatch(n, QLatin1String(fixed[n]));
}

void SensorDPIB::SetCurrentLevel(int level)
{
    // currentLevel indexes the rows; a host's level outside them is not taken.
    if (level < 0 || level >= Levels)
        return;
    currentLevel = level;
}

void SensorDPIB::SelectLevel(int level)
{
    if (level < 0 || level >= Levels)
        return;
    checks[level]->setChecked(true);
}

void SensorDPIB::SelectLevelOnline(int level)
{
    // The offline notice replaces the selection, so the check box stays as it was.
    if (!SensorFilling && offline()) {
        PostMsg::Instance()->EmitMouseOffLineo(0);
        return;
    }
    // Disarmed so that the next slider change is shown without being written (see sliderChanged).
    sliderArmed = false;
    SelectLevel(level);
}

void SensorDPIB::ShowLevels(int index)
{
    if (index < 0 || index >= Levels)
        return;
    // index is the last row shown: index 2 shows rows 0-2 and hides rows 3-7.
    for (int n = 0; n < Levels; ++n)
        swatches[n]->setVisible(n <= index);
    for (int n = 0; n < Levels; ++n)
        sliders[n]->setVisible(n <= index);
    for (int n = 0; n < Levels; ++n)
        numbers[n]->setVisible(n <= index);
    for (int n = 0; n < Levels; ++n)
        checks[n]->setVisible(n <= index);
}

void SensorDPIB::SetDpiTitleText(const QString& text)
{
    ui->label->setText(text);
}

int SensorDPIB::currentLevelIndex() const
{
    return currentLevel;
}

QString SensorDPIB::levelColour(int level) const
{
    return level >= 0 && level < Levels ? levelColors[level] : QString();
}

bool SensorDPIB::offline() const
{
    return UiMaySend && !UsbFinderC_GetDeviceOnLine(CurrentDevicePath().constData());
}

void SensorDPIB::restyleSwatch(int level, const QString& colourText)
{
    // The whole sheet is replaced, which drops the constructor's object-name rule; colourText
    // completes the background-color that SwatchBody leaves open.
    swatches[level]->setStyleSheet(QStringLiteral("QToolButton") + SwatchBody + colourText + QStringLiteral(";}"));
}

void SensorDPIB::setRow(int level, const QString& colour, int value)
{
    // levelColors and the swatch change together, so levelColour always matches what is painted
    // for this row.
    levelColors[level] = colour;
    restyleSwatch(level, colour);
    sliders[level]->setValue(value);
    numbers[level]->setValue(value);
}

void SensorDPIB::sliderChanged(int level, int value)
{
    // Offline, the box shows the raw slider value unsnapped, and the notice is raised instead of a
    // write.
    if (!SensorFilling && offline()) {
        numbers[level]->setValue(value);
        PostMsg::Instance()->EmitMouseOffLineo(0);
        return;
    }
    // A segment whose step is not a positive number leaves the value and the page step alone.
    const DpiSnap snap = SnapDpiValue(value);
    if (snap.pageStep > 0)
        sliders[level]->setPageStep(snap.pageStep);
    numbers[level]->setValue(snap.value);
    // The first change after disarming only re-arms. This covers the change after
    // SelectLevelOnline and the very first change, since sliderArmed starts false.
    if (!sliderArmed) {
        sliderArmed = true;
        return;
    }
    // While ParamDialogBusy is set the box still updates, but nothing is written.
    if (!ParamDialogBusy)
        ApplyDPIValue(level, snap.value);
}

void SensorDPIB::levelToggled(int level, bool checked)
{
    // Nothing is written for an uncheck, which the exclusive group does to the previous level, or
    // for a check made during a fill.
    if (!checked || !UiMaySend || SensorFilling)
        return;
    currentLevel = level;
    SetDPIIndex(level);
}

void SensorDPIB::swatchClicked(int level)
{
    // Recorded so that SetColor, which receives only the colour, knows which row to update.
    colorLevel = level;
    // Built at the first click, which most sessions never make.
    if (!colorDialog) {
        colorDialog = WindowLook::colourDialog(*this);
        // Connected once, together with creating the dialog, so repeated clicks do not stack
        // connections; show() leaves the dialog non-modal.
        connect(colorDialog, SIGNAL(colorSelected(QColor)), this, SLOT(SetColor(QColor)));
    }
    colorDialog->show();
}

void SensorDPIB::on_ChooseEvent_currentIndexChanged(int index)
{
    // A cleared combo with live signals reports -1; only 0-7 name a last level and a count of 1-8.
    if (index < 0 || index >= Levels)
        return;
    if (!SensorFilling) {
        // Recorded before any swap, so p is the level that was current when the count changed.
        previousLevel = currentLevel;
        const int p = previousLevel;
        // Example: with level 5 current and index 2 chosen, row 2 takes row 5's colour and value,
        // row 5 takes row 2's, and row 2 is checked.
        if (p > index) {
            // The current level's settings move into the last row still in use.
            BlockSliderSignals(true);
            const QString colourP = levelColors[p];
            const int valueP = numbers[p]->value();
            const QString colourI = levelColors[index];
            const int valueI = numbers[index]->value();
            // Both rows are read before either is written, so the swap does not lose one side.
            setRow(p, colourI, valueI);
            setRow(index, colourP, valueP);
            // Through the exclusive group this unchecks row p and runs levelToggled(index), which
            // sends the new current level when the page may send.
            checks[index]->setChecked(true);
            currentLevel = index;
            if (UiMaySend) {
                const FlashDataMap record = CurrentDataMap();
                // Hands the setters the two rows' entries from CurrentDataMap(), with both row
                // numbers and the new current level.
                SetDPILevels(record.dpiLevels[index], record.dpiLevels[p], index, p, index);
            }
            BlockSliderSignals(false);
        }
        ShowLevels(index);
    }
    // Byte 1 goes through the setters' guarded path: never before the image has arrived, never offline.
    if (UiMaySend && !SensorFilling)
        SetDPICount(index + 1);
}

void SensorDPIB::SetColor(QColor color)
{
    // Example: QColor(255, 0, 16) gives "#ff0010", and the parses below give back r 255, g 0 and b
    // 16.
    const QString text = QLatin1Char('#') + hexChannel(color.red()) + hexChannel(color.green())
                         + hexChannel(color.blue());
    const int n = colorLevel;
    // The colour is stored and repainted even when nothing is sent, so the swatch and levelColour
    // reflect the choice during a fill or while the page may not send.
    levelColors[n] = text;
    const int r = text.mid(1, 2).toInt(nullptr, 16);
    const int g = text.mid(3, 2).toInt(nullptr, 16);
    const int b = text.mid(5, 2).toInt(nullptr, 16);
    if (UiMaySend && !SensorFilling)
        SetDPIColor(n, r, g, b);
    restyleSwatch(n, text);
}

void SensorDPIB::on_horizontalSliderA_valueChanged(int value)
{
    // The slider handlers map A-H to rows 0-7, matching the arrays built in the constructor.
    sliderChanged(0, value);
}

void SensorDPIB::on_horizontalSliderB_valueChanged(int value)
{
    sliderChanged(1, value);
}

void SensorDPIB::on_horizontalSliderC_valueChanged(int value)
{
    sliderChanged(2, value);
}

void SensorDPIB::on_horizontalSliderD_valueChanged(int value)
{
    sliderChanged(3, value);
}

void SensorDPIB::on_horizontalSliderE_valueChanged(int value)
{
    sliderChanged(4, value);
}

void SensorDPIB::on_horizontalSliderF_valueChanged(int value)
{
    sliderChanged(5, value);
}

void SensorDPIB::on_horizontalSliderG_valueChanged(int value)
{
    sliderChanged(6, value);
}

void SensorDPIB::on_horizontalSliderH_valueChanged(int value)
{
    sliderChanged(7, value);
}

void SensorDPIB::on_MA_toggled(bool checked)
{
    // The check box handlers map MA-MH to rows 0-7 in the same order as the checks array.
    levelToggled(0, checked);
}

void SensorDPIB::on_MB_toggled(bool checked)
{
    levelToggled(1, checked);
}

void SensorDPIB::on_MC_toggled(bool checked)
{
    levelToggled(2, checked);
}

void SensorDPIB::on_MD_toggled(bool checked)
{
    levelToggled(3, checked);
}

void SensorDPIB::on_ME_toggled(bool checked)
{
    levelToggled(4, checked);
}

void SensorDPIB::on_MF_toggled(bool checked)
{
    levelToggled(5, checked);
}

void SensorDPIB::on_MG_toggled(bool checked)
{
    levelToggled(6, checked);
}

void SensorDPIB::on_MH_toggled(bool checked)
{
    levelToggled(7, checked);
}

void SensorDPIB::on_BlueButtonA_clicked()
{
    // The swatch handlers pass the row of each button's position in the swatches array.
    swatchClicked(0);
}

void SensorDPIB::on_BrightRedButtonA_clicked()
{
    swatchClicked(1);
}

void SensorDPIB::on_RedButtonA_clicked()
{
    swatchClicked(2);
}

void SensorDPIB::on_YellowButtonA_clicked()
{
    swatchClicked(3);
}

void SensorDPIB::on_GreenButtonA_clicked()
{
    swatchClicked(4);
}

void SensorDPIB::on_PurpleButtonA_clicked()
{
    swatchClicked(5);
}

void SensorDPIB::on_LightBlueButtonA_clicked()
{
    swatchClicked(6);
}

void SensorDPIB::on_LightYellowButtonA_clicked()
{
    swatchClicked(7);
}
