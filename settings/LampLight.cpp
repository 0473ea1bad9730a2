/*
 * Drives the mouse lighting page: the mode combo decides which colour, brightness and speed
 * controls show, and edits reach the device through SetLightModel, SetLightBrightness,
 * SetLightSpeed, SetLightColor, SetLightRipple and SetStopCloseTime. Each send is gated on
 * UiMaySend, and all but the colour sends also on LightFilling, which fill and SlotFormResetLight
 * raise while they write values into the controls so those writes are not sent back. Colour edits
 * from step buttons, presets and screen picking first pass offlineBeforeColour. Hub records arrive
 * through the two SlotUpDataLight slots, both of which go through fill.
 */
#include "LampLight.h"
#include "ui_LampLight.h"

#include "HIDUsb.h"
#include "common/ComboPopupStyle.h"
#include "common/WindowLook.h"
#include "core/Catalogue.h"
#include "core/DeviceSetters.h"
#include "core/Globals.h"
#include "core/IdleTimes.h"
#include "core/LanguageTables.h"
#include "core/PostMsg.h"
#include "platform/ScreenPixel.h"
#include "settings/LightPresets.h"
#include "settings/StopCloseTime.h"

#include <QButtonGroup>
#include <QCursor>
#include <QListView>
#include <QMouseEvent>

LampLight::LampLight(QWidget* parent)
    : QWidget(parent)
    , ui(std::make_unique<Ui::LampLight>())
{
    ui->setupUi(this);
    picturePath = WindowLook::pictureFolder(QStringLiteral("Light"));
    // Exclusive, but the group stays empty until InitButtonGroups adds the presets.
    ColorGroup = new QButtonGroup(this);
    ColorGroup->setExclusive(true);

    // on_LightMod_currentIndexChanged shows these lines again for modes that hide the brightness
    // or speed slider.
    ui->line->hide();
    ui->line_2->hide();
    // Sends mode 0 while the pages may send, as the page always has.
    on_LightMod_currentIndexChanged(ui->LightMod->currentIndex());

    const CatalogueOption option = Catalogue::load().option();
    const QString& P = picturePath;
    ui->LightMod->setStyleSheet(
        WindowLook::comboBoxSheet(P, option.comboxTextColor, option.comboxSelectColor, option.comboxBackGroundColor));
    auto* modeView = new QListView(ui->LightMod); // the combo takes it over
    modeView->setStyleSheet(WindowLook::comboListSheet(option.comboxSelectColor));
    ui->LightMod->setView(modeView);
    ComboPopupStyle::limitRows(*ui->LightMod, 5);

    const QString labelSheet = WindowLook::labelColour(option.labelColor);
    for (QLabel* label :
         {ui->label, ui->label_2, ui->label_3, ui->label_4, ui->label_5, ui->label_6, ui->label_8, ui->label_13})
        label->setStyleSheet(labelSheet);
    const QString valueSheet = QStringLiteral("QSpinBox{color: rgb(") + option.labelColor
                               + QStringLiteral(";);background-color: transparent;border: 0px;}");
    ui->SpeedSpinBox_2->setStyleSheet(valueSheet);
    ui->LightSpinBox_2->setStyleSheet(valueSheet);

    const QString colourText = option.linEditColorSecond;
    const QString colourBoxSheet =
        QStringLiteral("QSpinBox{background-color: rgb(0, 0, 0);color: rgb(") + colourText
        + QStringLiteral(";);border: 1px solid gray;}QSpinBox:hover{background-color: transparent;color: rgb(")
        + colourText + QStringLiteral(";);border: 1px solid gray;}");
    for (QSpinBox* box : {ui->RSpinBox, ui->GSpinBox, ui->BSpinBox})
        box->setStyleSheet(colourBoxSheet);

    // One sheet serves both sliders: white groove, the HuaKuai.png handle and the catalogue's
    // slider colour on the filled part.
    const QString sliderSheet =
        QStringLiteral("QSlider::groove:horizontal{background: rgb(255, 255, 255); height: 5px; border-radius: 2px;}")
        + WindowLook::pictureRule(QStringLiteral("QSlider::handle:horizontal"), QStringLiteral("border-image"), P,
                                  QStringLiteral("HuaKuai.png"), {},
                                  QStringLiteral(" width: 6px; height: 18px; margin: -9px 0px;"))
        + QStringLiteral("QSlider::sub-page:horizontal{background: rgb(") + option.sliderColor
        + QStringLiteral(";); border-radius: 2px;}"
                         "QSlider::add-page:horizontal{background: rgb(255, 255, 255); border-radius: 2px;}");
    ui->horizontalLight->setStyleSheet(sliderSheet);
    ui->horizontalSpeed->setStyleSheet(sliderSheet);

    // The ripple toggle shows Close.png unchecked and Open.png checked.
    ui->RippeControl->setStyleSheet(
        WindowLook::pictureRule(QStringLiteral("QToolButton"), QStringLiteral("background-image"), P,
                                QStringLiteral("Close.png"), WindowLook::CentredPicture,
                                QStringLiteral("color: rgb(255, 255, 255);"))
        + WindowLook::pictureRule(QStringLiteral("QToolButton:checked"), QStringLiteral("background-image"), P,
                                  QStringLiteral("Open.png"), WindowLook::CentredPicture,
                                  QStringLiteral("color: rgb(255, 255, 255);")));
    ui->label_7->setStyleSheet(
        WindowLook::centredPicture(QStringLiteral("label_7"), P, QStringLiteral("ColorBoard.png")));
    for (QToolButton* button : {ui->ReduceR, ui->ReduceG, ui->ReduceB})
        button->setStyleSheet(WindowLook::centredPicture(button->objectName(), P, QStringLiteral("Reduce.png")));
    for (QToolButton* button : {ui->AddR, ui->AddG, ui->AddB})
        button->setStyleSheet(WindowLook::centredPicture(button->objectName(), P, QStringLiteral("Add.png")));
    ui->labelPreView->setStyleSheet(
        WindowLook::centredPicture(QStringLiteral("labelPreView"), P, QStringLiteral("PreviewColor.png")));
    // Each of the fourteen buttons toolButtonColorA to toolButtonColorN must exist in the form,
    // since findChild's result is used unchecked; button C gets ColorC.png.
    const QString letters = QStringLiteral("ABCDEFGHIJKLMN");
    for (const QChar letter : letters) {
        const QString name = QStringLiteral("toolButtonColor") + letter;
        findChild<QToolButton*>(name)->setStyleSheet(
            WindowLook::centredPicture(name, P, QStringLiteral("Color") + letter + QStringLiteral(".png")));
    }

    PostMsg* hub = PostMsg::Instance();
    // String-based connections are matched only at run time, so these signatures must match the
    // hub's and the slots' exactly.
    connect(hub, SIGNAL(SigAllLanguage(int)), this, SLOT(SlotAllLanguage(int)));
    // Applies the current language now rather than waiting for the next SigAllLanguage.
    SlotAllLanguage(CurrentLanguage);
    // Blocking queued: the emitting thread waits until fill has finished, so it must not be the
    // GUI thread.
    connect(hub, SIGNAL(SigUpDataLightLight(FlashDataMap)), this, SLOT(SlotUpDataLightUILight(FlashDataMap)),
            Qt::BlockingQueuedConnection);
    // Default connection type, so a sender on another thread does not wait; these records fill the
    // page with its sliders disabled.
    connect(hub, SIGNAL(SigUpDataLightUIA(FlashDataMap)), this, SLOT(SlotUpDataLightUIA(FlashDataMap)));
    connect(hub, SIGNAL(SigFormReset()), this, SLOT(SlotFormResetLight()), Qt::BlockingQueuedConnection);
}

LampLight::~LampLight() = default;

void LampLight::InitButtonGroups()
{
    for (const QChar letter : QStringLiteral("ABCDEFGHIJKLMN"))
        ColorGroup->addButton(findChild<QToolButton*>(QStringLiteral("toolButtonColor") + letter));
}

void LampLight::changeEvent(QEvent*)
{
    // Texts change only through SlotAllLanguage.
}

// Returns true only when sending is allowed, no fill is running and the current device path
// reports offline; the hub then raises the off-line notice with argument 0. In every other case
// the colour change goes ahead.
bool LampLight::offlineBeforeColour() const
{
    if (!UiMaySend || LightFilling || UsbFinderC_GetDeviceOnLine(CurrentDevicePath().constData()))
        return false;
    PostMsg::Instance()->EmitMouseOffLineo(0);
    return true;
}

// Replaces the PreviewColor.png sheet with a solid fill; 255, 128 and 0 give background-color
// rgb(255,128,0).
void LampLight::showPreview(int red, int green, int blue)
{
    ui->labelPreView->setStyleSheet(QStringLiteral("QLabel{background-color: rgb(%1,%2,%3);border: 2px solid  "
                                                   "rgb(220,220,220);}")
                                        .arg(red)
                                        .arg(green)
                                        .arg(blue));
}

// The spin box clamps to its range, so a step past either end leaves the value, and sends nothing;
// an accepted step sends through the box's valueChanged slot.
void LampLight::stepColour(QSpinBox* box, int step)
{
    if (offlineBeforeColour())
        return;
    box->setValue(box->value() + step);
}

void LampLight::applyPreset(int preset)
{
    if (offlineBeforeColour())
        return;
    // preset runs from 0 for button A to 13 for button N and must stay inside LightPresets::All.
    const LightPresets::Colour& colour = LightPresets::All[std::size_t(preset)];
    // Each box that changes sends on its own, so the device may see up to three records.
    ui->RSpinBox->setValue(colour.red);
    ui->GSpinBox->setValue(colour.green);
    ui->BSpinBox->setValue(colour.blue);
}

void LampLight::pickScreenColour()
{
    if (offlineBeforeColour())
        return;
    const QPoint at = QCursor::pos();
    const std::optional<QColor> colour = ScreenPixelAt(at);
    // No image or no valid pixel: the colour stays as it was.
    if (!colour || !colour->isValid())
        return;
    ui->RSpinBox->setValue(colour->red());
    ui->GSpinBox->setValue(colour->green());
    ui->BSpinBox->setValue(colour->blue());
    showPreview(colour->red(), colour->green(), colour->blue());
}

void LampLight::mousePressEvent(QMouseEvent* event)
{
    // Only single presses move focus or pick a colour.
    if (event->type() != QEvent::MouseButtonPress)
        return;
    const QPoint at = event->pos();
    // A press outside all three colour boxes takes focus from them, which ends any typing there.
    const bool inColourBox = ui->RSpinBox->geometry().contains(at) || ui->GSpinBox->geometry().contains(at)
                             || ui->BSpinBox->geometry().contains(at);
    if (!inColourBox) {
        for (QSpinBox* box : {ui->RSpinBox, ui->GSpinBox, ui->BSpinBox})
            box->clearFocus();
        setFocus(Qt::OtherFocusReason);
    }
    // Each readout that does not contain the press also loses focus to the page.
    for (QSpinBox* box : {ui->LightSpinBox_2, ui->SpeedSpinBox_2}) {
        if (!box->geometry().contains(at)) {
            box->clearFocus();
            setFocus(Qt::OtherFocusReason);
        }
    }
    // The board is hidden with the colour controls; a press where it would stand picks nothing.
    if (ui->label_7->isVisibleTo(this) && ui->label_7->geometry().contains(at))
        pickScreenColour();
}

// Both idle-time helpers pass through to the frame that owns the idle-time list.
void LampLight::selectIdleTime(int index)
{
    ui->frameClose->SetStopCloseIndex(index);
}

void LampLight::setIdleTimeText(int index, const QString& text)
{
    ui->frameClose->SetStopCloseItemText(index, text);
}

void LampLight::on_AddR_clicked()
{
    stepColour(ui->RSpinBox, 1);
}

void LampLight::on_AddG_clicked()
{
    stepColour(ui->GSpinBox, 1);
}

void LampLight::on_AddB_clicked()
{
    stepColour(ui->BSpinBox, 1);
}

void LampLight::on_ReduceR_clicked()
{
    stepColour(ui->RSpinBox, -1);
}

void LampLight::on_ReduceG_clicked()
{
    stepColour(ui->GSpinBox, -1);
}

void LampLight::on_ReduceB_clicked()
{
    stepColour(ui->BSpinBox, -1);
}

// fill blocks this box's signals, so only user and button edits reach here; the preview always
// follows, the send only when UiMaySend allows.
void LampLight::on_RSpinBox_valueChanged(int arg1)
{
    showPreview(arg1, ui->GSpinBox->value(), ui->BSpinBox->value());
    if (UiMaySend)
        SetLightColor(arg1, ui->GSpinBox->value(), ui->BSpinBox->value());
}

void LampLight::on_GSpinBox_valueChanged(int arg1)
{
    showPreview(ui->RSpinBox->value(), arg1, ui->BSpinBox->value());
    if (UiMaySend)
        SetLightColor(ui->RSpinBox->value(), arg1, ui->BSpinBox->value());
}

void LampLight::on_BSpinBox_valueChanged(int arg1)
{
    showPreview(ui->RSpinBox->value(), ui->GSpinBox->value(), arg1);
    if (UiMaySend)
        SetLightColor(ui->RSpinBox->value(), ui->GSpinBox->value(), arg1);
}

void LampLight::on_toolButtonColorA_clicked()
{
    applyPreset(0);
}

void LampLight::on_toolButtonColorB_clicked()
{
    applyPreset(1);
}

void LampLight::on_toolButtonColorC_clicked()
{
    applyPreset(2);
}

void LampLight::on_toolButtonColorD_clicked()
{
    applyPreset(3);
}

void LampLight::on_toolButtonColorE_clicked()
{
    applyPreset(4);
}

void LampLight::on_toolButtonColorF_clicked()
{
    applyPreset(5);
}

void LampLight::on_toolButtonColorG_clicked()
{
    applyPreset(6);
}

void LampLight::on_toolButtonColorH_clicked()
{
    applyPreset(7);
}

void LampLight::on_toolButtonColorI_clicked()
{
    applyPreset(8);
}

void LampLight::on_toolButtonColorJ_clicked()
{
    applyPreset(9);
}

void LampLight::on_toolButtonColorK_clicked()
{
    applyPreset(10);
}

void LampLight::on_toolButtonColorL_clicked()
{
    applyPreset(11);
}

void LampLight::on_toolButtonColorM_clicked()
{
    applyPreset(12);
}

void LampLight::on_toolButtonColorN_clicked()
{
    applyPreset(13);
}

// The slider counts from 1 and the device from 0: slider 10 sends 9. The readout follows even
// while LightFilling suppresses the send, as during SlotFormResetLight.
void LampLight::on_horizontalLight_valueChanged(int value)
{
    ui->LightSpinBox_2->setValue(value);
    if (UiMaySend && !LightFilling)
        SetLightBrightness(value - 1);
}

void LampLight::on_horizontalSpeed_valueChanged(int value)
{
    ui->SpeedSpinBox_2->setValue(value);
    if (UiMaySend && !LightFilling)
        SetLightSpeed(value - 1);
}

void LampLight::on_LightSpinBox_2_valueChanged(int)
{
}

void LampLight::on_SpeedSpinBox_2_valueChanged(int)
{
}

void LampLight::on_LightMod_editTextChanged(const QString&)
{
}

void LampLight::on_LightMod_activated(int)
{
}

void LampLight::on_StopCloseTime_activated(int index)
{
    // IdleTimes maps the list index to the value the record stores.
    const int value = IdleTimes::recordValue(index);
    if (UiMaySend && !LightFilling)
        SetStopCloseTime(value);
}

// The send comes before the range test; only the layout update is limited to modes 0 to 5.
void LampLight::on_LightMod_currentIndexChanged(int index)
{
    if (UiMaySend && !LightFilling)
        SetLightModel(index);
    if (index < 0 || index > 5)
        return;
    // Mode 0 shows no controls and both lines; mode 2 shows everything; mode 3 shows colour and
    // brightness with line_2 in place of speed; modes 1, 4 and 5 show only the two sliders.
    const bool colour = index == 2 || index == 3;
    const bool brightness = index != 0;
    const bool speed = index != 0 && index != 3;
    for (QWidget* w : QList<QWidget*>{ui->label_6, ui->label_7, ui->label_8, ui->labelPreView, ui->label_11,
                                      ui->label_10, ui->label_12, ui->RSpinBox, ui->GSpinBox, ui->BSpinBox, ui->AddR,
                                      ui->AddG, ui->AddB, ui->ReduceR, ui->ReduceG, ui->ReduceB, ui->label_13})
        w->setVisible(colour);
    for (const QChar letter : QStringLiteral("ABCDEFGHIJKLMN"))
        findChild<QToolButton*>(QStringLiteral("toolButtonColor") + letter)->setVisible(colour);
    ui->horizontalLight->setVisible(brightness);
    ui->LightSpinBox_2->setVisible(brightness);
    ui->horizontalSpeed->setVisible(speed);
    ui->SpeedSpinBox_2->setVisible(speed);
    // The lines stand in for hidden sliders.
    ui->line->setVisible(!brightness);
    ui->line_2->setVisible(!speed);
}

// Writes a device record into the controls without sending it back: LightFilling stays set
// throughout, and the sliders and colour boxes have their signals blocked, so the preview is
// painted once by hand. The record counts brightness and speed from 0, the controls from 1: a
// stored brightness of 4 shows as 5.
void LampLight::fill(const FlashDataMap& record, bool slidersEnabled)
{
    ui->horizontalLight->setEnabled(slidersEnabled);
    ui->horizontalSpeed->setEnabled(slidersEnabled);
    LightFilling = true;
    const int brightness = record.lightBrightness;
    const int speed = record.lightSpeed;
    const int red = record.lightRed;
    const int green = record.lightGreen;
    const int blue = record.lightBlue;
    QWidget* const silent[] = {ui->horizontalLight, ui->horizontalSpeed, ui->RSpinBox, ui->GSpinBox, ui->BSpinBox};
    for (QWidget* w : silent)
        w->blockSignals(true);
    ui->horizontalLight->setValue(brightness + 1);
    ui->LightSpinBox_2->setValue(brightness + 1);
    ui->horizontalSpeed->setValue(speed + 1);
    ui->SpeedSpinBox_2->setValue(speed + 1);
    ui->RSpinBox->setValue(red);
    ui->GSpinBox->setValue(green);
    ui->BSpinBox->setValue(blue);
    showPreview(red, green, blue);
    for (QWidget* w : silent)
        w->blockSignals(false);
    // The mode combo is not blocked: its slot still updates the layout while LightFilling stops
    // the send. A record with the light off shows mode 0 whatever its stored mode.
    ui->LightMod->setCurrentIndex(record.lightOn ? record.lightMode : 0);
    ui->RippeControl->setChecked(record.lightOffWhileMoving != 0);
    // A stored off time IdleTimes does not know gives -1 and leaves the current choice.
    const int idleTime = IdleTimes::indexOfRecordValue(record.lightOffTime);
    if (idleTime >= 0)
        selectIdleTime(idleTime);
    LightFilling = false;
}

void LampLight::SlotUpDataLightUILight(FlashDataMap DataMap)
{
    fill(DataMap, true);
}

void LampLight::SlotUpDataLightUIA(FlashDataMap DataMap)
{
    fill(DataMap, false);
}

// The factory look: mode 1, brightness 10, speed 8, ripple on, idle choice 2. LightFilling keeps
// each from being sent; the colour boxes keep their values.
void LampLight::SlotFormResetLight()
{
    LightFilling = true;
    ui->LightMod->setCurrentIndex(1);
    ui->horizontalLight->setValue(10);
    ui->horizontalSpeed->setValue(8);
    ui->LightSpinBox_2->setValue(10);
    ui->SpeedSpinBox_2->setValue(8);
    ui->RippeControl->setChecked(true);
    selectIdleTime(2);
    LightFilling = false;
}

char LampLight::ByteToQString(uchar a)
{
    return char(a);
}

// clicked comes only from the user, not from setChecked in fill or reset; checked sends 1,
// unchecked 0.
void LampLight::on_RippeControl_clicked(bool checked)
{
    if (UiMaySend && !LightFilling)
        SetLightRipple(checked ? 1 : 0);
}

void LampLight::on_horizontalLight_sliderMoved(int position)
{
    ui->LightSpinBox_2->setValue(position);
}

void LampLight::on_horizontalSpeed_sliderMoved(int position)
{
    ui->SpeedSpinBox_2->setValue(position);
}

// LightTexts positions: 0 the title, 1 to 6 the mode names, 8 to 11 four labels, 12 to 22 the
// eleven idle-time items, 23 to 28 the colour labels. Each lookup is given the widget's present
// text.
void LampLight::SlotAllLanguage(int index)
{
    const LanguageTable& table = LightTexts;
    const auto text = [&](int position, const QString& current) {
        return LanguageText(table, index, position, current);
    };
    ui->label->setText(text(0, ui->label->text()));
    for (int i = 0; i < 6; ++i)
        ui->LightMod->setItemText(i, text(1 + i, ui->LightMod->itemText(i)));
    ui->label_2->setText(text(8, ui->label_2->text()));
    ui->label_3->setText(text(9, ui->label_3->text()));
    ui->label_4->setText(text(10, ui->label_4->text()));
    ui->label_5->setText(text(11, ui->label_5->text()));
    for (int i = 0; i < 11; ++i)
        setIdleTimeText(i, text(12 + i, ui->frameClose->StopCloseItemText(i)));
    ui->label_6->setText(text(23, ui->label_6->text()));
    ui->label_8->setText(text(24, ui->label_8->text()));
    ui->label_13->setText(text(25, ui->label_13->text()));
    ui->label_11->setText(text(26, ui->label_11->text()));
    ui->label_10->setText(text(27, ui->label_10->text()));
    ui->label_12->setText(text(28, ui->label_12->text()));
}
