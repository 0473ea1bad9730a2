/*
 * Shows a notice dialog built from its form and styled by NoticeFrame, with no extra buttons. Its
 * one label text comes from ButtonOnlyTexts, set once here and again on each PostMsg language
 * signal. The close button only closes it.
 */
#include "LeftButtonOnly.h"
#include "ui_LeftButtonOnly.h"

#include "common/NoticeFrame.h"
#include "common/WindowLook.h"
#include "core/Globals.h"
#include "core/LanguageTables.h"
#include "core/PostMsg.h"

LeftButtonOnly::LeftButtonOnly(QWidget* parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::LeftButtonOnly>())
{
    ui->setupUi(this);
    m_pictureFolder = NoticeFrame::pictureFolder();
    // The empty list passes NoticeFrame no extra buttons, unlike the other notice dialogs that
    // pass NewHong.
    NoticeFrame::dress(*this, m_pictureFolder, ui->label, ui->CloseButton, ui->ButtonOnly, {});
    connect(PostMsg::Instance(), &PostMsg::SigAllLanguage, this, &LeftButtonOnly::SlotAllLanguage);
    SlotAllLanguage(CurrentLanguage);
    ScaleFonts(this, WindowLook::fontFactor());
}

LeftButtonOnly::~LeftButtonOnly() = default;

void LeftButtonOnly::ScaleFonts(QWidget* widget, double factor)
{
    WindowLook::scaleFonts(widget, factor);
}

void LeftButtonOnly::on_CloseButton_clicked()
{
    close();
}

void LeftButtonOnly::SlotAllLanguage(int index)
{
    ui->label->setText(LanguageText(ButtonOnlyTexts, index, 0, ui->label->text()));
}
