/*
 * Tells the user that new firmware was found, in a dialog that NoticeFrame dresses with its frame,
 * title label and close buttons. The texts follow the language: the dialog connects to the hub's
 * SigAllLanguage and applies the current language once itself. Both buttons just close the dialog.
 */
#include "FindNewVer.h"
#include "ui_FindNewVer.h"

#include "common/NoticeFrame.h"
#include "common/WindowLook.h"
#include "core/Globals.h"
#include "core/LanguageTables.h"
#include "core/PostMsg.h"

FindNewVer::FindNewVer(QWidget* parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::FindNewVer>())
{
    ui->setupUi(this);
    m_pictureFolder = NoticeFrame::pictureFolder();
    NoticeFrame::dress(*this, m_pictureFolder, ui->label, ui->CloseButton, ui->SameMacroA, {ui->NewHong});
    connect(PostMsg::Instance(), &PostMsg::SigAllLanguage, this, &FindNewVer::SlotAllLanguage);
    // Run once by hand, since the connection only covers languages chosen later.
    SlotAllLanguage(CurrentLanguage);
    // Fonts are scaled after the texts are set, once, at construction.
    WindowLook::scaleFonts(this, WindowLook::fontFactor());
}

FindNewVer::~FindNewVer() = default;

void FindNewVer::on_NewHong_clicked()
{
    close();
}

void FindNewVer::SlotAllLanguage(int index)
{
    ui->label->setText(LanguageText(NewVerTexts, index, 0, ui->label->text()));
    ui->NoApear->setText(LanguageText(NewVerTexts, index, 1, ui->NoApear->text()));
    // The button text comes from the question table's item 2, not from the new-version table.
    ui->NewHong->setText(LanguageText(QuestionTexts, index, 2, ui->NewHong->text()));
}

void FindNewVer::on_CloseButton_clicked()
{
    close();
}
