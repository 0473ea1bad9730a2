/*
 * Runs the key-capture dialog. The constructor installs a keyboard hook whose callback writes each
 * reported key's name into the field and into KeyName, so the last event wins. Every way out (both
 * buttons, done() and the destructor) calls removeHook, which takes the hook down and drops the
 * callback so no later key event reaches the dialog.
 */
#include "addKey.h"
#include "ui_addKey.h"

#include "common/KeyboardHook.h"
#include "common/NoticeFrame.h"
#include "common/WindowLook.h"
#include "core/Catalogue.h"
#include "core/Globals.h"
#include "core/KeyCodes.h"
#include "core/LanguageTables.h"
#include "core/PostMsg.h"

#include <QKeyEvent>

addKey::addKey(QWidget* parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::addKey>())
{
    ui->setupUi(this);
    PicturePath = NoticeFrame::pictureFolder();
    // The dialog owns the hook as its parent.
    KeyHook = new KeyboardHook(KeyboardHook::IgnoreSystemKeys, this);
    KeyHook->InstallKeyHook();
    KeyHook->KeyCallback = [this](int keyCode, bool downOrUp, bool aotu) { UpdateCapslockTip(keyCode, downOrUp, aotu); };
    setFixedSize(width(), height());
    NoticeFrame::dress(*this, PicturePath, ui->label, ui->CloseButton, ui->addKeyA, {ui->NewHong, ui->NewHong_2});
    ui->lineEdit->setStyleSheet(QStringLiteral("QLineEdit{")
                                + WindowLook::textColour(Catalogue::load().option().linEditColor)
                                + QLatin1Char('}'));
    ui->lineEdit->setFocus();
    connect(PostMsg::Instance(), &PostMsg::SigAllLanguage, this, &addKey::SlotAllLanguage);
    SlotAllLanguage(CurrentLanguage);
    ScaleFonts(this, WindowLook::fontFactor());
}

addKey::~addKey()
{
    removeHook();
}

void addKey::ScaleFonts(QWidget* widget, double factor)
{
    WindowLook::scaleFonts(widget, factor);
}

void addKey::removeHook()
{
    KeyHook->RemoveKeyHook();
    KeyHook->KeyCallback = nullptr;
}

void addKey::done(int result)
{
    removeHook();
    QDialog::done(result);
}

void addKey::keyPressEvent(QKeyEvent* event)
{
    // Dropped here so that Escape cannot reject the dialog through QDialog's own handling; F12 is
    // dropped the same way.
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_F12)
        return;
    QDialog::keyPressEvent(event);
}

void addKey::on_CloseButton_clicked()
{
    IsConfirmed = false;
    removeHook();
    reject();
}

void addKey::on_NewHong_clicked()
{
    // Set before accept(), so a caller that reads it after exec() sees the answer.
    IsConfirmed = true;
    removeHook();
    accept();
}

void addKey::on_NewHong_2_clicked()
{
    IsConfirmed = false;
    removeHook();
    reject();
}

void addKey::UpdateCapslockTip(int keyCode, bool, bool)
{
    // The direction and the third flag are ignored, so a release shows the same name as its press.
    const QString name = VirtualKeyToName(keyCode, true);
    ui->lineEdit->setText(name);
    KeyName = name;
}

void addKey::SlotAllLanguage(int index)
{
    ui->label->setText(LanguageText(AddKeyTexts, index, 0, ui->label->text()));
    ui->NewHong->setText(LanguageText(QuestionTexts, index, 2, ui->NewHong->text()));
    ui->NewHong_2->setText(LanguageText(QuestionTexts, index, 3, ui->NewHong_2->text()));
}
