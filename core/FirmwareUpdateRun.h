#pragma once

#include "core/Catalogue.h"
#include "core/DeviceAllInfo.h"
#include "core/FirmwareUpdatePlan.h"
#include "protocol/ReceiverKinds.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <optional>

// One run of the firmware update, of the mouse image or the receiver image: what each tick of the run's
// timer decides, without widgets. The settings page applies the outcome to its widgets and the library.
class FirmwareUpdateRun
{
public:
    // Receivers in boot mode per receiver class, by ReceiverKinds::indexOfKhz.
    using BootCounts = std::array<int, ReceiverKinds::Count>;
    // The version text of the firmware in the receiver at this path; empty when it cannot be read.
    using SlaveVersion = std::function<QString(const QString& path)>;
    static QString LibrarySlaveVersion(const QString& path);

    // What the page knows when the run's timer ticks.
    struct Tick
    {
        int step = FirmwareUpdatePlan::RunStep::Prepare;   // updateStep
        int state = FirmwareUpdatePlan::RunState::Nothing; // the run's state
        QString versionText;                               // the version the page shows for the run's device
        int receiverClass = 0;                             // UpdateReceiverKind, in kHz
        int mouseRepairPending = 0;
        int cid = 0;                  // UpdateCid
        int mid = 0;                  // UpdateMid
        DeviceAllInfo current;        // CurrentDeviceInfo
        QList<DeviceAllInfo> devices; // AttachedDevices
        BootCounts bootCounts{};
        QStringList receiverPaths;
    };

    enum class Action
    {
        None,             // only the step and the state change
        EndUpToDate,      // no different image: the run ends as up to date
        EndWithoutTarget, // no device to flash, or several: the message, then the end
        Flash,            // the image goes to the library
        Finish,           // the page is restored and the next run follows
    };

    // Why a run ended without a target.
    enum class Message
    {
        None,
        NoTarget,     // no receiver
        NoCableMouse, // no mouse on its cable
        SeveralTargets,
    };

    // The run that follows a finished one.
    enum class FollowUp
    {
        None,
        MouseRepair, // the repair record names the mouse image: its run, reported to the user
        Continue,    // SlotContinue: whichever device still has an update available
    };

    struct Outcome
    {
        Action action = Action::None;
        int step = FirmwareUpdatePlan::RunStep::Prepare; // updateStep from here
        int state = FirmwareUpdatePlan::RunState::Nothing;
        Message message = Message::None;
        QByteArray image; // what Flash hands to the library
        BootCounts bootCounts{};
        std::optional<QStringList> receiverPaths; // set by the first step of a receiver run
        FollowUp followUp = FollowUp::None;
        std::optional<FirmwareUpdatePlan::UpdateProgress> progress; // what the update dialog is told
    };

    // kind is FirmwareUpdatePlan::KindMouse or KindReceiver; model is the current device's model.
    FirmwareUpdateRun(int kind, CatalogueModel model,
                      FirmwareUpdatePlan::BootDeviceCount bootDevices = FirmwareUpdatePlan::LibraryBootDevices,
                      SlaveVersion slaveVersion = LibrarySlaveVersion);

    // One tick. Searches bin/ (FindNewFirmware) in the first two steps, so FoundFirmwareImages holds the
    // image last looked for.
    Outcome step(const Tick& tick) const;

    // The library would not take the image: the run fails at once, and no repair record is written.
    static Outcome HandOverRefused(const Tick& tick);

private:
    bool receiver() const;
    // DM, D2M, D4M or D8M of the model.
    QString imageName(int khz) const;
    bool findImage(const QString& versionText, const QString& name, const Tick& tick) const;
    Outcome prepare(const Tick& tick) const;
    Outcome flash(const Tick& tick) const;
    int targets(const Tick& tick) const;
    // Whether a receiver run found an image: the boot receiver's, or the one of the listed receiver.
    bool findReceiverImage(const Tick& tick) const;

    int m_kind;
    CatalogueModel m_model;
    FirmwareUpdatePlan::BootDeviceCount m_bootDevices;
    SlaveVersion m_slaveVersion;
};
