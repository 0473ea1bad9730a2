/*
 * Shows a notice dialog about an unusable import, styled by NoticeFrame. Its message is chosen
 * from the global ImportResult. The texts are set once here and again on each PostMsg language
 * signal, and both buttons only close it.
 */
#include "InportFail.h"
#include "ui_InportFail.h"

#include "common/NoticeFrame.h"
#include "common/WindowLook.h"
#include "core/Globals.h"
#include "core/LanguageTables.h"
#include "core/PostMsg.h"

InportFail::InportFail(QWidget* parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::InportFail>())
{
    ui->setupUi(this);
    m_pictureFolder = NoticeFrame::pictureFolder();
    NoticeFrame::dress(*this, m_pictureFolder, ui->label, ui->CloseButton, ui->InportFailA, {ui->NewHong});
    connect(PostMsg::Instance(), &PostMsg::SigAllLanguage, this, &InportFail::SlotAllLanguage);
    SlotAllLanguage(CurrentLanguage);
    ScaleFonts(this, WindowLook::fontFactor());
}

InportFail::~InportFail() = default;

void InportFail::ScaleFonts(QWidget* widget, double factor)
{
    WindowLook::scaleFonts(widget, factor);
}

void InportFail::on_NewHong_clicked()
{
    close();
}

void InportFail::SlotAllLanguage(int index)
{
    // Result 1: not an export file; 2: made for another device. Any other result keeps the message.
    const int result = ImportResult;
    // result - 1 turns result 1 into row 0 and result 2 into row 1 of InportFailTexts.
    // ImportResult is read only here, so a later change shows only after the next language signal.
    if (result == 1 || result == 2)
        ui->label->setText(LanguageText(InportFailTexts, index, result - 1, ui->label->text()));
    ui->NewHong->setText(LanguageText(QuestionTexts, index, 2, ui->NewHong->text()));
}

void InportFail::on_CloseButton_clicked()
{
    close();
}
