/*
 * Decides, one timer tick at a time, what a firmware update run does next, working only from the
 * Tick the page passes in and the kind, model and two callbacks fixed at construction. A run moves
 * Prepare, Flash, MarkFlashing, Wait, Finish, and any step can jump straight to Finish through
 * ended(), so the following tick reports Action::Finish. The only state outside the Tick is
 * FoundFirmwareImages, which the FindNewFirmware searches leave behind and which prepare() and
 * flash() read right after searching.
 */
#include "FirmwareUpdateRun.h"

#include "HIDUsb.h"
#include "core/FirmwareFiles.h"

#include <numeric>
#include <utility>

using namespace FirmwareUpdatePlan;

QString FirmwareUpdateRun::LibrarySlaveVersion(const QString& path)
{
    // The UTF-8 copy is a named local so its buffer lives through the library call; a failed read
    // gives an empty string, which findReceiverImage passes on as the version text.
    int word = 0;
    const QByteArray utf8 = path.toUtf8();
    return UsbFinderC_GetSlaveVersion(utf8.constData(), &word) ? VersionText(word) : QString();
}

FirmwareUpdateRun::FirmwareUpdateRun(int kind, CatalogueModel model, BootDeviceCount bootDevices,
                                     SlaveVersion slaveVersion)
    : m_kind(kind)
    , m_model(std::move(model))
    , m_bootDevices(std::move(bootDevices))
    , m_slaveVersion(std::move(slaveVersion))
{
}

bool FirmwareUpdateRun::receiver() const
{
    return m_kind == KindReceiver;
}

QString FirmwareUpdateRun::imageName(int khz) const
{
    // The kHz value picks the model's image through ReceiverKinds::indexOfKhz without a range
    // check here; the callers in this file check ReceiverKinds::ofKhz first or pass 1.
    return m_model.receiverImages[std::size_t(ReceiverKinds::indexOfKhz(khz))];
}

bool FirmwareUpdateRun::findImage(const QString& versionText, const QString& name, const Tick& tick) const
{
    // Kind, cid and mid are narrowed to uint8_t for the library, so values above 255 wrap.
    return FindNewFirmware(uint8_t(m_kind), versionText, name, uint8_t(tick.cid), uint8_t(tick.mid));
}

namespace
{
    // Nothing changes yet.
    FirmwareUpdateRun::Outcome unchanged(const FirmwareUpdateRun::Tick& tick)
    {
        // Only the step, state and boot counts carry over; action, message, image, follow-up and
        // progress keep their defaults and receiverPaths stays unset.
        FirmwareUpdateRun::Outcome out;
        out.step = tick.step;
        out.state = tick.state;
        out.bootCounts = tick.bootCounts;
        return out;
    }

    FirmwareUpdateRun::Outcome ended(FirmwareUpdateRun::Outcome out, FirmwareUpdateRun::Action action, int state)
    {
        // Jumping to Finish means the next tick's step() returns Action::Finish with this state
        // still set.
        out.action = action;
        out.state = state;
        out.step = RunStep::Finish;
        return out;
    }
} // namespace

FirmwareUpdateRun::Outcome FirmwareUpdateRun::step(const Tick& tick) const
{
    Outcome out = unchanged(tick);
    switch (tick.step) {
    case RunStep::Prepare:
        return prepare(tick);
    case RunStep::Flash:
        return flash(tick);
    case RunStep::MarkFlashing:
        // A result that came in already stands.
        if (tick.state != RunState::Done && tick.state != RunState::Failed)
            out.state = RunState::Flashing;
        // Wait follows whatever the state is.
        out.step = RunStep::Wait;
        return out;
    case RunStep::Wait:
        // The run stays in Wait while the state is still Flashing; Done, Failed or any other state
        // moves it on.
        if (tick.state != RunState::Flashing)
            out.step = RunStep::Finish;
        return out;
    case RunStep::Finish:
        // A mouse run leaves followUp at None; a receiver run asks for the mouse repair run only
        // when mouseRepairPending is exactly 1.
        out.action = Action::Finish;
        if (receiver())
            out.followUp = tick.mouseRepairPending == 1 ? FollowUp::MouseRepair : FollowUp::Continue;
        return out;
    default:
        // An unknown step changes nothing.
        return out;
    }
}

FirmwareUpdateRun::Outcome FirmwareUpdateRun::prepare(const Tick& tick) const
{
    Outcome out = unchanged(tick);
    bool found = false;
    if (!receiver()) {
        // A mouse run looks for the model's mouse image against the version the page shows.
        found = findImage(tick.versionText, m_model.mouseImage, tick);
    } else {
        const int khz = tick.receiverClass;
        // Only the 1 kHz class is searched with an empty name.
        if (ReceiverKinds::ofKhz(khz) && (khz == 1 || !imageName(khz).isEmpty())) {
            found = findImage(QString(), imageName(khz), tick);
            // The boot-device counter, given the first found image, records how many receivers of
            // this class are in boot mode; flash() counts them as targets.
            if (found && !FoundFirmwareImages.isEmpty() && m_bootDevices)
                out.bootCounts[std::size_t(ReceiverKinds::indexOfKhz(khz))] =
                    m_bootDevices(FoundFirmwareImages.first());
        }
        // Through a receiver the run flashes that receiver (once for each entry with its path); on the cable,
        // every listed receiver.
        out.receiverPaths = QStringList();
        for (const DeviceAllInfo& device : tick.devices) {
            if (!device.wired && (tick.current.wired || device.path == tick.current.path))
                *out.receiverPaths << device.path;
        }
    }
    // A receiver class of 0 never ends the run here, so any run whose Tick has class 0 goes on to
    // Flash even when nothing was found, and flash() decides.
    if (!found && tick.receiverClass != 0)
        return ended(out, Action::EndUpToDate, RunState::UpToDate);
    out.step = RunStep::Flash;
    return out;
}

int FirmwareUpdateRun::targets(const Tick& tick) const
{
    // Example: boot counts summing to 1 plus one listed receiver give 2, which flash() rejects as
    // several targets.
    if (receiver())
        return std::accumulate(tick.bootCounts.begin(), tick.bootCounts.end(), 0) + int(tick.receiverPaths.size());
    // A mouse run counts wired devices and adds mouseRepairPending, so one wired mouse with a
    // pending repair counts as 2.
    int wired = 0;
    for (const DeviceAllInfo& device : tick.devices)
        wired += device.wired ? 1 : 0;
    return wired + tick.mouseRepairPending;
}

bool FirmwareUpdateRun::findReceiverImage(const Tick& tick) const
{
    // The first class, 1 kHz up, with one receiver in boot mode.
    for (int kind = 0; kind < ReceiverKinds::Count; ++kind) {
        // Exactly one, not one or more: a class with two receivers in boot mode is passed over.
        // True is returned even when the search finds nothing.
        if (tick.bootCounts[std::size_t(kind)] == 1) {
            // A receiver in boot mode takes whatever the search keeps.
            findImage(QString(), m_model.receiverImages[std::size_t(kind)], tick);
            return true;
        }
    }
    // A 2, 4 or 8 kHz receiver reports its own firmware's version; the page shows the 1 kHz receiver's.
    const int khz = tick.receiverClass;
    if (khz != 1 && ReceiverKinds::ofKhz(khz)) {
        // value(0) gives an empty path when no receiver is listed; without a callback the version
        // is empty.
        const QString version = m_slaveVersion ? m_slaveVersion(tick.receiverPaths.value(0)) : QString();
        return findImage(version, imageName(khz), tick);
    }
    // A 1 kHz receiver, or a class ReceiverKinds does not know, is compared against the page's
    // version and the 1 kHz image.
    return findImage(tick.versionText, imageName(1), tick);
}

FirmwareUpdateRun::Outcome FirmwareUpdateRun::flash(const Tick& tick) const
{
    Outcome out = unchanged(tick);
    const int count = targets(tick);
    // Exactly one target may be flashed: 0 gives NoTarget on a receiver run and NoCableMouse on a
    // mouse run, 2 or more give SeveralTargets, and each ends with state Nothing.
    if (count != 1) {
        out.message = count != 0 ? Message::SeveralTargets : receiver() ? Message::NoTarget : Message::NoCableMouse;
        return ended(out, Action::EndWithoutTarget, RunState::Nothing);
    }
    const bool found = receiver() ? findReceiverImage(tick) : findImage(tick.versionText, m_model.mouseImage, tick);
    // The empty check covers findReceiverImage's boot-mode case, which reports true without
    // checking the search.
    if (!found || FoundFirmwareImages.isEmpty())
        return ended(out, Action::EndUpToDate, RunState::UpToDate);
    // Flashing from here on: a result that arrives before the next step is counted, not lost.
    out.action = Action::Flash;
    out.state = RunState::Flashing;
    out.step = RunStep::MarkFlashing;
    // The first found image is the one handed to the library.
    out.image = FoundFirmwareImages.first();
    return out;
}

FirmwareUpdateRun::Outcome FirmwareUpdateRun::HandOverRefused(const Tick& tick)
{
    // Static, as it needs only the Tick: the step goes to Finish and the update dialog is told the
    // update failed.
    Outcome out = ended(unchanged(tick), Action::None, RunState::Failed);
    out.progress = UpdateProgress::Failed;
    return out;
}
