/*
 * Drives the macro-name dialog. The constructor builds and styles the form, wires the buttons and
 * puts an event filter on the line edit. Each edit passes through the name rules, and the filter
 * swallows any key press or input-method commit those rules refuse. A name is kept only when
 * confirmed and only if it names a macro file; every other way out leaves EnteredName empty.
 */
#include "QuestionDialog.h"
#include "ui_QuestionDialog.h"

#include "common/NoticeFrame.h"
#include "common/WindowLook.h"
#include "core/Catalogue.h"
#include "core/Globals.h"
#include "core/LanguageTables.h"
#include "core/MacroNames.h"
#include "core/PostMsg.h"

#include <QInputMethodEvent>
#include <QKeyEvent>

QuestionDialog::QuestionDialog(QWidget* parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::QuestionDialog>())
{
    ui->setupUi(this);
    PicturePath = NoticeFrame::pictureFolder();
    // Fixes the size at what setupUi gave the form.
    setFixedSize(width(), height());
    // The second button has no slot named for it here, so it is connected to the cancel path by
    // hand.
    connect(ui->NewHong_2, &QToolButton::clicked, this, &QuestionDialog::WindowClosedLan);
    NoticeFrame::dress(*this, PicturePath, ui->label, ui->CloseButton, ui->Question, {ui->NewHong, ui->NewHong_2});
    ui->lineEdit->setStyleSheet(QStringLiteral("QLineEdit{")
                                + WindowLook::textColour(Catalogue::load().option().linEditColor)
                                + QLatin1Char('}'));
    ui->lineEdit->setFocus();
    ui->lineEdit->installEventFilter(this);
    connect(PostMsg::Instance(), &PostMsg::SigAllLanguage, this, &QuestionDialog::SlotAllLanguage);
    // Sets the texts in the current language at once, and later changes arrive by the signal; each
    // LanguageText call keeps the present text as its fallback.
    SlotAllLanguage(CurrentLanguage);
    ScaleFonts(this, WindowLook::fontFactor());
}

QuestionDialog::~QuestionDialog() = default;

void QuestionDialog::ScaleFonts(QWidget* widget, double factor)
{
    WindowLook::scaleFonts(widget, factor, QStringLiteral("lineEdit"));
}

void QuestionDialog::SetQuestionText(bool rename)
{
    ui->label->setText(rename ? RenamePrompt : NewMacroPrompt);
}

void QuestionDialog::SlotAllLanguage(int index)
{
    NewMacroPrompt = LanguageText(QuestionTexts, index, 0, NewMacroPrompt);
    RenamePrompt = LanguageText(QuestionTexts, index, 1, RenamePrompt);
    ui->NewHong->setText(LanguageText(QuestionTexts, index, 2, ui->NewHong->text()));
    ui->NewHong_2->setText(LanguageText(QuestionTexts, index, 3, ui->NewHong_2->text()));
}

void QuestionDialog::on_NewHong_clicked()
{
    // "." and ".." can be pasted or committed but name no macro file: answered as an empty name.
    const QString name = ui->lineEdit->text();
    EnteredName = MacroFileNameAllowed(name) ? name : QString();
    close();
}

void QuestionDialog::on_CloseButton_clicked()
{
    EnteredName.clear();
    close();
}

void QuestionDialog::WindowClosedLan()
{
    EnteredName.clear();
    close();
}

void QuestionDialog::on_lineEdit_textEdited(QString arg1)
{
    // textEdited fires only for user edits, not for setText, so replacing the text here does not
    // call this slot again.
    ui->lineEdit->setText(FitMacroName(arg1));
}

bool QuestionDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ui->lineEdit) {
        // Returning true swallows the event, so a refused key or commit never reaches the field.
        if (event->type() == QEvent::KeyPress && RefusedNameKeyText(static_cast<QKeyEvent*>(event)->text()))
            return true;
        if (event->type() == QEvent::InputMethod
            && RefusedNameCommit(static_cast<QInputMethodEvent*>(event)->commitString()))
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

void QuestionDialog::keyPressEvent(QKeyEvent* event)
{
    // Nothing can be typed while Shift is held, so no shifted character enters a name.
    if (event->key() == Qt::Key_Shift) {
        ui->lineEdit->setEnabled(false);
        return;
    }
    // Past the dialog's own handling: Enter does not confirm and Escape does not cancel.
    QWidget::keyPressEvent(event);
}

void QuestionDialog::keyReleaseEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Shift) {
        ui->lineEdit->setEnabled(true);
        // Disabling the field took its focus away, so focus is given back once Shift is released.
        ui->lineEdit->setFocus();
        return;
    }
    QWidget::keyReleaseEvent(event);
}
