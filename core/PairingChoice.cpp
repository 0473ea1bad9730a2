/*
 * Gathers what is offered before pairing a receiver: the device's catalogue index with its CID and
 * MID texts, the stored mouse version, and image names. The catalogue is loaded again for each
 * query.
 */
#include "PairingChoice.h"

#include "core/Catalogue.h"
#include "core/FirmwareFiles.h"

PairingChoice::Catalogue PairingChoice::catalogueOf(const DeviceAllInfo& device)
{
    const ::Catalogue catalogue = ::Catalogue::load();
    Catalogue ids;
    ids.driveIndex = device.driveIndex;
    ids.cid = catalogue.option().cidText;
    ids.mid = catalogue.model(device.driveIndex).midText;
    return ids;
}

QString PairingChoice::recordedMouseVersion(const Catalogue& catalogue)
{
    return ReadMouseVersion(catalogue.driveIndex);
}

bool PairingChoice::mouseImageNewer(const Catalogue& catalogue, const QString& mouseVersion)
{
    const QString imageName = ::Catalogue::load().model(catalogue.driveIndex).mouseImage;
    // The CID and MID texts are parsed to integers and narrowed to a byte; text that toInt cannot
    // read gives 0.
    return FindNewFirmware(210, mouseVersion, imageName, static_cast<uint8_t>(catalogue.cid.toInt()),
                           static_cast<uint8_t>(catalogue.mid.toInt()));
}

QString PairingChoice::receiverImageName(const Catalogue& catalogue, uint8_t mode)
{
    return ::Catalogue::load().model(catalogue.driveIndex).receiverImage(mode);
}
