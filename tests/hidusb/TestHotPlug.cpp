/*
 * Tests the USB-change callback registered with StartUsbChanged. Registering calls the callback
 * once, synchronously. Each later device change queues a call that runs on the GUI thread.
 * StopUsbChanged, or a new registration, drops calls still queued for the old callback. The
 * callbacks only bump atomic counters and note any call made off the GUI thread. init clears every
 * registration and queued call before each test, so no test sees another's leftovers.
 */
#include "platform/hidusb/HIDUsb.h"
#include "platform/hidusb/HIDUsbSim.h"
#include "tests/support/TestMain.h"

#include <QThread>

#include <atomic>
#include <thread>

namespace
{
    std::atomic<int> firstCalls{0};
    std::atomic<int> secondCalls{0};
    // Set by noteThread when any callback runs on a thread other than the application's main
    // thread. The tests expect it to stay false.
    std::atomic<bool> offGuiThread{false};
    // How many more times first replaces itself with second. reRegistrationInsideCallback sets it
    // to 1, so exactly one swap happens.
    std::atomic<int> swapsLeft{0};

    void noteThread()
    {
        if (QThread::currentThread() != QCoreApplication::instance()->thread())
            offGuiThread = true;
    }

    void second()
    {
        noteThread();
        ++secondCalls;
    }

    void first()
    {
        noteThread();
        ++firstCalls;
        // The program may register its next callback from inside the current one.
        if (swapsLeft > 0) {
            --swapsLeft;
            StartUsbChanged(second, 600);
        }
    }

    void stopsItself()
    {
        ++firstCalls;
        StopUsbChanged();
    }
} // namespace

class TestHotPlug : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void registrationCallsOnceSynchronously();
    void laterCallsOnGuiThread();
    void stopDropsPendingCalls();
    void replacingDropsPendingCalls();
    void reRegistrationInsideCallback();
    void stopInsideCallback();
    void powerIsNoUsbChange();
};

void TestHotPlug::init()
{
    // Stopping before emptying the simulator means the changes that reset causes reach no
    // callback. processEvents then drains anything still queued before the counters go back to
    // zero.
    StopUsbChanged();
    HIDUsbSim::resetEmpty();
    QCoreApplication::processEvents();
    firstCalls = 0;
    secondCalls = 0;
    offGuiThread = false;
    swapsLeft = 0;
}

void TestHotPlug::registrationCallsOnceSynchronously()
{
    StartUsbChanged(first, 600);
    QCOMPARE(firstCalls.load(), 1);
    QCoreApplication::processEvents();
    QCOMPARE(firstCalls.load(), 1);
}

void TestHotPlug::laterCallsOnGuiThread()
{
    StartUsbChanged(first, 600);
    // Attach then detach from a worker thread are two changes. Each is queued to the GUI thread,
    // so the count goes from the registration's 1 to 3 once the event loop runs.
    std::thread worker([] {
        const int handle = HIDUsbSim::attach(HIDUsbSim::cableMouse(HIDUsbSim::Model1Mid));
        HIDUsbSim::detach(handle);
    });
    worker.join();
    QCOMPARE(firstCalls.load(), 1); // queued, not called on the worker
    // QTRY_COMPARE keeps processing events while it waits, which is what delivers the two queued
    // calls.
    QTRY_COMPARE(firstCalls.load(), 3);
    QVERIFY(!offGuiThread);
}

void TestHotPlug::stopDropsPendingCalls()
{
    StartUsbChanged(first, 600);
    HIDUsbSim::attach(HIDUsbSim::cableMouse(HIDUsbSim::Model1Mid));
    StopUsbChanged();
    QCoreApplication::processEvents();
    QCOMPARE(firstCalls.load(), 1);
}

void TestHotPlug::replacingDropsPendingCalls()
{
    StartUsbChanged(first, 600);
    HIDUsbSim::attach(HIDUsbSim::cableMouse(HIDUsbSim::Model1Mid));
    // Registering second calls it at once and drops the call the attach above queued for first. So
    // after the event loop runs, firstCalls is still 1.
    StartUsbChanged(second, 600);
    QCOMPARE(secondCalls.load(), 1);
    QCoreApplication::processEvents(); // runs every queued call
    QCOMPARE(firstCalls.load(), 1);
    QCOMPARE(secondCalls.load(), 1);
    HIDUsbSim::attach(HIDUsbSim::cableMouse(HIDUsbSim::Model1Mid));
    QTRY_COMPARE(secondCalls.load(), 2);
}

void TestHotPlug::reRegistrationInsideCallback()
{
    swapsLeft = 1;
    StartUsbChanged(first, 600); // first registers second, which is called at once in turn
    QCOMPARE(firstCalls.load(), 1);
    QCOMPARE(secondCalls.load(), 1);
    HIDUsbSim::attach(HIDUsbSim::cableMouse(HIDUsbSim::Model1Mid));
    QTRY_COMPARE(secondCalls.load(), 2);
    // first replaced itself inside its own registration call, so the later attach reaches only
    // second.
    QCOMPARE(firstCalls.load(), 1);

    // Swapping from a later, queued call works the same.
    StartUsbChanged(first, 600);
    // Set after the registration so that call does not swap. Trace: the registration makes
    // firstCalls 2. The attach's queued call makes it 3 and registers second, whose immediate call
    // makes secondCalls 3.
    swapsLeft = 1;
    HIDUsbSim::attach(HIDUsbSim::cableMouse(HIDUsbSim::Model1Mid));
    QTRY_COMPARE(secondCalls.load(), 3);
    QCOMPARE(firstCalls.load(), 3);
}

void TestHotPlug::stopInsideCallback()
{
    // stopsItself counts and unregisters in the same call, so the attach's change later finds
    // nothing registered.
    StartUsbChanged(stopsItself, 600);
    QCOMPARE(firstCalls.load(), 1);
    HIDUsbSim::attach(HIDUsbSim::cableMouse(HIDUsbSim::Model1Mid));
    QCoreApplication::processEvents(); // runs every queued call
    QCOMPARE(firstCalls.load(), 1);
}

void TestHotPlug::powerIsNoUsbChange()
{
    // The receiver is attached and its change drained before registering, so only the power and
    // online changes below could add calls. Neither counts as a USB change, so firstCalls stays at
    // the registration's 1.
    const int handle = HIDUsbSim::attach(HIDUsbSim::receiver(4, HIDUsbSim::Model1Mid));
    QCoreApplication::processEvents();
    StartUsbChanged(first, 600);
    HIDUsbSim::setPower(handle, false);
    HIDUsbSim::setOnline(handle, false);
    QCoreApplication::processEvents(); // runs every queued call
    QCOMPARE(firstCalls.load(), 1);
}

VVM_TEST_GUILESS_MAIN(TestHotPlug)
#include "TestHotPlug.moc"
