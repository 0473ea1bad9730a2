/*
 * Shows a notice about a macro name that is already taken. The message can be replaced by the
 * opener, and both buttons simply close.
 */
#include "SameMacro.h"
#include "ui_SameMacro.h"

#include "common/NoticeFrame.h"
#include "common/WindowLook.h"
#include "core/Globals.h"
#include "core/LanguageTables.h"
#include "core/PostMsg.h"

SameMacro::SameMacro(QWidget* parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::SameMacro>())
{
    ui->setupUi(this);
    m_pictureFolder = NoticeFrame::pictureFolder();
    NoticeFrame::dress(*this, m_pictureFolder, ui->label, ui->CloseButton, ui->SameMacroA, {ui->NewHong});
    connect(PostMsg::Instance(), &PostMsg::SigAllLanguage, this, &SameMacro::SlotAllLanguage);
    SlotAllLanguage(CurrentLanguage);
    ScaleFonts(this, WindowLook::fontFactor());
}

SameMacro::~SameMacro() = default;

void SameMacro::ScaleFonts(QWidget* widget, double factor)
{
    WindowLook::scaleFonts(widget, factor);
}

void SameMacro::SetMessageText(QString text)
{
    // A language change after this call replaces the text with the table's message, because
    // SlotAllLanguage rewrites the label.
    ui->label->setText(text);
}

void SameMacro::on_NewHong_clicked()
{
    close();
}

void SameMacro::SlotAllLanguage(int index)
{
    ui->label->setText(LanguageText(SameMacroTexts, index, 0, ui->label->text()));
    // The button uses the same table entry as the confirm buttons of the other notices.
    ui->NewHong->setText(LanguageText(QuestionTexts, index, 2, ui->NewHong->text()));
}

void SameMacro::on_CloseButton_clicked()
{
    // The cross and the button behave the same way.
    close();
}
