#include "MacroExportFile.h"

#include "core/MacroNames.h"

#include <QDataStream>
#include <QIODevice>

namespace
{
    QByteArray field(const QByteArray& bytes, int size)
    {
        QByteArray out = bytes.left(size);
        out.append(QByteArray(size - out.size(), '\0'));
        return out;
    }

    QString fieldText(const QByteArray& bytes)
    {
        const int end = bytes.indexOf('\0');
        return QString::fromUtf8(end < 0 ? bytes : bytes.left(end));
    }

    bool isDelay(const QString& text)
    {
        return text.contains(QLatin1String("ms"));
    }
} // namespace

void MacroExportFile::Write(QIODevice& device, const QString& name, const QString& repeat,
                            const QVector<MacroExportItem>& items)
{
    QDataStream out(&device);
    out.setVersion(StreamVersion);
    out << field("Quelb", 12) << field(Utf8Prefix(name, 48).toUtf8(), 48) << field(repeat.toLatin1(), 12);
    out << qint32(items.size());
    for (const MacroExportItem& item : items) {
        out << item.text << item.icon;
        if (!isDelay(item.text))
            out << (item.type == 0 ? "0" : "1");
    }
}

MacroExportContent MacroExportFile::Read(QIODevice& device)
{
    QDataStream in(&device);
    in.setVersion(StreamVersion);
    MacroExportContent content;
    QByteArray tag;
    QByteArray name;
    QByteArray repeat;
    in >> tag >> name >> repeat;
    content.tag = fieldText(tag);
    content.name = fieldText(name);
    content.repeat = fieldText(repeat);
    qint32 count = 0;
    in >> count;
    for (qint32 i = 0; i < count && in.status() == QDataStream::Ok; ++i) {
        MacroExportItem item;
        in >> item.text >> item.icon;
        if (!isDelay(item.text)) {
            QString direction;
            in >> direction;
            item.type = direction == QString(QChar(0x3000)) ? 0 : 1;
        }
        if (in.status() != QDataStream::Ok)
            break;
        content.items.append(item);
    }
    return content;
}
