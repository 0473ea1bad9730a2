#include "SimulatedSetup.h"

#include "HIDUsbSim.h"
#include "app/DialogChange.h"

#include <QCoreApplication>
#include <QFile>

bool SimulatedSetup::writeFirmwareImage(const QString& folder, const QString& file, uint8_t kind, uint8_t mid,
                                        const QByteArray& name, int receiverKhz)
{
    QFile image(folder + QLatin1Char('/') + file);
    if (!image.open(QIODevice::WriteOnly))
        return false;
    const QByteArray data =
        HIDUsbSim::firmwareImage(kind, HIDUsbSim::DefaultCid, mid, 0x0102, name, uint8_t(receiverKhz));
    return image.write(data) == data.size();
}

void SimulatedSetup::rescanSelectionPage()
{
    QCoreApplication::processEvents();
    StartUsbChanged(DialogChange::UsbChangedCallback, 600);
}
