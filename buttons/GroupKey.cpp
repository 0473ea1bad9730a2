#include "GroupKey.h"
#include "ui_GroupKey.h"

#include "common/GroupMaxThree.h"
#include "common/KeyboardHook.h"
#include "common/ModalRunner.h"
#include "common/NoticeFrame.h"
#include "common/WindowLook.h"
#include "core/Catalogue.h"
#include "core/Globals.h"
#include "core/KeyCodes.h"
#include "core/LanguageTables.h"
#include "core/PostMsg.h"

#include <QKeyEvent>

namespace
{
    // A combination must be completed within this time of its first key.
    constexpr qint64 CombinationWindowMs = 2000;

    // Keys in a combination text, by name as the combination parser reads them ("Num+" is one key).
    int keysIn(const QString& text)
    {
        return text.isEmpty() ? 0 : SplitKeyCombination(text).size();
    }
} // namespace

GroupKey::GroupKey(QWidget* parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::GroupKey>())
{
    ui->setupUi(this);
    PictureFolder = NoticeFrame::pictureFolder();
    KeyHook = new KeyboardHook(KeyboardHook::IgnoreSystemKeys, this);
    InstallKeyHook();
    KeyHook->KeyCallback = [this](int keyCode, bool downOrUp, bool aotu) {
        UpdateCapslockTip(keyCode, downOrUp, aotu);
    };
    // The flags first: setting them re-creates the window, which forgets the focus widget.
    NoticeFrame::dress(*this, PictureFolder, ui->label, ui->CloseButton, ui->groupKeyA, {ui->NewHong, ui->NewHong_2});
    ui->lineEdit->setAttribute(Qt::WA_InputMethodEnabled, false);
    ui->lineEdit->setFocus(Qt::OtherFocusReason);
    const CatalogueOption option = Catalogue::load().option();
    const QString checkSheet =
        QStringLiteral("QCheckBox{") + WindowLook::textColour(option.labelColor) + QLatin1Char('}')
        + WindowLook::pictureRule(QStringLiteral("QCheckBox::indicator:checked "), QStringLiteral("image"),
                                  PictureFolder, QStringLiteral("CheckBoxCheck.png"))
        + WindowLook::pictureRule(QStringLiteral("QCheckBox::indicator:unchecked "), QStringLiteral("image"),
                                  PictureFolder, QStringLiteral("CheckBox.png"));
    for (QWidget* box : {ui->Shift, ui->Ctrl, ui->Alt, ui->Win})
        box->setStyleSheet(checkSheet);
    ui->lineEdit->setStyleSheet(QStringLiteral("QLineEdit{") + WindowLook::textColour(option.linEditColor)
                                + QLatin1Char('}'));
    connect(PostMsg::Instance(), &PostMsg::SigAllLanguage, this, &GroupKey::SlotAllLanguage);
    SlotAllLanguage(CurrentLanguage);
    ScaleWidgetFonts(this, WindowLook::fontFactor());
}

GroupKey::~GroupKey()
{
    // The callback refers to this dialog: no key may reach it once it is gone.
    RemoveKeyHook();
    KeyHook->KeyCallback = nullptr;
}

void GroupKey::InstallKeyHook()
{
    KeyHook->InstallKeyHook();
}

void GroupKey::RemoveKeyHook()
{
    KeyHook->RemoveKeyHook();
}

void GroupKey::ScaleWidgetFonts(QWidget* widget, double factor)
{
    WindowLook::scaleFonts(widget, factor, QStringLiteral("lineEdit"));
}

void GroupKey::done(int result)
{
    RemoveKeyHook();
    QDialog::done(result);
}

void GroupKey::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_F12)
        return;
    QDialog::keyPressEvent(event);
}

void GroupKey::on_CloseButton_clicked()
{
    IsConfirm = false;
    RemoveKeyHook();
    close();
}

void GroupKey::on_NewHong_2_clicked()
{
    IsConfirm = false;
    RemoveKeyHook();
    close();
}

void GroupKey::on_NewHong_clicked()
{
    QStringList modifiers;
    if (ui->Shift->isChecked())
        modifiers << QStringLiteral("Shift");
    if (ui->Ctrl->isChecked())
        modifiers << QStringLiteral("Ctrl");
    if (ui->Alt->isChecked())
        modifiers << QStringLiteral("Alt");
    if (ui->Win->isChecked())
        modifiers << QStringLiteral("Win");
    KeyText = modifiers.join(QLatin1Char('+'));
    const QString field = ui->lineEdit->text();
    if (modifiers.size() + keysIn(field) > 3) {
        GroupMaxThree notice(nullptr);
        notice.move(pos());
        ModalRunner::exec(notice);
        PlusCount = 0;
        LastKeyCode = -1;
        ui->lineEdit->clear();
        return;
    }
    RemoveKeyHook();
    if (KeyText.isEmpty())
        KeyText = field;
    else if (!field.isEmpty())
        KeyText += QLatin1Char('+') + field;
    IsConfirm = true;
    close();
}

void GroupKey::UpdateCapslockTip(int keyCode, bool downOrUp, bool)
{
    if (!downOrUp)
        return;
    if (FirstKey) {
        KeyTimer.start();
        FirstKey = false;
    } else if (KeyTimer.elapsed() > CombinationWindowMs) {
        ui->lineEdit->clear();
        LastKeyCode = -1;
        KeyTimer.start();
    }
    // A held key repeats, and the same key again adds nothing.
    if (keyCode == LastKeyCode)
        return;
    LastKeyCode = keyCode;
    // Modifier keys and keys outside the table have the empty name.
    const QString name = VirtualKeyToName(keyCode, false);
    const QString text = ui->lineEdit->text();
    PlusCount = qMax(keysIn(text) - 1, 0);
    if (PlusCount == 2) {
        // A fourth key starts a new combination.
        PlusCount = 0;
        LastKeyCode = keyCode;
        ui->lineEdit->clear();
        ui->lineEdit->setText(name);
        return;
    }
    // A plain substring test: the empty name, and "D" after "Del", count as already there.
    if (text.contains(name))
        return;
    if (text.isEmpty()) {
        ui->lineEdit->setText(name);
    } else {
        ui->lineEdit->setText(text + QLatin1Char('+') + name);
        if (PlusCount == 1)
            LastKeyCode = -1;
    }
}

void GroupKey::on_lineEdit_textEdited(QString arg1)
{
    // Only edits that are no key events get here, a paste from the field's menu.
    ui->lineEdit->setText(arg1.toUpper());
}

void GroupKey::SlotAllLanguage(int index)
{
    ui->label->setText(LanguageText(groupKeyTexts, index, 0, ui->label->text()));
    ui->NewHong->setText(LanguageText(QuestionTexts, index, 2, ui->NewHong->text()));
    ui->NewHong_2->setText(LanguageText(QuestionTexts, index, 3, ui->NewHong_2->text()));
}
