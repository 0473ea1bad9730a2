#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

// A Config.ini text built group by group and key by key, in the order given; setting a key again replaces
// its value. The identity keys, which the shipped file stores in Base64, are given in plain text and written
// in Base64 item by item, as that file writes them.
class CatalogueText
{
public:
    // [Option] with DeviceTotal (the number of models), CID 43 and VID 0x39A1; then [Drive<n>] with each MID.
    static CatalogueText models(const QList<int>& mids)
    {
        CatalogueText text;
        text.option("DeviceTotal", QString::number(mids.size())).option("CID", "43").option("VID", "0x39A1");
        for (int n = 0; n < mids.size(); ++n)
            text.drive(n + 1, "MID", QString::number(mids.at(n)));
        return text;
    }

    CatalogueText& option(const QString& key, const QString& value)
    {
        return set(QStringLiteral("Option"), key, value);
    }
    CatalogueText& drive(int number, const QString& key, const QString& value)
    {
        return set(QStringLiteral("Drive%1").arg(number), key, value);
    }
    CatalogueText& set(const QString& group, const QString& key, const QString& value)
    {
        Group* found = nullptr;
        for (Group& existing : m_groups) {
            if (existing.name == group)
                found = &existing;
        }
        if (!found) {
            m_groups.append(Group{group, {}});
            found = &m_groups.last();
        }
        for (QPair<QString, QString>& existing : found->keys) {
            if (existing.first == key) {
                existing.second = value;
                return *this;
            }
        }
        found->keys.append({key, value});
        return *this;
    }

    QByteArray text() const
    {
        static const QStringList identityKeys{
            "MM",  "Sensor", "CID",          "VID",           "USB_PID",       "DM",           "D2M",
            "D4M", "D8M",    "Wireless_PID", "Wireless2_PID", "Wireless4_PID", "Wireless8_PID"};
        QByteArray text;
        for (const Group& group : m_groups) {
            text += '[' + group.name.toUtf8() + "]\n";
            for (const QPair<QString, QString>& key : group.keys) {
                QByteArray value = key.second.toUtf8();
                if (identityKeys.contains(key.first)) {
                    QList<QByteArray> items = value.split(',');
                    for (QByteArray& item : items)
                        item = item.toBase64();
                    value = items.join(',');
                }
                text += key.first.toUtf8() + '=' + value + '\n';
            }
        }
        return text;
    }

private:
    struct Group
    {
        QString name;
        QList<QPair<QString, QString>> keys;
    };
    QList<Group> m_groups;
};
