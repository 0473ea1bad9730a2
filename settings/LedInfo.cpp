/*
 * Builds the receiver LED panel: styles its title, three check boxes, three text blocks and close
 * button from the FormSetting pictures and the catalogue's label colour, and binds the three boxes
 * into one exclusive group. Its only live input is the hub's SigRGBValue, which reveals the rows
 * and ticks the box for the reported meaning when the current device qualifies. Closing asks the
 * hub to emit its button check, then closes the dialog.
 */
#include "LedInfo.h"
#include "ui_LedInfo.h"

#include "HIDUsb.h"
#include "common/WindowLook.h"
#include "core/Catalogue.h"
#include "core/Globals.h"
#include "core/LanguageTables.h"
#include "core/PostMsg.h"

#include <QButtonGroup>

LedInfo::LedInfo(QWidget* parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::LedInfo>())
{
    ui->setupUi(this);
    ChoiceGroup = new QButtonGroup(this);
    ChoiceGroup->setExclusive(true);
    picturePath = WindowLook::pictureFolder(QStringLiteral("FormSetting"));
    WindowLook::setWindowFlags(*this, WindowLook::NoticeFlags);

    const QString colour = Catalogue::load().option().labelColor;
    const QString& dir = picturePath;
    ui->label_14->setStyleSheet(WindowLook::labelColour(colour));
    ui->TitleButton_7->setStyleSheet(WindowLook::pictureRule(
        QStringLiteral("#TitleButton_7"), QStringLiteral("border-image"), dir, QStringLiteral("Title.png")));
    const QString checkSheet =
        QStringLiteral("QCheckBox{") + WindowLook::textColour(colour) + QLatin1Char('}')
        + WindowLook::pictureRule(QStringLiteral("QCheckBox:indicator::checked "), QStringLiteral("image"), dir,
                                  QStringLiteral("CheckBoxCheck.png"))
        + WindowLook::pictureRule(QStringLiteral("QCheckBox::indicator::unchecked "), QStringLiteral("image"), dir,
                                  QStringLiteral("CheckBox2.png"));
    for (QCheckBox* box : {ui->ReUntil, ui->ReUntil_2, ui->ReUntil_3})
        box->setStyleSheet(checkSheet);
    ui->LedInfoFrame->setStyleSheet(WindowLook::pictureRule(QStringLiteral("#LedInfoFrame"),
                                                            QStringLiteral("background-image"), dir,
                                                            QStringLiteral("Back.png"), WindowLook::CentredPicture));
    for (QTextEdit* text : {ui->textEdit_2, ui->textEdit_3, ui->textEdit_4}) {
        text->setStyleSheet(QLatin1Char('#') + text->objectName()
                            + QStringLiteral("{border: transparent;background-color: transparent;")
                            + WindowLook::textColour(colour) + QLatin1Char('}'));
    }
    ui->CloseButton->setStyleSheet(WindowLook::pictureButton(
        dir, QStringLiteral("Close.png"), QStringLiteral("CloseHover.png"), QStringLiteral("CloseClick.png")));

    ChoiceGroup->addButton(ui->ReUntil);
    ChoiceGroup->addButton(ui->ReUntil_2);
    ChoiceGroup->addButton(ui->ReUntil_3);
    // Blocking queued: the emitting thread waits for SlotRGBValue to finish, so it must not emit
    // from the GUI thread.
    connect(PostMsg::Instance(), &PostMsg::SigRGBValue, this, &LedInfo::SlotRGBValue, Qt::BlockingQueuedConnection);
}

LedInfo::~LedInfo() = default;

// Rows appear and a box is ticked only when the current device's catalogue model has a second
// advanced entry other than -1 and the device is wireless and in mode 1; otherwise the panel is
// left as it was.
void LedInfo::SlotRGBValue(DongleRGB* Rgb)
{
    const DeviceAllInfo device = CurrentDeviceInfo();
    const QStringList advanced = Catalogue::load().model(device.driveIndex).adveanced;
    if (advanced.size() < 2 || advanced.at(1) == QLatin1String("-1") || device.wired || device.mode != 1)
        return;
    for (QWidget* row : std::initializer_list<QWidget*>{ui->TitleButton_7, ui->label_14, ui->ReUntil, ui->ReUntil_2,
                                                        ui->ReUntil_3, ui->textEdit_2, ui->textEdit_3, ui->textEdit_4})
        row->setVisible(true);
    // The shared record changes on the library's thread too: read it under the state lock.
    const int meaning = Rgb == &DongleRGBBuffer ? CurrentDongleRGB().meaning : Rgb ? Rgb->meaning : 0;
    // A null pointer gives 0. Meanings 1, 2 and 3 tick the matching box, and the exclusive group
    // unchecks the other two; any other value leaves the previous tick in place.
    switch (meaning) {
    case 1:
        ui->ReUntil->setChecked(true);
        break;
    case 2:
        ui->ReUntil_2->setChecked(true);
        break;
    case 3:
        ui->ReUntil_3->setChecked(true);
        break;
    default:
        break;
    }
}

void LedInfo::SlotAllLanguage(int index)
{
    ui->label_14->setText(LanguageText(FormSettingTexts, index, 19, ui->label_14->text()));
    // The text blocks pass their HTML as the present text, and QTextEdit::setText accepts rich
    // text as well as plain.
    ui->textEdit_2->setText(LanguageText(FormSettingTexts, index, 20, ui->textEdit_2->toHtml()));
    ui->textEdit_3->setText(LanguageText(FormSettingTexts, index, 21, ui->textEdit_3->toHtml()));
    ui->textEdit_4->setText(LanguageText(FormSettingTexts, index, 22, ui->textEdit_4->toHtml()));
}

void LedInfo::on_CloseButton_clicked()
{
    PostMsg::Instance()->EmitButtonCheck();
    close();
}
