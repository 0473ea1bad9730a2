#pragma once

#include "FirmwareImageFormat.h"

#include <QByteArray>
#include <QFileInfo>
#include <QIODevice>
#include <QList>
#include <QString>

#include <cstdint>

// Firmware images shipped as <program folder>/bin/*.bin (layout: FirmwareImageFormat.h). The whole
// file is what the device library flashes, so every image is checked whole before a search takes it.

struct FirmwareImageHeader
{
    uint32_t version = 0; // bits 0-7 minor, 8-31 major
    uint8_t kind = 0;
    uint8_t cid = 0;
    uint8_t mid = 0;
    QString name;
};

// False when the data is shorter than the header; the header is then left untouched.
bool ReadFirmwareImageHeader(const QByteArray& data, FirmwareImageHeader& header);
// The header of a whole image (FirmwareImageFormat::isWholeImage); false for a damaged one.
bool ReadWholeFirmwareImage(const QByteArray& data, FirmwareImageHeader& header);
// Reads an opened image file whole into image, the check every image search makes. False for a damaged
// file (cut short, longer than its header says, wrong magic or checksum): it matches nothing, and image
// and header are left untouched.
bool ReadFirmwareImageFile(QIODevice& file, QByteArray& image, FirmwareImageHeader& header);

// "v" + major in decimal + "." + minor in lower-case hexadecimal: 0x010B gives "v1.b". Unlike a
// device's 16-bit version word, an image header's major number takes 24 bits.
QString FirmwareVersionText(uint32_t version);

// <program folder>/bin; tests point it elsewhere (an empty path restores the default).
QString FirmwareFolder();
void SetFirmwareFolder(const QString& path);
// Every file of FirmwareFolder() named "*.bin", in name order regardless of case; folders are no images.
// A search passes over a file it cannot open or read whole, and keeps what it took before it.
QFileInfoList FirmwareFolderImages();

// Searches bin/ for an image of this kind, customer, model and name whose version differs from
// versionText (empty: no version known). Empties FoundFirmwareImages first; on true it holds the
// image that was accepted last in name order.
bool FindNewFirmware(uint8_t kind, QString versionText, QString imageName, uint8_t cid, uint8_t mid);
// The same search without side effects; false at once for an empty version text.
bool FindFirmwareImage(uint8_t kind, QString versionText, QString imageName, uint8_t cid, uint8_t mid);

// The image kept by the last FindNewFirmware; the upgrade reads element 0. GUI thread only.
extern QList<QByteArray> FoundFirmwareImages;

// The repair's search: an image of this kind, customer (its low byte), model and name whose version text
// differs from version (an empty version takes any match); the last one taken in name order is kept in
// RepairFirmwareImages, which it empties first. False when bin/ is missing or holds no such image.
bool FindFirmwareFile(unsigned char kind, QString version, QString name, int cid, unsigned char mid);
extern QList<QByteArray> RepairFirmwareImages; // the image the last FindFirmwareFile took. GUI thread only.
// Option/CID as read by the last CheckFirmwareFile or update run (0 when not a number).
extern int UpdateCid;

// Whether bin/ holds an update for CurrentDeviceInfo: kind 210 is the mouse image (Drive<N>/MM),
// 211 the receiver image of receiver class 1, 2, 4 or 8 (DM, D2M, D4M, D8M). Sets UpdateCid.
bool CheckFirmwareFile(int kind, QString versionText, int receiverClass);

// Firmware bookkeeping in the registry, key HKEY_CURRENT_USER\Software\<AppName>\<AppName>\Mouse Drive Test.
QString MouseDriveTestKey();
// "MouseVer" + the Option/CID text + the Drive<N>/MID text, as Config.ini gives them.
QString MouseVerValueName(int driveIndex);
// The mouse firmware version last read from a mouse of that catalogue model; empty when none was opened yet.
QString ReadMouseVersion(int driveIndex);
// Each write and removal: false when the registry file was left as it was.
bool WriteMouseVersion(int driveIndex, const QString& version);
// UpdateFailInfo: "kind,receiver class,cid,mid" of a failed update.
bool WriteUpdateFailInfo(int kind, int receiverClass, int cid, int mid);
QString ReadUpdateFailInfo();
bool RemoveUpdateFailInfo();
// <per-user folder>/Exception/UpDateLog.txt, rewritten with the upgrade log lines, one per line.
void WriteUpdateLog(const QStringList& lines);
