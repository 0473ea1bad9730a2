/*
 * Shows the dialog that asks for one delay. The dialog is dressed with the notice frame's
 * pictures, its spin box takes the catalogue's edit colour, and its texts follow the hub's
 * language signal. The confirm button stores the spin box value and sets IsConfirmed. The close
 * button and the other button clear IsConfirmed. Every button closes the dialog, and the opener
 * then reads the two fields.
 */
#include "AddDelayTime.h"
#include "ui_AddDelayTime.h"

#include "common/NoticeFrame.h"
#include "common/WindowLook.h"
#include "core/Catalogue.h"
#include "core/Globals.h"
#include "core/LanguageTables.h"
#include "core/PostMsg.h"

AddDelayTime::AddDelayTime(QWidget* parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::AddDelayTime>())
{
    ui->setupUi(this);
    PicturePath = NoticeFrame::pictureFolder();
    // Fixed at the size the form gave it, so the frame's pictures keep their layout.
    setFixedSize(width(), height());
    NoticeFrame::dress(*this, PicturePath, ui->label, ui->CloseButton, ui->AddDelayTimeA,
                       {ui->NewHong, ui->NewHong_2});
    ui->spinBox->setStyleSheet(QStringLiteral("QSpinBox{")
                               + WindowLook::textColour(Catalogue::load().option().linEditColor) + QLatin1Char('}'));
    ui->spinBox->setFocus();
    connect(PostMsg::Instance(), &PostMsg::SigAllLanguage, this, &AddDelayTime::SlotAllLanguage);
    // Sets the texts for the language already chosen; later switches arrive through the connection
    // above.
    SlotAllLanguage(CurrentLanguage);
    ScaleFonts(this, WindowLook::fontFactor());
}

AddDelayTime::~AddDelayTime() = default;

void AddDelayTime::ScaleFonts(QWidget* widget, double factor)
{
    WindowLook::scaleFonts(widget, factor);
}

void AddDelayTime::on_CloseButton_clicked()
{
    IsConfirmed = false;
    close();
}

void AddDelayTime::on_NewHong_clicked()
{
    IsConfirmed = true;
    DelayValue = ui->spinBox->value();
    close();
}

void AddDelayTime::on_NewHong_2_clicked()
{
    IsConfirmed = false;
    close();
}

void AddDelayTime::SlotAllLanguage(int index)
{
    // Each lookup passes the widget's present text, which is kept when the table has nothing at
    // that position.
    ui->label->setText(LanguageText(AddDelayTimeTexts, index, 0, ui->label->text()));
    ui->NewHong->setText(LanguageText(QuestionTexts, index, 2, ui->NewHong->text()));
    ui->NewHong_2->setText(LanguageText(QuestionTexts, index, 3, ui->NewHong_2->text()));
}
