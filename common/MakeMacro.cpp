/*
 * Shows a notice dialog built from its form and styled by NoticeFrame. Its label and button texts
 * are set from the language tables once here and again on each PostMsg language signal. Both
 * buttons only close it.
 */
#include "MakeMacro.h"
#include "ui_MakeMacro.h"

#include "common/NoticeFrame.h"
#include "common/WindowLook.h"
#include "core/Globals.h"
#include "core/LanguageTables.h"
#include "core/PostMsg.h"

MakeMacro::MakeMacro(QWidget* parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::MakeMacro>())
{
    ui->setupUi(this);
    m_pictureFolder = NoticeFrame::pictureFolder();
    NoticeFrame::dress(*this, m_pictureFolder, ui->label, ui->CloseButton, ui->MakeMacroA, {ui->NewHong});
    connect(PostMsg::Instance(), &PostMsg::SigAllLanguage, this, &MakeMacro::SlotAllLanguage);
    // Applies the current language at once, since the connection above covers only later changes.
    SlotAllLanguage(CurrentLanguage);
    ScaleFonts(this, WindowLook::fontFactor());
}

MakeMacro::~MakeMacro() = default;

void MakeMacro::ScaleFonts(QWidget* widget, double factor)
{
    WindowLook::scaleFonts(widget, factor);
}

void MakeMacro::on_CloseButton_clicked()
{
    close();
}

void MakeMacro::on_NewHong_clicked()
{
    close();
}

void MakeMacro::SlotAllLanguage(int index)
{
    ui->label->setText(LanguageText(MakeMacroTexts, index, 0, ui->label->text()));
    ui->NewHong->setText(LanguageText(QuestionTexts, index, 2, ui->NewHong->text()));
}
