/*
 * Builds the offline notice: it dresses the dialog with the shared notice frame, closes on its
 * close button, on its confirm button or on PostMsg's close signal, and re-reads its message and
 * button text whenever PostMsg announces a language.
 */
#include "MouseOffLine.h"
#include "ui_MouseOffLine.h"

#include "common/NoticeFrame.h"
#include "common/WindowLook.h"
#include "core/Globals.h"
#include "core/LanguageTables.h"
#include "core/PostMsg.h"

MouseOffLine::MouseOffLine(QWidget* parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::MouseOffLine>())
{
    ui->setupUi(this);
    connect(PostMsg::Instance(), &PostMsg::SigCloseOffOnline, this, &MouseOffLine::on_CloseButton_clicked);
    m_pictureFolder = NoticeFrame::pictureFolder();
    // MouseOffLineA is the background and NewHong the only confirm button, drawn from ConFirm.png
    // and ConFirmClick.png; dress also attaches the NoticeFit that grows the notice to its
    // message.
    NoticeFrame::dress(*this, m_pictureFolder, ui->label, ui->CloseButton, ui->MouseOffLineA, {ui->NewHong},
                       QStringLiteral("ConFirm"), QStringLiteral(" "));
    connect(PostMsg::Instance(), &PostMsg::SigAllLanguage, this, &MouseOffLine::SlotAllLanguage);
    // Called once directly, so the texts match CurrentLanguage before any language signal arrives.
    SlotAllLanguage(CurrentLanguage);
    ScaleFonts(this, WindowLook::fontFactor());
}

MouseOffLine::~MouseOffLine() = default;

void MouseOffLine::ScaleFonts(QWidget* widget, double factor)
{
    WindowLook::scaleFonts(widget, factor);
}

void MouseOffLine::on_NewHong_clicked()
{
    close();
}

void MouseOffLine::on_CloseButton_clicked()
{
    close();
}

void MouseOffLine::SlotAllLanguage(int index)
{
    // Any other index keeps the message it has.
    const int position = OfflineNoticeIndex;
    if (position == 0 || position == 1)
        ui->label->setText(LanguageText(MouseOffLineTexts, index, position, ui->label->text()));
    // Position 2 of QuestionTexts is the confirm button's text; the button's current text is
    // passed as the last argument.
    ui->NewHong->setText(LanguageText(QuestionTexts, index, 2, ui->NewHong->text()));
}
