#pragma once

#include "core/LanguageTable.h"

#include <QString>
#include <QStringList>
#include <QVector>

// Row k of a table holds language k; a row is its section's texts in file order.

// One table per section of the language files, filled once by the loader and only read afterwards.
extern LanguageTable DialogMainTexts;
extern LanguageTable DialogChangeTexts;
extern LanguageTable UpDataParamTexts;
extern LanguageTable ButtoninterfaceTexts;
extern LanguageTable groupKeyTexts;
extern LanguageTable FireKeyTexts;
extern LanguageTable MacroTexts;
extern LanguageTable QuestionTexts;
extern LanguageTable AddKeyTexts;
extern LanguageTable AddDelayTimeTexts;
extern LanguageTable SensorTexts;
extern LanguageTable FormSettingTexts;
extern LanguageTable MatchTexts;
extern LanguageTable AutoRepairTexts;
extern LanguageTable ProgressTexts;
extern LanguageTable NewVerTexts;
extern LanguageTable LightTexts;
extern LanguageTable ScreenInfoTexts;
extern LanguageTable QuestionBTexts;
extern LanguageTable MouseOffLineTexts;
extern LanguageTable ButtonOnlyTexts;
extern LanguageTable MakeMacroTexts;
extern LanguageTable SameMacroTexts;
extern LanguageTable MaxThreeTexts;
extern LanguageTable LimitTexts;
extern LanguageTable InportFailTexts;
extern LanguageTable LessThreeTexts;
extern LanguageTable ContainResetTexts;
extern LanguageTable RePairTexts;
extern LanguageTable DeleteConfirmTexts;
extern LanguageTable EXEIsRunTexts;
extern LanguageTable NetTexts; // the English section of Net.xml

// A section element of the language files: its table and its text elements in row order; the last one closes a row.
struct LanguageSection
{
    QString name;
    LanguageTable* table;
    QStringList elements;
};

// All 32 sections, in the order of the language files.
const QVector<LanguageSection>& LanguageSections();

// Row index of table (row 0 when the table has no such row), text at position; current when either is missing.
QString LanguageText(const LanguageTable& table, int index, int position, const QString& current);

// Tests only: empties every table so a fixture can be loaded again.
void ClearLanguageTables();
