/*
 * Collects the PostMsg hub's signals as short text entries, so a test can compare what the pages
 * would have been told and in what order. The constructor connects one lambda per signal, each
 * with a private QObject as its context. The lambdas therefore run in the thread that built the
 * log, and they are cut off when that object is destroyed with the log. The entry list and the
 * last light-button record sit behind one mutex, shared by the receiving thread and the reading
 * test. Each of entries(), size(), clear() and lastRecord() takes that lock, and the readers
 * return copies.
 */
#pragma once

#include "core/Globals.h"
#include "core/PostMsg.h"
#include "platform/hidusb/HIDUsbSim.h"

#include <QObject>
#include <QStringList>
#include <QVector>

#include <memory>
#include <mutex>

// Records the hub's device signals as the pages would receive them: the record signals blocking
// queued to the GUI thread (so the emitter waits for the entry), the others automatic.
class HubLog
{
public:
    HubLog()
        : m_context(new QObject)
    {
        // Every connection below listens to this one hub. The context object gets the affinity of
        // the thread that builds the log, so the log must be built in the thread meant to receive.
        PostMsg* hub = PostMsg::Instance();
        QObject* c = m_context.get();
        // A blocking queued connection makes an emitter in another thread wait until the context's
        // thread has run the lambda, so the entry exists once emit returns. Emitting one of these
        // from the context's own thread would block forever.
        const auto bq = Qt::BlockingQueuedConnection;
        QObject::connect(hub, &PostMsg::SigUpDataConfigUI, c,
                         [this](int total, int index, bool on) {
                             add(QStringLiteral("ConfigUI(%1,%2,%3)").arg(total).arg(index).arg(on));
                         }, bq);
        QObject::connect(hub, &PostMsg::SigUpDataLightUIButton, c, [this](FlashDataMap record) {
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                // The record is copied under the lock before the entry is added, so a test that
                // sees the UIButton entry can already read this record through lastRecord().
                m_lastRecord = record;
            }
            // Cleared before the hand-over, so the wait dialog sees the pages' own answer.
            add(QStringLiteral("UIButton applied=%1%2").arg(int(SensorApplied)).arg(int(ButtonApplied)));
        }, bq);
        QObject::connect(hub, &PostMsg::SigUpDataLightLight, c, [this](FlashDataMap) { add("Light"); }, bq);
        QObject::connect(hub, &PostMsg::SigUpDataLightSensor, c, [this](FlashDataMap) { add("Sensor"); }, bq);
        QObject::connect(hub, &PostMsg::SigUpDataReportRate, c,
                         [this](int rate) { add(QStringLiteral("ReportRate(%1)").arg(rate)); }, bq);
        QObject::connect(hub, &PostMsg::SigUpDataDPI, c, [this](int level) { add(QStringLiteral("DPI(%1)").arg(level)); },
                         bq);
        QObject::connect(hub, &PostMsg::SigUpDataDPILed, c, [this](FlashDataMap) { add("DPILed"); }, bq);
        QObject::connect(hub, &PostMsg::SigBattery, c,
                         [this](bool charging, int level, bool text) {
                             add(QStringLiteral("Battery(%1,%2,%3)").arg(charging).arg(level).arg(text));
                         }, bq);
        QObject::connect(hub, &PostMsg::SigRGBValue, c,
                         [this](DongleRGB* rgb) { add(QStringLiteral("RGB(%1)").arg(rgb ? rgb->meaning : -1)); }, bq);
        QObject::connect(hub, &PostMsg::SigLongRangeMode, c,
                         [this](bool on) { add(QStringLiteral("LongRange(%1)").arg(on)); }, bq);
        QObject::connect(hub, &PostMsg::SigForm, c, [this] { add("Form"); }, bq);
        QObject::connect(hub, &PostMsg::SigFormReset, c, [this] { add("FormReset"); }, bq);

        // These use the default connection: direct when emitted in the context's thread, queued
        // otherwise. The emitter therefore does not wait for the entry.
        QObject::connect(hub, &PostMsg::SigSetver, c, [this](int index) { add(QStringLiteral("Setver(%1)").arg(index)); });
        QObject::connect(hub, &PostMsg::SigUpDataParam, c,
                         [this](int index) { add(QStringLiteral("UpDataParam(%1)").arg(index)); });
        QObject::connect(hub, &PostMsg::SigMouseOffLineo, c,
                         [this](int index) { add(QStringLiteral("MouseOffLineo(%1)").arg(index)); });
        QObject::connect(hub, &PostMsg::SigCloseOffOnline, c, [this] { add("CloseOffOnline"); });
        QObject::connect(hub, &PostMsg::SigChangeMainDialog, c,
                         [this](int index) { add(QStringLiteral("ChangeMainDialog(%1)").arg(index)); });
        QObject::connect(hub, &PostMsg::SigLabelTextB, c, [this](const QString& a, const QString& b) {
            add(QStringLiteral("LabelTextB(%1,%2)").arg(a, b));
        });
        QObject::connect(hub, &PostMsg::SigCheckUpdate, c, [this] { add("CheckUpdate"); });
    }

    QStringList entries() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Returns a copy made under the lock, so the caller can iterate while new entries arrive.
        return m_entries;
    }
    int size() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_entries.size();
    }
    void clear()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Clears only the entries; the last record stays until the next UIButton signal replaces
        // it.
        m_entries.clear();
    }
    FlashDataMap lastRecord() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_lastRecord;
    }

private:
    void add(const QString& entry)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_entries.append(entry);
    }

    // Receiver context of every connection; destroying it with the log disconnects the lambdas
    // that capture this.
    std::unique_ptr<QObject> m_context;
    mutable std::mutex m_mutex; // a standard lock: a thread-sanitizer build sees what it orders
    QStringList m_entries;
    FlashDataMap m_lastRecord{};
};

// Library call names made since the log was cleared, without the ones a test itself makes.
inline QStringList libraryCalls(int from = 0, int to = -1)
{
    QStringList names = HIDUsbSim::callNames();
    // A negative end means the end of the list. For example, with five names, libraryCalls(2)
    // returns names.mid(2, 3), the last three.
    if (to < 0)
        to = names.size();
    return names.mid(from, to - from);
}
