/*
 * Builds the fire key dialog, which asks for an interval and a count. The constructor styles the
 * labels, buttons and spin boxes with the catalogue's colours and with pictures from the notice
 * picture folder. It then follows language changes and scales the fonts. The confirm button copies
 * both spin box values into FireInterval and FireCount and sets IsConfirm. The close and cancel
 * buttons clear IsConfirm, so the opener leaves the old values alone.
 */
#include "FireKey.h"
#include "ui_FireKey.h"

#include "common/NoticeFrame.h"
#include "common/WindowLook.h"
#include "common/WindowShape.h"
#include "core/Catalogue.h"
#include "core/Globals.h"
#include "core/LanguageTables.h"
#include "core/PostMsg.h"

FireKey::FireKey(QWidget* parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::FireKey>())
{
    ui->setupUi(this);
    // The folder must be known before the sheets below, because each of them names pictures inside
    // it.
    PictureFolder = NoticeFrame::pictureFolder();
    WindowLook::setWindowFlags(*this, WindowLook::NoticeFlags);
    // Only the frame's picture is painted, rounded corners included.
    WindowShape::apply(*this);
    // The option is loaded once, and its colours are shared by every sheet that follows.
    const CatalogueOption option = Catalogue::load().option();
    const QString labelSheet = WindowLook::labelColour(option.labelColor);
    ui->label->setStyleSheet(labelSheet);
    ui->label_2->setStyleSheet(labelSheet);
    ui->label_3->setStyleSheet(labelSheet);
    // Confirm and cancel share the pictures.
    const QString buttonSheet = WindowLook::borderImageButton(
        option.buttonColor, PictureFolder, QStringLiteral("Confirm.png"), QStringLiteral("ConfirmClick.png"));
    ui->NewHong->setStyleSheet(buttonSheet);
    ui->NewHong_2->setStyleSheet(buttonSheet);
    // The QSpinBox selector keeps the text colour rule on the two spin boxes.
    const QString spinSheet =
        QStringLiteral("QSpinBox{") + WindowLook::textColour(option.linEditColor) + QLatin1Char('}');
    ui->Count->setStyleSheet(spinSheet);
    ui->Time->setStyleSheet(spinSheet);
    ui->CloseButton->setStyleSheet(WindowLook::pictureButton(PictureFolder, QStringLiteral("Close.png"),
                                                             QStringLiteral("CloseHover.png"),
                                                             QStringLiteral("CloseClick.png")));
    // The object-name selector draws the background picture centred on the FireKeyA frame only.
    ui->FireKeyA->setStyleSheet(WindowLook::pictureRule(QStringLiteral("#FireKeyA"), QStringLiteral("border-image"),
                                                        PictureFolder, QStringLiteral("BackGround.png"),
                                                        WindowLook::CentredPicture));
    // The connection catches later language changes, and the direct call sets the texts for the
    // current language now.
    connect(PostMsg::Instance(), &PostMsg::SigAllLanguage, this, &FireKey::SlotAllLanguage);
    SlotAllLanguage(CurrentLanguage);
    ScaleWidgetFonts(this, WindowLook::fontFactor());
}

FireKey::~FireKey() = default;

void FireKey::SetCount(int value)
{
    ui->Count->setValue(value);
}

void FireKey::SetInterval(int value)
{
    ui->Time->setValue(value);
}

void FireKey::ScaleWidgetFonts(QWidget* widget, double factor)
{
    WindowLook::scaleFonts(widget, factor);
}

void FireKey::on_CloseButton_clicked()
{
    // FireInterval and FireCount keep whatever they held before the dialog ran.
    IsConfirm = false;
    close();
}

void FireKey::on_NewHong_2_clicked()
{
    IsConfirm = false;
    close();
}

void FireKey::on_NewHong_clicked()
{
    IsConfirm = true;
    // The values are read only here, after the spin boxes have held them to their ranges.
    FireInterval = ui->Time->value();
    FireCount = ui->Count->value();
    close();
}

// Each text is looked up by language index and by position in its table, with the widget's present
// text passed along. Positions 2 and 3 of QuestionTexts label the confirm and cancel buttons.
void FireKey::SlotAllLanguage(int index)
{
    ui->label->setText(LanguageText(FireKeyTexts, index, 0, ui->label->text()));
    ui->label_2->setText(LanguageText(FireKeyTexts, index, 1, ui->label_2->text()));
    ui->label_3->setText(LanguageText(FireKeyTexts, index, 2, ui->label_3->text()));
    ui->NewHong->setText(LanguageText(QuestionTexts, index, 2, ui->NewHong->text()));
    ui->NewHong_2->setText(LanguageText(QuestionTexts, index, 3, ui->NewHong_2->text()));
}
