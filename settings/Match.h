#pragma once

#include "HIDUsb.h"

#include <QDialog>
#include <QString>

#include <memory>

class QTimer;
namespace Ui
{
    class Match;
}

// Pairing state shared by every pairing dialog. Written on the GUI thread only: the library's
// callback hands its packet over before anything here changes.
extern int PairState; // 0 idle, 1 pairing, 2 success, 3 fail
extern bool PairInProgress;
extern bool DevicePageSuspended; // this run cleared DevicePageActive and owes it back
extern int MatchingDots;
extern QString PairButtonColor;
extern QString PairPicturePath;

// Event callback of the pairing connection; runs on the library's thread.
void PairCallback(const unsigned char* header, int headerLength, const unsigned char* payload, int payloadLength);

// Pairs a mouse with the selected receiver. Local object of its opener: construct, InitPairing(), exec().
class Match : public QDialog
{
    Q_OBJECT

public:
    explicit Match(QWidget* parent = nullptr);
    ~Match() override;

    void InitPairing();
    // The selection page hands its hot-plug callback: closing a dialog opened there reinstalls it.
    static void SetSelectionPageCallback(UsbChangedCallback callback);
    void EnterPair();

public slots:
    void WindowClosedSet();
    void on_MatchButton_clicked();
    void onPairTimeupDestroy();
    void onUSBTimeupDestroy();
    void onTextTimeupDestroy();
    void SlotStopTimer();
    void SlotButtonenable(int index);
    void SlotAllLanguage(int index);
    // Escape ends the run like the close button, but also while pairing is outstanding.
    void reject() override;

protected:
    void changeEvent(QEvent* event) override;

private:
    void SetPairButtonText(const QString& text);
    void SetPairButtonStyle(const QString& picture);
    // Ends the dialog's use of the receiver: flags cleared, pages given back, hot-plug callback restored.
    void LeaveDialog();

    const std::unique_ptr<Ui::Match> ui;
    bool pairAllowed = false;
    QString pathAtOpen;
    unsigned char cid = 0;
    QString devicePath;
    QString deviceVid;
    QString devicePid;
    bool deviceWired = false;
    QString textMatchButton;
    QString textMatching;
    QString textMatchFail;
    QString textMatchSuccess;

    QTimer* PairStatusTimer = nullptr;
    QTimer* ConnectionModeTimer = nullptr;
    QTimer* MatchingTextTimer = nullptr;
    bool m_openedOnDevicePages = false;
    bool m_left = true; // no run to end before InitPairing
    bool m_spaceShortcut = false;
};
