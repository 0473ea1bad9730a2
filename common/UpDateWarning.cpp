/*
 * Shows a firmware warning whose text the opener supplies through SetWarningText. The button and
 * the cross both just close it, and only the button's word is translated.
 */
#include "UpDateWarning.h"
#include "ui_UpDateWarning.h"

#include "common/NoticeFrame.h"
#include "common/WindowLook.h"
#include "core/Globals.h"
#include "core/LanguageTables.h"
#include "core/PostMsg.h"

#include <QKeySequence>

UpDateWarning::UpDateWarning(QWidget* parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::UpDateWarning>())
{
    ui->setupUi(this);
    m_pictureFolder = NoticeFrame::pictureFolder();
    NoticeFrame::dress(*this, m_pictureFolder, ui->label, ui->CloseButton, ui->WarningFrame, {ui->NewHong});
    connect(PostMsg::Instance(), &PostMsg::SigAllLanguage, this, &UpDateWarning::SlotAllLanguage);
    SlotAllLanguage(CurrentLanguage);
    // Return presses the button even though it never takes focus, so the notice can be dismissed
    // from the keyboard.
    ui->NewHong->setShortcut(QKeySequence(Qt::Key_Return)); // keypad Enter stays unbound
    ScaleFonts(this, WindowLook::fontFactor());
}

UpDateWarning::~UpDateWarning() = default;

void UpDateWarning::ScaleFonts(QWidget* widget, double factor)
{
    WindowLook::scaleFonts(widget, factor);
}

void UpDateWarning::SetWarningText(const QString& text)
{
    // The text is kept across language changes, because SlotAllLanguage leaves the label alone.
    ui->label->setText(text);
}

void UpDateWarning::on_CloseButton_clicked()
{
    close();
}

void UpDateWarning::SlotAllLanguage(int index)
{
    // The message is the opener's; only the button follows the language.
    ui->NewHong->setText(LanguageText(QuestionTexts, index, 2, ui->NewHong->text()));
}

void UpDateWarning::on_NewHong_clicked()
{
    close();
}
