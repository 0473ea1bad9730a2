#pragma once

#include "core/DeviceAllInfo.h"
#include "protocol/FlashDataMap.h"

#include <QObject>
#include <QString>

struct DongleRGB;

// The one hub between windows, the device thread and the device library's thread. Receivers connect
// in their constructors; the signals' order is their meta-object index and must not change.
// Signals carrying records are connected direct or blocking queued only: no type here is registered
// with the meta-type system, so a plain queued delivery of them would be dropped.
class PostMsg : public QObject
{
    Q_OBJECT

public:
    // Created on first use (the GUI thread during start-up) and kept until the process ends.
    static PostMsg* Instance();
    // Forgets the hub without deleting it: the next Instance() makes a new one, and whoever connected to
    // the old one stays connected to it. Nothing in the program calls it.
    static void ResetInstance();

    void EmitChangeMainDialog(int index);
    void EmitChangeSize(int index);
    void EmitUpDataConfigUI(int ToTalItem, int SelectIndex, bool ItemEnable);
    void EmitUpDataLightUIButton(const FlashDataMap& DataMap);
    void EmitUpDataLightLight(const FlashDataMap& DataMap);
    void EmitUpDataLightSensor(const FlashDataMap& DataMap);
    void EmitUpDataLightUIA(const FlashDataMap& DataMap);
    void EmitUpDataSensorUIB(const FlashDataMap& DataMap);
    void EmitUpDataButtonUIC(const FlashDataMap& DataMap);
    void EmitButtonToMacro(const FlashDataMap& DataMap, int KeyNumer);
    void EmitSelectMouseInfo(const DeviceAllInfo& SelectInfo);
    void EmitMouseOffLineo(int index);
    void EmitMainPageChange();
    void EmitSecondPageChange();
    void EmitUpPageLight();
    void EmitAddMacroButton();
    void EmitDeleteMacroButton(const QString& MacroName);
    void EmitMacroDownLoadData(const QString& MacroName, int index);
    void EmitUpDataMacro(const QString& MacroName, int index);
    void EmitUpDataParam(int index);
    void EmitUpDataReportRate(int index);
    void EmitUpDataDPI(int index);
    void EmitUpDataDPILed(const FlashDataMap& DataMap);
    void EmitTimerStop();
    void EmitButtonEnable(int index);
    void EmitLabelText(int index, const QString& Text);
    void EmitLabelTextB(const QString& TextA, const QString& Text);
    void EmitCloseUpdate();
    void EmitProgress(int index, int value);
    void EmitBattery(bool IsCharg, int Number, bool IsText);
    void EmitAutoRepair(int index);
    void EmitAutoRepairProgress(int index);
    void EmitChangeLanguage(int index);
    void EmitLanguageSameA(int index);
    void EmitLanguageSameB(int index);
    void EmitCloseOffOnline();
    void EmitSetMacroPage();
    void EmitStartRecord(int index);
    void EmitUpDateButton(bool IsHide);
    void EmitMacroRename(const QString& Rename, const QString& Name);
    void EmitSetver(int index);
    void EmitCloseProgress();
    void EmitRGBValue(DongleRGB* Rgb);
    void EmitLongRangeMode(bool Select);
    void EmitForm();
    void EmitFormB();
    void EmitEnterKey();
    void EmitFormReset();
    void EmitHideModel(int index);
    void EmitContinue(int index);
    void EmitMouseIndex(int index);
    void EmitUpdateStart();
    void EmitCheckUpdate();
    void EmitRepairCheckUpdate();
    void EmitSetNewVer();
    void EmitLightToFrom(int index);
    void EmitButtonCheck();
    void EmitAllLanguage(int Index);
    void EmitUpdateFrame(bool IsVis);

signals:
    // Receivers connect SigUpDataConfigUI, SigUpDataLightUIButton, SigUpDataLightLight,
    // SigUpDataLightSensor, SigUpDataReportRate, SigUpDataDPI, SigUpDataDPILed, SigBattery, SigRGBValue,
    // SigLongRangeMode, SigForm and SigFormReset blocking queued: the device thread or the library's
    // thread waits until the page has taken the record, so these are never emitted on the GUI thread.
    // Every other connection is automatic; those carrying a record are emitted on the GUI thread only.
    void SigChangeMainDialog(int index);
    void SigChangeSize(int index);
    void SigUpDataConfigUI(int ToTalItem, int SelectIndex, bool ItemEnable);
    void SigUpDataLightUIButton(FlashDataMap DataMap);
    void SigUpDataLightLight(FlashDataMap DataMap);
    void SigUpDataLightSensor(FlashDataMap DataMap);
    void SigUpDataLightUIA(FlashDataMap DataMap);
    void SigUpDataSensorUIB(FlashDataMap DataMap);
    void SigUpDataButtonUIC(FlashDataMap DataMap);
    void SigButtonToMacro(FlashDataMap DataMap, int KeyNumer);
    void SigSelectMouseInfo(DeviceAllInfo SelectInfo);
    void SigMouseOffLineo(int index);
    void SigMainPageChange();
    void SigSecondPageChange();
    void SigUpPageLight();
    void SigAddMacroButton();
    void SigDeleteMacroButton(QString MacroName);
    void SigMacroDownLoadData(QString MacroName, int index);
    void SigUpDataMacro(QString MacroName, int index);
    void SigUpDataParam(int index);
    void SigUpDataReportRate(int index);
    void SigUpDataDPI(int index);
    void SigUpDataDPILed(FlashDataMap DataMap);
    void SigTimerStop();
    void SigButtonEnable(int index);
    void SigLabelText(int index, QString Text);
    void SigLabelTextB(QString TextA, QString Text);
    void SigCloseUpdate();
    void SigProgress(int index, int value);
    void SigBattery(bool IsCharg, int Number, bool IsText);
    void SigAutoRepair(int index);
    void SigAutoRepairProgress(int index);
    void SigChangeLanguage(int index);
    void SigLanguageSameA(int index);
    void SigLanguageSameB(int index);
    void SigCloseOffOnline();
    void SigSetMacroPage();
    void SigStartRecord(int index);
    void SigUpDateButton(bool IsHide);
    void SigMacroRename(QString Rename, QString Name);
    void SigSetver(int index);
    void SigCloseProgress();
    void SigRGBValue(DongleRGB* Rgb);
    void SigLongRangeMode(bool Select);
    void SigForm();
    void SigFormB();
    void SigEnterKey();
    void SigFormReset();
    void SigHideModel(int index);
    void SigContinue(int);
    void SigMouseIndex(int index);
    void SigUpdateStart();
    void SigCheckUpdate();
    void SigRepairCheckUpdate();
    void SigSetNewVer();
    void SigLightToFrom(int index);
    void SigButtonCheck();
    void SigAllLanguage(int Index);
    void SigUpdateFrame(bool IsVis);

private:
    PostMsg();
};
