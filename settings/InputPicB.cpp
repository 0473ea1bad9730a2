/*
 * Builds the second screen-panel layout: sets up the form, scales its fonts by the shared factor
 * and has ScreenPanelLook style it from the ScreeInfo pictures, keeping the button group it
 * returns. Closing asks the hub to emit its button check first.
 */
#include "InputPicB.h"
#include "ui_InputPicB.h"

#include "common/WindowLook.h"
#include "core/LanguageTables.h"
#include "core/PostMsg.h"
#include "settings/ScreenPanelLook.h"

#include <QButtonGroup>

InputPicB::InputPicB(QWidget* parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::InputPicB>())
{
    ui->setupUi(this);
    ScaleFonts(this, WindowLook::fontFactor());

    picturePath = WindowLook::pictureFolder(QStringLiteral("ScreeInfo"));
    PictureGroup = ScreenPanelLook::dress(*this, picturePath);
}

InputPicB::~InputPicB() = default;

void InputPicB::ScaleFonts(QWidget* widget, double factor)
{
    WindowLook::scaleFonts(widget, factor);
}

void InputPicB::SlotAllLanguage(int index)
{
    // Positions 0 to 4 of ScreenInfoTexts go to the three labels and the two buttons in that
    // order, each lookup given the widget's present text.
    ui->label->setText(LanguageText(ScreenInfoTexts, index, 0, ui->label->text()));
    ui->label_2->setText(LanguageText(ScreenInfoTexts, index, 1, ui->label_2->text()));
    ui->label_3->setText(LanguageText(ScreenInfoTexts, index, 2, ui->label_3->text()));
    ui->Input->setText(LanguageText(ScreenInfoTexts, index, 3, ui->Input->text()));
    ui->Output->setText(LanguageText(ScreenInfoTexts, index, 4, ui->Output->text()));
}

void InputPicB::on_CloseButton_clicked()
{
    PostMsg::Instance()->EmitButtonCheck();
    close();
}
