#pragma once

#include "core/DeviceAllInfo.h"

#include <QString>
#include <QStringList>

#include <cstdint>

// Identification of attached devices against the catalogue in Config.ini, and the device pages' rescan.

// What a device answered when asked for its ids.
struct DeviceIdentity
{
    bool identified = false; // a non-zero customer or model id came within nine answers
    uint8_t cid = 0;
    uint8_t mid = 0;
    uint8_t mode = 0; // of the accepted answer, or of the last answer when unidentified
};

// Asks while both ids are 0; the tenth answer is not examined, so at most nine count.
DeviceIdentity IdentifyDeviceIds(const char* path);

// 0-based index of the catalogue model a device with these ids is, or -1 (Catalogue::indexOfIds).
int FindCatalogueGroup(int cid, int mid);

enum MatchResult
{
    MatchNoIds = 0,
    MatchFound = 1,
    MatchUnknownModel = 2,  // our customer id, a model id the catalogue lacks
    MatchForeignCustomer = 3,
};

// Identifies the device at path and completes record from the catalogue; see MatchResult.
int MatchDeviceInfo(DeviceAllInfo& record, const char* path);

// Appends the devices of every product id to AttachedDevices (the caller empties it first).
void FindDevicesByPid(const QString& vid, const QStringList& pids);

// The USB version text of the device at path.
QString UsbVersionText(const char* path);
