/*
 * Builds the dialog that confirms a macro deletion. NoticeFrame dresses it with a single confirm
 * button. The opener reads Confirmed after the dialog closes.
 */
#include "DeleteConfirm.h"
#include "ui_DeleteConfirm.h"

#include "common/NoticeFrame.h"
#include "common/WindowLook.h"
#include "core/Globals.h"
#include "core/LanguageTables.h"
#include "core/PostMsg.h"

DeleteConfirm::DeleteConfirm(QWidget* parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::DeleteConfirm>())
{
    ui->setupUi(this);
    m_pictureFolder = NoticeFrame::pictureFolder();
    // There is only one button, so the close button is the only way to decline.
    NoticeFrame::dress(*this, m_pictureFolder, ui->label, ui->CloseButton, ui->DeleteConfirmA, {ui->NewHong});
    connect(PostMsg::Instance(), &PostMsg::SigAllLanguage, this, &DeleteConfirm::SlotAllLanguage);
    SlotAllLanguage(CurrentLanguage);
    ScaleFonts(this, WindowLook::fontFactor());
}

DeleteConfirm::~DeleteConfirm() = default;

void DeleteConfirm::ScaleFonts(QWidget* widget, double factor)
{
    WindowLook::scaleFonts(widget, factor);
}

void DeleteConfirm::on_NewHong_clicked()
{
    // This is the one path that sets Confirmed, and close() follows so the opener's modal run
    // returns.
    Confirmed = true;
    close();
}

void DeleteConfirm::on_CloseButton_clicked()
{
    Confirmed = false;
    close();
}

void DeleteConfirm::SlotAllLanguage(int index)
{
    ui->label->setText(LanguageText(DeleteConfirmTexts, index, 0, ui->label->text()));
    ui->NewHong->setText(LanguageText(QuestionTexts, index, 2, ui->NewHong->text()));
}
