#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>

// Small steps that set up the simulated devices around the real windows.
namespace SimulatedSetup
{
    // A valid firmware image of the default customer, version v1.2, written to folder/file.
    bool writeFirmwareImage(const QString& folder, const QString& file, uint8_t kind, uint8_t mid,
                            const QByteArray& name, int receiverKhz);
    // Lets queued hot-plug calls run, then has the selection page scan at once.
    void rescanSelectionPage();
} // namespace SimulatedSetup
