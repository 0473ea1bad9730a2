/*
 * Builds the simulated devices behind the exported entry points and gives tests control over them.
 * Device descriptions come from the ini file named by VVM_SIM_DEVICES or else from three built-in
 * devices. The file is read group by group with QSettings, plus a raw scan that finds the groups
 * QSettings leaves unlisted. Each device starts from cableMouse or receiver, both of which put
 * factoryRecord in all four profiles. Every other function forwards to the SimLibrary singleton,
 * and the change helpers pass a number matching the StatusChanged byte of what they change.
 * firmwareImage assembles upgrade images in the FirmwareImageFormat layout.
 */
#include "HIDUsbSim.h"

#include "FirmwareImageFormat.h"
#include "FlashImage.h"
#include "SimLibrary.h"
#include "protocol/ReceiverKinds.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QSettings>
#include <QtEndian>

#include <algorithm>
#include <cstring>

namespace
{
    SimLibrary& library()
    {
        return SimLibrary::instance();
    }

    // (code + 1) x 50 DPI for a sensor without a code table.
    DpiLevel dpiLevel(int dpi, uint8_t red, uint8_t green, uint8_t blue)
    {
        // For example, 400 gives 7, and 12,800 (twice the 6,400 top) gives 255, the largest value
        // a byte holds. The code fills the first two bytes and the third is 0.
        const auto code = static_cast<uint8_t>(dpi / 50 - 1);
        return DpiLevel{{code, code, 0}, red, green, blue};
    }

    // With base 0 the text may be decimal or 0x-prefixed hex, so "0x0203" gives 515; a leading 0
    // alone reads as octal. Empty text, text that does not parse and values above 0xFFFF keep the
    // fallback.
    uint16_t versionOfText(const QString& text, uint16_t fallback)
    {
        bool ok = false;
        const uint value = text.toUInt(&ok, 0);
        return ok && value <= 0xFFFF ? static_cast<uint16_t>(value) : fallback;
    }

    FlashDataMap& activeRecord(HIDUsbSim::Device& device)
    {
        // The modulo keeps the index within the four profiles even if activeProfile holds more, so
        // 6 selects profile 2.
        return device.profiles[device.activeProfile % HIDUSB_PROFILE_COUNT];
    }

    void warn(const QString& text)
    {
        qWarning().noquote() << QStringLiteral("VVM_SIM_DEVICES: ") + text;
    }

    // A record file: the record itself, or a device cache file (the record's 4-byte big-endian length, then
    // the record). Empty problem on success.
    QString readRecordFile(const QString& fileName, FlashDataMap& record)
    {
        constexpr int RecordSize = int(sizeof(FlashDataMap));
        QFile file(fileName);
        if (!file.open(QIODevice::ReadOnly))
            return file.errorString();
        // Reads no more than it needs, whatever the file is.
        const QByteArray bytes = file.read(RecordSize + 5);
        QByteArray body;
        // Reading one byte past the cache size lets an over-long file stand out, since it yields
        // more than either accepted size. A file of RecordSize + 4 bytes counts as a cache file
        // only when its first four bytes, read big-endian, equal RecordSize.
        if (bytes.size() == RecordSize)
            body = bytes;
        else if (bytes.size() == RecordSize + 4 && qFromBigEndian<quint32>(bytes.constData()) == quint32(RecordSize))
            body = bytes.mid(4);
        if (body.isEmpty()) {
            // For a file longer than RecordSize + 4 the read was capped, so the message reports
            // the real file size; otherwise the bytes read are the whole file.
            return QStringLiteral("%1 bytes, neither a record (%2 bytes) nor a cache file (%3 bytes)")
                .arg(bytes.size() > RecordSize + 4 ? file.size() : bytes.size())
                .arg(RecordSize)
                .arg(RecordSize + 4);
        }
        FlashDataMap read;
        std::memcpy(&read, body.constData(), sizeof read);
        // A record whose macro blocks overflow the flash image is refused, because it has no image
        // to send or read back. record is assigned only after this check passes.
        if (FlashImage::encode(read).isEmpty())
            return QStringLiteral("its macro blocks do not fit the flash image");
        record = read;
        return {};
    }

    // The group a header's text (between "[" and its first "]") names, as QSettings reads it: blanks around it
    // do not count, "%XX" and "%UXXXX" are one character each, a backslash parts a group within a group
    // (listed under its first part), "General" in any case is no group and "%General" is the group "General".
    // Empty when the header names no group.
    QString groupOfHeader(const QByteArray& header)
    {
        const QByteArray text = header.trimmed();
        if (text.compare("general", Qt::CaseInsensitive) == 0)
            return {};
        if (text.compare("%general", Qt::CaseInsensitive) == 0)
            return QString::fromLatin1(text.mid(1));
        QString name;
        // Traced, a header text of A\B with a single backslash becomes "A/B", and the group listed
        // is "A".
        for (int i = 0; i < text.size();) {
            const char c = text.at(i);
            if (c == '\\') {
                name += QLatin1Char('/');
                ++i;
                continue;
            }
            if (c == '%' && i + 1 < text.size()) {
                // %U takes four hex digits after the U, reading from i + 2; a plain % takes the
                // two after it. Too few characters or a non-hex digit keep the % as a literal, and
                // scanning resumes at the next character.
                const int digits = text.at(i + 1) == 'U' ? 4 : 2;
                const int first = i + 1 + (digits == 4 ? 1 : 0);
                bool ok = first + digits <= text.size();
                const int code = ok ? text.mid(first, digits).toInt(&ok, 16) : 0;
                if (ok) {
                    name += QChar(code);
                    i = first + digits;
                    continue;
                }
                name += QLatin1Char('%');
                ++i;
                continue;
            }
            // Copies the run up to the next % or backslash in one piece; header bytes are taken as
            // Latin-1.
            int end = i + 1;
            while (end < text.size() && text.at(end) != '%' && text.at(end) != '\\')
                ++end;
            name += QString::fromLatin1(text.constData() + i, end - i);
            i = end;
        }
        // Only the first part of a nested group names the group listed at the top level.
        return name.section(QLatin1Char('/'), 0, 0);
    }

    // The groups the file's headers name, as QSettings reads its lines: blanks before a line are skipped, a line
    // that starts with ";" is a comment, a ";" outside quotes ends a line, a quote runs on over line ends and
    // a backslash takes the character after it (a line end too) into the line.
    QStringList groupHeaders(const QByteArray& data)
    {
        // blank covers space and the control characters tab through carriage return, so line ends
        // are skipped as blanks too.
        const auto blank = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
        const auto lineEnd = [](char c) { return c == '\n' || c == '\r'; };
        QStringList names;
        const int size = data.size();
        // Skips a leading UTF-8 byte-order mark so that a first line starting with "[" still
        // counts as a header.
        int pos = data.startsWith("\xEF\xBB\xBF") ? 3 : 0;
        while (pos < size) {
            while (pos < size && blank(data.at(pos)))
                ++pos;
            // A ";" where the scan below stopped also lands here, so the rest of that line is
            // dropped like a comment.
            if (pos < size && data.at(pos) == ';') {
                while (pos < size && !lineEnd(data.at(pos)))
                    ++pos;
                continue;
            }
            const int start = pos;
            bool quoted = false;
            while (pos < size && (quoted || (!lineEnd(data.at(pos)) && data.at(pos) != ';'))) {
                const char c = data.at(pos++);
                if (c == '"') {
                    quoted = !quoted;
                } else if (c == '\\' && pos < size) {
                    const char escaped = data.at(pos++);
                    // An escaped line end that is half of a CR LF or LF CR pair also takes the
                    // other half, so the pair counts as one escaped break; two equal line ends
                    // stay two breaks.
                    if (pos < size && lineEnd(escaped) && lineEnd(data.at(pos)) && data.at(pos) != escaped)
                        ++pos;
                }
            }
            // Only lines that begin with "[" are headers; without a "]" the rest of the line is
            // taken as the name.
            if (pos == start || data.at(start) != '[')
                continue;
            const QByteArray line = data.mid(start + 1, pos - start - 1);
            const int close = line.indexOf(']');
            const QString group = groupOfHeader(close < 0 ? line : line.left(close));
            if (!group.isEmpty())
                names.append(group);
        }
        return names;
    }

    // "succeed", "fail@<percent>", "silent@<percent>" or "refuse".
    bool parseUpgrade(const QString& text, HIDUsbSim::Device& device)
    {
        // Case and blanks around the parts do not matter. "succeed" and "refuse" take no percent,
        // while "fail" and "silent" need one from 0 to 100: "Fail@ 30" gives FailAt at 30.
        // "fail@130" and "succeed@10" both return false and leave the device unchanged.
        const QStringList parts = text.trimmed().toLower().split('@');
        bool percentOk = parts.size() == 2;
        const int percent = percentOk ? parts[1].trimmed().toInt(&percentOk) : 0;
        percentOk = percentOk && percent >= 0 && percent <= 100;
        const QString outcome = parts[0].trimmed();
        if (parts.size() == 1 && outcome == QLatin1String("succeed"))
            device.upgradeOutcome = HIDUsbSim::UpgradeOutcome::Succeed;
        else if (parts.size() == 1 && outcome == QLatin1String("refuse"))
            device.upgradeOutcome = HIDUsbSim::UpgradeOutcome::Refuse;
        else if (percentOk && outcome == QLatin1String("fail"))
            device.upgradeOutcome = HIDUsbSim::UpgradeOutcome::FailAt;
        else if (percentOk && outcome == QLatin1String("silent"))
            device.upgradeOutcome = HIDUsbSim::UpgradeOutcome::Silent;
        else
            return false;
        // Outcomes without a percent get 50.
        device.upgradePercent = percentOk ? percent : 50;
        return true;
    }

    // One [DeviceN] group of a VVM_SIM_DEVICES file; relative record files are found in folder.
    HIDUsbSim::Device deviceFromSettings(const QSettings& settings, const QString& group, const QDir& folder)
    {
        // Parses with base 0 as versionOfText does; an absent or unparseable key gives the
        // fallback.
        const auto number = [&settings](const char* key, uint fallback) {
            bool ok = false;
            const uint value = settings.value(QLatin1String(key)).toString().toUInt(&ok, 0);
            return ok ? value : fallback;
        };
        // An absent or blank key keeps the fallback. Only "1" and "true", in any case, are true;
        // any other text, such as "yes", is false.
        const auto flag = [&settings](const char* key, bool fallback) {
            const QString value = settings.value(QLatin1String(key)).toString().trimmed().toLower();
            return value.isEmpty() ? fallback : (value == QLatin1String("1") || value == QLatin1String("true"));
        };
        // mid is read first because the constructed defaults, such as the product id and the
        // factory record, depend on it; the keys below then override those defaults.
        const uint8_t mid = static_cast<uint8_t>(number("mid", HIDUsbSim::Model1Mid));
        // Only the exact text "receiver" makes a receiver, and khz then defaults to 4.
        const bool isReceiver = settings.value(QStringLiteral("type")).toString() == QLatin1String("receiver");
        HIDUsbSim::Device device =
            isReceiver ? HIDUsbSim::receiver(int(number("khz", 4)), mid) : HIDUsbSim::cableMouse(mid);
        device.vid = static_cast<uint16_t>(number("vid", device.vid));
        device.pid = static_cast<uint16_t>(number("pid", device.pid));
        device.cid = static_cast<uint8_t>(number("cid", device.cid));
        device.version = versionOfText(settings.value(QStringLiteral("version")).toString(), device.version);
        device.mouseVersion =
            versionOfText(settings.value(QStringLiteral("mouseVersion")).toString(), device.mouseVersion);
        device.paired = flag("paired", device.paired);
        device.mousePowered = flag("power", device.mousePowered);
        device.mouseInRange = flag("online", device.mouseInRange);
        // The battery is capped at 100 and led at 3, so battery=250 gives 100.
        device.battery = static_cast<uint8_t>(std::min(100u, number("battery", device.battery)));
        device.charging = flag("charging", device.charging);
        device.ledMeaning = static_cast<uint8_t>(std::min(3u, number("led", device.ledMeaning)));
        device.longRangeSupported = flag("longRangeSupported", device.longRangeSupported);
        device.longRange = flag("longRange", device.longRange);
        // zeroAnswers and boot take fixed defaults instead of the constructed device's values.
        device.zeroAnswers = int(number("zeroAnswers", 0));
        device.bootMode = flag("boot", false);
        // receiverId is up to three hex bytes separated by spaces. Bytes that are missing keep the
        // constructed values, and a byte that does not parse becomes 0.
        const QStringList id = settings.value(QStringLiteral("receiverId")).toString().split(' ', Qt::SkipEmptyParts);
        for (int i = 0; i < 3 && i < id.size(); ++i)
            device.receiverId[i] = static_cast<uint8_t>(id[i].toUInt(nullptr, 16));

        const QString recordName = settings.value(QStringLiteral("record")).toString().trimmed();
        if (!recordName.isEmpty()) {
            // A relative name is resolved against the devices file's folder, and an absolute one
            // is used as given. The cleaned path also appears in the warning.
            const QString recordFile = QDir::cleanPath(folder.filePath(recordName));
            FlashDataMap record;
            const QString problem = readRecordFile(recordFile, record);
            // A record that passes goes into all four profiles; the factory field keeps the
            // factory record.
            if (problem.isEmpty())
                device.profiles.fill(record);
            else
                warn(QStringLiteral("[%1] record=%2 refused: %3; the device keeps its factory record")
                         .arg(group, recordFile, problem));
        }
        const QString upgrade = settings.value(QStringLiteral("upgrade")).toString();
        // An upgrade text that is not recognised only warns; the outcome stays as constructed.
        if (!upgrade.isEmpty() && !parseUpgrade(upgrade, device))
            warn(QStringLiteral("[%1] upgrade=%2 is none of succeed, fail@<percent>, silent@<percent>, refuse")
                     .arg(group, upgrade));
        return device;
    }
} // namespace

QVector<HIDUsbSim::Device> HIDUsbSim::parseDevicesFile(const QString& path)
{
    const QFileInfo info(path);
    if (!info.isFile() || !info.isReadable()) {
        warn(QStringLiteral("%1 cannot be read; no devices").arg(path));
        return {};
    }
    QSettings settings(path, QSettings::IniFormat);
    // childGroups gives only the groups QSettings lists; the raw scan below adds the rest, each
    // once.
    QStringList groups = settings.childGroups();
    // QSettings lists no group without keys; such a group is a device with every default.
    QSet<QString> listed(groups.cbegin(), groups.cend());
    QFile file(path);
    const QByteArray text = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    for (const QString& group : groupHeaders(text)) {
        if (!listed.contains(group)) {
            listed.insert(group);
            groups.append(group);
        }
    }
    // Device2 before Device10.
    std::sort(groups.begin(), groups.end(), [](const QString& a, const QString& b) {
        // Shorter names come first, then text order, so numbered names with the same prefix sort
        // numerically: Device2 (7 characters) precedes Device10 (8).
        return a.size() != b.size() ? a.size() < b.size() : a < b;
    });
    // With 12 groups and a limit of 8, for example, the warning names the ninth group and says 3
    // come after it. The dropped devices are never built.
    if (groups.size() > MaxFileDevices) {
        warn(QStringLiteral("%1 describes %2 devices; only the first %3 are used, [%4] and the %5 after it are left out")
                 .arg(path)
                 .arg(groups.size())
                 .arg(MaxFileDevices)
                 .arg(groups.at(MaxFileDevices))
                 .arg(groups.size() - MaxFileDevices - 1));
        groups.erase(groups.begin() + MaxFileDevices, groups.end());
    }
    QVector<Device> devices;
    devices.reserve(groups.size());
    // Each device's keys are read inside its own group, and relative record paths resolve against
    // the file's absolute folder.
    for (const QString& group : qAsConst(groups)) {
        settings.beginGroup(group);
        devices.append(deviceFromSettings(settings, group, info.absoluteDir()));
        settings.endGroup();
    }
    return devices;
}

FlashDataMap HIDUsbSim::factoryRecord(uint8_t mid)
{
    // Starts zeroed, so every field not set here is zero, including the macro blocks and the key
    // functions after the sixth.
    FlashDataMap record{};
    record.reportRate = 1; // 1000 Hz
    record.dpiLevelCount = 6;
    record.currentDpiLevel = 1;
    record.liftOffDistance = 1;
    record.debounce = 2;
    record.motionSync = 1;
    // Values from the pages' own lists: lights off after 1 min, full-performance time 1 min.
    record.lightOffTime = 6;
    record.performanceTime = 6;
    // Model 2 tops out at 6,400 DPI and every other mid at 3,200. Levels five to eight scale from
    // that top, so model 2 reaches 12,800, whose code 255 just fits a byte.
    const int top = mid == Model2Mid ? 6400 : 3200;
    const DpiLevel levels[8] = {dpiLevel(400, 0xFF, 0x00, 0x00),     dpiLevel(800, 0x00, 0xFF, 0x00),
                                dpiLevel(1600, 0x00, 0x00, 0xFF),    dpiLevel(2400, 0xFF, 0xFF, 0x00),
                                dpiLevel(top, 0x00, 0xFF, 0xFF),     dpiLevel(top * 2, 0xFF, 0x00, 0xFF),
                                dpiLevel(top * 2, 0xFF, 0xFF, 0xFF), dpiLevel(top * 2, 0xFF, 0xFF, 0xFF)};
    std::copy(std::begin(levels), std::end(levels), record.dpiLevels);
    record.dpiLightMode = 1;
    record.dpiLightBrightness = 128; // brightness step 5
    record.dpiLightSpeed = 3;
    record.dpiLightOn = 1;
    record.lightMode = 1;
    record.lightRed = 0x20;
    record.lightGreen = 0x80;
    record.lightBlue = 0xFF;
    record.lightSpeed = 2;
    record.lightBrightness = 3;
    record.lightOn = 1;
    // Left, right, middle, back, forward, DPI switch.
    const KeyFunction buttons[6] = {{KeyMouseButton, 0x01, 0}, {KeyMouseButton, 0x02, 0}, {KeyMouseButton, 0x04, 0},
                                    {KeyMouseButton, 0x08, 0}, {KeyMouseButton, 0x10, 0}, {KeyDpiSwitch, 0x01, 0}};
    std::copy(std::begin(buttons), std::end(buttons), record.keyFunctions);
    return record;
}

// Serves as the base for both kinds of device: receiver starts from this and overrides the fields
// that differ.
HIDUsbSim::Device HIDUsbSim::cableMouse(uint8_t mid)
{
    Device device;
    device.receiver = false;
    device.pid = mid == Model2Mid ? CablePidModel2 : CablePidModel1;
    device.mid = mid;
    device.mode = CableMode;
    // Firmware and mouse versions both start as the shipped version, and all four profiles start
    // as copies of the factory record.
    device.version = device.mouseVersion = uint16_t(FirmwareImageFormat::ShippedVersion);
    device.factory = factoryRecord(mid);
    device.profiles.fill(device.factory);
    device.charging = true;
    return device;
}

HIDUsbSim::Device HIDUsbSim::receiver(int khz, uint8_t mid)
{
    // Product ids in the order of ReceiverKinds::All; a class not in the table makes a 4 kHz receiver.
    static constexpr uint16_t pids[ReceiverKinds::Count] = {Receiver1kPid, Receiver2kPid, Receiver4kPid,
                                                             Receiver8kPid};
    constexpr int ledReceiver = ReceiverKinds::indexOfKhz(4);
    const int known = ReceiverKinds::indexOfKhz(khz);
    // An unknown class falls back to the 4 kHz entry for product id and mode only. receiverId and
    // longRangeSupported still use the given khz, so khz 3 gives the 4 kHz product id with long
    // range unsupported.
    const int kind = known < 0 ? ledReceiver : known;
    Device device = cableMouse(mid);
    device.receiver = true;
    // A receiver is not charging, unlike the cable mouse it starts from; mouseVersion keeps the
    // cable value.
    device.charging = false;
    device.pid = pids[kind];
    device.mode = ReceiverKinds::All[kind].mode;
    // Only the 4 kHz kind gets LED meaning 1; the others keep the default.
    if (kind == ledReceiver)
        device.ledMeaning = 1;
    device.version = uint16_t(FirmwareImageFormat::ShippedVersion);
    // receiver(4, mid) gives {0x14, mid, 0x5A}.
    device.receiverId = {static_cast<uint8_t>(0x10 + khz), static_cast<uint8_t>(mid), 0x5A};
    device.longRangeSupported = khz >= 4;
    return device;
}

QVector<HIDUsbSim::Device> HIDUsbSim::defaultDevices()
{
    // When the variable is set, the file is the only source, even if it yields no devices.
    const QString fileName = qEnvironmentVariable("VVM_SIM_DEVICES");
    if (!fileName.isEmpty())
        return parseDevicesFile(fileName);
    // Without the file there are three devices: a model 1 cable mouse, a model 2 4 kHz receiver at
    // 80% battery, and a model 1 1 kHz receiver whose mouse is switched off.
    Device receiver4k = receiver(4, Model2Mid);
    receiver4k.battery = 80;
    Device receiver1k = receiver(1, Model1Mid);
    receiver1k.mousePowered = false;
    return {cableMouse(Model1Mid), receiver4k, receiver1k};
}

void HIDUsbSim::resetToDefaults()
{
    // Replaces the attached devices, then adds one mouse in pairing mode with the default customer
    // id.
    library().reset(defaultDevices());
    library().addPairingMouse(DefaultCid, Model1Mid, uint16_t(FirmwareImageFormat::ShippedVersion));
}

void HIDUsbSim::resetEmpty()
{
    library().reset({});
}

int HIDUsbSim::attach(const Device& device)
{
    return library().attach(device);
}

bool HIDUsbSim::detach(int handle)
{
    return library().detach(handle);
}

QList<int> HIDUsbSim::handles()
{
    return library().handles();
}

QByteArray HIDUsbSim::path(int handle)
{
    return library().path(handle);
}

int HIDUsbSim::handleOf(const QByteArray& path)
{
    return library().handleOf(path);
}

HIDUsbSim::Device HIDUsbSim::device(int handle)
{
    return library().device(handle);
}

bool HIDUsbSim::modify(int handle, const std::function<void(Device&)>& change)
{
    return library().modify(handle, change);
}

void HIDUsbSim::setPower(int handle, bool on)
{
    // Uses modify, not deviceChange, so no StatusChanged number goes with this change; setOnline
    // works the same way.
    library().modify(handle, [on](Device& device) { device.mousePowered = on; });
}

void HIDUsbSim::setOnline(int handle, bool inRange)
{
    library().modify(handle, [inRange](Device& device) { device.mouseInRange = inRange; });
}

void HIDUsbSim::setZeroAnswers(int handle, int count)
{
    // A negative count becomes 0.
    library().modify(handle, [count](Device& device) { device.zeroAnswers = std::max(0, count); });
}

void HIDUsbSim::setBattery(int handle, uint8_t percent, bool charging)
{
    // 6 matches StatusChanged byte [6], battery. The level is capped, so 150 is stored as 100.
    library().deviceChange(handle, 6, [percent, charging](Device& device) {
        device.battery = std::min<uint8_t>(percent, 100);
        device.charging = charging;
    });
}

void HIDUsbSim::pressDpi(int handle, uint8_t level)
{
    // 0 matches byte [0], DPI level; only the active profile's record changes, as with the report
    // rate and lights below.
    library().deviceChange(handle, 0, [level](Device& device) { activeRecord(device).currentDpiLevel = level; });
}

void HIDUsbSim::changeReportRate(int handle, uint8_t rate)
{
    // 1 matches byte [1], report rate.
    library().deviceChange(handle, 1, [rate](Device& device) { activeRecord(device).reportRate = rate; });
}

void HIDUsbSim::switchProfile(int handle, uint8_t profile)
{
    // 2 matches byte [2], profile; the value wraps, so 5 selects profile 1.
    library().deviceChange(handle, 2,
                           [profile](Device& device) { device.activeProfile = profile % HIDUSB_PROFILE_COUNT; });
}

void HIDUsbSim::changeDpiLight(int handle, uint8_t mode, uint8_t brightness, uint8_t speed, bool on)
{
    // 3 matches byte [3], DPI light; on is stored as 1 or 0.
    library().deviceChange(handle, 3, [=](Device& device) {
        FlashDataMap& record = activeRecord(device);
        record.dpiLightMode = mode;
        record.dpiLightBrightness = brightness;
        record.dpiLightSpeed = speed;
        record.dpiLightOn = on ? 1 : 0;
    });
}

void HIDUsbSim::changeLightBar(int handle, uint8_t mode, uint8_t red, uint8_t green, uint8_t blue, uint8_t speed,
                               uint8_t brightness, bool on)
{
    // 5 matches byte [5], light bar; byte [4] is unused in StatusChanged.
    library().deviceChange(handle, 5, [=](Device& device) {
        FlashDataMap& record = activeRecord(device);
        record.lightMode = mode;
        record.lightRed = red;
        record.lightGreen = green;
        record.lightBlue = blue;
        record.lightSpeed = speed;
        record.lightBrightness = brightness;
        record.lightOn = on ? 1 : 0;
    });
}

void HIDUsbSim::changeReceiverLed(int handle, uint8_t meaning)
{
    // The stored meaning is capped at 3.
    library().deviceEvent(handle, HIDUSB_EVENT_RECEIVER_LED, QByteArray(1, char(meaning)),
                          [meaning](Device& device) { device.ledMeaning = std::min<uint8_t>(meaning, 3); });
}

void HIDUsbSim::switchLongRangeOff(int handle)
{
    // Ten zero bytes, the exact payload length given for the long-range-off event kind.
    library().deviceEvent(handle, HIDUSB_EVENT_LONG_RANGE_OFF, QByteArray(10, '\0'),
                          [](Device& device) { device.longRange = false; });
}

void HIDUsbSim::injectEvent(const QByteArray& header, const QByteArray& payload)
{
    library().injectEvent(header, payload);
}

void HIDUsbSim::setAnswerDelay(int ms)
{
    library().setAnswerDelay(ms);
}

bool HIDUsbSim::waitIdle(int timeoutMs)
{
    return library().waitIdle(timeoutMs);
}

void HIDUsbSim::addPairingMouse(uint8_t cid, uint8_t mid, uint16_t version)
{
    library().addPairingMouse(cid, mid, version);
}

void HIDUsbSim::clearPairingMice()
{
    library().clearPairingMice();
}

void HIDUsbSim::setPairingDelay(int ms)
{
    library().setPairingDelay(ms);
}

void HIDUsbSim::scriptPairing(PairOutcome outcome)
{
    library().scriptPairing(outcome);
}

void HIDUsbSim::scriptUpgrade(UpgradeOutcome outcome, int percent)
{
    library().scriptUpgrade(outcome, percent);
}

void HIDUsbSim::scriptScreenAnswers(ScreenAnswer answer, int count)
{
    library().scriptScreenAnswers(answer, count);
}

UsbChangedCallback HIDUsbSim::usbChangedCallback()
{
    return library().usbChangedCallback();
}

void HIDUsbSim::setUpgradeStepDelay(int ms)
{
    library().setUpgradeStepDelay(ms);
}

bool HIDUsbSim::upgradeRunning()
{
    return library().upgradeRunning();
}

QByteArray HIDUsbSim::firmwareImage(uint8_t kind, uint8_t cid, uint8_t mid, uint32_t version, const QByteArray& name,
                                    uint8_t receiverClassKhz, int payloadLength)
{
    namespace F = FirmwareImageFormat;
    // A negative length becomes 0 and one above MaxPayloadLength is cut to it. The image is the
    // header plus that many bytes, all starting at zero.
    payloadLength = std::clamp(payloadLength, 0, int(F::MaxPayloadLength));
    QByteArray image(int(F::HeaderSize) + payloadLength, '\0');
    auto* bytes = reinterpret_cast<uint8_t*>(image.data());
    const auto putU32 = [bytes](std::size_t at, uint32_t value) {
        for (int i = 0; i < 4; ++i)
            bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
    };
    // Payload byte i is the low byte of i × 7 + 3, so i = 40 gives 283, stored as 27.
    for (int i = 0; i < payloadLength; ++i)
        bytes[F::HeaderSize + i] = static_cast<uint8_t>(i * 7 + 3);
    std::memcpy(bytes + F::MagicOffset, F::Magic, sizeof(F::Magic));
    putU32(F::PayloadLengthOffset, uint32_t(payloadLength));
    // The payload is filled before its CRC is taken; the header fields written afterwards are not
    // covered by it.
    putU32(F::PayloadCrcOffset, F::crc32(bytes + F::HeaderSize, std::size_t(payloadLength)));
    bytes[F::ReceiverClassOffset] = receiverClassKhz;
    // Multi-byte fields are little-endian, low byte first.
    putU32(F::VersionOffset, version);
    bytes[F::KindOffset] = kind;
    bytes[F::CidOffset] = cid;
    bytes[F::MidOffset] = mid;
    // A longer name is cut to NameSize bytes, and a shorter one leaves the rest of the field zero.
    std::memcpy(bytes + F::NameOffset, name.constData(), std::min<std::size_t>(std::size_t(name.size()), F::NameSize));
    return image;
}

void HIDUsbSim::setRecording(bool on)
{
    library().setRecording(on);
}

QVector<HIDUsbSim::Call> HIDUsbSim::calls()
{
    return library().calls();
}

QStringList HIDUsbSim::callNames()
{
    QStringList names;
    // Only the names, in the order calls() returns them.
    for (const Call& call : library().calls())
        names << call.name;
    return names;
}

void HIDUsbSim::clearCalls()
{
    library().clearCalls();
}

QVector<HIDUsbSim::SentRecord> HIDUsbSim::sentRecords()
{
    return library().sentRecords();
}

void HIDUsbSim::clearSentRecords()
{
    library().clearSentRecords();
}

int HIDUsbSim::storedDevices()
{
    return library().storedDevices();
}
