/*
 * Defines one global table per language section and the list that ties each section element's name
 * to its table and to the text elements read into it. The loader walks LanguageSections to pick a
 * table for each section element it meets and stores rows through the table pointer. Pages then
 * read single texts through LanguageText, which falls back to row 0 and then to the caller's
 * current text. Every table defined here appears once in the list, so loading and clearing reach
 * all of them.
 */
#include "LanguageTables.h"

// These start empty and gain rows only through the loader's ReadSection, reached by the table
// pointers of LanguageSections, so a text's position in a row is the order of its element in the
// file.
LanguageTable DialogMainTexts;
LanguageTable DialogChangeTexts;
LanguageTable UpDataParamTexts;
LanguageTable ButtoninterfaceTexts;
LanguageTable groupKeyTexts;
LanguageTable FireKeyTexts;
LanguageTable MacroTexts;
LanguageTable QuestionTexts;
LanguageTable AddKeyTexts;
LanguageTable AddDelayTimeTexts;
LanguageTable SensorTexts;
LanguageTable FormSettingTexts;
LanguageTable MatchTexts;
LanguageTable AutoRepairTexts;
LanguageTable ProgressTexts;
LanguageTable NewVerTexts;
LanguageTable LightTexts;
LanguageTable ScreenInfoTexts;
LanguageTable QuestionBTexts;
LanguageTable MouseOffLineTexts;
LanguageTable ButtonOnlyTexts;
LanguageTable MakeMacroTexts;
LanguageTable SameMacroTexts;
LanguageTable MaxThreeTexts;
LanguageTable LimitTexts;
LanguageTable InportFailTexts;
LanguageTable LessThreeTexts;
LanguageTable ContainResetTexts;
LanguageTable RePairTexts;
LanguageTable DeleteConfirmTexts;
LanguageTable EXEIsRunTexts;
LanguageTable NetTexts;

const QVector<LanguageSection>& LanguageSections()
{
    // This list is built on the first call and kept until exit, so the table pointers stay valid
    // for every later call. The element list only filters which children are read and names the
    // closing one; texts enter a row in file order. A section element keeps one growing list, so
    // DialogMain read as MainForm, Exit, MainForm, Exit stores two rows: one of 2 texts, then one
    // of 4 texts that starts with the first two.
    static const QVector<LanguageSection> sections{
        {"DialogMain", &DialogMainTexts, {"MainForm", "Exit"}},
        {"DialogChange",
         &DialogChangeTexts,
         {"label_2", "label_3", "RepairDevice", "label", "NewHong", "OfflineTips1", "OfflineTips2", "NoApear",
          "MouseIsNewTips"}},
        {"UpDataParam", &UpDataParamTexts, {"label", "label_1"}},
        {"Buttoninterface",
         &ButtoninterfaceTexts,
         {"label_2",       "Reset",         "ImportData",    "OutputData",   "FireKey",      "RightKey",
          "BackKey",       "StartPause",    "TopMusic",      "BackMusic",    "DPI_2",        "DPI_3",
          "DPI_6",         "DPI_8",         "DPI_5",         "DPI_13",       "DPI_11",       "DPI_10",
          "DPI_9",         "DPI_7",         "DPI_12",        "DPI_4",        "Player",       "StartPause_2",
          "BackMusic_2",   "TopMusic_2",    "Mute",          "VolumeUp",     "VolumeDown",   "VolumeDown_4",
          "VolumeDown_5",  "VolumeDown_6",  "VolumeDown_3",  "VolumeDown_9", "VolumeDown_7", "VolumeDown_10",
          "VolumeDown_12", "VolumeDown_13", "VolumeDown_11", "VolumeUp_4",   "VolumeUp_5",   "VolumeUp_6",
          "VolumeUp_7",    "checkBox",      "VolumeUp_2",    "VolumeDown_2", "VolumeUp_8",   "VolumeUp_14",
          "VolumeDown_14", "Macro_",        "Config",        "S1",           "VolumeDown_8", "MacroKept"}},
        {"groupKey", &groupKeyTexts, {"label"}},
        {"FireKey", &FireKeyTexts, {"label", "label_2", "label_3"}},
        {"Macro", &MacroTexts, {"label",        "label_2",      "NewHong",
                                "DeleteHong",   "Amend",        "DeleteKey",
                                "StartRecord",  "StopRecord",   "AutoInsertDelay",
                                "DefaultDelay", "ReUntilLoose", "ReUntilClick",
                                "ReUntil",      "ReNumber",     "label_3",
                                "ChooseEvent1", "ChooseEvent2", "ChooseEvent3",
                                "Save",         "MacroReal",    "Key1",
                                "Key2",         "Key3",         "Key4",
                                "Key5"}},
        {"Question", &QuestionTexts, {"label", "label_2", "NewHong", "NewHong_2"}},
        {"AddKey", &AddKeyTexts, {"label"}},
        {"AddDelayTime", &AddDelayTimeTexts, {"label"}},
        {"Sensor",
         &SensorTexts,
         {"label_2",
          "label_3",
          "label_5",
          "label_11",
          "label_12",
          "Performance",
          "label",
          "label_6",
          "label_7",
          "PerformanceOpen",
          "PerformanceOpen1",
          "PerformanceOpen2",
          "PerformanceOpen3",
          "PerformanceOpen4",
          "PerformanceOpen5",
          "label_4",
          "Model",
          "Model1",
          "Model2",
          "label_14",
          "label_15",
          "ModeSelectDes",
          "LODDes",
          "FullPerformanceDes",
          "MotionSyncDes",
          "FixLineDes",
          "RippleDes"}},
        {"FormSetting",
         &FormSettingTexts,
         {"label",          "label_2",        "label_3",         "label_4",        "label_6",        "label_8",
          "pushButton_2",   "Receive",        "Mouse",           "label_9",        "label_10",       "pushButton",
          "label_11",       "textEdit",       "WiredMode",       "NoDevice",       "NewLabel",       "SameDevice",
          "VerNew",         "label_14",       "textEdit_2",      "textEdit_3",     "textEdit_4",     "NoRecieve",
          "NoUSB",          "Error",          "MultiMouse",      "MultiDongle",    "StopCloseTime",  "StopCloseTime1",
          "StopCloseTime2", "StopCloseTime3", "StopCloseTime4",  "StopCloseTime5", "StopCloseTime6", "StopCloseTime7",
          "StopCloseTime8", "StopCloseTime9", "StopCloseTime10", "label_12",       "label_13",       "RecieveInfo",
          "ScreenInfo",     "LihghtMode",     "AutoStartFail"}},
        {"Match", &MatchTexts, {"label", "textEdit", "MatchButton", "Matching", "MatchFail", "MatchSuccess"}},
        {"AutoRepair",
         &AutoRepairTexts,
         {"ToolText", "Cancel", "NoDevice", "SameDevice", "NewHong_2", "NoRecieve", "NoUSB", "Error", "FileError",
          "Error2", "MultiMouse", "MultiDongle", "ReadyUpdate"}},
        {"Progress", &ProgressTexts, {"UpdateNotMove", "UpDateSuccess", "UpDateFail"}},
        {"NewVer", &NewVerTexts, {"label", "NoApear"}},
        {"Light",
         &LightTexts,
         {"label",          "LightMod",       "LightMod1",      "LightMod2",      "LightMod3",       "LightMod4",
          "LightMod5",      "LightMod6",      "label_2",        "label_3",        "label_4",         "label_5",
          "StopCloseTime",  "StopCloseTime1", "StopCloseTime2", "StopCloseTime3", "StopCloseTime4",  "StopCloseTime5",
          "StopCloseTime6", "StopCloseTime7", "StopCloseTime8", "StopCloseTime9", "StopCloseTime10", "label_6",
          "label_8",        "label_13",       "label_11",       "label_10",       "label_12"}},
        {"ScreenInfo", &ScreenInfoTexts, {"label",     "label_2",   "label_3",   "Input",     "Output",     "Light",
                                          "LightMod",  "LightMod1", "LightMod2", "LightMod3", "LightMod4",  "LightMod5",
                                          "LightMod6", "Bri",       "Speed",     "ColorPre",  "LightColor", "SetColor",
                                          "R",         "G",         "B"}},
        {"QuestionB", &QuestionBTexts, {"label"}},
        {"MouseOffLine", &MouseOffLineTexts, {"label", "Timeout"}},
        {"ButtonOnly", &ButtonOnlyTexts, {"label"}},
        {"MakeMacro", &MakeMacroTexts, {"label"}},
        {"SameMacro", &SameMacroTexts, {"label"}},
        {"MaxThree", &MaxThreeTexts, {"label"}},
        {"Limit", &LimitTexts, {"label"}},
        {"InportFail", &InportFailTexts, {"label", "label_1"}},
        {"LessThree", &LessThreeTexts, {"label"}},
        {"ContainReset", &ContainResetTexts, {"label"}},
        {"RePair", &RePairTexts, {"label"}},
        {"DeleteConfirm", &DeleteConfirmTexts, {"label"}},
        {"EXEIsRun", &EXEIsRunTexts, {"label", "label_2", "NewHong", "PleaseStop"}},
        {"English", &NetTexts, {"CompanyName", "CompanyNameCn", "CompanyWebcn", "CompanyWeben"}},
    };
    // The loader searches this one list for both files, so an English element in 0-English.xml
    // would also add rows to NetTexts, and a DialogMain element in Net.xml would add rows to
    // DialogMainTexts.
    return sections;
}

// The current text stays whenever the table gives nothing, so an unloaded or short language file
// leaves the labels as they were.
QString LanguageText(const LanguageTable& table, int index, int position, const QString& current)
{
    if (table.isEmpty())
        return current;
    // An index outside the table reads row 0: with 3 rows, index 7 and index -1 both read row 0.
    const int row = (index >= 0 && index < table.size()) ? index : 0;
    // The position is checked against the chosen row's own length, since rows may differ in
    // length: if row 0 holds 2 texts, position 2 gives current even where a longer row has a text
    // there.
    return (position >= 0 && position < table.rowSize(row)) ? table.text(row, position) : current;
}

void ClearLanguageTables()
{
    // This removes rows only; the globals and the section list stay, so LoadLanguageFiles can fill
    // the same tables again. Without it a second load would append rows after the first, and row k
    // would no longer be language k.
    for (const LanguageSection& section : LanguageSections())
        section.table->clear();
}
