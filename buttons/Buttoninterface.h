#pragma once

#include "core/Catalogue.h"
#include "core/FlashDataMap.h"

#include <QString>
#include <QVector>
#include <QWidget>

#include <memory>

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
    // Replaces the macro's file by the one line text.
    void WriteMacroFile(QString name, QString text);

    // Per-button copies of type, value 1 and value 2; KeyNumber entries after a fill.
    QVector<int> ButtonType;
    QVector<int> ButtonValue1;
    QVector<int> ButtonValue2;
    QString SensorModelName;
    // The page's own copy of the constants of driver_sensor.h.
    QVector<QString> SensorNames;
    QVector<int> SensorValues;
    QString ButtonColorText;
    QString PicturePath;
    QString MacroPrefix;  // put before a macro's name on a button label
    QString ConfigPrefix; // put before the number of each profile entry
    int LanguageApplied = 0;

private Q_SLOTS:
    void SlotAllLanguage(int index);
    void on_Reset_clicked();
    void on_ImportData_clicked();
    void SlotAddMacroButton();
    void on_OutputData_clicked();
    void SlotUpDataButtonUIButton(FlashDataMap DataMap);
    void SlotUpDataConfigUI(int ToTalItem, int SelectIndex, bool ItemEnable);
    void SlotUpDataButtonUIB(FlashDataMap DataMap);
    void SlotDeleteMacroButton(QString MacroName);
    void SlotUpDataMacro(QString MacroName, int index);
    void SlotMacroRename(QString MacroName, QString NewName);
    void SlotFormResetButton();
    void SlotMouseIndex(int index);
    void on_ProjectChoose_currentIndexChanged(int index);
    void on_ProjectChoose_activated(int index);

private:
    void fillFromRecord(const FlashDataMap& record);
    // Profile entries ConfigPrefix + 1 .. count, with the combo's signals blocked.
    void fillProfileList(int count);
    // The catalogue model of the selected device.
    CatalogueModel deviceModel() const;
    // The import and reset dialogs sit over the page, shifted up and left.
    QPoint dialogShift() const;

    const std::unique_ptr<Ui::Buttoninterface> ui;
};
