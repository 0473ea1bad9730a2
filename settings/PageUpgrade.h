#pragma once

#include "core/ReceiverIdHandOver.h"

#include <QByteArray>

// The settings page's firmware update runs: what the page, its timers and the upgrade callbacks share.
// GUI thread only: the callbacks hand their packet over before anything here is touched.
extern int UpdateReceiverKind;   // receiver class 0/1/2/4/8 of the update
extern int PendingUpdateCount;   // images due in this update, 1 or 2
extern int ReceiverUpgradeState; // 0 nothing flashed, 1 flashing, 2 done, 3 failed, 4 no different image
extern int MouseUpgradeState;
extern int UpdateKind; // 211 or 210: the image handed to the library
extern int UpdateMid;

// Given to UsbUpgrade_Start for receiver and mouse images; they run on the library's thread.
void UpgradeEvent(const unsigned char* packet);
void UpgradeEvent2(const unsigned char* packet);

// Hands a copy of image to the library, kept until its result has been handled. False when refused.
bool StartPageUpgrade(int kind, const QByteArray& image);
// The image of the run under way or last ended; empty when none was handed over.
QByteArray PageRunningImage();

void MarkFirmwareUpdateRunning();
void StopFirmwareUpdateTimers();
bool IsReceiverUpgrading();
bool IsMouseUpgrading();
bool IsUpgrading();

// The receiver id hand-over beside the settings page: AttachedDevices and UpdateReceiverKind.
extern ReceiverIdState PageReceiverId;
bool PageSetDongleIdToMouse();
void SendPairId();
