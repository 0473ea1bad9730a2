/*
 * Runs one pairing attempt between a mouse and its receiver. InitPairing picks the device and
 * starts a connection-mode poll; a click on the pair button opens the library's pairing connection
 * with PairCallback, whose status is queued onto the GUI thread, where HandlePairStatus records it
 * in the shared pairing globals. The result comes back through the PostMsg hub: SigTimerStop halts
 * the status and text timers and SigButtonEnable shows success or failure on the button. Close or
 * Escape ends the run, returns suspended device pages and reinstalls the opening page's hot-plug
 * callback; destruction alone only ends the run.
 */
#include "Match.h"
#include "ui_Match.h"

#include "common/WindowLook.h"
#include "common/WindowShape.h"
#include "core/Catalogue.h"
#include "core/Globals.h"
#include "core/HotPlugCallback.h"
#include "core/LanguageTables.h"
#include "core/LogCategory.h"
#include "core/PostMsg.h"
#include "core/ProcessState.h"
#include "core/Timing.h"
#include "core/Worker.h"
#include "HIDUsb.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>

namespace
{
    // Set by SetSelectionPageCallback and reinstalled by LeaveDialog for dialogs opened from the
    // selection page; null until that page hands one over.
    UsbChangedCallback SelectionPageCallback = nullptr;
} // namespace

int PairState = 0;
bool PairInProgress = false;
bool DevicePageSuspended = false;
int MatchingDots = 0;
QString PairButtonColor;
QString PairPicturePath;

namespace
{
    // Registered at static initialisation so a process state reset returns the pairing flags to
    // idle; the two strings keep their values.
    [[maybe_unused]] const bool pairStateReset = RegisterProcessStateReset([] {
        PairState = 0;
        PairInProgress = false;
        DevicePageSuspended = false;
        MatchingDots = 0;
    });
} // namespace

namespace
{
    enum PairStatus
    {
        PairFailed = 2,
        PairSucceeded = 3,
    };

    // A run is over (result, vanished receiver, close): the pages get back what the click took,
    // unless the user has returned to the selection page meanwhile.
    void EndPairingRun()
    {
        // Clearing the flag lets WindowClosedSet close again; DevicePageSuspended is consumed
        // here, so a second call restores nothing.
        PairInProgress = false;
        if (DevicePageSuspended) {
            DevicePageSuspended = false;
            DevicePageActive = 1;
        }
    }

    void HandlePairStatus(int status)
    {
        // A result with no run outstanding belongs to a run already ended (closed, Escape, receiver gone)
        // and must not show up in the next dialog.
        if ((status != PairFailed && status != PairSucceeded) || !PairInProgress)
            return;
        PostMsg::Instance()->EmitTimerStop();
        // The library's numbering is swapped against PairState's: status 2 (PairFailed) yields
        // PairState 3 and status 3 (PairSucceeded) yields PairState 2.
        if (status == PairFailed) {
            qCDebug(vvmLog) << "fail";
            PairState = 3;
        } else {
            qCDebug(vvmLog) << "success";
            PairState = 2;
        }
        EndPairingRun();
        PostMsg::Instance()->EmitButtonEnable(status == PairSucceeded ? 1 : 0);
    }

    // The pair button: a centred picture of the pairing page, text in the colour declaration.
    QString PairButtonSheet(const QString& picture, const QString& colour)
    {
        return WindowLook::pictureRule(QStringLiteral("QPushButton"), QStringLiteral("background-image"),
                                       PairPicturePath, picture, WindowLook::CentredPicture + colour);
    }
} // namespace

void PairCallback(const unsigned char* header, int headerLength, const unsigned char* payload, int payloadLength)
{
    // The event kind is the second header byte; a null or one-byte header gives 0 instead of
    // reading past its end.
    const int kind = header && headerLength >= 2 ? header[1] : 0;
    qCDebug(vvmLog) << "in2" << kind;
    if (kind != HIDUSB_EVENT_PAIRING || !payload || payloadLength < 1)
        return;
    const int status = payload[0];
    // The pairing state belongs to the GUI thread; the library thread only hands the status over.
    if (QCoreApplication* app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, [status] { HandlePairStatus(status); }, Qt::QueuedConnection);
}

Match::Match(QWidget* parent)
    : QDialog(parent)
    , ui(new Ui::Match)
{
    ui->setupUi(this);
    WindowLook::scaleFonts(this, WindowLook::fontFactor());
    PairPicturePath = WindowLook::pictureFolder(QStringLiteral("Setting"));
    WindowLook::setWindowFlags(*this, WindowLook::NoticeFlags);
    setFixedSize(width(), height());
    WindowShape::apply(*this);

    const CatalogueOption option = Catalogue::load().option();
    const QString& labelColour = option.labelColor;
    PairButtonColor = option.buttonColor;
    ui->textEdit->setStyleSheet("#textEdit{border: transparent;background-color: transparent;color: rgb(" + labelColour
                                + ";);}");
    ui->label->setStyleSheet("#label{color: rgb(" + labelColour + ";);}");
    ui->label->hide();
    SetPairButtonStyle(QStringLiteral("Pair.png"));
    ui->toolButton_2->setStyleSheet(WindowLook::pictureRule(
        QStringLiteral("QToolButton"), QStringLiteral("background-image"), PairPicturePath, QStringLiteral("Picture.png"),
        WindowLook::CentredPicture + QStringLiteral("color: rgb(255,255,255);")));
    ui->CloseButton->setStyleSheet(WindowLook::pictureButton(PairPicturePath, QStringLiteral("CloseSecondPage.png"),
                                                             QStringLiteral("CloseSecondPageHover.png"),
                                                             QStringLiteral("CloseSecondPageClick.png")));
    ui->MatchA->setStyleSheet(WindowLook::centredPicture(QStringLiteral("MatchA"), PairPicturePath,
                                                         QStringLiteral("BackSecondPage.png"), QStringLiteral(" ")));

    // Captured at construction, so a dialog opened on the device pages pairs the device that was
    // current when it was built, even if the current device changes before InitPairing.
    pathAtOpen = CurrentDeviceInfo().path;
    PairStatusTimer = new QTimer(this);
    ConnectionModeTimer = new QTimer(this);
    MatchingTextTimer = new QTimer(this);
    // Nominal intervals 1000, 100 and 500 for the status poll, connection-mode poll and dot
    // animation, each adjusted by Timing::scaled.
    PairStatusTimer->setInterval(Timing::scaled(1000));
    ConnectionModeTimer->setInterval(Timing::scaled(100));
    MatchingTextTimer->setInterval(Timing::scaled(500));
    connect(PairStatusTimer, &QTimer::timeout, this, &Match::onPairTimeupDestroy);
    connect(ConnectionModeTimer, &QTimer::timeout, this, &Match::onUSBTimeupDestroy);
    connect(MatchingTextTimer, &QTimer::timeout, this, &Match::onTextTimeupDestroy);

    PostMsg* hub = PostMsg::Instance();
    connect(hub, &PostMsg::SigTimerStop, this, &Match::SlotStopTimer);
    connect(hub, &PostMsg::SigButtonEnable, this, &Match::SlotButtonenable);
    connect(ui->CloseButton, &QToolButton::clicked, this, &Match::WindowClosedSet);
    connect(hub, &PostMsg::SigAllLanguage, this, &Match::SlotAllLanguage);
    // Back on the selection page the device pages are no longer ours to reactivate.
    connect(hub, &PostMsg::SigChangeMainDialog, this, [this](int index) {
        if (index == 0) {
            DevicePageSuspended = false;
            m_openedOnDevicePages = false;
        }
    });
    SlotAllLanguage(CurrentLanguage);
}

Match::~Match()
{
    if (!m_left)
        EndPairingRun();
}

void Match::SetSelectionPageCallback(UsbChangedCallback callback)
{
    SelectionPageCallback = callback;
}

void Match::InitPairing()
{
    m_spaceShortcut = true;
    ui->MatchButton->setShortcut(QKeySequence(Qt::Key_Space));
    MatchingDots = 0;
    PairState = 0;
    // A run the last dialog left outstanding must not refuse this dialog's close button.
    PairInProgress = false;
    ui->MatchButton->setEnabled(true);
    SetPairButtonStyle(QStringLiteral("Pair.png"));
    SetPairButtonText(textMatchButton);

    DeviceAllInfo device;
    // Opened on the device pages: the current device with the path captured at construction; else
    // the selected device if PairSelectedDevice is set; else the first found device,
    // default-constructed when none exists.
    m_openedOnDevicePages = DevicePageActive == 1;
    if (m_openedOnDevicePages) {
        device = CurrentDeviceInfo();
        device.path = pathAtOpen;
    } else if (PairSelectedDevice) {
        device = SelectedDeviceInfo;
    } else {
        device = FoundDevices.value(0);
    }
    devicePath = device.path;
    deviceVid = device.vid;
    devicePid = device.pid;
    deviceWired = device.wired;
    cid = static_cast<unsigned char>(Catalogue::load().option().cid);
    // From here on LeaveDialog and the destructor end a run; before InitPairing m_left stays true
    // and both skip EndPairingRun.
    m_left = false;

    if (devicePath.isEmpty()) {
        // Nothing to pair: the button stays off and no timer runs.
        onUSBTimeupDestroy();
        return;
    }
    ConnectionModeTimer->start();
}

void Match::EnterPair()
{
    if (devicePath.isEmpty())
        return;
    // A repeated entry during a run only resends the pair command; the connection and status timer
    // are already set up.
    if (PairInProgress) {
        UsbServer_EnterDonglePairOnlyCid(cid);
        return;
    }
    qCDebug(vvmLog) << "Enter";
    PairInProgress = true;
    PairStatusTimer->start();
    const QByteArray path = devicePath.toUtf8();
    UsbServerC_Start(path.constData(), path.constData(), PairCallback);
    UsbServer_EnterDonglePairOnlyCid(cid);
}

void Match::WindowClosedSet()
{
    if (PairInProgress)
        return;
    LeaveDialog();
    close();
}

void Match::reject()
{
    LeaveDialog();
    QDialog::reject();
}

void Match::LeaveDialog()
{
    // Timers stop on every call; only the first call after InitPairing ends the run and swaps the
    // hot-plug callback.
    PairStatusTimer->stop();
    ConnectionModeTimer->stop();
    MatchingTextTimer->stop();
    if (m_left)
        return;
    m_left = true;
    EndPairingRun();
    // The hot-plug callback goes back to the page the dialog was opened on.
    HotPlugCallback::start(m_openedOnDevicePages ? Worker::UsbChangedCallback : SelectionPageCallback);
}

void Match::on_MatchButton_clicked()
{
    if (PairState == 2 || !pairAllowed)
        return;
    PairState = 1;
    MatchingTextTimer->start();
    SetPairButtonText(textMatching);
    SetPairButtonStyle(QStringLiteral("Pair.png"));
    // Takes the device pages out of use for the run and records the debt, which EndPairingRun
    // repays.
    if (DevicePageActive == 1) {
        DevicePageActive = 0;
        DevicePageSuspended = true;
    }
    // Cleared so EnterPair takes the full start path, opening a new connection rather than only
    // resending the pair command.
    PairInProgress = false;
    EnterPair();
}

void Match::onPairTimeupDestroy()
{
    UsbServer_ReadDonglePairStatus();
    // count starts at 5 and is passed by pointer, so the call may change it; the loop caps at five
    // entries either way.
    int count = 5;
    const QByteArray vid = deviceVid.toLatin1();
    const QByteArray pid = devicePid.toLatin1();
    char** paths = UsbFinderC_FindHidDevicesByDefaultDeviceId(vid.constData(), pid.constData(), &count);
    bool present = false;
    for (int i = 0; paths && i < count && i < 5; ++i) {
        if (paths[i] && QString::fromUtf8(paths[i]) == devicePath)
            present = true;
    }
    // A receiver still present, or no run outstanding, leaves everything as it is; only a receiver
    // that vanished during a run ends it as a failure.
    if (present || !PairInProgress)
        return;
    PairStatusTimer->stop();
    MatchingTextTimer->stop();
    EndPairingRun();
    PairState = 3;
    SetPairButtonText(textMatchFail);
    SetPairButtonStyle(QStringLiteral("PairFail.png"));
}

void Match::onUSBTimeupDestroy()
{
    if (!PairInProgress) {
        // Outside a run, a wired device or an empty path forbids pairing and swaps the text box
        // for the label.
        pairAllowed = !deviceWired && !devicePath.isEmpty();
        ui->label->setVisible(deviceWired);
        ui->textEdit->setVisible(!deviceWired);
    }
    // After a success the button stays off; clicks would be ignored anyway.
    ui->MatchButton->setEnabled(pairAllowed && PairState != 2);
    if (!pairAllowed) {
        ui->MatchButton->setStyleSheet(PairButtonSheet(QStringLiteral("Pair.png"), QStringLiteral("color: rgb(0,0,0);")));
    }
}

void Match::onTextTimeupDestroy()
{
    // Ticks with MatchingDots 0, 1, 2 and 3 add no, one, two and three dots; at 4 it wraps to 0
    // before use, so the fifth tick shows no dots again.
    if (MatchingDots == 4)
        MatchingDots = 0;
    static const char* const dots[] = {"", ".", "..", "..."};
    if (MatchingDots >= 0 && MatchingDots < 4)
        SetPairButtonText(textMatching + QLatin1String(dots[MatchingDots]));
    ++MatchingDots;
}

void Match::SlotStopTimer()
{
    PairStatusTimer->stop();
    MatchingTextTimer->stop();
}

void Match::SlotButtonenable(int index)
{
    if (index == 1) {
        SetPairButtonText(textMatchSuccess);
        SetPairButtonStyle(QStringLiteral("PairSuccess.png"));
        ui->MatchButton->setEnabled(false);
    } else if (index == 0) {
        SetPairButtonText(textMatchFail);
        SetPairButtonStyle(QStringLiteral("PairFail.png"));
    }
}

void Match::SlotAllLanguage(int index)
{
    // Rows 0 to 5 of MatchTexts feed the label, text box and four button texts; each call is also
    // given the text currently in use.
    ui->label->setText(LanguageText(MatchTexts, index, 0, ui->label->text()));
    ui->textEdit->setText(LanguageText(MatchTexts, index, 1, ui->textEdit->toHtml()));
    textMatchButton = LanguageText(MatchTexts, index, 2, textMatchButton);
    SetPairButtonText(textMatchButton);
    textMatching = LanguageText(MatchTexts, index, 3, textMatching);
    textMatchFail = LanguageText(MatchTexts, index, 4, textMatchFail);
    textMatchSuccess = LanguageText(MatchTexts, index, 5, textMatchSuccess);
}

void Match::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        ui->retranslateUi(this);
}

void Match::SetPairButtonText(const QString& text)
{
    ui->MatchButton->setText(text);
    // A button's new text replaces its shortcut with the text's mnemonic.
    if (m_spaceShortcut)
        ui->MatchButton->setShortcut(QKeySequence(Qt::Key_Space));
}

void Match::SetPairButtonStyle(const QString& picture)
{
    ui->MatchButton->setStyleSheet(PairButtonSheet(picture, WindowLook::textColour(PairButtonColor)));
}
