/*
 * Checks the PostMsg hub, one process-wide QObject whose signals other objects connect to by name.
 * The table of expected signals is compared with the hub's meta-object, so any string-based
 * connect still finds its signal with the same types and parameter names. Other cases connect a
 * HubReceiver with different connection types and emit from the GUI thread or from a std::thread,
 * to show when an emit waits for its slot. The reset case runs last because it replaces the hub
 * the other cases share.
 */
#include "core/PostMsg.h"
#include "tests/support/TestMain.h"

#include <QPointer>
#include <QThread>

#include <atomic>
#include <cstring>
#include <thread>

namespace
{
    // Signature and parameter names of every hub signal, in declaration order.
    struct SignalSpec
    {
        // Normalized signature as Qt's meta-object reports it, with no blanks and no parameter
        // names.
        const char* signature;
        // Comma-separated names with no blanks. It is empty for a signal with no parameters or
        // with an unnamed one, as SigContinue(int) shows.
        const char* parameterNames;
    };
    // Order matters: row N is compared with the N-th signal the hub declares, so inserting a
    // signal shifts every later row.
    const SignalSpec expectedSignals[] = {
        {"SigChangeMainDialog(int)", "index"},
        {"SigChangeSize(int)", "index"},
        {"SigUpDataConfigUI(int,int,bool)", "ToTalItem,SelectIndex,ItemEnable"},
        {"SigUpDataLightUIButton(FlashDataMap)", "DataMap"},
        {"SigUpDataLightLight(FlashDataMap)", "DataMap"},
        {"SigUpDataLightSensor(FlashDataMap)", "DataMap"},
        {"SigUpDataLightUIA(FlashDataMap)", "DataMap"},
        {"SigUpDataSensorUIB(FlashDataMap)", "DataMap"},
        {"SigUpDataButtonUIC(FlashDataMap)", "DataMap"},
        {"SigButtonToMacro(FlashDataMap,int)", "DataMap,KeyNumer"},
        {"SigSelectMouseInfo(DeviceAllInfo)", "SelectInfo"},
        {"SigMouseOffLineo(int)", "index"},
        {"SigMainPageChange()", ""},
        {"SigSecondPageChange()", ""},
        {"SigUpPageLight()", ""},
        {"SigAddMacroButton()", ""},
        {"SigDeleteMacroButton(QString)", "MacroName"},
        {"SigMacroDownLoadData(QString,int)", "MacroName,index"},
        {"SigUpDataMacro(QString,int)", "MacroName,index"},
        {"SigUpDataParam(int)", "index"},
        {"SigUpDataReportRate(int)", "index"},
        {"SigUpDataDPI(int)", "index"},
        {"SigUpDataDPILed(FlashDataMap)", "DataMap"},
        {"SigTimerStop()", ""},
        {"SigButtonEnable(int)", "index"},
        {"SigLabelText(int,QString)", "index,Text"},
        {"SigLabelTextB(QString,QString)", "TextA,Text"},
        {"SigCloseUpdate()", ""},
        {"SigProgress(int,int)", "index,value"},
        {"SigBattery(bool,int,bool)", "IsCharg,Number,IsText"},
        {"SigAutoRepair(int)", "index"},
        {"SigAutoRepairProgress(int)", "index"},
        {"SigChangeLanguage(int)", "index"},
        {"SigLanguageSameA(int)", "index"},
        {"SigLanguageSameB(int)", "index"},
        {"SigCloseOffOnline()", ""},
        {"SigSetMacroPage()", ""},
        {"SigStartRecord(int)", "index"},
        {"SigUpDateButton(bool)", "IsHide"},
        {"SigMacroRename(QString,QString)", "Rename,Name"},
        {"SigSetver(int)", "index"},
        {"SigCloseProgress()", ""},
        {"SigRGBValue(DongleRGB*)", "Rgb"},
        {"SigLongRangeMode(bool)", "Select"},
        {"SigForm()", ""},
        {"SigFormB()", ""},
        {"SigEnterKey()", ""},
        {"SigFormReset()", ""},
        {"SigHideModel(int)", "index"},
        {"SigContinue(int)", ""},
        {"SigMouseIndex(int)", "index"},
        {"SigUpdateStart()", ""},
        {"SigCheckUpdate()", ""},
        {"SigRepairCheckUpdate()", ""},
        {"SigSetNewVer()", ""},
        {"SigLightToFrom(int)", "index"},
        {"SigButtonCheck()", ""},
        {"SigAllLanguage(int)", "Index"},
        {"SigUpdateFrame(bool)", "IsVis"},
    };
} // namespace

// Lives on the GUI thread, where each case creates it; each slot records what it got and on which
// thread it ran. The atomics are written by slots and read from the emitter's thread or the test
// thread.
class HubReceiver : public QObject
{
    Q_OBJECT

public:
    std::atomic<bool> recordSlotRan{false};
    std::atomic<bool> recordSlotOnGuiThread{false};
    uint8_t receivedReportRate = 0;
    std::atomic<int> paramSlotCalls{0};
    std::atomic<bool> paramSlotOnGuiThread{false};
    // -1 means SlotMouseOffLine has not run.
    int offlineIndex = -1;

public slots:
    void SlotUpDataButtonUIButton(FlashDataMap DataMap)
    {
        // Give the emitter every chance to run ahead if it did not wait.
        QThread::msleep(20);
        receivedReportRate = DataMap.reportRate;
        // thread() is the receiver's own thread, so this is true only when the slot ran there and
        // not in the emitter's thread.
        recordSlotOnGuiThread = QThread::currentThread() == thread();
        recordSlotRan = true;
    }
    void SlotUpDataParam(int)
    {
        paramSlotOnGuiThread = QThread::currentThread() == thread();
        ++paramSlotCalls;
    }
    void SlotMouseOffLine(int index)
    {
        offlineIndex = index;
    }
};

class TestPostMsg : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void instanceIsOneHub()
    {
        PostMsg* first = PostMsg::Instance();
        QVERIFY(first != nullptr);
        QCOMPARE(PostMsg::Instance(), first);
        // With no parent, no other object's destruction deletes the hub.
        QCOMPARE(first->parent(), nullptr);
    }


    // String-based connects only fail at run time, so the names and types must match exactly.
    void signalsInDeclarationOrder_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("signature");
        QTest::addColumn<QString>("parameterNames");
        int index = 0;
        // Each row carries its position, so the test can pick the same index from the
        // meta-object's signal list.
        for (const SignalSpec& expected : expectedSignals) {
            QTest::newRow(expected.signature) << index++ << QString::fromLatin1(expected.signature)
                                              << QString::fromLatin1(expected.parameterNames);
        }
    }
    void signalsInDeclarationOrder()
    {
        QFETCH(int, index);
        QFETCH(QString, signature);
        QFETCH(QString, parameterNames);
        const QMetaObject& meta = PostMsg::staticMetaObject;
        QList<QMetaMethod> hubSignals;
        // Starting at methodOffset skips methods inherited from QObject, such as destroyed(), so
        // only the hub's own declarations are listed.
        for (int i = meta.methodOffset(); i < meta.methodCount(); ++i) {
            if (meta.method(i).methodType() == QMetaMethod::Signal)
                hubSignals << meta.method(i);
        }
        // A signal added or removed fails here even if every listed one still matches.
        QCOMPARE(hubSignals.size(), int(sizeof(expectedSignals) / sizeof(expectedSignals[0])));
        const QMetaMethod method = hubSignals.at(index);
        QCOMPARE(QString::fromLatin1(method.methodSignature()), signature);
        QCOMPARE(QString::fromLatin1(method.parameterNames().join(',')), parameterNames);
        // The lookup a SIGNAL() connect performs must land on this same method and not on an
        // overload.
        QCOMPARE(meta.indexOfSignal(QMetaObject::normalizedSignature(qPrintable(signature))), method.methodIndex());
    }

    // Every method the hub itself declares, from methodOffset on, must be a signal.
    void hubHasNoSlots()
    {
        const QMetaObject& meta = PostMsg::staticMetaObject;
        for (int i = meta.methodOffset(); i < meta.methodCount(); ++i)
            QCOMPARE(meta.method(i).methodType(), QMetaMethod::Signal);
    }

    void blockingQueuedRecordWaitsForGuiSlot()
    {
        HubReceiver receiver;
        // A blocking queued connection makes the emitting thread wait until the slot has finished
        // in the receiver's thread.
        QVERIFY(QObject::connect(PostMsg::Instance(), SIGNAL(SigUpDataLightUIButton(FlashDataMap)), &receiver,
                                 SLOT(SlotUpDataButtonUIButton(FlashDataMap)), Qt::BlockingQueuedConnection));
        std::atomic<bool> emitReturned{false};
        std::atomic<bool> slotHadRunAtReturn{false};
        // Emits from a thread other than the receiver's, as a blocking queued connection requires.
        std::thread library([&] {
            FlashDataMap record{};
            record.reportRate = 7;
            PostMsg::Instance()->EmitUpDataLightUIButton(record);
            // Read right after the emit returns. Because the slot sleeps 20 ms, an emit that did
            // not wait would read false here.
            slotHadRunAtReturn = receiver.recordSlotRan.load();
            emitReturned = true;
        });
        // QTRY_VERIFY runs the GUI thread's events while it polls, which lets the queued slot run.
        // Joining first would never return, because the emitter waits for this thread.
        QTRY_VERIFY(emitReturned);
        library.join();
        QVERIFY(slotHadRunAtReturn);
        QVERIFY(receiver.recordSlotOnGuiThread);
        QCOMPARE(receiver.receivedReportRate, uint8_t(7));
        QObject::disconnect(PostMsg::Instance(), nullptr, &receiver, nullptr);
    }

    void automaticFromOtherThreadDoesNotWait()
    {
        HubReceiver receiver;
        QVERIFY(QObject::connect(PostMsg::Instance(), SIGNAL(SigUpDataParam(int)), &receiver,
                                 SLOT(SlotUpDataParam(int))));
        // The receiver lives on the GUI thread and the emit comes from another thread, so the
        // automatic connection queues the call instead of running it in the worker.
        std::thread worker([] { PostMsg::Instance()->EmitUpDataParam(1); });
        // The GUI thread runs no events while joining: a waiting emitter would never return.
        worker.join();
        // The join processed no events, so the queued call has not run yet. QTRY_COMPARE then runs
        // events, and the call runs exactly once.
        QCOMPARE(receiver.paramSlotCalls.load(), 0);
        QTRY_COMPARE(receiver.paramSlotCalls.load(), 1);
        QVERIFY(receiver.paramSlotOnGuiThread);
        QObject::disconnect(PostMsg::Instance(), nullptr, &receiver, nullptr);
    }

    void automaticOnGuiThreadIsDirect()
    {
        HubReceiver receiver;
        QVERIFY(QObject::connect(PostMsg::Instance(), SIGNAL(SigMouseOffLineo(int)), &receiver,
                                 SLOT(SlotMouseOffLine(int))));
        // The emit comes from the receiver's own thread, so the automatic connection calls the
        // slot directly and the value is set before the emit returns, with no event loop.
        PostMsg::Instance()->EmitMouseOffLineo(0);
        QCOMPARE(receiver.offlineIndex, 0);
        QObject::disconnect(PostMsg::Instance(), nullptr, &receiver, nullptr);
    }

    // Last, since the hub the other cases use is forgotten here. After a reset the next call makes a new
    // hub, one even when two threads ask at once; the old hub lives on with its receivers, which the new
    // one never reaches.
    void resetLeavesOldHubAlive()
    {
        // QPointer becomes null if the old hub is deleted, which lets the case see that the reset
        // leaves it alive.
        QPointer<PostMsg> old = PostMsg::Instance();
        HubReceiver receiver;
        QVERIFY(QObject::connect(old.data(), SIGNAL(SigMouseOffLineo(int)), &receiver, SLOT(SlotMouseOffLine(int))));

        PostMsg::ResetInstance();
        PostMsg* first = nullptr;
        PostMsg* second = nullptr;
        // Two threads race on the first Instance call after the reset, and both must get the same
        // new hub.
        std::thread a([&first] { first = PostMsg::Instance(); });
        std::thread b([&second] { second = PostMsg::Instance(); });
        a.join();
        b.join();
        QVERIFY(first != nullptr);
        QCOMPARE(first, second);
        QVERIFY(first != old.data());
        QCOMPARE(PostMsg::Instance(), first);
        QVERIFY(!old.isNull());

        // The receiver is connected only to the old hub. The new hub's emit leaves offlineIndex at
        // -1, while the old hub's emit still reaches it directly.
        PostMsg::Instance()->EmitMouseOffLineo(1);
        QCOMPARE(receiver.offlineIndex, -1);
        old->EmitMouseOffLineo(0);
        QCOMPARE(receiver.offlineIndex, 0);
    }
};

VVM_TEST_GUILESS_MAIN(TestPostMsg)
#include "TestPostMsg.moc"
