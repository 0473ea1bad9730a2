#pragma once

#include "core/Globals.h"
#include "core/PostMsg.h"
#include "platform/hidusb/HIDUsbSim.h"

#include <QObject>
#include <QStringList>
#include <QThread>

#include <functional>
#include <memory>
#include <mutex>

// Records the hub's signals as the pages would receive them, one entry a signal ("ChangeMainDialog(1)",
// "SetMacroPage"): the signals the pages take blocking queued make another thread's emitter wait for the
// entry, the others reach the log as an automatic connection would; emitted on the log's own thread, every
// entry is made at once. Inline, so vvm_testsupport stays free of vvm_core: only core and gui tests include it.
class HubLog
{
public:
    // Records every signal below, or only those whose entry names are listed.
    explicit HubLog(const QStringList& only = {})
        : m_only(only)
        , m_context(new QObject)
    {
        const bool wait = true;
        listen("ConfigUI", &PostMsg::SigUpDataConfigUI, wait, [](int total, int index, bool on) {
            return QStringLiteral("ConfigUI(%1,%2,%3)").arg(total).arg(index).arg(on);
        });
        listen("UIButton", &PostMsg::SigUpDataLightUIButton, wait, [this](FlashDataMap record) {
            keep(record);
            // Cleared before the hand-over, so the wait dialog sees the pages' own answer.
            return QStringLiteral("UIButton applied=%1%2").arg(int(SensorApplied)).arg(int(ButtonApplied));
        });
        listen("Light", &PostMsg::SigUpDataLightLight, wait, [](FlashDataMap) { return QStringLiteral("Light"); });
        listen("Sensor", &PostMsg::SigUpDataLightSensor, wait, [](FlashDataMap) { return QStringLiteral("Sensor"); });
        listen("ReportRate", &PostMsg::SigUpDataReportRate, wait, numbered("ReportRate"));
        listen("DPI", &PostMsg::SigUpDataDPI, wait, numbered("DPI"));
        listen("DPILed", &PostMsg::SigUpDataDPILed, wait, [](FlashDataMap) { return QStringLiteral("DPILed"); });
        listen("Battery", &PostMsg::SigBattery, wait, [](bool charging, int level, bool text) {
            return QStringLiteral("Battery(%1,%2,%3)").arg(charging).arg(level).arg(text);
        });
        listen("RGB", &PostMsg::SigRGBValue, wait,
               [](DongleRGB* rgb) { return QStringLiteral("RGB(%1)").arg(rgb ? rgb->meaning : -1); });
        listen("LongRange", &PostMsg::SigLongRangeMode, wait,
               [](bool on) { return QStringLiteral("LongRange(%1)").arg(on); });
        listen("Form", &PostMsg::SigForm, wait, [] { return QStringLiteral("Form"); });
        listen("FormReset", &PostMsg::SigFormReset, wait, [] { return QStringLiteral("FormReset"); });

        const bool pass = false;
        // The wait dialog shows a cached record through these.
        listen("LightUIA", &PostMsg::SigUpDataLightUIA, pass, shown("LightUIA"));
        listen("SensorUIB", &PostMsg::SigUpDataSensorUIB, pass, shown("SensorUIB"));
        listen("ButtonUIC", &PostMsg::SigUpDataButtonUIC, pass, shown("ButtonUIC"));
        listen("SelectMouseInfo", &PostMsg::SigSelectMouseInfo, pass,
               [](DeviceAllInfo) { return QStringLiteral("SelectMouseInfo"); });
        listen("Setver", &PostMsg::SigSetver, pass, numbered("Setver"));
        listen("UpDataParam", &PostMsg::SigUpDataParam, pass, numbered("UpDataParam"));
        listen("MouseOffLineo", &PostMsg::SigMouseOffLineo, pass, numbered("MouseOffLineo"));
        listen("CloseOffOnline", &PostMsg::SigCloseOffOnline, pass, [] { return QStringLiteral("CloseOffOnline"); });
        listen("ChangeMainDialog", &PostMsg::SigChangeMainDialog, pass, numbered("ChangeMainDialog"));
        listen("LabelTextB", &PostMsg::SigLabelTextB, pass,
               [](QString a, QString b) { return QStringLiteral("LabelTextB(%1,%2)").arg(a, b); });
        listen("CheckUpdate", &PostMsg::SigCheckUpdate, pass, [] { return QStringLiteral("CheckUpdate"); });
        listen("FormB", &PostMsg::SigFormB, pass, [] { return QStringLiteral("FormB"); });
        listen("MouseIndex", &PostMsg::SigMouseIndex, pass, numbered("MouseIndex"));
        listen("ChangeSize", &PostMsg::SigChangeSize, pass, numbered("ChangeSize"));
        listen("SetMacroPage", &PostMsg::SigSetMacroPage, pass, [] { return QStringLiteral("SetMacroPage"); });
        listen("AddMacroButton", &PostMsg::SigAddMacroButton, pass, [] { return QStringLiteral("AddMacroButton"); });
        listen("DeleteMacroButton", &PostMsg::SigDeleteMacroButton, pass,
               [](QString name) { return QStringLiteral("DeleteMacroButton(%1)").arg(name); });
        listen("UpDataMacro", &PostMsg::SigUpDataMacro, pass,
               [](QString name, int index) { return QStringLiteral("UpDataMacro(%1,%2)").arg(name).arg(index); });
        listen("MacroRename", &PostMsg::SigMacroRename, pass,
               [](QString from, QString to) { return QStringLiteral("MacroRename(%1,%2)").arg(from, to); });
        listen("StartRecord", &PostMsg::SigStartRecord, pass, numbered("StartRecord"));
        listen("AllLanguage", &PostMsg::SigAllLanguage, pass, numbered("AllLanguage"));
        listen("LanguageSameA", &PostMsg::SigLanguageSameA, pass, numbered("LanguageSameA"));
    }
    HubLog(const HubLog&) = delete;
    HubLog& operator=(const HubLog&) = delete;

    QStringList entries() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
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
        m_entries.clear();
    }
    // The record the last record signal carried.
    FlashDataMap lastRecord() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_lastRecord;
    }

private:
    template <typename... Args, typename Entry>
    void listen(const char* name, void (PostMsg::*signal)(Args...), bool wait, Entry entry)
    {
        if (!m_only.isEmpty() && !m_only.contains(QLatin1String(name)))
            return;
        QObject* context = m_context.get();
        QObject::connect(
            PostMsg::Instance(), signal, context,
            [this, context, wait, entry](Args... args) {
                const auto add = [this, entry, args...] {
                    const QString text = entry(args...);
                    std::lock_guard<std::mutex> lock(m_mutex);
                    m_entries.append(text);
                };
                if (QThread::currentThread() == context->thread())
                    add();
                else
                    QMetaObject::invokeMethod(context, add,
                                              wait ? Qt::BlockingQueuedConnection : Qt::QueuedConnection);
            },
            Qt::DirectConnection);
    }

    static std::function<QString(int)> numbered(const char* name)
    {
        return [name](int value) { return QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(value); };
    }
    std::function<QString(FlashDataMap)> shown(const char* name)
    {
        return [this, name](FlashDataMap record) {
            keep(record);
            return QString::fromLatin1(name);
        };
    }
    void keep(const FlashDataMap& record)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_lastRecord = record;
    }

    const QStringList m_only;
    mutable std::mutex m_mutex; // a standard lock: a thread-sanitizer build sees what it orders
    QStringList m_entries;
    FlashDataMap m_lastRecord{};
    std::unique_ptr<QObject> m_context; // last, so its connections go before what they write to
};

// Library call names made since the log was cleared, without the ones a test itself makes.
inline QStringList libraryCalls(int from = 0, int to = -1)
{
    QStringList names = HIDUsbSim::callNames();
    if (to < 0)
        to = names.size();
    return names.mid(from, to - from);
}
