/*
 * Shows a notice dialog about a limit, built from its form and styled by NoticeFrame. Its label
 * and button texts are set from the language tables once here and again on each PostMsg language
 * signal. Both buttons only close it.
 */
#include "KeyNumberLimit.h"
#include "ui_KeyNumberLimit.h"

#include "common/NoticeFrame.h"
#include "common/WindowLook.h"
#include "core/Globals.h"
#include "core/LanguageTables.h"
#include "core/PostMsg.h"

KeyNumberLimit::KeyNumberLimit(QWidget* parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::KeyNumberLimit>())
{
    ui->setupUi(this);
    m_pictureFolder = NoticeFrame::pictureFolder();
    NoticeFrame::dress(*this, m_pictureFolder, ui->label, ui->CloseButton, ui->LimitA, {ui->NewHong});
    connect(PostMsg::Instance(), &PostMsg::SigAllLanguage, this, &KeyNumberLimit::SlotAllLanguage);
    // Applies the current language at once, since the connection above covers only later changes.
    SlotAllLanguage(CurrentLanguage);
    ScaleFonts(this, WindowLook::fontFactor());
}

KeyNumberLimit::~KeyNumberLimit() = default;

void KeyNumberLimit::ScaleFonts(QWidget* widget, double factor)
{
    WindowLook::scaleFonts(widget, factor);
}

void KeyNumberLimit::on_CloseButton_clicked()
{
    close();
}

void KeyNumberLimit::SlotAllLanguage(int index)
{
    ui->label->setText(LanguageText(LimitTexts, index, 0, ui->label->text()));
    ui->NewHong->setText(LanguageText(QuestionTexts, index, 2, ui->NewHong->text()));
}

void KeyNumberLimit::on_NewHong_clicked()
{
    close();
}
