/*
 * Shows a fixed-size notice whose only message comes from the language tables. It answers nothing:
 * the close button just closes it.
 */
#include "QuestiondialogB.h"
#include "ui_QuestiondialogB.h"

#include "common/NoticeFrame.h"
#include "common/WindowLook.h"
#include "core/Globals.h"
#include "core/LanguageTables.h"
#include "core/PostMsg.h"

QuestiondialogB::QuestiondialogB(QWidget* parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::QuestiondialogB>())
{
    ui->setupUi(this);
    m_pictureFolder = NoticeFrame::pictureFolder();
    NoticeFrame::dress(*this, m_pictureFolder, ui->label, ui->CloseButton, ui->QuestionB, {});
    // The size is pinned after dress has finished with the window, so the form cannot be resized
    // afterwards.
    setFixedSize(width(), height());
    connect(PostMsg::Instance(), &PostMsg::SigAllLanguage, this, &QuestiondialogB::SlotAllLanguage);
    SlotAllLanguage(CurrentLanguage);
    ScaleFonts(this, WindowLook::fontFactor());
}

QuestiondialogB::~QuestiondialogB() = default;

void QuestiondialogB::ScaleFonts(QWidget* widget, double factor)
{
    WindowLook::scaleFonts(widget, factor);
}

void QuestiondialogB::on_CloseButton_clicked()
{
    close();
}

void QuestiondialogB::SlotAllLanguage(int index)
{
    // Only the label follows the language. The dialog has no other translated text.
    ui->label->setText(LanguageText(QuestionBTexts, index, 0, ui->label->text()));
}
