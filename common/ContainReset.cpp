/*
 * Builds the restore-defaults confirmation dialog. NoticeFrame dresses it with a confirm button
 * and a cancel button. Its texts follow the language tables, and Confirmed turns true only through
 * the confirm button.
 */
#include "ContainReset.h"
#include "ui_ContainReset.h"

#include "common/NoticeFrame.h"
#include "common/WindowLook.h"
#include "core/Globals.h"
#include "core/LanguageTables.h"
#include "core/PostMsg.h"

#include <QKeySequence>

ContainReset::ContainReset(QWidget* parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::ContainReset>())
{
    ui->setupUi(this);
    m_pictureFolder = NoticeFrame::pictureFolder();
    NoticeFrame::dress(*this, m_pictureFolder, ui->label, ui->CloseButton, ui->ContainResetA, {ui->OK, ui->Cancel});
    connect(PostMsg::Instance(), &PostMsg::SigAllLanguage, this, &ContainReset::SlotAllLanguage);
    // The current language is applied at once, and later changes arrive through the connection
    // above.
    SlotAllLanguage(CurrentLanguage);
    ui->OK->setShortcut(QKeySequence(Qt::Key_Return)); // keypad Enter stays unbound
    ScaleFonts(this, WindowLook::fontFactor());
}

ContainReset::~ContainReset() = default;

void ContainReset::ScaleFonts(QWidget* widget, double factor)
{
    WindowLook::scaleFonts(widget, factor);
}

// A language change while the dialog is open puts the table text back in place of this one.
void ContainReset::SetText(QString text)
{
    ui->label->setText(text);
}

void ContainReset::on_CloseButton_clicked()
{
    // Closing through the title button counts as a refusal, the same as cancel.
    Confirmed = false;
    close();
}

void ContainReset::on_OK_clicked()
{
    Confirmed = true;
    close();
}

void ContainReset::on_Cancel_clicked()
{
    Confirmed = false;
    close();
}

void ContainReset::SlotAllLanguage(int index)
{
    ui->label->setText(LanguageText(ContainResetTexts, index, 0, ui->label->text()));
    ui->OK->setText(LanguageText(DialogChangeTexts, index, 4, ui->OK->text()));
    ui->Cancel->setText(LanguageText(QuestionTexts, index, 3, ui->Cancel->text()));
}
