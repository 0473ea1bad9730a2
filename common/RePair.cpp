/*
 * Asks a yes-or-no question in a notice frame. Every button stores its answer in Confirmed and
 * then closes, so the opener reads the answer once the dialog returns.
 */
#include "RePair.h"
#include "ui_RePair.h"

#include "common/NoticeFrame.h"
#include "common/WindowLook.h"
#include "core/Globals.h"
#include "core/LanguageTables.h"
#include "core/PostMsg.h"

#include <QKeySequence>

RePair::RePair(QWidget* parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::RePair>())
{
    ui->setupUi(this);
    m_pictureFolder = NoticeFrame::pictureFolder();
    NoticeFrame::dress(*this, m_pictureFolder, ui->label, ui->CloseButton, ui->RePairA, {ui->OK, ui->Cancel});
    connect(PostMsg::Instance(), &PostMsg::SigAllLanguage, this, &RePair::SlotAllLanguage);
    SlotAllLanguage(CurrentLanguage);
    ScaleFonts(this, WindowLook::fontFactor());
}

RePair::~RePair() = default;

void RePair::ScaleFonts(QWidget* widget, double factor)
{
    WindowLook::scaleFonts(widget, factor);
}

void RePair::on_CloseButton_clicked()
{
    // Set on every path out, so an OK from an earlier showing does not carry over to this one.
    Confirmed = false;
    close();
}

void RePair::on_OK_clicked()
{
    // This is the only place that stores true.
    Confirmed = true;
    close();
}

void RePair::on_Cancel_clicked()
{
    Confirmed = false;
    close();
}

void RePair::SlotAllLanguage(int index)
{
    ui->label->setText(LanguageText(RePairTexts, index, 0, ui->label->text()));
    // The two buttons take their words from the shared question table, not from this dialog's own
    // table.
    ui->OK->setText(LanguageText(QuestionTexts, index, 2, ui->OK->text()));
    ui->Cancel->setText(LanguageText(QuestionTexts, index, 3, ui->Cancel->text()));
}
