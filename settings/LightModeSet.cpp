/*
 * Builds a light-mode editor dialog styled from the ScreeInfo pictures and the catalogue's
 * colours. The mode combo picks one row of a fixed table that shows or hides the grey bars, the
 * colour editor and the two sliders. Colour comes from the R, G and B spin boxes, their step
 * buttons, fourteen presets or a pixel grabbed under a press on the colour strip, and each box
 * change repaints the preview. None of its handlers calls a device setter; texts come from
 * ScreenInfoTexts through SlotAllLanguage or ApplyCurrentLanguage.
 */
#include "LightModeSet.h"
#include "ui_LightModeSet.h"

#include "common/ComboPopupStyle.h"
#include "common/WindowLook.h"
#include "core/Catalogue.h"
#include "core/Globals.h"
#include "core/LanguageTables.h"
#include "core/PostMsg.h"
#include "platform/ScreenPixel.h"
#include "settings/LightPresets.h"
#include "settings/ScreenPanelLook.h"

#include <QListView>
#include <QMouseEvent>

LightModeSet::LightModeSet(QWidget* parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::LightModeSet>())
{
    ui->setupUi(this);
    picturePath = WindowLook::pictureFolder(QStringLiteral("ScreeInfo"));
    WindowLook::setWindowFlags(*this, WindowLook::NoticeFlags);

    const CatalogueOption option = Catalogue::load().option();
    const QString& dir = picturePath;
    for (QLabel* label : {ui->label, ui->label_2, ui->label_3, ui->label_6, ui->label_7, ui->label_8, ui->label_10,
                          ui->label_11, ui->label_12, ui->label_13})
        label->setStyleSheet(WindowLook::labelColour(option.labelColor));
    // Step buttons get a centred picture under an id selector, so each sheet reaches only its own
    // button.
    const QString image = QStringLiteral("background-image");
    for (QToolButton* step : {ui->ReduceR, ui->ReduceG, ui->ReduceB})
        step->setStyleSheet(WindowLook::pictureRule(QLatin1Char('#') + step->objectName(), image, dir,
                                                    QStringLiteral("Reduce.png"), {}, WindowLook::CentredPicture));
    for (QToolButton* step : {ui->AddR, ui->AddG, ui->AddB})
        step->setStyleSheet(WindowLook::pictureRule(QLatin1Char('#') + step->objectName(), image, dir,
                                                    QStringLiteral("Add.png"), {}, WindowLook::CentredPicture));
    ui->LightModeSetframe->setStyleSheet(
        WindowLook::centredPicture(QStringLiteral("LightModeSetframe"), dir, QStringLiteral("Back.png")));
    ui->CloseButton->setStyleSheet(WindowLook::pictureButton(
        dir, QStringLiteral("CloseButton.png"), QStringLiteral("CloseHover.png"), QStringLiteral("CloseClick.png")));
    const QString spinColour = WindowLook::textColour(option.linEditColorSecond);
    const QString spinSheet = QStringLiteral("QSpinBox{background-color: rgb(0,0,0);") + spinColour
                              + QStringLiteral("border: 1px  solid gray;}QSpinBox:hover{background-color: transparent;")
                              + spinColour + QStringLiteral("border: 1px  solid gray;}");
    for (QSpinBox* spin : {ui->RSpinBox, ui->GSpinBox, ui->BSpinBox})
        spin->setStyleSheet(spinSheet);
    // Sets the layout for the mode the form starts with; the slot otherwise runs only when the
    // index changes.
    on_LightMod_currentIndexChanged(ui->LightMod->currentIndex());
    ui->LightMod->setStyleSheet(
        WindowLook::comboBoxSheet(dir, option.comboxTextColor, option.comboxSelectColor, option.comboxBackGroundColor));
    // The list view carries the selection colour; setView hands it to the combo, and limitRows
    // caps the popup at five rows.
    auto* list = new QListView(ui->LightMod);
    list->setStyleSheet(WindowLook::comboListSheet(option.comboxSelectColor));
    ui->LightMod->setView(list);
    ComboPopupStyle::limitRows(*ui->LightMod, 5);
    const QString slider = ScreenPanelLook::sliderSheet(dir, option.sliderColor);
    ui->horizontalLight->setStyleSheet(slider);
    ui->horizontalSpeed->setStyleSheet(slider);
    ui->labelPreView->setStyleSheet(WindowLook::pictureRule(QStringLiteral("#labelPreView"), image, dir,
                                                            QStringLiteral("PreviewColor.png"), {},
                                                            WindowLook::CentredPicture));
    const QList<QToolButton*> presets{
        ui->toolButtonColorA, ui->toolButtonColorB, ui->toolButtonColorC, ui->toolButtonColorD, ui->toolButtonColorE,
        ui->toolButtonColorF, ui->toolButtonColorG, ui->toolButtonColorH, ui->toolButtonColorI, ui->toolButtonColorJ,
        ui->toolButtonColorK, ui->toolButtonColorL, ui->toolButtonColorM, ui->toolButtonColorN};
    // The name's last character picks the picture: toolButtonColorC gets ColorC.png.
    for (QToolButton* preset : presets) {
        const QString letter = preset->objectName().right(1);
        preset->setStyleSheet(
            WindowLook::centredPicture(preset->objectName(), dir, QStringLiteral("Color") + letter + ".png"));
    }
    ui->label_7->setStyleSheet(
        WindowLook::centredPicture(QStringLiteral("label_7"), dir, QStringLiteral("ColorBoard.png")));
    ScaleFonts(this, WindowLook::fontFactor());
}

LightModeSet::~LightModeSet() = default;

void LightModeSet::ScaleFonts(QWidget* widget, double factor)
{
    WindowLook::scaleFonts(widget, factor);
}

// The constructor applies no language, so the designer texts stand until this or SlotAllLanguage
// is called.
void LightModeSet::ApplyCurrentLanguage()
{
    SlotAllLanguage(CurrentLanguage);
}

// Index 3 picks {false, true, true, true, false}: line hidden, line_2 shown, colour editor and
// brightness shown, speed hidden. Index 0 shows only the two bars; 1, 4 and 5 show only the
// sliders. An index outside 0 to 5, such as -1 from an empty combo, changes nothing.
void LightModeSet::on_LightMod_currentIndexChanged(int index)
{
    // Columns: line, line_2, colour editor, brightness slider, speed slider. A grey bar stands in for a
    // hidden slider.
    static const bool layouts[6][5] = {
        {true, true, false, false, false}, {false, false, false, true, true}, {false, false, true, true, true},
        {false, true, true, true, false},  {false, false, false, true, true}, {false, false, false, true, true},
    };
    if (index < 0 || index > 5)
        return;
    const bool* shown = layouts[index];
    ui->line->setVisible(shown[0]);
    ui->line_2->setVisible(shown[1]);
    for (QWidget* editor : std::initializer_list<QWidget*>{ui->label_6,
                                                           ui->label_7,
                                                           ui->label_8,
                                                           ui->labelPreView,
                                                           ui->label_11,
                                                           ui->label_10,
                                                           ui->label_12,
                                                           ui->ReduceR,
                                                           ui->RSpinBox,
                                                           ui->AddR,
                                                           ui->ReduceG,
                                                           ui->GSpinBox,
                                                           ui->AddG,
                                                           ui->ReduceB,
                                                           ui->BSpinBox,
                                                           ui->AddB,
                                                           ui->label_13,
                                                           ui->toolButtonColorA,
                                                           ui->toolButtonColorB,
                                                           ui->toolButtonColorC,
                                                           ui->toolButtonColorD,
                                                           ui->toolButtonColorE,
                                                           ui->toolButtonColorF,
                                                           ui->toolButtonColorG,
                                                           ui->toolButtonColorH,
                                                           ui->toolButtonColorI,
                                                           ui->toolButtonColorJ,
                                                           ui->toolButtonColorK,
                                                           ui->toolButtonColorL,
                                                           ui->toolButtonColorM,
                                                           ui->toolButtonColorN})
        editor->setVisible(shown[2]);
    ui->horizontalLight->setVisible(shown[3]);
    ui->horizontalSpeed->setVisible(shown[4]);
}

// Builds the sheet from all three boxes at once, so R 255, G 128, B 0 give rgb(255,128,0); it
// replaces the PreviewColor.png picture set at construction.
void LightModeSet::repaintPreview()
{
    ui->labelPreView->setStyleSheet(
        QStringLiteral("QLabel{background-color: rgb(") + QString::number(ui->RSpinBox->value()) + QLatin1Char(',')
        + QString::number(ui->GSpinBox->value()) + QLatin1Char(',') + QString::number(ui->BSpinBox->value())
        + QStringLiteral(");border: 2px solid  rgb(220,220,220);}"));
}

// preset runs from 0 for button A to 13 for button N and must stay inside LightPresets::All.
void LightModeSet::setPreset(int preset)
{
    const LightPresets::Colour& colour = LightPresets::All[std::size_t(preset)];
    setColour(colour.red, colour.green, colour.blue);
}

void LightModeSet::setColour(int red, int green, int blue)
{
    // One value at a time: the preview is repainted for each value that changes.
    ui->RSpinBox->setValue(red);
    ui->GSpinBox->setValue(green);
    ui->BSpinBox->setValue(blue);
}

// The box clamps to its range: at its maximum the value stays and no repaint follows; the reduce
// buttons behave the same at the minimum.
void LightModeSet::on_AddR_clicked()
{
    ui->RSpinBox->setValue(ui->RSpinBox->value() + 1);
}

void LightModeSet::on_AddG_clicked()
{
    ui->GSpinBox->setValue(ui->GSpinBox->value() + 1);
}

void LightModeSet::on_AddB_clicked()
{
    ui->BSpinBox->setValue(ui->BSpinBox->value() + 1);
}

void LightModeSet::on_ReduceR_clicked()
{
    ui->RSpinBox->setValue(ui->RSpinBox->value() - 1);
}

void LightModeSet::on_ReduceG_clicked()
{
    ui->GSpinBox->setValue(ui->GSpinBox->value() - 1);
}

void LightModeSet::on_ReduceB_clicked()
{
    ui->BSpinBox->setValue(ui->BSpinBox->value() - 1);
}

// All three boxes repaint from their current values, so the argument goes unused.
void LightModeSet::on_RSpinBox_valueChanged(int)
{
    repaintPreview();
}

void LightModeSet::on_GSpinBox_valueChanged(int)
{
    repaintPreview();
}

void LightModeSet::on_BSpinBox_valueChanged(int)
{
    repaintPreview();
}

void LightModeSet::on_toolButtonColorA_clicked()
{
    setPreset(0);
}

void LightModeSet::on_toolButtonColorB_clicked()
{
    setPreset(1);
}

void LightModeSet::on_toolButtonColorC_clicked()
{
    setPreset(2);
}

void LightModeSet::on_toolButtonColorD_clicked()
{
    setPreset(3);
}

void LightModeSet::on_toolButtonColorE_clicked()
{
    setPreset(4);
}

void LightModeSet::on_toolButtonColorF_clicked()
{
    setPreset(5);
}

void LightModeSet::on_toolButtonColorG_clicked()
{
    setPreset(6);
}

void LightModeSet::on_toolButtonColorH_clicked()
{
    setPreset(7);
}

void LightModeSet::on_toolButtonColorI_clicked()
{
    setPreset(8);
}

void LightModeSet::on_toolButtonColorJ_clicked()
{
    setPreset(9);
}

void LightModeSet::on_toolButtonColorK_clicked()
{
    setPreset(10);
}

void LightModeSet::on_toolButtonColorL_clicked()
{
    setPreset(11);
}

void LightModeSet::on_toolButtonColorM_clicked()
{
    setPreset(12);
}

void LightModeSet::on_toolButtonColorN_clicked()
{
    setPreset(13);
}

// ScreenInfoTexts positions: 5 the title, 6 to 11 the mode names, 13 and 14 two labels, 15 to 20
// the colour labels. Mode names stop at the combo's item count, so a shorter list takes fewer.
void LightModeSet::SlotAllLanguage(int index)
{
    const auto text = [index](int position, const QString& current) {
        return LanguageText(ScreenInfoTexts, index, position, current);
    };
    ui->label->setText(text(5, ui->label->text()));
    for (int item = 0; item < 6 && item < ui->LightMod->count(); ++item)
        ui->LightMod->setItemText(item, text(6 + item, ui->LightMod->itemText(item)));
    ui->label_2->setText(text(13, ui->label_2->text()));
    ui->label_3->setText(text(14, ui->label_3->text()));
    ui->label_6->setText(text(15, ui->label_6->text()));
    ui->label_8->setText(text(16, ui->label_8->text()));
    ui->label_13->setText(text(17, ui->label_13->text()));
    ui->label_11->setText(text(18, ui->label_11->text()));
    ui->label_10->setText(text(19, ui->label_10->text()));
    ui->label_12->setText(text(20, ui->label_12->text()));
}

// Asks the hub to emit its button check before the dialog closes.
void LightModeSet::on_CloseButton_clicked()
{
    PostMsg::Instance()->EmitButtonCheck();
    close();
}

void LightModeSet::mousePressEvent(QMouseEvent* event)
{
    // A double click arrives here as its own event type: it neither moves the focus nor picks.
    if (event->type() != QEvent::MouseButtonPress)
        return;
    // pos is in panel coordinates, the same as the child geometries it is tested against.
    const QPoint at = event->pos();
    if (!ui->RSpinBox->geometry().contains(at) && !ui->GSpinBox->geometry().contains(at)
        && !ui->BSpinBox->geometry().contains(at)) {
        // Ends typing in a spin box when the panel is clicked elsewhere.
        ui->RSpinBox->clearFocus();
        ui->GSpinBox->clearFocus();
        ui->BSpinBox->clearFocus();
        setFocus(Qt::OtherFocusReason);
    }
    // The strip's rectangle decides, not its visibility: a hidden strip still picks.
    if (!ui->label_7->geometry().contains(at))
        return;
    // The grab reads the screen at the press's global position, not wherever the cursor has since
    // moved.
    const std::optional<QColor> colour = ScreenPixelAt(event->globalPos());
    // A grab without a valid pixel leaves the colour as it was.
    if (!colour)
        return;
    // setColour repaints only for values that change; the repaint below makes the picked colour
    // replace the preview picture even when all three values already match it.
    setColour(colour->red(), colour->green(), colour->blue());
    repaintPreview();
}
