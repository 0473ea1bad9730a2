#pragma once

#include "CallLogFile.h"
#include "HIDUsb.h"
#include "HIDUsbSim.h"

#include <QByteArray>
#include <QStringList>
#include <QVector>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

// The simulated devices and the library thread behind the C entry points. One instance for the
// process, never destroyed: the library thread runs until the process ends, and callers keep the
// path and id buffers we hand out.
//
// One mutex guards everything; it is never held while a callback runs. Direct calls answer from the
// state under that mutex and never wait for the library thread, which only delivers events.
class SimLibrary
{
public:
    enum class Request
    {
        ReadAllFlashData,
        ReadBatteryLevel,
        ReadConfig,
        ReadVersion,
        ReadCurrentDpi,
        ReadReportRate,
        ReadDpiLed,
        ReadLedBar,
        ReadPairStatus,
        SetPcDriverStatus,
        SetBatteryOptimize,
        ClearSetting,
        SetCurrentConfig,
        EnterPairing,
    };

    static SimLibrary& instance();

    // Adds the call to the call log while recording, and to the VVM_SIM_LOG file, which also gets data in hex
    // after label.
    void logCall(const char* name, const QStringList& args = {}, const char* label = nullptr,
                 const QByteArray& data = {});
    void setRecording(bool on);
    QVector<HIDUsbSim::Call> calls() const;
    void clearCalls();
    QVector<HIDUsbSim::SentRecord> sentRecords() const;
    void clearSentRecords();

    // discovery and receiver
    char** findDevices(const char* vid, const char* pid, int capacity, int* count);
    const DeviceIds* deviceInfo(const char* path);
    bool usbAttribute(const char* path, uint8_t* attribute);
    bool online(const char* path);
    bool onlineWithAddress(const char* path, OnlineStatus* status);
    int version(const char* path);
    bool slaveVersion(const char* path, int* version);
    bool openDevice(const char* path);
    bool readWrite(const uint8_t* packet, uint8_t* reply, uint8_t length);
    bool receiverLed(const char* path, DongleRGB* rgb);
    bool setReceiverLed(const char* path, const DongleRGB* rgb);
    bool longRange(const char* path, uint8_t* state);
    bool setLongRange(const char* path, bool on);
    bool setDongleId(const char* path, const DongleId* id);

    // hot-plug
    void startUsbChanged(UsbChangedCallback callback);
    UsbChangedCallback usbChangedCallback() const;
    void stopUsbChanged();

    // connection
    bool start(const char* path, UsbEventCallback callback);
    void exit();
    bool request(Request request, uint8_t argument = 0);
    bool update(const FlashDataMap* record);

    // upgrade
    bool findBootDevices(const uint8_t* image, int* count);
    bool startUpgrade(const uint8_t* image, UsbUpgradeCallback callback, int timeoutMs);
    const char* const* upgradeLogs();

    // control
    void reset(const QVector<HIDUsbSim::Device>& devices);
    int attach(const HIDUsbSim::Device& device);
    bool detach(int handle);
    QList<int> handles() const;
    QByteArray path(int handle) const;
    int handleOf(const QByteArray& path) const;
    HIDUsbSim::Device device(int handle) const;
    bool modify(int handle, const std::function<void(HIDUsbSim::Device&)>& change);
    // Applies change, then reports flag [flag] of a status change when the device is the open one.
    void deviceChange(int handle, int flag, const std::function<void(HIDUsbSim::Device&)>& change);
    void deviceEvent(int handle, uint8_t kind, const QByteArray& payload,
                     const std::function<void(HIDUsbSim::Device&)>& change);
    void injectEvent(const QByteArray& header, const QByteArray& payload);
    void setAnswerDelay(int ms);
    bool waitIdle(int timeoutMs);
    void addPairingMouse(uint8_t cid, uint8_t mid, uint16_t version);
    void clearPairingMice();
    void setPairingDelay(int ms);
    void scriptPairing(HIDUsbSim::PairOutcome outcome);
    void scriptUpgrade(HIDUsbSim::UpgradeOutcome outcome, int percent);
    void setUpgradeStepDelay(int ms);
    void scriptScreenAnswers(HIDUsbSim::ScreenAnswer answer, int count);
    bool upgradeRunning() const;

    // See UsbLibrary_Shutdown.
    bool shutdown(int waitMs);
    int storedDevices() const;

private:
    using Clock = std::chrono::steady_clock;
    using TaskKey = std::pair<Clock::time_point, quint64>;

    // An attached device. A detached one leaves only its path text (m_paths).
    struct Entry
    {
        HIDUsbSim::Device device;
        const char* path = nullptr; // owned by m_paths
    };

    // What the library thread calls once the mutex is released.
    struct Delivery
    {
        UsbEventCallback event = nullptr;
        quint64 generation = 0; // the connection an event belongs to
        UsbUpgradeCallback upgrade = nullptr;
        QByteArray header;
        QByteArray payload;
        bool usbChanged = false;
    };

    struct PairingMouse
    {
        uint8_t cid;
        uint8_t mid;
        uint16_t version;
    };

    struct Upgrade
    {
        bool running = false;
        quint64 run = 0;
        quint64 watch = 0;
        TaskKey watchTask{}; // the one queued time-limit check of this run
        QByteArray image;
        UsbUpgradeCallback callback = nullptr;
        int target = -1;
        HIDUsbSim::UpgradeOutcome outcome = HIDUsbSim::UpgradeOutcome::Succeed; // the target's, or the script's
        int outcomePercent = 50;
        bool ownFirmware = false; // the target flashes itself (boot mode), not its paired mouse
        int timeoutMs = 10000;
        int percent = 0;
        Clock::time_point started;
        QStringList log;
    };

    SimLibrary();
    void threadLoop();
    TaskKey postLocked(int delayMs, std::function<Delivery()> task);
    bool idleLocked() const;
    void postAnswerLocked(std::function<Delivery()> task);
    void postUsbChanged();

    int addEntryLocked(const HIDUsbSim::Device& device);
    int handleLocked(const char* path) const;
    Entry* entryLocked(const char* path);
    Entry* entryLocked(int handle);
    const Entry* entryLocked(int handle) const;
    static bool mouseOnline(const Entry& entry);
    Entry* connectedLocked();
    Delivery eventLocked(uint8_t kind, uint8_t sub, uint8_t command, const QByteArray& payload) const;
    Delivery answerLocked(quint64 generation, Request request, uint8_t argument);
    Delivery pairingResultLocked(quint64 generation, quint64 attempt, uint8_t cid);
    void wakeHeldReadLocked(int handle);

    Delivery upgradeStepLocked(quint64 run);
    Delivery upgradeWatchLocked(quint64 run, quint64 watch);
    Delivery upgradeResultLocked(bool success, const QString& reason);
    void armUpgradeWatchLocked();
    bool imageFits(const uint8_t* header, const Entry& entry, bool bootOnly) const;

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_idle; // the library thread finished a task and its delivery
    std::thread m_thread;
    std::thread::id m_threadId;
    std::atomic<bool> m_ending{false}; // set once, under m_mutex; the library thread also reads it unlocked
    bool m_threadEnded = false;
    std::map<TaskKey, std::function<Delivery()>> m_tasks;
    bool m_taskRunning = false; // a task or its delivery is under way on the library thread
    quint64 m_sequence = 0;
    Clock::time_point m_lastAnswerDue;

    std::map<int, Entry> m_entries;
    // Every path handed out, by handle: callers may hold a path after its device is gone.
    std::map<int, const char*> m_paths;
    int m_nextHandle = 1;
    std::map<QByteArray, char**> m_pathArrays;
    std::map<uint32_t, DeviceIds*> m_ids;

    UsbChangedCallback m_usbChanged = nullptr;
    quint64 m_usbChangedGeneration = 0;

    // Written under m_mutex.
    std::atomic<quint64> m_generation{0};
    UsbEventCallback m_callback = nullptr;
    int m_connected = -1;
    bool m_heldFlashRead = false;
    int m_opened = -1;
    HIDUsbSim::ScreenAnswer m_screenAnswer = HIDUsbSim::ScreenAnswer::Echo;
    int m_screenAnswersLeft = 0;

    int m_answerDelayMs = 5;
    int m_pairingDelayMs = 300;
    HIDUsbSim::PairOutcome m_pairOutcome = HIDUsbSim::PairOutcome::Natural;
    std::deque<PairingMouse> m_pairingMice;
    quint64 m_pairAttempt = 0;
    uint8_t m_pairStatus = 2;

    HIDUsbSim::UpgradeOutcome m_upgradeOutcome = HIDUsbSim::UpgradeOutcome::Succeed;
    int m_upgradeScriptPercent = 50;
    int m_upgradeStepMs = 5;
    Upgrade m_upgrade;
    const char* const* m_logs = nullptr;

    void recordSent(const char* call, const char* path, const void* bytes, std::size_t size, bool accepted);
    void logToFile(const QByteArray& text) const;

    mutable std::mutex m_logMutex;
    bool m_recording = false; // the call log and the sent records are kept; guarded by m_logMutex
    std::deque<HIDUsbSim::Call> m_calls;
    std::deque<HIDUsbSim::SentRecord> m_sent;
    std::unique_ptr<CallLogFile> m_logFile;
};
