#pragma once

#include <QDialog>
#include <QString>

#include <memory>

class KeyboardHook;

namespace Ui
{
    class addKey;
}

// Captures one key through the keyboard hook and shows its name: the key of the last event reported,
// press or release. Escape is captured like any other key; only the buttons confirm or cancel. exec()
// gives 1 after confirm and 0 otherwise. The hook lives exactly while the dialog is open.
class addKey : public QDialog
{
    Q_OBJECT

public:
    explicit addKey(QWidget* parent = nullptr);
    ~addKey() override;

    void ScaleFonts(QWidget* widget, double factor);
    // However the dialog ends (its buttons, the window manager's close), the hook goes with it.
    void done(int result) override;

    bool IsConfirmed = false;
    QString KeyName;
    KeyboardHook* KeyHook = nullptr;
    QString PicturePath;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private Q_SLOTS:
    void on_CloseButton_clicked();
    void on_NewHong_clicked();
    void on_NewHong_2_clicked();
    void UpdateCapslockTip(int keyCode, bool downOrUp, bool aotu);
    void SlotAllLanguage(int index);

private:
    void removeHook();

    const std::unique_ptr<Ui::addKey> ui;
};
