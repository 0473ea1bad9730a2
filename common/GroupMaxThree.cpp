/*
 * Shows a notice dialog built from its designer form and styled by NoticeFrame. Its texts come
 * from the language tables, set once here and again on each PostMsg language signal. Both buttons
 * only close it.
 */
#include "GroupMaxThree.h"
#include "ui_GroupMaxThree.h"

#include "common/NoticeFrame.h"
#include "common/WindowLook.h"
#include "core/Globals.h"
#include "core/LanguageTables.h"
#include "core/PostMsg.h"

GroupMaxThree::GroupMaxThree(QWidget* parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::GroupMaxThree>())
{
    // Must run first: dress and SlotAllLanguage reach the form's widgets, which exist only after
    // setupUi.
    ui->setupUi(this);
    m_pictureFolder = NoticeFrame::pictureFolder();
    NoticeFrame::dress(*this, m_pictureFolder, ui->label, ui->CloseButton, ui->MaxThree, {ui->NewHong});
    connect(PostMsg::Instance(), &PostMsg::SigAllLanguage, this, &GroupMaxThree::SlotAllLanguage);
    SlotAllLanguage(CurrentLanguage);
    ScaleFonts(this, WindowLook::fontFactor());
}

GroupMaxThree::~GroupMaxThree() = default;

void GroupMaxThree::ScaleFonts(QWidget* widget, double factor)
{
    WindowLook::scaleFonts(widget, factor);
}

void GroupMaxThree::on_NewHong_clicked()
{
    close();
}

void GroupMaxThree::on_CloseButton_clicked()
{
    close();
}

void GroupMaxThree::SlotAllLanguage(int index)
{
    ui->label->setText(LanguageText(MaxThreeTexts, index, 0, ui->label->text()));
    // Entry 2 of QuestionTexts is the same button text the other notice dialogs give their NewHong
    // buttons.
    ui->NewHong->setText(LanguageText(QuestionTexts, index, 2, ui->NewHong->text()));
}
