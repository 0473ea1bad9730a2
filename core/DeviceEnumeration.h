#pragma once

#include "core/DeviceAllInfo.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>

class Catalogue;

// Identification of attached devices against the catalogue, the selection page's scan and listing
// rules, and the device pages' rescan.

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
    MatchUnknownModel = 2, // our customer id, a model id the catalogue lacks
    MatchForeignCustomer = 3,
};

// What the identification rules make of a record, without asking the library anything.
struct Identification
{
    DeviceAllInfo record; // wired, ids, mode and driveIndex as the rules set them
    int result = MatchNoIds;
    // The selection page lists it: every device but an identified one when the catalogue is empty.
    bool listed = true;
};

// The rules: no ids, or ids the catalogue lacks, give the uncatalogued index Catalogue::size() (an
// identified device without any catalogue keeps its index); a catalogued device gets its ids, mode and
// model index. wired always follows the mode byte.
Identification IdentifyRecord(const DeviceAllInfo& record, const DeviceIdentity& identity, const Catalogue& catalogue);

// The selection page's identification of the device at record.path: the rules, then a catalogued
// device's online flag. False, with record unchanged, when it is not to be listed.
bool IdentifyForSelection(DeviceAllInfo& record);

// The selection page's scan: at most five devices per product id (UsbFinderC_FindHidDevicesByDefaultDeviceId),
// each identified for the selection; the listed ones in order.
QList<DeviceAllInfo> ScanForSelection(const QString& vid, const QStringList& pids);

// Two listed devices are the same kind (a cable, or one receiver class) of the same catalogue index.
bool ListsDuplicates(const QList<DeviceAllInfo>& devices);

// A model with exactly one mouse on its cable lists that mouse only: its receivers are dropped.
// Uncatalogued devices (index catalogueSize) stay.
void DropReceiversBehindCables(QList<DeviceAllInfo>& devices, int catalogueSize);

// Identifies the device at path and completes record from the catalogue; see MatchResult.
int MatchDeviceInfo(DeviceAllInfo& record, const char* path);

// Appends the devices of every product id to AttachedDevices (the caller empties it first).
void FindDevicesByPid(const QString& vid, const QStringList& pids);

// The USB version text of the device at path.
QString UsbVersionText(const char* path);

// The product-id lists of the selection page's last scan, from the catalogue's Option group; used on the
// GUI thread only.
extern QStringList UsbPids;
extern QStringList WirelessPids;
extern QStringList Wireless2Pids;
extern QStringList Wireless4Pids;
extern QStringList Wireless8Pids;
// The one of the four lists above that belongs to ReceiverKinds::All[kind] (0 <= kind < ReceiverKinds::Count).
QStringList& ReceiverPidList(int kind);
// The vendor id and product ids of the last scan, for the screen panel's own device search.
extern QString ScreenPanelVid;
extern QStringList ScreenPanelPids;
