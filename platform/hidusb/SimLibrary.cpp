/*
 * Simulates the device library in-process: attached devices are kept by handle, one library thread
 * runs timed tasks, and control calls change devices and script outcomes for tests. Library calls
 * take m_mutex, read or change the entries, and queue work with postLocked or postAnswerLocked.
 * threadLoop runs each due task under that lock, then releases it and hands the returned Delivery
 * to the event, upgrade or hot-plug callback. A generation number, raised by start, exit, reset
 * and shutdown, makes answers queued for an earlier connection deliver nothing, and a second one
 * does the same for queued hot-plug calls. The call log and sent records have their own
 * m_logMutex; paths, id blocks, path arrays and upgrade log texts are allocated once and not freed
 * here, so pointers handed out keep pointing at valid text.
 */
#include "SimLibrary.h"

#include "FirmwareImageFormat.h"
#include "FlashImage.h"
#include "protocol/FlashDataMap.h"
#include "protocol/ReceiverKinds.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

#include <algorithm>
#include <cstring>
#include <thread>

namespace
{
    // findDevices cuts the caller's capacity to this, so no more than 64 paths come back whatever
    // capacity is asked for.
    constexpr int MaxPaths = 64;
    // Past this many, the oldest call is dropped first.
    constexpr int MaxLoggedCalls = 20000;
    constexpr int MaxSentRecords = 1000; // about 10 MB of records

    // Reads a 16-bit hex id such as " 0x39a1 " or "C001": surrounding blanks and an optional 0x or
    // 0X prefix are dropped. Null, empty or non-hex text, or a value above 0xFFFF, gives false and
    // leaves value as it was.
    bool parseHex(const char* text, uint16_t& value)
    {
        if (!text)
            return false;
        QByteArray digits = QByteArray(text).trimmed();
        if (digits.startsWith("0x") || digits.startsWith("0X"))
            digits = digits.mid(2);
        bool ok = false;
        const uint number = digits.toUInt(&ok, 16);
        if (!ok || number > 0xFFFF)
            return false;
        value = static_cast<uint16_t>(number);
        return true;
    }

    // Little-endian: the bytes 01 02 03 04 read as 0x04030201.
    uint32_t readU32(const uint8_t* at)
    {
        return static_cast<uint32_t>(at[0]) | static_cast<uint32_t>(at[1]) << 8 | static_cast<uint32_t>(at[2]) << 16
               | static_cast<uint32_t>(at[3]) << 24;
    }

    // Keeps only the two lowest bytes of an image version, in the same order: 0x00010203 becomes
    // 0x0203.
    uint16_t versionWord(uint32_t imageVersion)
    {
        return static_cast<uint16_t>(((imageVersion >> 8) & 0xFF) << 8 | (imageVersion & 0xFF));
    }

    // Upper-case digits after a lower-case prefix: 43 gives "0x2B".
    QString hex(uint value)
    {
        return QStringLiteral("0x") + QString::number(value, 16).toUpper();
    }
} // namespace

// The static pointer is set once, on the first call, even when several threads make that call
// together.
SimLibrary& SimLibrary::instance()
{
    // Never destroyed: the library thread and the buffers we handed out outlive static destruction.
    static SimLibrary* library = new SimLibrary;
    return *library;
}

// Recording starts on when VVM_SIM_RECORD is set to anything non-empty.
SimLibrary::SimLibrary()
    : m_recording(!qEnvironmentVariableIsEmpty("VVM_SIM_RECORD"))
    , m_logFile(std::make_unique<CallLogFile>())
{
    // Added without the lock: no other thread exists yet.
    for (const HIDUsbSim::Device& device : HIDUsbSim::defaultDevices())
        addEntryLocked(device);
    // The one mouse in pairing mode at start, a model-1 mouse with the shipped firmware version.
    m_pairingMice.push_back(
        {HIDUsbSim::DefaultCid, HIDUsbSim::Model1Mid, uint16_t(FirmwareImageFormat::ShippedVersion)});
    // upgradeLogs has lines to return before any upgrade has ended.
    static const char* const emptyLog[HIDUSB_UPGRADE_LOG_LINES] = {"", "", "", "", "", "", "", ""};
    m_logs = emptyLog;
    // Held while the thread starts: threadLoop first takes this lock, so it cannot run before
    // m_threadId is stored, which logToFile, waitIdle and shutdown compare against.
    std::lock_guard<std::mutex> lock(m_mutex);
    m_thread = std::thread([this] { threadLoop(); });
    m_threadId = m_thread.get_id();
}

// Adds one call to the call log while recording, keeping the latest MaxLoggedCalls, and writes a
// line such as Name(a, b) label=0a1b to the log file when one is open; the label part appears only
// when label is given.
void SimLibrary::logCall(const char* name, const QStringList& args, const char* label, const QByteArray& data)
{
    std::lock_guard<std::mutex> lock(m_logMutex);
    if (m_recording) {
        m_calls.push_back({QString::fromLatin1(name), args, QThread::currentThreadId()});
        if (m_calls.size() > MaxLoggedCalls)
            m_calls.pop_front();
    }
    if (m_logFile->isOpen()) {
        // Under the log lock, so the file keeps the order of the call log.
        QByteArray line = QByteArray(name) + '(' + args.join(QStringLiteral(", ")).toUtf8() + ')';
        if (label)
            line += ' ' + QByteArray(label) + '=' + data.toHex();
        logToFile(line);
    }
}

// Each file line is tagged with the calling thread: library: for the library thread, gui: for the
// QCoreApplication thread, thread: for any other, followed by the thread id in hex.
void SimLibrary::logToFile(const QByteArray& text) const
{
    const QCoreApplication* app = QCoreApplication::instance();
    QByteArray thread = QByteArray::number(quintptr(QThread::currentThreadId()), 16);
    if (std::this_thread::get_id() == m_threadId)
        thread.prepend("library:");
    else if (app && QThread::currentThread() == app->thread())
        thread.prepend("gui:");
    else
        thread.prepend("thread:");
    m_logFile->write(thread.constData(), text);
}

// Called by the sending calls with m_mutex held; it takes m_logMutex inside it, so the lock order
// is m_mutex then m_logMutex, and nothing here takes them the other way round. Nothing is kept
// while recording is off.
void SimLibrary::recordSent(const char* call, const char* path, const void* bytes, std::size_t size, bool accepted)
{
    std::lock_guard<std::mutex> lock(m_logMutex);
    if (!m_recording)
        return;
    // The bytes are copied, so the caller may change or free its record afterwards.
    m_sent.push_back({QString::fromLatin1(call), QByteArray(path), QByteArray(static_cast<const char*>(bytes), int(size)),
                      accepted});
    if (m_sent.size() > MaxSentRecords)
        m_sent.pop_front();
}

void SimLibrary::setRecording(bool on)
{
    std::lock_guard<std::mutex> lock(m_logMutex);
    m_recording = on;
}

// A copy under the log lock, so the caller reads it while calls go on being logged.
QVector<HIDUsbSim::SentRecord> SimLibrary::sentRecords() const
{
    std::lock_guard<std::mutex> lock(m_logMutex);
    return QVector<HIDUsbSim::SentRecord>(m_sent.begin(), m_sent.end());
}

void SimLibrary::clearSentRecords()
{
    std::lock_guard<std::mutex> lock(m_logMutex);
    m_sent.clear();
}

// A copy under the log lock, as sentRecords does.
QVector<HIDUsbSim::Call> SimLibrary::calls() const
{
    std::lock_guard<std::mutex> lock(m_logMutex);
    return QVector<HIDUsbSim::Call>(m_calls.begin(), m_calls.end());
}

void SimLibrary::clearCalls()
{
    std::lock_guard<std::mutex> lock(m_logMutex);
    m_calls.clear();
}

// --- library thread ---

void SimLibrary::threadLoop()
{
    // The lock is held except while callbacks run. m_tasks is ordered by (due time, sequence), so
    // its first element is the earliest task and tasks due at the same time run in posting order.
    std::unique_lock<std::mutex> lock(m_mutex);
    while (!m_ending) {
        if (m_tasks.empty()) {
            // Woken by postLocked, postAnswerLocked or shutdown; the loop then checks m_ending
            // again.
            m_wake.wait(lock);
            continue;
        }
        const auto first = m_tasks.begin();
        // A copy: the wait reads the time again on waking, when a reset may have dropped the task.
        const Clock::time_point due = first->first.first;
        if (due > Clock::now()) {
            // A new, earlier task or shutdown wakes this sooner; the loop then looks at the first
            // task again.
            m_wake.wait_until(lock, due);
            continue;
        }
        // Moved out and erased before it runs, so a task that posts new tasks or erases the watch
        // key never touches its own map element. It runs under m_mutex, so it may use the Locked
        // helpers.
        const std::function<Delivery()> task = std::move(first->second);
        m_tasks.erase(first);
        // Keeps waitIdle from seeing the library idle while this task and its callbacks run.
        m_taskRunning = true;
        const Delivery delivery = task();
        // Decided under the lock: once a connection is closed or the library ended, none of its callbacks
        // starts.
        const bool deliverEvent = delivery.event && delivery.generation == m_generation.load() && !m_ending;
        const bool deliverUpgrade = delivery.upgrade && !m_ending;
        // Callbacks run without the lock, so they may call back into the library, whose calls take
        // m_mutex, without deadlock.
        lock.unlock();
        if (deliverEvent) {
            if (m_logFile->isOpen())
                logToFile("callback UsbEventCallback header=" + delivery.header.toHex()
                          + " payload=" + delivery.payload.toHex());
            delivery.event(reinterpret_cast<const uint8_t*>(delivery.header.constData()), delivery.header.size(),
                           reinterpret_cast<const uint8_t*>(delivery.payload.constData()), delivery.payload.size());
        }
        if (deliverUpgrade) {
            if (m_logFile->isOpen())
                logToFile("callback UsbUpgradeCallback packet=" + delivery.payload.toHex());
            delivery.upgrade(reinterpret_cast<const uint8_t*>(delivery.payload.constData()));
        }
        // Hot-plug calls are posted to the GUI thread, not made on this one.
        if (delivery.usbChanged)
            postUsbChanged();
        lock.lock();
        m_taskRunning = false;
        // Wakes waitIdle and shutdown, which wait on m_idle.
        m_idle.notify_all();
    }
    // Set with the lock held (the loop left with it taken), so shutdown's predicate sees it.
    m_threadEnded = true;
    m_idle.notify_all();
}

// True once the library thread has ended and been joined. The first call closes everything; later
// ones only wait. False on the library thread itself, or when the thread has not ended within
// waitMs, for example because a callback is still running.
bool SimLibrary::shutdown(int waitMs)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    if (!m_ending) {
        // From here on no callback starts: queued work is dropped and nothing new is queued.
        m_ending = true;
        // Besides the cleared queue, this keeps a Delivery built by a task running now from being
        // handed out.
        ++m_generation;
        m_callback = nullptr;
        m_connected = -1;
        m_heldFlashRead = false;
        m_usbChanged = nullptr;
        ++m_usbChangedGeneration;
        m_upgrade.running = false;
        m_tasks.clear();
        m_wake.notify_all();
    }
    // A callback cannot wait for its own thread to end.
    if (std::this_thread::get_id() == m_threadId)
        return false;
    // A negative waitMs counts as zero: the thread's end is checked once, with no wait.
    if (!m_idle.wait_for(lock, std::chrono::milliseconds(std::max(0, waitMs)), [this] { return m_threadEnded; }))
        return false;
    // One caller joins; the thread function has returned for any other.
    std::thread thread = std::move(m_thread);
    lock.unlock();
    if (thread.joinable())
        thread.join();
    return true;
}

// The key is (due time, sequence): the sequence breaks ties, so two tasks due in the same clock
// tick are both kept and run in posting order. After shutdown nothing is queued, but a key is
// still returned; erasing it later does nothing.
SimLibrary::TaskKey SimLibrary::postLocked(int delayMs, std::function<Delivery()> task)
{
    const TaskKey key(Clock::now() + std::chrono::milliseconds(std::max(0, delayMs)), m_sequence++);
    if (m_ending)
        return key;
    m_tasks.emplace(key, std::move(task));
    m_wake.notify_one();
    return key;
}

bool SimLibrary::idleLocked() const
{
    return !m_taskRunning && m_tasks.empty();
}

// The deadline is taken before the lock, so the time spent waiting for it counts against
// timeoutMs.
bool SimLibrary::waitIdle(int timeoutMs)
{
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(std::max(0, timeoutMs));
    const QCoreApplication* app = QCoreApplication::instance();
    const bool eventThread = app && QThread::currentThread() == app->thread();
    std::unique_lock<std::mutex> lock(m_mutex);
    // Inside a callback the library thread can never see itself idle.
    if (std::this_thread::get_id() == m_threadId)
        return idleLocked();
    while (!idleLocked()) {
        const Clock::time_point now = Clock::now();
        if (now >= deadline)
            return false;
        if (!eventThread) {
            // Threads other than the GUI thread just sleep on m_idle until it is signalled or the
            // deadline passes.
            m_idle.wait_until(lock, deadline);
            continue;
        }
        // A callback may be waiting for this thread in a blocking hand-over: let it through.
        lock.unlock();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        lock.lock();
        // At most 5 ms between rounds of event processing, so queued hot-plug calls and blocking
        // hand-overs keep moving while the library stays busy.
        m_idle.wait_until(lock, std::min(deadline, now + std::chrono::milliseconds(5)));
    }
    return true;
}

// Due at the later of now plus the answer delay and the last answer's due time. Example: delay 50
// ms, a request at t=0 is due at 50; the delay is set to 0 and a request at t=10 is due at max(10,
// 50) = 50 too, and its higher sequence runs it after the first.
void SimLibrary::postAnswerLocked(std::function<Delivery()> task)
{
    // Answers keep the order of their requests even when the answer delay shrinks meanwhile.
    const Clock::time_point due =
        std::max(Clock::now() + std::chrono::milliseconds(std::max(0, m_answerDelayMs)), m_lastAnswerDue);
    m_lastAnswerDue = due;
    if (m_ending)
        return;
    m_tasks.emplace(std::make_pair(due, m_sequence++), std::move(task));
    m_wake.notify_one();
}

// --- hot-plug ---

UsbChangedCallback SimLibrary::usbChangedCallback() const
{
    // Read under the lock, as startUsbChanged and stopUsbChanged write it.
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_usbChanged;
}

// Registers the hot-plug callback and calls it at once on the caller's thread, outside the lock so
// it may call back into the library. Ignored after shutdown. Raising the generation drops calls
// queued for an earlier registration.
void SimLibrary::startUsbChanged(UsbChangedCallback callback)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_ending)
            return;
        m_usbChanged = callback;
        ++m_usbChangedGeneration;
    }
    if (callback)
        callback();
}

// Raising the generation also drops hot-plug calls already posted to the GUI thread.
void SimLibrary::stopUsbChanged()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_usbChanged = nullptr;
    ++m_usbChangedGeneration;
}

// Does nothing without a QCoreApplication or a registered callback. It posts a queued call to the
// application object's thread, carrying the generation current now; when it runs, the callback is
// read again and called only if the generation is unchanged, so a stop, new registration, reset or
// shutdown in between drops it.
void SimLibrary::postUsbChanged()
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return;
    quint64 generation = 0;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_usbChanged)
            return;
        generation = m_usbChangedGeneration;
    }
    QMetaObject::invokeMethod(
        app,
        [this, generation] {
            UsbChangedCallback callback = nullptr;
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                if (generation == m_usbChangedGeneration)
                    callback = m_usbChanged;
            }
            if (!callback)
                return;
            if (m_logFile->isOpen())
                logToFile("callback UsbChangedCallback");
            callback();
        },
        Qt::QueuedConnection);
}

// --- lookups ---

int SimLibrary::addEntryLocked(const HIDUsbSim::Device& device)
{
    // Handles come from m_nextHandle and only grow, so they are never reused. A path reads like
    // sim/usb-3/39a1:c001 for handle 3, vid 0x39A1 and pid 0xC001, in lower-case hex. m_paths
    // keeps the text after detach, so path(handle) still answers.
    const int handle = m_nextHandle++;
    Entry entry;
    entry.device = device;
    // Paths are never reused, so a stale path never reaches another device; kept for the process.
    entry.path = qstrdup(QByteArray("sim/usb-" + QByteArray::number(handle) + "/" + QByteArray::number(device.vid, 16)
                                    + ":" + QByteArray::number(device.pid, 16))
                             .constData());
    m_paths.emplace(handle, entry.path);
    m_entries.emplace(handle, std::move(entry));
    return handle;
}

// A plain search by string compare; a detached device's path finds nothing and gives -1, as does
// null.
int SimLibrary::handleLocked(const char* path) const
{
    if (!path)
        return -1;
    for (const auto& [handle, entry] : m_entries) {
        if (std::strcmp(entry.path, path) == 0)
            return handle;
    }
    return -1;
}

SimLibrary::Entry* SimLibrary::entryLocked(const char* path)
{
    return entryLocked(handleLocked(path));
}

SimLibrary::Entry* SimLibrary::entryLocked(int handle)
{
    const auto it = m_entries.find(handle);
    return it == m_entries.end() ? nullptr : &it->second;
}

const SimLibrary::Entry* SimLibrary::entryLocked(int handle) const
{
    const auto it = m_entries.find(handle);
    return it == m_entries.end() ? nullptr : &it->second;
}

// A device in boot mode is never online; a cable mouse otherwise always is; a receiver needs a
// paired mouse that is powered and in range.
bool SimLibrary::mouseOnline(const Entry& entry)
{
    const HIDUsbSim::Device& device = entry.device;
    if (device.bootMode)
        return false;
    if (!device.receiver)
        return true;
    return device.paired && device.mousePowered && device.mouseInRange;
}

// Null without a registered event callback, whatever m_connected holds; start sets the two
// together.
SimLibrary::Entry* SimLibrary::connectedLocked()
{
    return m_callback ? entryLocked(m_connected) : nullptr;
}

// --- discovery ---

char** SimLibrary::findDevices(const char* vid, const char* pid, int capacity, int* count)
{
    // Empty list returned on bad input or no match, so the caller always gets a null-terminated
    // array.
    static char* noPaths[1] = {nullptr};
    uint16_t wantedVid = 0;
    uint16_t wantedPid = 0;
    capacity = std::min(capacity, MaxPaths);
    if (!parseHex(vid, wantedVid) || !parseHex(pid, wantedPid) || capacity <= 0) {
        if (count)
            *count = 0;
        return noPaths;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    QVector<char*> found;
    // Boot-mode devices are left out; they are found through findBootDevices only.
    for (auto& [handle, entry] : m_entries) {
        if (found.size() >= capacity)
            break;
        if (!entry.device.bootMode && entry.device.vid == wantedVid && entry.device.pid == wantedPid)
            found.append(const_cast<char*>(entry.path));
    }
    if (count)
        *count = found.size();
    if (found.isEmpty())
        return noPaths;
    // One array per distinct result, kept for the life of the process.
    const QByteArray key(reinterpret_cast<const char*>(found.constData()), found.size() * int(sizeof(char*)));
    char**& array = m_pathArrays[key];
    if (!array) {
        array = new char*[found.size() + 1];
        std::copy(found.begin(), found.end(), array);
        array[found.size()] = nullptr;
    }
    return array;
}

const DeviceIds* SimLibrary::deviceInfo(const char* path)
{
    // Returned for unknown paths, boot mode and the scripted zero answers.
    static const DeviceIds zeroIds{0, 0, 0};
    std::lock_guard<std::mutex> lock(m_mutex);
    Entry* entry = entryLocked(path);
    if (!entry || entry->device.bootMode)
        return &zeroIds;
    // Counts down once per call: with 2, the first two calls get zero ids and the third gets the
    // real ones.
    if (entry->device.zeroAnswers > 0) {
        --entry->device.zeroAnswers;
        return &zeroIds;
    }
    const HIDUsbSim::Device& device = entry->device;
    // One DeviceIds per (cid, mid, mode), kept for the process, so a returned pointer stays valid
    // after the device changes or leaves. Example: cid 0x2B, mid 0x11, mode 0 give the key 0x112B.
    const uint32_t key = uint32_t(device.cid) | uint32_t(device.mid) << 8 | uint32_t(device.mode) << 16;
    DeviceIds*& ids = m_ids[key];
    if (!ids)
        ids = new DeviceIds{device.cid, device.mid, device.mode};
    return ids;
}

// The 12 bytes are zeroed even for an unknown path. The version goes in little-endian at [8] and
// [9]: 0x0100 gives [8]=0x00, [9]=0x01. Boot-mode devices answer too.
bool SimLibrary::usbAttribute(const char* path, uint8_t* attribute)
{
    if (!attribute)
        return false;
    std::lock_guard<std::mutex> lock(m_mutex);
    std::memset(attribute, 0, 12);
    const Entry* entry = entryLocked(path);
    if (!entry)
        return false;
    attribute[8] = static_cast<uint8_t>(entry->device.version & 0xFF);
    attribute[9] = static_cast<uint8_t>(entry->device.version >> 8);
    return true;
}

bool SimLibrary::online(const char* path)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const Entry* entry = entryLocked(path);
    return entry && mouseOnline(*entry);
}

// The status is zeroed first; a device in boot mode gives false. The receiver id is copied in the
// order it is stored.
bool SimLibrary::onlineWithAddress(const char* path, OnlineStatus* status)
{
    if (!status)
        return false;
    std::lock_guard<std::mutex> lock(m_mutex);
    std::memset(status, 0, sizeof(OnlineStatus));
    const Entry* entry = entryLocked(path);
    if (!entry || entry->device.bootMode)
        return false;
    status->online = mouseOnline(*entry) ? 1 : 0;
    std::copy(entry->device.receiverId.begin(), entry->device.receiverId.end(), status->receiverId);
    return true;
}

// The mouse's firmware; 0 for an unknown path, boot mode, or a receiver without a paired mouse.
int SimLibrary::version(const char* path)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const Entry* entry = entryLocked(path);
    if (!entry || entry->device.bootMode || (entry->device.receiver && !entry->device.paired))
        return 0;
    return entry->device.mouseVersion;
}

// Receivers only: their own firmware, from version, while slaveVersionAnswers is on.
bool SimLibrary::slaveVersion(const char* path, int* version)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const Entry* entry = entryLocked(path);
    if (!entry || entry->device.bootMode || !entry->device.receiver || !entry->device.slaveVersionAnswers || !version)
        return false;
    *version = entry->device.version;
    return true;
}

// Separate from start's connection: this only picks the device readWrite answers for. An unknown
// path sets -1, and readWrite then fails.
bool SimLibrary::openDevice(const char* path)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_opened = handleLocked(path);
    return m_opened >= 0;
}

// memmove allows reply to be the same buffer as packet.
bool SimLibrary::readWrite(const uint8_t* packet, uint8_t* reply, uint8_t length)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!entryLocked(m_opened) || !packet || !reply)
        return false;
    // The opened device echoes the packet with its own checksum in the last byte: 0x55 less the sum of the others.
    std::memmove(reply, packet, length);
    // Example: length 4 with bytes 01 02 03 sums to 6, so the last byte becomes 0x55 - 6 = 0x4F.
    // Shorter than 2 bytes there is no checksum byte to set.
    const auto seal = [reply, length] {
        if (length < 2)
            return;
        uint8_t sum = 0;
        for (int i = 0; i < length - 1; ++i)
            sum = uint8_t(sum + reply[i]);
        reply[length - 1] = uint8_t(0x55 - sum);
    };
    seal();
    // A scripted answer is used up by each exchange, even one too short to alter.
    if (m_screenAnswersLeft > 0) {
        --m_screenAnswersLeft;
        if (m_screenAnswer == HIDUsbSim::ScreenAnswer::WrongChecksum && length >= 2) {
            // One more than the right checksum, so it no longer fits.
            reply[length - 1] = uint8_t(reply[length - 1] + 1);
        } else if (m_screenAnswer == HIDUsbSim::ScreenAnswer::ChangedByte3 && length >= 5) {
            // Byte 3 has all its bits flipped, then the checksum is set again so it fits the
            // changed bytes.
            reply[3] = uint8_t(reply[3] ^ 0xFF);
            seal();
        }
    }
    return true;
}

// Only receivers in mode 1 have the LED record; of it only meaning is filled, the rest stays zero.
bool SimLibrary::receiverLed(const char* path, DongleRGB* rgb)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const Entry* entry = entryLocked(path);
    if (!rgb || !entry || !entry->device.receiver || entry->device.mode != 1)
        return false;
    std::memset(rgb, 0, sizeof(DongleRGB));
    rgb->meaning = entry->device.ledMeaning;
    return true;
}

// A null record returns before anything is recorded; otherwise the record is kept whether or not
// it is accepted. Only mode-1 receivers take it, with a meaning from 0 to 3.
bool SimLibrary::setReceiverLed(const char* path, const DongleRGB* rgb)
{
    if (!rgb)
        return false;
    std::lock_guard<std::mutex> lock(m_mutex);
    Entry* entry = entryLocked(path);
    const bool accepted = entry && entry->device.receiver && entry->device.mode == 1 && rgb->meaning <= 3;
    recordSent("UsbFinderC_Set4KDongleRGB", path ? path : "", rgb, sizeof(DongleRGB), accepted);
    if (!accepted)
        return false;
    entry->device.ledMeaning = rgb->meaning;
    return true;
}

// Only receivers with long range supported answer; the state is 1 or 0.
bool SimLibrary::longRange(const char* path, uint8_t* state)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const Entry* entry = entryLocked(path);
    if (!state || !entry || !entry->device.receiver || !entry->device.longRangeSupported)
        return false;
    *state = entry->device.longRange ? 1 : 0;
    return true;
}

// Changes the state silently: no event follows.
bool SimLibrary::setLongRange(const char* path, bool on)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    Entry* entry = entryLocked(path);
    if (!entry || !entry->device.receiver || !entry->device.longRangeSupported)
        return false;
    entry->device.longRange = on;
    return true;
}

// The cable mouse stores the id and class. Every receiver with that id, if any, becomes paired
// with this mouse's model and firmware, powered and in range. Example: id bytes x, y, z are stored
// as z, y, x.
bool SimLibrary::setDongleId(const char* path, const DongleId* id)
{
    if (!id)
        return false;
    std::lock_guard<std::mutex> lock(m_mutex);
    Entry* mouse = entryLocked(path);
    const bool accepted = mouse && !mouse->device.receiver && !mouse->device.bootMode;
    recordSent("UsbFinderC_SetDongleIDToMouse", path ? path : "", id, sizeof(DongleId), accepted);
    if (!accepted)
        return false;
    // DongleId carries the id bytes in the reverse of their OnlineStatus order.
    mouse->device.receiverId = {id->id[2], id->id[1], id->id[0]};
    mouse->device.receiverClassCode = id->receiverClass;
    for (auto& [handle, entry] : m_entries) {
        HIDUsbSim::Device& receiver = entry.device;
        if (receiver.receiver && receiver.receiverId == mouse->device.receiverId) {
            receiver.paired = true;
            receiver.cid = mouse->device.cid;
            receiver.mid = mouse->device.mid;
            receiver.mouseVersion = mouse->device.mouseVersion;
            receiver.mousePowered = true;
            receiver.mouseInRange = true;
        }
    }
    return true;
}

// --- connection ---

bool SimLibrary::start(const char* path, UsbEventCallback callback)
{
    // Each start raises the generation, so answers queued for the earlier connection are dropped.
    // An unknown path, or a call after shutdown, leaves no connection and returns false; a held
    // whole-image read is forgotten either way.
    std::lock_guard<std::mutex> lock(m_mutex);
    ++m_generation;
    m_heldFlashRead = false;
    m_connected = m_ending ? -1 : handleLocked(path);
    m_callback = m_connected >= 0 ? callback : nullptr;
    return m_callback != nullptr;
}

void SimLibrary::exit()
{
    // Raising the generation drops answers and events still queued for this connection.
    std::lock_guard<std::mutex> lock(m_mutex);
    ++m_generation;
    m_callback = nullptr;
    m_connected = -1;
    m_heldFlashRead = false;
}

// The header is HIDUSB_EVENT_HEADER_LENGTH zero bytes with kind at [1], sub at [3] and command at
// [4]. The callback and generation are taken now; threadLoop delivers only while that generation
// is still current.
SimLibrary::Delivery SimLibrary::eventLocked(uint8_t kind, uint8_t sub, uint8_t command,
                                             const QByteArray& payload) const
{
    Delivery delivery;
    delivery.event = m_callback;
    delivery.generation = m_generation;
    delivery.header = QByteArray(HIDUSB_EVENT_HEADER_LENGTH, '\0');
    delivery.header[1] = static_cast<char>(kind);
    delivery.header[3] = static_cast<char>(sub);
    delivery.header[4] = static_cast<char>(command);
    delivery.payload = payload;
    return delivery;
}

// True means queued, not answered: the answer comes later through the event callback. Without a
// connection, or for a profile number at or past HIDUSB_PROFILE_COUNT, it fails at once. Pairing
// waits the pairing delay; every other request goes through the answer queue.
bool SimLibrary::request(Request request, uint8_t argument)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!connectedLocked())
        return false;
    if (request == Request::SetCurrentConfig && argument >= HIDUSB_PROFILE_COUNT)
        return false;
    const quint64 generation = m_generation;
    if (request == Request::EnterPairing) {
        // A new attempt replaces a running one.
        const quint64 attempt = ++m_pairAttempt;
        m_pairStatus = 1;
        postLocked(m_pairingDelayMs, [this, generation, attempt, argument] {
            return pairingResultLocked(generation, attempt, argument);
        });
        return true;
    }
    postAnswerLocked([this, generation, request, argument] { return answerLocked(generation, request, argument); });
    return true;
}

// Runs on the library thread when due, so the connection and generation are checked again: they
// may have changed since the request.
SimLibrary::Delivery SimLibrary::answerLocked(quint64 generation, Request request, uint8_t argument)
{
    Entry* entry = connectedLocked();
    if (generation != m_generation || !entry)
        return {};
    if (!mouseOnline(*entry)) {
        // The whole image is what a device thread waits for; it comes once the mouse is back.
        if (request == Request::ReadAllFlashData)
            m_heldFlashRead = true;
        if (request != Request::ReadPairStatus)
            return {};
    }
    HIDUsbSim::Device& device = entry->device;
    // The modulo keeps an out-of-range activeProfile inside the profile array.
    FlashDataMap& record = device.profiles[device.activeProfile % HIDUSB_PROFILE_COUNT];
    switch (request) {
    case Request::ReadAllFlashData:
        return eventLocked(HIDUSB_EVENT_READ_REPLY, 0, HIDUSB_CMD_FLASH_OR_RATE, FlashImage::encode(record));
    case Request::ReadBatteryLevel: {
        // Battery percent, then 1 while charging, else 0.
        const char payload[2] = {static_cast<char>(device.battery), static_cast<char>(device.charging ? 1 : 0)};
        return eventLocked(HIDUSB_EVENT_BATTERY, 0, 0, QByteArray(payload, 2));
    }
    case Request::ReadConfig:
        return eventLocked(HIDUSB_EVENT_PROFILE, 0, 0, QByteArray(1, static_cast<char>(device.activeProfile)));
    case Request::ReadVersion: {
        // Big-endian: version 0x0102 gives the bytes 01 02.
        const char payload[2] = {static_cast<char>(device.mouseVersion >> 8), static_cast<char>(device.mouseVersion)};
        return eventLocked(HIDUSB_EVENT_VERSION, 0, 0, QByteArray(payload, 2));
    }
    case Request::ReadCurrentDpi:
        return eventLocked(HIDUSB_EVENT_READ_REPLY, 0, HIDUSB_CMD_CURRENT_DPI,
                           QByteArray(1, static_cast<char>(record.currentDpiLevel)));
    case Request::ReadReportRate:
        return eventLocked(HIDUSB_EVENT_READ_REPLY, 0, HIDUSB_CMD_FLASH_OR_RATE,
                           QByteArray(1, static_cast<char>(record.reportRate)));
    case Request::ReadDpiLed: {
        QByteArray payload(8, '\0');
        // Four bytes of the record from dpiLightMode on; the other four payload bytes stay zero.
        std::memcpy(payload.data(), &record.dpiLightMode, 4);
        return eventLocked(HIDUSB_EVENT_READ_REPLY, 0, HIDUSB_CMD_DPI_LED, payload);
    }
    case Request::ReadLedBar: {
        QByteArray payload(9, '\0');
        // Seven bytes of the record from lightMode on; the last two payload bytes stay zero.
        std::memcpy(payload.data(), &record.lightMode, 7);
        return eventLocked(HIDUSB_EVENT_READ_REPLY, 0, HIDUSB_CMD_LED_BAR, payload);
    }
    case Request::ReadPairStatus:
        return eventLocked(HIDUSB_EVENT_PAIRING, 0, 0, QByteArray(1, static_cast<char>(m_pairStatus)));
    case Request::SetPcDriverStatus:
    case Request::SetBatteryOptimize:
        // These requests get no reply event.
        return {};
    case Request::ClearSetting:
        // The active profile is set back to the factory record; other profiles keep their data.
        std::memcpy(&record, &device.factory, sizeof(FlashDataMap));
        return eventLocked(HIDUSB_EVENT_RESET_DONE, 0, 0, QByteArray());
    case Request::SetCurrentConfig: {
        // Sent as a status change with flag [2], the same flag switchProfile uses.
        device.activeProfile = argument;
        QByteArray flags(7, '\0');
        flags[2] = 1;
        return eventLocked(HIDUSB_EVENT_STATUS_CHANGED, 0, 0, flags);
    }
    case Request::EnterPairing:
        break;
    }
    return {};
}

SimLibrary::Delivery SimLibrary::pairingResultLocked(quint64 generation, quint64 attempt, uint8_t cid)
{
    // A newer attempt or a reset has made this result stale.
    if (attempt != m_pairAttempt)
        return {};
    Entry* entry = connectedLocked();
    bool paired = false;
    if (m_pairOutcome == HIDUsbSim::PairOutcome::Silent)
        return {};
    // Natural pairing needs the connection to be a receiver outside boot mode and a mouse of the
    // requested customer id in pairing mode; the first one that matches is taken off the list.
    // Fail, or no match, sets the status to 2; success sets it to 3.
    if (m_pairOutcome == HIDUsbSim::PairOutcome::Natural && entry && entry->device.receiver
        && !entry->device.bootMode) {
        const auto mouse = std::find_if(m_pairingMice.begin(), m_pairingMice.end(),
                                        [cid](const PairingMouse& m) { return m.cid == cid; });
        if (mouse != m_pairingMice.end()) {
            HIDUsbSim::Device& receiver = entry->device;
            receiver.paired = true;
            receiver.cid = mouse->cid;
            receiver.mid = mouse->mid;
            receiver.mouseVersion = mouse->version;
            receiver.mousePowered = true;
            receiver.mouseInRange = true;
            m_pairingMice.erase(mouse);
            paired = true;
            // A whole-image read held while the receiver had no mouse is answered now.
            wakeHeldReadLocked(m_connected);
        }
    }
    m_pairStatus = paired ? 3 : 2;
    // The status is kept even when the connection changed, but only the connection that asked gets
    // the event.
    if (generation != m_generation || !entry)
        return {};
    return eventLocked(HIDUSB_EVENT_PAIRING, 0, 0, QByteArray(1, static_cast<char>(m_pairStatus)));
}

// Only a held read, for the connected handle, whose mouse is now online, is queued again through
// the answer queue; the flag is cleared so it is queued once.
void SimLibrary::wakeHeldReadLocked(int handle)
{
    Entry* entry = connectedLocked();
    if (!m_heldFlashRead || m_connected != handle || !entry || !mouseOnline(*entry))
        return;
    m_heldFlashRead = false;
    const quint64 generation = m_generation;
    postAnswerLocked([this, generation] { return answerLocked(generation, Request::ReadAllFlashData, 0); });
}

bool SimLibrary::update(const FlashDataMap* record)
{
    if (!record)
        return false;
    // Encoded before the lock; an empty image means the record is refused.
    const QByteArray image = FlashImage::encode(*record);
    std::lock_guard<std::mutex> lock(m_mutex);
    Entry* entry = connectedLocked();
    const bool accepted = !image.isEmpty() && entry && mouseOnline(*entry);
    // Recorded whether or not it is accepted, with the connected device's path, or an empty path
    // without a connection.
    recordSent("ProtocolDataUpdate", entry ? entry->path : "", record, sizeof(FlashDataMap), accepted);
    if (!accepted)
        return false;
    HIDUsbSim::Device& device = entry->device;
    // Written to the active profile only, with no event.
    std::memcpy(&device.profiles[device.activeProfile % HIDUSB_PROFILE_COUNT], record, sizeof(FlashDataMap));
    return true;
}

// --- upgrade ---

bool SimLibrary::imageFits(const uint8_t* header, const Entry& entry, bool bootOnly) const
{
    // With bootOnly only devices in boot mode fit, without it only those out of it. The header's
    // cid and mid must match. A mouse image fits a cable mouse or, outside boot mode, a paired
    // receiver; a receiver image needs a receiver and a class of 0 or the kHz of its mode.
    const HIDUsbSim::Device& device = entry.device;
    if (device.bootMode != bootOnly)
        return false;
    const uint8_t kind = header[FirmwareImageFormat::KindOffset];
    if (header[FirmwareImageFormat::CidOffset] != device.cid || header[FirmwareImageFormat::MidOffset] != device.mid)
        return false;
    if (kind == FirmwareImageFormat::KindMouse)
        return !device.receiver || (!bootOnly && device.paired);
    if (kind != FirmwareImageFormat::KindReceiver || !device.receiver)
        return false;
    const int khz = header[FirmwareImageFormat::ReceiverClassOffset];
    return khz == 0 || khz == ReceiverKinds::khzOfMode(device.mode);
}

bool SimLibrary::findBootDevices(const uint8_t* image, int* count)
{
    // Counts the boot-mode devices the image fits; true for any non-null image, even when none
    // fit.
    std::lock_guard<std::mutex> lock(m_mutex);
    int found = 0;
    if (image) {
        for (const auto& [handle, entry] : m_entries) {
            if (imageFits(image, entry, true))
                ++found;
        }
    }
    if (count)
        *count = found;
    return image != nullptr;
}

bool SimLibrary::startUpgrade(const uint8_t* image, UsbUpgradeCallback callback, int timeoutMs)
{
    namespace F = FirmwareImageFormat;
    // Magic, payload length and payload checksum are checked before taking the lock.
    if (!image || !callback || std::memcmp(image + F::MagicOffset, F::Magic, sizeof(F::Magic)) != 0)
        return false;
    const uint32_t payloadLength = readU32(image + F::PayloadLengthOffset);
    if (payloadLength > F::MaxPayloadLength
        || F::crc32(image + F::HeaderSize, payloadLength) != readU32(image + F::PayloadCrcOffset))
        return false;

    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_upgrade.running || m_ending)
        return false;
    // A device waiting in boot mode first (pass 0), else the device itself (1), else a receiver that passes a
    // mouse image on to its mouse (2).
    const bool mouseImage = image[F::KindOffset] == F::KindMouse;
    int target = -1;
    // The first fitting entry found in a pass is taken; later passes run only when none fitted.
    for (int pass = 0; pass < 3 && target < 0; ++pass) {
        for (const auto& [handle, entry] : m_entries) {
            const bool passedOn = mouseImage && entry.device.receiver;
            // Pass 1 takes devices that take the image themselves; pass 2 takes receivers for a
            // mouse image. Example: a mouse image fitting both a cable mouse and a paired receiver
            // goes to the cable mouse in pass 1.
            const bool inPass = pass == 0 || passedOn == (pass == 2);
            if (target < 0 && inPass && imageFits(image, entry, pass == 0))
                target = handle;
        }
    }
    if (target < 0)
        return false;

    Entry& entry = m_entries.at(target);
    // The device's own outcome, else the scripted one.
    const std::optional<HIDUsbSim::UpgradeOutcome> own = entry.device.upgradeOutcome;
    const HIDUsbSim::UpgradeOutcome outcome = own.value_or(m_upgradeOutcome);
    // Refusal leaves no trace: nothing is started or changed.
    if (outcome == HIDUsbSim::UpgradeOutcome::Refuse)
        return false;
    m_upgrade = Upgrade();
    m_upgrade.outcome = outcome;
    // A device's own percent is clamped here; the scripted one was clamped by scriptUpgrade.
    m_upgrade.outcomePercent = own ? std::clamp(entry.device.upgradePercent, 0, 100) : m_upgradeScriptPercent;
    m_upgrade.running = true;
    // From the task sequence, so each run's number differs from every earlier one and stale steps
    // and watches can tell.
    m_upgrade.run = ++m_sequence;
    // Header and payload only, copied, so the caller's buffer may go after this returns.
    m_upgrade.image = QByteArray(reinterpret_cast<const char*>(image), int(F::HeaderSize + payloadLength));
    m_upgrade.callback = callback;
    m_upgrade.target = target;
    // A receiver passing a mouse image on to its mouse is not put into boot mode.
    m_upgrade.ownFirmware = !(mouseImage && entry.device.receiver);
    m_upgrade.timeoutMs = timeoutMs > 0 ? timeoutMs : 10000;
    m_upgrade.started = Clock::now();
    m_upgrade.log << QStringLiteral("Upgrade started")
                  << QStringLiteral("Image: kind %1, CID %2, MID %3, version %4")
                         .arg(image[F::KindOffset])
                         .arg(hex(image[F::CidOffset]), hex(image[F::MidOffset]),
                              hex(readU32(image + F::VersionOffset)))
                  << QStringLiteral("Target: %1").arg(QString::fromLatin1(entry.path))
                  << QStringLiteral("Payload: %1 bytes, checksum ok").arg(payloadLength);
    // Only a device not already in boot mode re-enumerates, so only then is a hot-plug call
    // queued.
    const bool enteredBoot = m_upgrade.ownFirmware && !entry.device.bootMode;
    if (m_upgrade.ownFirmware)
        entry.device.bootMode = true;
    const quint64 run = m_upgrade.run;
    // The first step comes after one step delay; the time-limit watch starts now.
    postLocked(m_upgradeStepMs, [this, run] { return upgradeStepLocked(run); });
    armUpgradeWatchLocked();
    if (enteredBoot) {
        // The device re-enumerates in boot mode.
        postLocked(0, [] {
            Delivery delivery;
            delivery.usbChanged = true;
            return delivery;
        });
    }
    return true;
}

void SimLibrary::armUpgradeWatchLocked()
{
    // One time-limit check queued at a time, so an ended run leaves none behind to wait for.
    m_tasks.erase(m_upgrade.watchTask);
    const quint64 run = m_upgrade.run;
    const quint64 watch = ++m_upgrade.watch;
    m_upgrade.watchTask =
        postLocked(m_upgrade.timeoutMs, [this, run, watch] { return upgradeWatchLocked(run, watch); });
}

SimLibrary::Delivery SimLibrary::upgradeStepLocked(quint64 run)
{
    // A step from an ended or replaced run does nothing.
    if (!m_upgrade.running || run != m_upgrade.run)
        return {};
    const HIDUsbSim::UpgradeOutcome outcome = m_upgrade.outcome;
    const bool scripted = outcome == HIDUsbSim::UpgradeOutcome::FailAt || outcome == HIDUsbSim::UpgradeOutcome::Silent;
    // Example: FailAt 50 sends progress 10 to 50, and the next step fails at 50; with 0 the first
    // step fails at 0. Silent stops at the percent and the watch ends the run after timeoutMs.
    if (scripted && m_upgrade.percent >= m_upgrade.outcomePercent) {
        if (outcome == HIDUsbSim::UpgradeOutcome::Silent)
            return {}; // the device stops answering; the watch ends the run
        return upgradeResultLocked(false, QStringLiteral("device reported an error at %1 %").arg(m_upgrade.percent));
    }
    if (m_upgrade.percent >= 100)
        return upgradeResultLocked(true, QStringLiteral("verified"));
    // Scripted runs are capped at their percent: FailAt 35 sends 10, 20, 30, 35, then fails.
    // Succeed goes on to 100 and the next step reports success.
    m_upgrade.percent = std::min(m_upgrade.percent + 10, scripted ? m_upgrade.outcomePercent : 100);
    armUpgradeWatchLocked();
    postLocked(m_upgradeStepMs, [this, run] { return upgradeStepLocked(run); });
    // A progress packet: bytes 7 and 1, then the percent.
    Delivery delivery;
    delivery.upgrade = m_upgrade.callback;
    delivery.payload = QByteArray(3, '\0');
    delivery.payload[0] = 7;
    delivery.payload[1] = 1;
    delivery.payload[2] = static_cast<char>(m_upgrade.percent);
    return delivery;
}

SimLibrary::Delivery SimLibrary::upgradeWatchLocked(quint64 run, quint64 watch)
{
    // A stale watch, from a rearm or an ended run, does nothing.
    if (!m_upgrade.running || run != m_upgrade.run || watch != m_upgrade.watch)
        return {};
    return upgradeResultLocked(false, QStringLiteral("no answer within %1 ms").arg(m_upgrade.timeoutMs));
}

SimLibrary::Delivery SimLibrary::upgradeResultLocked(bool success, const QString& reason)
{
    namespace F = FirmwareImageFormat;
    m_upgrade.running = false;
    // The queued watch is removed so waitIdle does not wait out its time limit.
    m_tasks.erase(m_upgrade.watchTask);
    Delivery delivery;
    delivery.upgrade = m_upgrade.callback;
    delivery.payload = QByteArray(3, '\0');
    delivery.payload[0] = 7;
    // A result packet: bytes 7 and 2, then 1 for success or 0 for failure.
    delivery.payload[1] = 2;
    delivery.payload[2] = success ? 1 : 0;
    Entry* entry = entryLocked(m_upgrade.target);
    // Only success changes the device: a failed run leaves it in boot mode, found only by
    // boot-mode discovery. A mouse image sets the mouse's firmware, and a cable mouse's own too; a
    // receiver image sets the receiver's.
    if (success && entry) {
        const auto* header = reinterpret_cast<const uint8_t*>(m_upgrade.image.constData());
        const uint16_t word = versionWord(readU32(header + F::VersionOffset));
        HIDUsbSim::Device& device = entry->device;
        if (header[F::KindOffset] == F::KindMouse) {
            device.mouseVersion = word;
            if (!device.receiver)
                device.version = word;
        } else {
            device.version = word;
        }
        // Leaving boot mode re-enumerates the device.
        delivery.usbChanged = device.bootMode;
        device.bootMode = false;
    }
    const qint64 elapsed =
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - m_upgrade.started).count();
    // Four start lines and four result lines; value gives empty text past the end, so every one of
    // the HIDUSB_UPGRADE_LOG_LINES entries is set.
    QStringList lines = m_upgrade.log;
    lines << QStringLiteral("Progress: %1 %").arg(m_upgrade.percent)
          << QStringLiteral("Result: %1").arg(success ? QStringLiteral("success") : QStringLiteral("failure"))
          << QStringLiteral("Reason: %1").arg(reason) << QStringLiteral("Elapsed: %1 ms").arg(elapsed);
    // Log texts stay valid until the process ends; one small set per upgrade.
    auto** texts = new char*[HIDUSB_UPGRADE_LOG_LINES];
    for (int i = 0; i < HIDUSB_UPGRADE_LOG_LINES; ++i)
        texts[i] = qstrdup(lines.value(i).toUtf8().constData());
    m_logs = texts;
    // The image copy is dropped once the run has ended.
    m_upgrade.image.clear();
    return delivery;
}

const char* const* SimLibrary::upgradeLogs()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // The set from the latest ended run, or the empty lines from the constructor.
    return m_logs;
}

// --- control ---

void SimLibrary::reset(const QVector<HIDUsbSim::Device>& devices)
{
    {
        // Everything goes back to defaults: connection, opened device, scripts, delays and pairing
        // mice. Handles keep growing, so the new devices get new handles and paths. The registered
        // hot-plug callback stays, and the call log and records are cleared after m_mutex is
        // released.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_entries.clear();
        ++m_generation;
        m_callback = nullptr;
        m_connected = -1;
        m_opened = -1;
        m_screenAnswer = HIDUsbSim::ScreenAnswer::Echo;
        m_screenAnswersLeft = 0;
        m_heldFlashRead = false;
        m_answerDelayMs = 5;
        m_pairingDelayMs = 300;
        m_pairOutcome = HIDUsbSim::PairOutcome::Natural;
        m_pairingMice.clear();
        // Makes a pending pairing result stale, as the cleared queue does.
        ++m_pairAttempt;
        m_pairStatus = 2;
        m_upgradeOutcome = HIDUsbSim::UpgradeOutcome::Succeed;
        m_upgradeScriptPercent = 50;
        m_upgradeStepMs = 5;
        // A running upgrade ends here with no result sent.
        m_upgrade = Upgrade();
        // Everything queued belongs to the closed connection or the ended scripts.
        m_tasks.clear();
        // New answers are not held behind the due time of answers just dropped.
        m_lastAnswerDue = Clock::time_point();
        ++m_usbChangedGeneration; // drops hot-plug calls still queued
        for (const HIDUsbSim::Device& device : devices)
            addEntryLocked(device);
    }
    clearCalls();
    clearSentRecords();
}

int SimLibrary::attach(const HIDUsbSim::Device& device)
{
    int handle = 0;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        handle = addEntryLocked(device);
    }
    // Posted after the lock is released, since postUsbChanged takes it.
    postUsbChanged();
    return handle;
}

bool SimLibrary::detach(int handle)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Its state goes; its path text stays with the caller.
        if (m_entries.erase(handle) == 0)
            return false;
        // The device being flashed is gone: its upgrade ends with a failure at once.
        if (m_upgrade.running && m_upgrade.target == handle) {
            const quint64 run = m_upgrade.run;
            // Queued with no delay, so the failure reaches the upgrade callback through the
            // library thread like any other result.
            postLocked(0, [this, run] {
                if (!m_upgrade.running || run != m_upgrade.run)
                    return Delivery();
                return upgradeResultLocked(false, QStringLiteral("device left"));
            });
        }
    }
    // One hot-plug call, as for attach.
    postUsbChanged();
    return true;
}

QList<int> SimLibrary::handles() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    QList<int> result;
    // Only attached devices; detached handles are not listed.
    for (const auto& [handle, entry] : m_entries)
        result.append(handle);
    return result;
}

QByteArray SimLibrary::path(int handle) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto it = m_paths.find(handle);
    // Answers for detached handles too, from the texts kept in m_paths.
    return it == m_paths.end() ? QByteArray() : QByteArray(it->second);
}

int SimLibrary::handleOf(const QByteArray& path) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Only attached devices: a detached device's path gives -1, though path still gives its text.
    for (const auto& [handle, entry] : m_entries) {
        if (path == entry.path)
            return handle;
    }
    return -1;
}

HIDUsbSim::Device SimLibrary::device(int handle) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const Entry* entry = entryLocked(handle);
    // A copy, so later changes to the device do not show in it.
    return entry ? entry->device : HIDUsbSim::Device();
}

bool SimLibrary::modify(int handle, const std::function<void(HIDUsbSim::Device&)>& change)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    Entry* entry = entryLocked(handle);
    if (!entry)
        return false;
    // Runs under m_mutex; afterwards a held whole-image read is answered if the change brought the
    // connected mouse back online.
    change(entry->device);
    wakeHeldReadLocked(handle);
    return true;
}

void SimLibrary::deviceChange(int handle, int flag, const std::function<void(HIDUsbSim::Device&)>& change)
{
    // Seven zero bytes with one flag set: flag 6 gives 00 00 00 00 00 00 01.
    QByteArray flags(7, '\0');
    flags[flag] = 1;
    deviceEvent(handle, HIDUSB_EVENT_STATUS_CHANGED, flags, change);
}

void SimLibrary::deviceEvent(int handle, uint8_t kind, const QByteArray& payload,
                             const std::function<void(HIDUsbSim::Device&)>& change)
{
    // The change is made in every case; the event goes only to the connected device. Receiver-side
    // kinds go even while its mouse is offline, and the event is queued behind earlier answers and
    // checked again when due.
    std::lock_guard<std::mutex> lock(m_mutex);
    Entry* entry = entryLocked(handle);
    if (!entry)
        return;
    change(entry->device);
    // The receiver's own events come without its mouse.
    const bool receiverSide = kind == HIDUSB_EVENT_RECEIVER_LED || kind == HIDUSB_EVENT_LONG_RANGE_OFF;
    if (m_connected != handle || !connectedLocked() || (!receiverSide && !mouseOnline(*entry)))
        return;
    const quint64 generation = m_generation;
    postAnswerLocked([this, generation, kind, payload] {
        return generation == m_generation && connectedLocked() ? eventLocked(kind, 0, 0, payload) : Delivery();
    });
}

void SimLibrary::injectEvent(const QByteArray& header, const QByteArray& payload)
{
    // Sent as given, with no device checks; dropped when the connection closes or changes before
    // it is due.
    std::lock_guard<std::mutex> lock(m_mutex);
    const quint64 generation = m_generation;
    postAnswerLocked([this, generation, header, payload] {
        if (generation != m_generation || !m_callback)
            return Delivery();
        Delivery delivery;
        delivery.event = m_callback;
        delivery.generation = m_generation;
        delivery.header = header;
        delivery.payload = payload;
        return delivery;
    });
}

void SimLibrary::setAnswerDelay(int ms)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // A negative delay counts as zero, as in the other setters.
    m_answerDelayMs = std::max(0, ms);
}

void SimLibrary::addPairingMouse(uint8_t cid, uint8_t mid, uint16_t version)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Duplicates are kept; pairing takes the first mouse that matches.
    m_pairingMice.push_back({cid, mid, version});
}

void SimLibrary::clearPairingMice()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_pairingMice.clear();
}

void SimLibrary::setPairingDelay(int ms)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_pairingDelayMs = std::max(0, ms);
}

void SimLibrary::scriptPairing(HIDUsbSim::PairOutcome outcome)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_pairOutcome = outcome;
}

void SimLibrary::scriptUpgrade(HIDUsbSim::UpgradeOutcome outcome, int percent)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Applies to upgrades started later; a device with its own upgradeOutcome ignores it.
    m_upgradeOutcome = outcome;
    m_upgradeScriptPercent = std::clamp(percent, 0, 100);
}

void SimLibrary::setUpgradeStepDelay(int ms)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_upgradeStepMs = std::max(0, ms);
}

void SimLibrary::scriptScreenAnswers(HIDUsbSim::ScreenAnswer answer, int count)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_screenAnswer = answer;
    // A negative count counts as zero: every exchange echoes.
    m_screenAnswersLeft = std::max(0, count);
}

bool SimLibrary::upgradeRunning() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_upgrade.running;
}

int SimLibrary::storedDevices() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return int(m_entries.size());
}
