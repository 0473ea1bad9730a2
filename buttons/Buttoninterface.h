#pragma once

#include "core/Catalogue.h"
#include "protocol/FlashDataMap.h"

#include <QList>
#include <QString>
#include <QVector>
#include <QWidget>

#include <functional>
#include <memory>

class QAbstractButton;
class QButtonGroup;
class QToolButton;
class QVBoxLayout;

namespace Ui
{
    class Buttoninterface;
}

// The button mapping page: each button's function, the debounce time, profiles, and the export,
// import and factory reset of the whole configuration. It fills itself from the device's records and
// creates the one device thread object.
class Buttoninterface : public QWidget
{
    Q_OBJECT

public:
    explicit Buttoninterface(QWidget* parent);
    ~Buttoninterface() override;

    // Writes the configuration export file; a file that cannot be written is left alone silently.
    void ExportFlashData(QString path, FlashDataMap record);

    // One event of a combination as a name, modifiers without a side.
    static QString KeyCodeToName(int code, int kind);
    // Kind and code of a macro block's event from a key, side modifier or mouse name.
    static void MacroKeyNameToCode(QString name, int index, MacroBlock& block);
    // DPI-lock codes of the current sensor model from the page's copy of driver_sensor.h.
    int DpiValueToCode(int value) const;
    int DpiCodeToValue(int code) const;
    // Puts the text of button index's function (0 to 11) on its selector. For a macro it also rebuilds the
    // user's file of that macro from the record's block, with the macro page, before it returns.
    void ShowButtonFunction(int index, int type, int value1, int value2, FlashDataMap record);
    // Replaces the macro's file by the one line text; false, with the system's reason in error, when it cannot.
    bool WriteMacroFile(QString name, QString text, QString* error = nullptr);
    // The block of the macro's file for a button; ok false, and a zero block, while UiMaySend is clear or
    // without the file. At most 30 name bytes and 70 events.
    MacroBlock ReadMacroBlock(QString name, bool& ok);
    // The repeat field of the macro's file; "0" without the file or in an empty one.
    QString ReadMacroFileHead(QString name);
    // Put the multimedia key of a low byte, or a key combination, on button index; the label follows a
    // successful write.
    void RestoreMediaFunction(int index, int code);
    void RestoreKeyFunction(int index, QString keyText);

    // Stores a button's new function in the page; sends nothing. An index outside the vectors changes nothing.
    void SaveButtonFunction(int index, int type, int value1, int value2);
    // Unchecks every panel option and macro button; the function list and the selectors keep theirs.
    void ClearOptionChecks();
    // Waits ms milliseconds in an event loop, so the application handles its events meanwhile.
    void WaitWithEvents(int ms);

    QVBoxLayout* MacroLayout = nullptr;    // holds the macro buttons in MacroListWidget
    QList<QToolButton*> MacroButtons;      // the macro buttons in layout order, placeholders included
    QButtonGroup* SelectorGroup = nullptr; // the twelve selectors
    QButtonGroup* OptionGroup = nullptr;   // the function list
    QButtonGroup* FunctionGroup = nullptr; // the panel options, then the macro buttons
    QButtonGroup* NumberGroup = nullptr;   // the markers on the mouse picture
    // Per-button copies of type, value 1 and value 2; KeyNumber entries after a fill.
    QVector<int> ButtonType;
    QVector<int> ButtonValue1;
    QVector<int> ButtonValue2;
    QString SensorModelName;
    // The page's own copy of the constants of driver_sensor.h.
    QVector<QString> SensorNames;
    QVector<int> SensorValues;
    // The fire key's interval and count; the values a fire-key dialog starts from.
    int FireInterval = 10;
    int FireCount = 3;
    QString ButtonColorText;
    QWidget* MacroListWidget = nullptr; // shown in scrollArea_7
    QString PicturePath;
    QString MacroPrefix;  // put before a macro's name on a button label
    QString ConfigPrefix; // put before the number of each profile entry
    // Said once after a fill that kept user macros; "%1" stands for their names.
    QString MacroKeptText = QStringLiteral("Macros edited while the mouse was away are kept as: %1");
    int LanguageApplied = 0;

protected:
    void changeEvent(QEvent* event) override;
    // A press elsewhere on the page closes the panel and may release the selection; no press goes further.
    void mousePressEvent(QMouseEvent* event) override;

private Q_SLOTS:
    void SlotAllLanguage(int index);
    void on_StartPause_clicked();
    void on_FireKey_clicked();
    void on_TopMusic_clicked();
    void on_RightKey_clicked();
    void on_BackKey_clicked();
    void on_BackMusic_clicked();
    void on_MultiMedia_clicked();
    void on_RightKey_2_clicked();
    void on_LeftKey_clicked();
    void on_Advance_clicked();
    void on_Back_clicked();
    void on_DPI_clicked();
    void on_stackedWidget_currentChanged(int arg1);
    void on_stackedWidget_2_currentChanged(int arg1);
    void on_Reset_clicked();
    void on_checkBox_clicked();
    void on_ImportData_clicked();
    void on_LeftKey_3_clicked(bool checked);
    void on_RightKey_3_clicked(bool checked);
    void on_MidKey_clicked(bool checked);
    void on_BackKey_2_clicked(bool checked);
    void on_ForWardKey_clicked(bool checked);
    void on_DPI_2_clicked(bool checked);
    void on_DPI_3_clicked(bool checked);
    void on_DPI_6_clicked(bool checked);
    void on_DPI_5_clicked(bool checked);
    void on_VolumeUp_2_clicked(bool checked);
    void on_VolumeDown_2_clicked(bool checked);
    void on_VolumeUp_4_clicked(bool checked);
    void on_VolumeUp_5_clicked(bool checked);
    void on_VolumeUp_6_clicked(bool checked);
    void on_VolumeUp_7_clicked(bool checked);
    void on_VolumeUp_8_clicked(bool checked);
    void on_VolumeUp_9_clicked(bool checked);
    void on_VolumeUp_10_clicked(bool checked);
    void on_Player_clicked(bool checked);
    void on_StartPause_2_clicked(bool checked);
    void on_BackMusic_2_clicked(bool checked);
    void on_TopMusic_2_clicked(bool checked);
    void on_Mute_clicked(bool checked);
    void on_VolumeUp_clicked(bool checked);
    void on_VolumeDown_clicked(bool checked);
    void on_VolumeDown_4_clicked(bool checked);
    void on_VolumeDown_5_clicked(bool checked);
    void on_VolumeDown_6_clicked(bool checked);
    void on_VolumeDown_3_clicked(bool checked);
    void on_VolumeDown_8_clicked(bool checked);
    void on_VolumeDown_9_clicked(bool checked);
    void on_VolumeDown_7_clicked(bool checked);
    void on_VolumeDown_10_clicked(bool checked);
    void on_VolumeDown_12_clicked(bool checked);
    void on_VolumeDown_13_clicked(bool checked);
    void on_VolumeDown_11_clicked(bool checked);
    void on_VolumeUp_11_clicked(bool checked);
    void on_VolumeUp_12_clicked(bool checked);
    void on_VolumeUp_13_clicked(bool checked);
    void on_VolumeUp_16_clicked(bool checked);
    void on_VolumeUp_15_clicked(bool checked);
    void on_VolumeUp_19_clicked(bool checked);
    void on_VolumeUp_20_clicked(bool checked);
    void on_VolumeUp_22_clicked(bool checked);
    void on_VolumeUp_18_clicked(bool checked);
    void on_VolumeUp_24_clicked(bool checked);
    void on_VolumeUp_23_clicked(bool checked);
    void on_VolumeUp_21_clicked(bool checked);
    void on_DPI_11_clicked();
    void on_DPI_10_clicked();
    void on_DPI_9_clicked();
    void on_DPI_7_clicked();
    void on_DPI_12_clicked();
    void on_DPI_4_clicked();
    void on_DPI_4_clicked(bool checked);
    void SlotAddMacroButton();
    void on_Number1_clicked();
    void on_Number2_clicked();
    void on_Number3_clicked();
    void on_Number4_clicked();
    void on_Number5_clicked();
    void on_Number6_clicked();
    void on_OutputData_clicked();
    void SlotUpDataButtonUIButton(FlashDataMap DataMap);
    void SlotUpDataConfigUI(int ToTalItem, int SelectIndex, bool ItemEnable);
    void SlotUpDataButtonUIB(FlashDataMap DataMap);
    void SlotDeleteMacroButton(QString MacroName);
    void SlotUpDataMacro(QString MacroName, int index);
    void SlotMacroRename(QString MacroName, QString NewName);
    void SlotFormResetButton();
    void SlotMouseIndex(int index);
    void on_DPI_13_clicked();
    void on_VolumeUp_14_clicked(bool checked);
    void on_VolumeDown_14_clicked(bool checked);
    void on_DPI_8_clicked();
    void on_DPI_6_clicked();
    void slotButtonClicked(bool checked);
    void on_ProjectChoose_currentIndexChanged(int index);
    void on_ProjectChoose_activated(int index);
    void on_pushButton_clicked();
    void on_Number7_clicked();
    void on_Number8_clicked();
    void on_Number9_clicked();
    void on_Number10_clicked();
    void on_Number11_clicked();
    void on_Number12_clicked();
    void on_Button7_clicked();
    void on_Button8_clicked();
    void on_Button9_clicked();
    void on_Button10_clicked();
    void on_Button11_clicked();
    void on_Button12_clicked();

private:
    // The button index of the checked selector, or -1.
    int selectedButton() const;
    QAbstractButton* selectorOf(int index) const;
    // Function list and panel closed; the selector list's scroll bar back.
    void closePanels();
    // Writes the selected button's function through write; only when that succeeds the selector takes the
    // label and the vectors the function. The panels close in any case.
    void assign(const QString& label, int type, int value1, int value2, const std::function<bool(int button)>& write);
    // Unchecks all twelve selectors.
    void releaseSelection();
    // The only selector left with the left click is refused with a notice; true when refused.
    bool refuseLastLeftClick(int index);
    // Opens the function list on button index's function.
    void openSelector(int index, bool wideScrollBar);
    // Button indexes 0 to 11 whose selector shows the macro: its label without MacroPrefix is the name.
    QVector<int> buttonsShowing(const QString& name) const;
    // Checks the macro button the selector's label names and scrolls the macro list to it.
    void checkShownMacro(int index);
    // Selects the selector of a marker's row without opening anything.
    void markSelector(int row);
    void assignPlain(const QString& optionName, bool checked);
    void assignMedia(const QString& optionName, bool checked);
    void assignDpiLock(const QString& optionName, bool checked);
    // Fills the four button groups; each button joins with the automatic id.
    void InitButtonGroups();
    // Puts the macro list in scrollArea_7 and makes its first buttons.
    void InitMacroList();
    // One macro button per file in the macro folder, with hidden placeholders below a short list.
    void makeMacroButtons();
    void applySheets();
    // A fill's steps after the flags; the second fill slot reads the sensor model before the light-off time.
    void fillFromRecord(const FlashDataMap& record, bool sensorFirst);
    // The vectors and the selectors' labels from the record, for the catalogue's KeyNumber buttons.
    void showButtons(const FlashDataMap& record);
    // Profile entries ConfigPrefix + 1 .. count, with the combo's signals blocked.
    void fillProfileList(int count);
    // The catalogue model of the selected device.
    CatalogueModel deviceModel() const;
    // The import and reset dialogs sit over the page, shifted up and left.
    QPoint dialogShift() const;
    // The names of user macros kept by the last fill, said once when the fill is over.
    QStringList keptMacros;
    void tellKeptMacros();
    // The last fill that wrote macro files failed to: told then, not again until a fill writes them.
    bool fillWritesFailed = false;
    void tellFillFailed(const QStringList& reasons);
    // SetKeyMacro; a block the mouse refuses (more than its image holds) is said with the macro limit notice.
    bool sendMacro(int button, const KeyFunction& function, const MacroBlock& block);

    const std::unique_ptr<Ui::Buttoninterface> ui;
};
