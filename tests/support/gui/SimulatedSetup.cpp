/*
 * Test helpers that write a firmware image built by HIDUsbSim into a folder, and that force the
 * selection page's USB change handling after pending events have run.
 */
#include "SimulatedSetup.h"

#include "HIDUsbSim.h"
#include "app/DialogChange.h"
#include "tests/support/TestFiles.h"

#include <QCoreApplication>
#include <QFile>

bool SimulatedSetup::writeFirmwareImage(const QString& folder, const QString& file, uint8_t kind, uint8_t mid,
                                        const QByteArray& name, int receiverKhz)
{
    return TestFiles::write(
        folder + QLatin1Char('/') + file,
        HIDUsbSim::firmwareImage(kind, HIDUsbSim::DefaultCid, mid, 0x0102, name, uint8_t(receiverKhz)));
}

void SimulatedSetup::rescanSelectionPage()
{
    QCoreApplication::processEvents();
    StartUsbChanged(DialogChange::UsbChangedCallback, 600);
}
