#pragma once

#include "core/ElapsedTimer.h"
#include "core/MacroFile.h"
#include "protocol/FlashDataMap.h"

#include <QModelIndex>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <QVector>
#include <QWidget>

#include <memory>

class ExeIsRun;
class KeyboardHook;
struct CatalogueOption;
class QButtonGroup;
class QListWidgetItem;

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
    void InitButtonGroups();
    static void WaitWithEvents(int ms);

    // Event-list rows: key names with a down or up icon, and delays ("<n>ms").
    void AppendKeyItem(const QString& name, bool down);
    void AppendDelayItem(double ms);
    void InsertKeyEvent(const QString& name, bool down);
    void InsertMouseClick(const QString& name);
    void SetDelayItem(double ms);

    // Key names of macro files and blocks: modifiers with their side, and the mouse buttons.
    static QStringList KeyNameToHexCode(QString name);
    static QString KeyCodeToName(int code, int kind);
    static QString MouseCodeToName(int bits);
    static void SetMacroKeyCode(QString name, int index, MacroBlock& block);

    // The macro files: the current macro (the macro list's current item) and its file.
    void CreateMacroFile();
    void LoadMacroFile();
    // Empties or creates the file; false, with the system's reason in error, when it cannot.
    bool ClearMacroFile(QString path, QString* error = nullptr);
    // Writes the current macro's file whole; false, with the file as it was, when it cannot.
    bool SaveMacroFile(QString repeatText);
    // Appends the event list's lines, ended by LF, to an existing macro file.
    void AppendDeviceMacroToFile(QString name);

    KeyboardHook* KeyHook = nullptr;
    QString MacroFolder;
    QString CurrentMacroFile;
    QButtonGroup* DelayModeGroup = nullptr;
    QButtonGroup* RepeatModeGroup = nullptr;
    int LastKeyCode = 0;
    ElapsedTimer RecordTimer;
    bool FirstEventPending = false;
    int RecordedKeyCount = 0;
    QString ButtonColorText;
    QString PictureFolder;
    bool EventsChanged = false;
    bool RepeatChanged = false;
    // Texts of the macro list's context menu and of a deleted macro's buttons.
    QString MacroReal;
    QString ExportText;
    QString RenameText;
    QString DeleteText;
    QString NewText;
    QString ImportText;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void changeEvent(QEvent* event) override;

private Q_SLOTS:
    void SlotButtonToMacro(FlashDataMap DataMap, int KeyNumer);
    void SlotMacroDownLoadData(QString MacroName, int index);
    void SlotSetMacroPage();
    void on_NewHong_clicked();
    void on_DeleteHong_clicked();
    void on_Amend_clicked();
    void on_NumberEdit_editingFinished();
    void on_ReUntilLoose_released();
    void on_ReUntilClick_released();
    void on_ReNumber_released();
    void on_InsertEvent_released();
    void on_AutoInsertDelay_released();
    void on_ChooseEvent_activated(int index);
    void on_DeleteKey_clicked();
    void on_StartRecord_clicked();
    void on_StopRecord_clicked();
    void on_Save_clicked();
    void UpdateCapslockTip(int keyCode, bool downOrUp, bool aotu);
    void SlotAllLanguage(int index);
    void on_listWidgetKey_itemChanged(QListWidgetItem* item);
    void on_NumberEdit_valueChanged(int arg1);
    void on_listWidgetHong_clicked(QModelIndex index);
    void on_listWidgetHong_customContextMenuRequested(QPoint pos);
    void ExPortMacro();
    void RenameMacro();
    void DeleteMacro();
    void CreateMewMacro();
    void InPortMacro();
    void on_DelayTime_valueChanged(int arg1);
    void on_pushButton_clicked();

private:
    void RepeatToggled(int id, bool checked);
    void LoadMacroList();
    // Adds the folder's macros the list lacks, at its end.
    void listNewFiles();
    // The current macro changed by a click, a key or a right-click: it is shown as a click shows it.
    void currentMacroChanged();
    void showCurrentMacro();
    int repeatValue() const;
    void setRepeatValue(int value);
    QVector<MacroItem> eventItems() const;
    void appendRow(const MacroItem& row);
    // Listed, or its file exists.
    bool nameExists(const QString& name) const;
    // The page's own idle look after a recording ends, whichever way it ended.
    void endRecordingLook();
    QString listSheet() const;
    void applyLooks(const CatalogueOption& option);
    // Tool buttons that can act: their picture, a hover and a pressed picture, in the button colour.
    QString activeLook() const;
    // True (after telling the user) while a recording runs: most actions must wait for its end.
    bool refuseWhileRecording();
    // The notice of a file operation that left the file as it was, with the system's reason.
    void tellFileFailed(void (ExeIsRun::*setText)(const QString&), const QString& reason);
    // Notices of this page sit over it, shifted up and left; the key and delay dialogs less so.
    QPoint dialogShift() const;
    QPoint entryShift() const;
    bool macroSelected() const;
    // A row whose text holds "ms" is a delay, whatever its icon.
    static bool isDelayRow(const QListWidgetItem* item);
    static QString delayText(double ms);
    QListWidgetItem* keyItem(const QString& name, bool down) const;
    QListWidgetItem* delayItem(double ms) const;
    QListWidgetItem* delayItem(const QString& text) const;

    const std::unique_ptr<Ui::Macro> ui;
    // Set while the page moves the current macro itself: only the user's moves load a macro.
    bool m_selectingItself = false;
    bool m_fileOverflow = false; // the last loaded file held more than a macro can
    QString m_overflowShownFor;  // the file the notice last spoke of
};
