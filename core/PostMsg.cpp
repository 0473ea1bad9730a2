/*
 * Provides a process-wide QObject hub through which windows notify one another without holding
 * pointers to each other. Each Emit method only emits the matching Sig signal with its arguments
 * unchanged. Instance creates the hub on first use with a compare-and-swap. ResetInstance only
 * clears the pointer: the next Instance call builds a new hub, while the old one stays alive with
 * whatever is still connected to it.
 */
#include "PostMsg.h"

#include <atomic>

namespace
{
    // Atomic, so that concurrent first calls on different threads agree on one hub.
    std::atomic<PostMsg*> hubInstance{nullptr};
} // namespace

PostMsg* PostMsg::Instance()
{
    // The acquire load pairs with the stores that publish the pointer, so a caller that sees a hub
    // sees it fully built.
    PostMsg* hub = hubInstance.load(std::memory_order_acquire);
    if (hub)
        return hub;
    // Never deleted: windows stay connected to it until exit. Two first calls at once keep one hub.
    auto* created = new PostMsg;
    // On failure, hub receives the pointer the other thread stored, so the losing call deletes its
    // own object and returns the winner's.
    if (hubInstance.compare_exchange_strong(hub, created, std::memory_order_acq_rel))
        return created;
    delete created;
    return hub;
}

void PostMsg::ResetInstance()
{
    // The previous hub is not deleted; anything still holding it keeps sending and receiving
    // through it, while new Instance calls get a fresh one.
    hubInstance.store(nullptr, std::memory_order_release);
}

// No parent, so no other object's destruction deletes the hub.
PostMsg::PostMsg()
    : QObject(nullptr)
{
}

void PostMsg::EmitChangeMainDialog(int index)
{
    // Slots run according to their connection type; with nothing connected, the emit does nothing.
    emit SigChangeMainDialog(index);
}

void PostMsg::EmitChangeSize(int index)
{
    emit SigChangeSize(index);
}

void PostMsg::EmitUpDataConfigUI(int ToTalItem, int SelectIndex, bool ItemEnable)
{
    emit SigUpDataConfigUI(ToTalItem, SelectIndex, ItemEnable);
}

void PostMsg::EmitUpDataLightUIButton(const FlashDataMap& DataMap)
{
    // DataMap is passed by const reference: a queued connection copies it, while a direct
    // connection sees the caller's object only during the call.
    emit SigUpDataLightUIButton(DataMap);
}

void PostMsg::EmitUpDataLightLight(const FlashDataMap& DataMap)
{
    emit SigUpDataLightLight(DataMap);
}

void PostMsg::EmitUpDataLightSensor(const FlashDataMap& DataMap)
{
    emit SigUpDataLightSensor(DataMap);
}

void PostMsg::EmitUpDataLightUIA(const FlashDataMap& DataMap)
{
    emit SigUpDataLightUIA(DataMap);
}

void PostMsg::EmitUpDataSensorUIB(const FlashDataMap& DataMap)
{
    emit SigUpDataSensorUIB(DataMap);
}

void PostMsg::EmitUpDataButtonUIC(const FlashDataMap& DataMap)
{
    emit SigUpDataButtonUIC(DataMap);
}

void PostMsg::EmitButtonToMacro(const FlashDataMap& DataMap, int KeyNumer)
{
    emit SigButtonToMacro(DataMap, KeyNumer);
}

void PostMsg::EmitSelectMouseInfo(const DeviceAllInfo& SelectInfo)
{
    // The selected device's info is forwarded as given; receivers get no copy beyond what Qt makes
    // for queued connections.
    emit SigSelectMouseInfo(SelectInfo);
}

void PostMsg::EmitMouseOffLineo(int index)
{
    emit SigMouseOffLineo(index);
}

void PostMsg::EmitMainPageChange()
{
    emit SigMainPageChange();
}

void PostMsg::EmitSecondPageChange()
{
    emit SigSecondPageChange();
}

void PostMsg::EmitUpPageLight()
{
    emit SigUpPageLight();
}

void PostMsg::EmitAddMacroButton()
{
    emit SigAddMacroButton();
}

void PostMsg::EmitDeleteMacroButton(const QString& MacroName)
{
    emit SigDeleteMacroButton(MacroName);
}

void PostMsg::EmitMacroDownLoadData(const QString& MacroName, int index)
{
    emit SigMacroDownLoadData(MacroName, index);
}

void PostMsg::EmitUpDataMacro(const QString& MacroName, int index)
{
    emit SigUpDataMacro(MacroName, index);
}

void PostMsg::EmitUpDataParam(int index)
{
    emit SigUpDataParam(index);
}

void PostMsg::EmitUpDataReportRate(int index)
{
    emit SigUpDataReportRate(index);
}

void PostMsg::EmitUpDataDPI(int index)
{
    emit SigUpDataDPI(index);
}

void PostMsg::EmitUpDataDPILed(const FlashDataMap& DataMap)
{
    emit SigUpDataDPILed(DataMap);
}

void PostMsg::EmitTimerStop()
{
    emit SigTimerStop();
}

void PostMsg::EmitButtonEnable(int index)
{
    emit SigButtonEnable(index);
}

void PostMsg::EmitLabelText(int index, const QString& Text)
{
    emit SigLabelText(index, Text);
}

void PostMsg::EmitLabelTextB(const QString& TextA, const QString& Text)
{
    emit SigLabelTextB(TextA, Text);
}

void PostMsg::EmitCloseUpdate()
{
    emit SigCloseUpdate();
}

void PostMsg::EmitProgress(int index, int value)
{
    // index and value pass through unchecked; what their ranges mean is up to the receivers.
    emit SigProgress(index, value);
}

void PostMsg::EmitBattery(bool IsCharg, int Number, bool IsText)
{
    emit SigBattery(IsCharg, Number, IsText);
}

void PostMsg::EmitAutoRepair(int index)
{
    emit SigAutoRepair(index);
}

void PostMsg::EmitAutoRepairProgress(int index)
{
    emit SigAutoRepairProgress(index);
}

void PostMsg::EmitChangeLanguage(int index)
{
    emit SigChangeLanguage(index);
}

void PostMsg::EmitLanguageSameA(int index)
{
    emit SigLanguageSameA(index);
}

void PostMsg::EmitLanguageSameB(int index)
{
    emit SigLanguageSameB(index);
}

void PostMsg::EmitCloseOffOnline()
{
    emit SigCloseOffOnline();
}

void PostMsg::EmitSetMacroPage()
{
    emit SigSetMacroPage();
}

void PostMsg::EmitStartRecord(int index)
{
    emit SigStartRecord(index);
}

void PostMsg::EmitUpDateButton(bool IsHide)
{
    emit SigUpDateButton(IsHide);
}

void PostMsg::EmitMacroRename(const QString& Rename, const QString& Name)
{
    emit SigMacroRename(Rename, Name);
}

void PostMsg::EmitSetver(int index)
{
    emit SigSetver(index);
}

void PostMsg::EmitCloseProgress()
{
    emit SigCloseProgress();
}

void PostMsg::EmitRGBValue(DongleRGB* Rgb)
{
    // Only the pointer travels: nothing here owns the DongleRGB object, so it must outlive every
    // receiver's use of it.
    emit SigRGBValue(Rgb);
}

void PostMsg::EmitLongRangeMode(bool Select)
{
    emit SigLongRangeMode(Select);
}

void PostMsg::EmitForm()
{
    emit SigForm();
}

void PostMsg::EmitFormB()
{
    emit SigFormB();
}

void PostMsg::EmitEnterKey()
{
    emit SigEnterKey();
}

void PostMsg::EmitFormReset()
{
    emit SigFormReset();
}

void PostMsg::EmitHideModel(int index)
{
    emit SigHideModel(index);
}

void PostMsg::EmitContinue(int index)
{
    // Like every method here, a pure forwarder: a new notification needs a Sig signal in the
    // header and a matching Emit method.
    emit SigContinue(index);
}

void PostMsg::EmitMouseIndex(int index)
{
    emit SigMouseIndex(index);
}

void PostMsg::EmitUpdateStart()
{
    emit SigUpdateStart();
}

void PostMsg::EmitCheckUpdate()
{
    emit SigCheckUpdate();
}

void PostMsg::EmitRepairCheckUpdate()
{
    emit SigRepairCheckUpdate();
}

void PostMsg::EmitSetNewVer()
{
    emit SigSetNewVer();
}

void PostMsg::EmitLightToFrom(int index)
{
    emit SigLightToFrom(index);
}

void PostMsg::EmitButtonCheck()
{
    emit SigButtonCheck();
}

void PostMsg::EmitAllLanguage(int Index)
{
    emit SigAllLanguage(Index);
}

void PostMsg::EmitUpdateFrame(bool IsVis)
{
    // IsVis reaches the receivers exactly as the caller passed it.
    emit SigUpdateFrame(IsVis);
}
