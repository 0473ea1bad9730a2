#pragma once

#include "core/FlashDataMap.h"

#include <QString>
#include <QStringList>
#include <QWidget>

#include <memory>

namespace Ui
{
    class Macro;
}

// The macro page: the user's macros (one file each), their events, recording and saving.
class Macro : public QWidget
{
    Q_OBJECT

public:
    explicit Macro(QWidget* parent);
    ~Macro() override;

    void EnableSave();
    void DisableSave();

    // Key names of macro files and blocks: modifiers with their side, and the mouse buttons.
    static QStringList KeyNameToHexCode(QString name);
    static QString KeyCodeToName(int code, int kind);
    static QString MouseCodeToName(int bits);
    static void SetMacroKeyCode(QString name, int index, MacroBlock& block);

    QString MacroFolder;
    QString PictureFolder;
    QString ButtonColorText;

private Q_SLOTS:
    void SlotButtonToMacro(FlashDataMap DataMap, int KeyNumer);
    void SlotMacroDownLoadData(QString MacroName, int index);
    void SlotSetMacroPage();
    void on_NewHong_clicked();
    void on_DeleteHong_clicked();
    void on_Amend_clicked();
    void on_DeleteKey_clicked();
    void on_StartRecord_clicked();
    void on_StopRecord_clicked();
    void on_Save_clicked();
    void SlotAllLanguage(int index);

private:
    void LoadMacroList();
    void applyLooks();
    // Tool buttons that can act: their picture, a hover and a pressed picture, in the button colour.
    QString activeLook() const;
    // True (after telling the user) while a recording runs: most actions must wait for its end.
    bool refuseWhileRecording();
    void stopRecording();
    // Notices of this page sit over it, shifted up and left.
    QPoint dialogShift() const;

    const std::unique_ptr<Ui::Macro> ui;
};
