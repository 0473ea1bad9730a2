#include "DeviceOpening.h"

#include "HIDUsb.h"
#include "app/DialogChange.h"
#include "app/DialogMain.h"
#include "common/ModalRunner.h"
#include "common/RePair.h"
#include "common/UpDateWarning.h"
#include "core/Catalogue.h"
#include "core/FirmwareFiles.h"
#include "core/Globals.h"
#include "core/PairingChoice.h"
#include "core/PostMsg.h"
#include "core/Timing.h"
#include "core/Worker.h"
#include "settings/Match.h"
#include "settings/UpDateRepair.h"

#include <QDir>
#include <QStackedWidget>
#include <QTimer>

namespace
{
    // The opening whose 150 ms run; 0 when none is due. Numbers are never reused.
    int pendingOpening = 0;
    int lastOpening = 0;

    void RunPairing(QWidget* page, const DeviceAllInfo& receiver)
    {
        PairSelectedDevice = true;
        SelectedDeviceInfo = receiver;
        Match pairing(nullptr);
        pairing.InitPairing();
        ModalRunner::exec(pairing, page);
    }

    // True when the offer ends the click.
    bool OfferPairing(QWidget* page, const DeviceAllInfo& receiver)
    {
        const PairingChoice::Catalogue catalogue = PairingChoice::catalogueOf(receiver);
        const QString mouseVersion = PairingChoice::recordedMouseVersion(catalogue);
        if (mouseVersion.isEmpty()) {
            RunPairing(page, receiver);
            return true;
        }

        const bool mouseNewer = PairingChoice::mouseImageNewer(catalogue, mouseVersion);
        const QString receiverName = PairingChoice::receiverImageName(catalogue, receiver.mode);
        // A 1 kHz receiver is searched even without an image name; a cable has no receiver image at all.
        const bool searchReceiver = ReceiverClass(receiver.mode) == 1 || !receiverName.isEmpty();
        const bool receiverNewer = searchReceiver
                                   && FindFirmwareFile(211, receiver.version, receiverName, catalogue.cid.toInt(),
                                                       static_cast<unsigned char>(catalogue.mid.toInt()));

        if (!mouseNewer && receiverNewer)
            return false;
        if (mouseNewer && !receiverNewer) {
            UpDateWarning warning(nullptr);
            warning.SetWarningText(WiredModeText);
            ModalRunner::exec(warning, page, QPoint(-20, 0));
            return true;
        }
        RePair question(nullptr);
        ModalRunner::exec(question, page);
        if (question.Confirmed)
            RunPairing(page, receiver);
        return true;
    }

    bool DevicePagesShown(QWidget* page)
    {
        const auto* stack = qobject_cast<QStackedWidget*>(page->parentWidget());
        return stack && stack->currentWidget() != page;
    }
} // namespace

void DeviceOpening::TileClicked(QWidget* page, const QString& tileName)
{
    // Every signal below has receivers on the device pages.
    DialogMain::DevicePagesOf(page);
    PostMsg* hub = PostMsg::Instance();
    hub->EmitSetver(6);

    bool isNumber = false;
    const int n = QString(tileName).remove(QStringLiteral("btn")).toInt(&isNumber);
    // A copy: a rescan during one of the dialogs below may rebuild the page's list.
    const QList<DeviceAllInfo> devices = FoundDevices;
    if (!isNumber || n < 0 || n >= devices.size())
        return;
    const DeviceAllInfo entry = devices.at(n);

    const int mid = Catalogue::load().model(entry.driveIndex).mid;
    if (mid == 1)
        hub->EmitMouseIndex(0);
    else if (mid == 2)
        hub->EmitMouseIndex(1);

    if (devices.size() == 2 && devices.at(0).ids == devices.at(1).ids) {
        const bool online0 = UsbFinderC_GetDeviceOnLine(devices.at(0).path.toLocal8Bit().constData());
        const bool online1 = UsbFinderC_GetDeviceOnLine(devices.at(1).path.toLocal8Bit().constData());
        const bool offerPair = n == 0 ? (!online0 && online1) : (online0 && !online1);
        if (offerPair && OfferPairing(page, entry))
            return;
    }
    if (entry.driveIndex == CatalogueSize && !entry.wired && OfferPairing(page, entry))
        return;
    if (entry.driveIndex == CatalogueSize)
        return;

    hub->EmitSelectMouseInfo(entry);
    const int receiverClass = ReceiverClass(entry.mode);
    QString hint;
    if (QDir(FirmwareFolder()).exists()) {
        ReceiverUpdateAvailable = receiverClass != 0 && CheckFirmwareFile(211, entry.version, receiverClass);
        if (ReceiverUpdateAvailable)
            hint = QStringLiteral("true");
    }
    hub->EmitLabelTextB(entry.version, hint);
    // The device thread starts 150 ms after the switch, on a timer: the window paints the device pages
    // meanwhile. Numbered before the switch, so a return to this page, even from inside the switch, or a
    // later click cancels it.
    const int opening = pendingOpening = ++lastOpening;
    hub->EmitChangeMainDialog(1);
    QTimer::singleShot(Timing::scaled(150), Qt::PreciseTimer, page, [page, opening] {
        if (opening != pendingOpening)
            return;
        pendingOpening = 0;
        // The pages' first rescan runs inside the switch; when it found the device gone it has already sent
        // the window back to this page, and nothing may be opened behind it.
        if (!DevicePagesShown(page))
            return;
        DevicePageActive = 1;
        WorkerRunRequested = true;
        // The device pages' button page creates the worker; a selection page used on its own has none.
        if (TheWorker)
            TheWorker->StartPass(); // a pass still finishing is followed by this one, not dropped
    });
}

bool DeviceOpening::Pending()
{
    return pendingOpening != 0;
}

void DeviceOpening::CancelPending()
{
    pendingOpening = 0;
}
