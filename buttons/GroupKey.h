#pragma once

#include "core/ElapsedTimer.h"

#include <QDialog>
#include <QString>

#include <memory>

class KeyboardHook;

namespace Ui
{
    class GroupKey;
}

// Composes a key combination of at most three keys: the checked modifiers, then keys captured through
// the keyboard hook within 2 s of the first (the field itself ignores typing). The opener reads KeyText
// when IsConfirm is set; every way out closes the dialog, so exec()'s result tells nothing. The hook
// lives exactly while the dialog is open.
class GroupKey : public QDialog
{
    Q_OBJECT

public:
    explicit GroupKey(QWidget* parent = nullptr);
    ~GroupKey() override;

    void InstallKeyHook();
    void RemoveKeyHook();
    void ScaleWidgetFonts(QWidget* widget, double factor);
    // However the dialog ends (its buttons, the window manager's close), the hook goes with it.
    void done(int result) override;

    bool IsConfirm = false;
    QString KeyText;
    KeyboardHook* KeyHook = nullptr;
    int PlusCount = 0; // keys in the field but one, when the last key arrived
    int LastKeyCode = -1;
    bool FirstKey = true;
    ElapsedTimer KeyTimer; // measures on Timing::now()
    QString PictureFolder;

protected:
    // Esc and F12 never reach the dialog's own handling, so Esc does not close it; the hook still sees them.
    void keyPressEvent(QKeyEvent* event) override;

private Q_SLOTS:
    void on_CloseButton_clicked();
    void on_NewHong_2_clicked();
    void on_NewHong_clicked();
    void UpdateCapslockTip(int keyCode, bool downOrUp, bool aotu);
    void on_lineEdit_textEdited(QString arg1);
    void SlotAllLanguage(int index);

private:
    const std::unique_ptr<Ui::GroupKey> ui;
};
