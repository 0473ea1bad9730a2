/*
 * Parses Config.ini through ConfigIni into an immutable Data snapshot that every copy of a
 * Catalogue shares. load keeps the last snapshot in statics behind a mutex and parses again only
 * when the store's generation has changed. read takes the Option group, then every Drive<N> group
 * up to the highest existing N no greater than MaxModels, leaving gaps as absent models. size() is
 * bounded separately by DeviceTotal, and the id lookups search only below it, while model()
 * reaches every group that was read.
 */
#include "Catalogue.h"

#include "core/ConfigIni.h"

#include <QMutex>
#include <QSet>

#include <algorithm>

struct Catalogue::Data
{
    CatalogueOption option;
    QVector<CatalogueModel> models; // every Drive<N> group up to MaxModels; missing ones absent
    // Never larger than models.size(), since its limit is at most the limit used for the groups.
    int size = 0;
};

namespace
{
    const QString OptionGroup = QStringLiteral("Option");

    QString modelGroup(int index)
    {
        // Index 0 is Drive1.
        return QStringLiteral("Drive%1").arg(index + 1);
    }

    // N of a group named Drive<N>: 1 to 9 ASCII digits without a leading zero; 0 for any other name.
    int modelNumber(const QString& group)
    {
        static const QString prefix = QStringLiteral("Drive");
        const int digits = group.size() - prefix.size();
        // "Drive12" gives 12, while "Drive", "Drive012" and "Drive1a" give 0; at most nine digits
        // keeps the number below 1,000,000,000, inside int.
        if (digits < 1 || digits > 9 || !group.startsWith(prefix) || group.at(prefix.size()) == QLatin1Char('0'))
            return 0;
        int number = 0;
        for (int i = prefix.size(); i < group.size(); ++i) {
            const char16_t c = group.at(i).unicode();
            if (c < u'0' || c > u'9')
                return 0;
            number = number * 10 + (c - u'0');
        }
        return number;
    }

    // The highest N of an existing group Drive<N> up to limit; 0 when there is none.
    int lastModelNumber(const QSet<QString>& groups, int limit)
    {
        int last = 0;
        for (const QString& group : groups) {
            const int number = modelNumber(group);
            // Names that are not models give 0 and never raise last; with a negative limit nothing
            // passes and the result is 0.
            if (number <= limit)
                last = std::max(last, number);
        }
        return last;
    }

    CatalogueOption readOption(const ConfigIni& config)
    {
        const auto text = [&config](const char* key) { return config.GetValue(OptionGroup, QLatin1String(key)); };
        const auto list = [&config](const char* key) { return config.GetValueList(OptionGroup, QLatin1String(key)); };
        // Through colourText, a short or missing list still gives three parts.
        const auto colour = [&list](const char* key) { return Catalogue::colourText(list(key)); };
        CatalogueOption option;
        option.labelColor = colour("LabelColor");
        option.buttonColor = colour("ButtonColor");
        option.linEditColor = colour("LinEditColor");
        option.linEditColorSecond = colour("LinEditColorSecond");
        option.sliderColor = colour("SliderColor");
        option.comboxTextColor = colour("ComboxTextColor");
        option.comboxSelectColor = colour("ComboxSelectColor");
        option.comboxBackGroundColor = colour("ComboxBackGroundColor");
        option.showBatteryValue = text("ShowBatteryValue").toInt();
        option.transition = text("Transition").toInt();
        option.deviceTotal = text("DeviceTotal").toInt();
        option.cidText = text("CID");
        // toInt reads non-numeric text as 0; cidText keeps the text exactly as written.
        option.cid = option.cidText.toInt();
        option.vid = text("VID");
        option.interfaceId = text("InterfaceId").toInt();
        option.deviceId = text("DeviceId").toInt();
        option.usbPids = list("USB_PID");
        // Each receiver kind's list is read under that kind's own key, at the same index as in
        // ReceiverKinds::All.
        for (int kind = 0; kind < ReceiverKinds::Count; ++kind)
            option.receiverPids[kind] = list(ReceiverKinds::All[kind].pidListKey);
        return option;
    }

    CatalogueModel readModel(const ConfigIni& config, const QString& group)
    {
        const auto text = [&](const char* key) { return config.GetValue(group, QLatin1String(key)); };
        const auto list = [&](const QString& key) { return config.GetValueList(group, key); };
        CatalogueModel model;
        // Models default-built for gap groups keep present false; only groups actually read set
        // it.
        model.present = true;
        model.midText = text("MID");
        model.mid = model.midText.toInt();
        model.sensor = text("Sensor");
        model.dpiMaxGrade = text("DPIMaxGrade").toInt();
        model.dpiRange = list(QStringLiteral("DPIRange"));
        model.xIn1 = text("XIn1").toInt();
        model.dpiColor = list(QStringLiteral("DPIColor"));
        model.dpiGrade = list(QStringLiteral("DPIGrade"));
        model.keyNumber = text("KeyNumber").toInt();
        for (int k = 1; k <= CatalogueModel::KeyParamCount; ++k)
            model.keyParam[k - 1] = list(QStringLiteral("KeyParam%1").arg(k));
        model.adveanced = list(QStringLiteral("Adveanced"));
        model.mouseImage = text("MM");
        for (int kind = 0; kind < ReceiverKinds::Count; ++kind)
            model.receiverImages[kind] = text(ReceiverKinds::All[kind].imageKey);
        return model;
    }
} // namespace

std::shared_ptr<const Catalogue::Data> Catalogue::read(const ConfigIni& config)
{
    auto data = std::make_shared<Data>();
    data->option = readOption(config);
    const QStringList groupList = config.Groups();
    // A set so that each contains check below is a lookup, not a scan of the list.
    const QSet<QString> groups(groupList.cbegin(), groupList.cend());
    // Worked case: with Drive1 to Drive5 and Drive9 present and DeviceTotal 3, size is 3 and
    // groupCount 9, and Drive6 to Drive8 stay absent; with DeviceTotal 20, size is 9.
    data->size = lastModelNumber(groups, std::min(data->option.deviceTotal, MaxModels));
    const int groupCount = lastModelNumber(groups, MaxModels);
    data->models.resize(groupCount);
    for (int index = 0; index < groupCount; ++index) {
        const QString group = modelGroup(index);
        if (groups.contains(group))
            data->models[index] = readModel(config, group);
    }
    return data;
}

Catalogue::Catalogue(std::shared_ptr<const Data> data)
    : d(std::move(data))
{
}

Catalogue Catalogue::load()
{
    // These statics are shared by every thread that calls load, so both the snapshot and its
    // generation are read and written only while the mutex is held.
    static QMutex mutex;
    static std::shared_ptr<const Data> cached;
    static quint64 cachedGeneration = 0;

    const ConfigIni& config = *ConfigIni::Instance();
    QMutexLocker lock(&mutex);
    // Taken before the read: a change while reading leaves a generation that no longer matches.
    const quint64 generation = config.Generation();
    if (!cached || generation != cachedGeneration) {
        cached = read(config);
        cachedGeneration = generation;
    }
    // Every copy shares one const snapshot; a later reparse puts a new pointer in cached and
    // leaves snapshots already handed out unchanged.
    return Catalogue(cached);
}

QString Catalogue::colourText(const QStringList& colourList)
{
    QStringList parts;
    // {"255", "128"} gives "255,128,0"; items past the third are ignored.
    for (int i = 0; i < 3; ++i)
        parts << (i < colourList.size() ? colourList.at(i) : QStringLiteral("0"));
    return parts.join(QLatin1Char(','));
}

const CatalogueOption& Catalogue::option() const
{
    return d->option;
}

int Catalogue::size() const
{
    return d->size;
}

const CatalogueModel& Catalogue::model(int index) const
{
    static const CatalogueModel absent;
    // Out-of-range indexes get a reference to one shared static empty model, so callers always
    // receive a valid reference.
    return index >= 0 && index < d->models.size() ? d->models.at(index) : absent;
}

int Catalogue::indexOfMid(int mid) const
{
    // Only indexes below size() are searched, so a group past DeviceTotal is never matched; among
    // models with the same MID, the lowest index wins.
    for (int index = 0; index < d->size; ++index) {
        if (d->models.at(index).present && d->models.at(index).mid == mid)
            return index;
    }
    return -1;
}

int Catalogue::indexOfIds(int cid, int mid) const
{
    // A customer id other than the catalogue's gives -1 without searching the models.
    return cid == d->option.cid ? indexOfMid(mid) : -1;
}

QStringList CatalogueOption::productIds() const
{
    QStringList pids = usbPids;
    for (const QStringList& list : receiverPids)
        pids += list;
    // Drops empty items, which QString() compares equal to.
    pids.removeAll(QString());
    return pids;
}

QString CatalogueModel::dpiColorText(int level) const
{
    if (level < 0 || level > dpiColor.size())
        return Catalogue::colourText({});
    // Level L takes items 3L to 3L+2: level 2 reads items 6, 7 and 8, and any missing item reads
    // "0".
    return Catalogue::colourText(dpiColor.mid(3 * level, 3));
}

QStringList CatalogueModel::keyDefault(int k) const
{
    return k >= 1 && k <= KeyParamCount ? keyParam[k - 1] : QStringList();
}

bool CatalogueModel::hasKeyDefault(int k) const
{
    // value(0) gives an empty text for an empty list, so a missing KeyParam means no key default.
    return keyDefault(k).value(0) == QLatin1String("0x05");
}

bool CatalogueModel::hasAdveanced() const
{
    return adveanced.size() >= 2;
}

QString CatalogueModel::receiverImage(uint8_t mode) const
{
    const int kind = ReceiverKinds::indexOfMode(mode);
    // A negative kind stands for a cable and gives an empty name.
    return kind < 0 ? QString() : receiverImages[kind];
}
