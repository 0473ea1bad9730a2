#pragma once

#include "core/DeviceAllInfo.h"

#include <QString>

#include <cstdint>

// What the tile click and the Space key read before offering to pair a receiver: the catalogue entry of
// the receiver, the mouse firmware version last read from a mouse of that model, and the image names.
namespace PairingChoice
{
    struct Catalogue
    {
        int driveIndex = 0; // the receiver's catalogue index; may name no model (uncatalogued)
        QString cid;        // Option/CID as the catalogue gives it
        QString mid;        // the model's MID as written, empty when the catalogue has no such model
    };

    Catalogue catalogueOf(const DeviceAllInfo& device);
    // The version last read from a mouse of the receiver's model (ReadMouseVersion); empty when none was.
    QString recordedMouseVersion(const Catalogue& catalogue);
    // A newer mouse image in bin/ than that version.
    bool mouseImageNewer(const Catalogue& catalogue, const QString& mouseVersion);
    // The catalogue's receiver image name for that mode; empty for a cable or a missing key.
    QString receiverImageName(const Catalogue& catalogue, uint8_t mode);
} // namespace PairingChoice
