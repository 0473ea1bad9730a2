/*
 * Looks up firmware facts for one device from its numbered config group. catalogueOf turns the
 * device into a Catalogue of that group plus the CID and MID strings, and every other function
 * here takes that Catalogue, so it comes first.
 */
#include "PairingChoice.h"

#include "core/ConfigIni.h"
#include "core/ReceiverKinds.h"
#include "platform/Registry.h"
#include "settings/FirmwareFiles.h"

PairingChoice::Catalogue PairingChoice::catalogueOf(const DeviceAllInfo& device)
{
    const ConfigIni* config = ConfigIni::Instance();
    Catalogue catalogue;
    // The index is zero-based and the group one-based: driveIndex 0 gives "Drive1".
    catalogue.group = QStringLiteral("Drive") + QString::number(device.driveIndex + 1);
    catalogue.cid = config->GetValue(QStringLiteral("Option"), QStringLiteral("CID"));
    catalogue.mid = config->GetValue(catalogue.group, QStringLiteral("MID"));
    return catalogue;
}

QString PairingChoice::recordedMouseVersion(const Catalogue& catalogue)
{
    // The key joins cid and mid with no separator: cid "3" and mid "12" give "MouseVer312".
    return Registry::value(MouseDriveTestKey(), QStringLiteral("MouseVer") + catalogue.cid + catalogue.mid).toString();
}

bool PairingChoice::mouseImageNewer(const Catalogue& catalogue, const QString& mouseVersion)
{
    const QString imageName = ConfigIni::Instance()->GetValue(catalogue.group, QStringLiteral("MM"));
    // toInt yields 0 for non-numeric text.
    return FindNewFirmware(210, mouseVersion, imageName, static_cast<uint8_t>(catalogue.cid.toInt()),
                           static_cast<uint8_t>(catalogue.mid.toInt()));
}

QString PairingChoice::receiverImageKey(uint8_t mode)
{
    const ReceiverKind* kind = ReceiverKinds::ofMode(mode);
    return kind ? QLatin1String(kind->imageKey) : QString();
}

QString PairingChoice::receiverImageName(const Catalogue& catalogue, uint8_t mode)
{
    const QString key = receiverImageKey(mode);
    // A mode with no receiver kind returns empty without reading the config.
    if (key.isEmpty())
        return {};
    return ConfigIni::Instance()->GetValue(catalogue.group, key);
}
