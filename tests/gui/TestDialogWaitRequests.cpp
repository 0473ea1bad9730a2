#include "HIDUsbSim.h"
#include "app/Dialog.h"
#include "common/UpDataParam.h"
#include "core/Globals.h"
#include "core/PostMsg.h"
#include "core/ProcessState.h"
#include "core/Timing.h"
#include "tests/support/TestMain.h"
#include "tests/support/gui/ModalRecorder.h"

#include <QMutex>
#include <QTimer>

#include <functional>
#include <thread>
#include <utility>

namespace
{
    QMutex warningsMutex;
    QStringList recursiveExecWarnings;
    QtMessageHandler nextHandler = nullptr;

    void recordingHandler(QtMsgType type, const QMessageLogContext& context, const QString& message)
    {
        if (message.contains(QLatin1String("Recursive call detected"))) {
            QMutexLocker lock(&warningsMutex);
            recursiveExecWarnings << message;
        }
        if (nextHandler)
            nextHandler(type, context, message);
    }

    // As the device thread does: the hub queues the request to the GUI thread and the sender goes on.
    void requestFromDeviceThread(int index)
    {
        std::thread device([index] { PostMsg::Instance()->EmitUpDataParam(index); });
        device.join();
    }

    void pagesApplied()
    {
        SensorApplied = true;
        ButtonApplied = true;
    }
} // namespace

// The device thread asks for the host's wait again while that wait is still open: a re-read or an
// online change. The open wait must take the request without a nested run, run its step once, and
// leave nothing behind that runs a step after it closed.
class TestDialogWaitRequests : public QObject
{
    Q_OBJECT

private:
    Dialog* host = nullptr;
    UpDataParam* wait = nullptr;
    ModalRecorder modal;
    int waitsRun = 0;
    int waitsOpen = 0;
    QStringList steps; // the mode of each step, and whether its dialog was still shown
    QList<int> notices;
    std::function<void()> whileCounting, whileChecking, whileNoticeShows;

    QTimer* waitTimer() const
    {
        return wait ? wait->findChild<QTimer*>() : nullptr;
    }

private Q_SLOTS:
    void initTestCase()
    {
        nextHandler = qInstallMessageHandler(recordingHandler);
        Timing::setScale(0.05);
        HIDUsbSim::resetToDefaults();
        host = new Dialog(nullptr);
        host->show();
        modal.answerWith("UpDataParam", [this](QDialog& dialog) {
            wait = qobject_cast<UpDataParam*>(&dialog);
            ++waitsRun;
            if (whileCounting)
                QTimer::singleShot(0, this, std::exchange(whileCounting, {}));
            ++waitsOpen;
            const int result = dialog.exec();
            --waitsOpen;
            return result;
        });
        PostMsg* hub = PostMsg::Instance();
        connect(hub, &PostMsg::SigSetver, this, [this](int index) {
            if (index != 4 || !wait)
                return;
            steps << QString(wait->WaitForApplied ? "re-read" : "open") + (wait->isVisible() ? "" : " (closed)");
            if (whileChecking)
                std::exchange(whileChecking, {})();
        });
        // Stands in for the top window's offline notice, which runs its own event loop.
        connect(hub, &PostMsg::SigMouseOffLineo, this, [this](int index) {
            notices << index;
            if (whileNoticeShows)
                std::exchange(whileNoticeShows, {})();
        });
    }
    void cleanupTestCase()
    {
        Timing::setScale(1.0);
        qInstallMessageHandler(nextHandler);
    }
    void init()
    {
        waitsRun = 0;
        waitsOpen = 0;
        steps.clear();
        notices.clear();
        ResetProcessState();
        PassOnline = true;
        LastOnline = false; // no cache write
        QMutexLocker lock(&warningsMutex);
        recursiveExecWarnings.clear();
    }
    void cleanup()
    {
        whileCounting = {};
        whileChecking = {};
        whileNoticeShows = {};
        // A count left running fires its step later; let it end here rather than in the next case.
        if (waitTimer())
            QTRY_VERIFY(!waitTimer()->isActive());
    }

    void secondRequestWhileWaitIsOpen_data()
    {
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("second");
        QTest::addColumn<QString>("when");
        QTest::addColumn<int>("waits");
        QTest::addColumn<QStringList>("stepModes");
        QTest::addColumn<QList<int>>("offline");

        // Before the step a re-read turns the wait into a re-read wait; pages that never confirm get its notice.
        QTest::newRow("re-read before an open wait's step")
            << 0 << 1 << "counting" << 1 << QStringList{"re-read"} << QList<int>{0};
        QTest::newRow("open before a re-read wait's step")
            << 1 << 0 << "counting" << 1 << QStringList{"re-read"} << QList<int>{};
        // The step already checks the pages, which the second read fills too.
        QTest::newRow("re-read while an open wait checks")
            << 0 << 1 << "checking" << 1 << QStringList{"open"} << QList<int>{};
        QTest::newRow("open while a re-read wait checks")
            << 1 << 0 << "checking" << 1 << QStringList{"re-read"} << QList<int>{};
        // The wait has closed but still shows its notice: the request gets its own wait afterwards.
        QTest::newRow("open while an open wait's notice shows")
            << 0 << 0 << "notice" << 2 << QStringList{"open", "open"} << QList<int>{1};
        QTest::newRow("re-read while a re-read wait's notice shows")
            << 1 << 1 << "notice" << 2 << QStringList{"re-read", "re-read"} << QList<int>{0};
        // The re-read's checks are over and it pauses before closing: a profile switch then needs a wait.
        QTest::newRow("re-read while a re-read wait pauses")
            << 1 << 1 << "pausing" << 2 << QStringList{"re-read", "re-read"} << QList<int>{};
    }
    void secondRequestWhileWaitIsOpen()
    {
        QFETCH(int, first);
        QFETCH(int, second);
        QFETCH(QString, when);
        QFETCH(int, waits);
        QFETCH(QStringList, stepModes);
        QFETCH(QList<int>, offline);
        const bool confirm = offline.isEmpty() || waits == 2;
        QString phase;
        const auto request = [this, second, confirm, &phase] {
            phase = !wait->isVisible()   ? "notice"
                    : wait->isCounting() ? "counting"
                    : wait->isPausing()  ? "pausing"
                                         : "checking";
            requestFromDeviceThread(second);
            // Taken at once while counting: on a busy machine the short count could end before the loop
            // delivers the queued request.
            if (phase == "counting")
                QCoreApplication::sendPostedEvents(host, QEvent::MetaCall);
            if (confirm)
                QTimer::singleShot(0, pagesApplied); // the second read fills the pages
        };
        if (when == "counting")
            whileCounting = request;
        else if (when == "checking")
            whileChecking = request;
        else if (when == "pausing")
            whileChecking = [this, request] {
                pagesApplied(); // the checks pass at once and the pause begins
                QTimer::singleShot(0, this, request);
            };
        else
            whileNoticeShows = [request] {
                request();
                QCoreApplication::processEvents(); // as the notice's own loop would
            };

        requestFromDeviceThread(first);
        QTRY_VERIFY(waitsRun > 0 && waitsOpen == 0);
        QCOMPARE(phase, when);
        QVERIFY(waitTimer());
        const bool countLeftRunning = waitTimer()->isActive();
        QTRY_VERIFY(!waitTimer()->isActive()); // a step left behind has run by now
        QCOMPARE(notices, offline);
        QCOMPARE(steps, stepModes);
        QVERIFY2(!countLeftRunning, "a closed wait still counts towards a step");
        {
            QMutexLocker lock(&warningsMutex);
            QCOMPARE(recursiveExecWarnings, QStringList{});
        }
        QCOMPARE(waitsRun, waits);
        QVERIFY(!wait->WaitForApplied); // the next wait starts as an open wait
    }
};

VVM_TEST_MAIN(TestDialogWaitRequests)
#include "TestDialogWaitRequests.moc"
