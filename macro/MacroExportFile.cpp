/*
 * Writes and reads a macro export file through a QDataStream at a fixed version. Write pads three
 * header fields to fixed sizes, then streams each row's text, icon and, for key rows, a direction
 * string. Read takes the same fields back, but checks each length word before the stream reads it
 * and walks each icon's stream form by hand. Each helper returns a Bounded result, and Read uses
 * it to keep a row, to stop quietly at a short file, or to mark the whole content out of bounds.
 */
#include "MacroExportFile.h"

#include "core/MacroNames.h"

#include <QDataStream>
#include <QIODevice>
#include <QtEndian>

namespace
{
    // Cuts bytes to size or pads them with zero bytes up to size, so each header field has a fixed
    // length; for example, "Quelb" at 12 becomes its 5 bytes and 7 zeros.
    QByteArray field(const QByteArray& bytes, int size)
    {
        QByteArray out = bytes.left(size);
        out.append(QByteArray(size - out.size(), '\0'));
        return out;
    }

    // Removes the padding that field() adds by stopping at the first zero byte; a field with no
    // zero byte is taken whole.
    QString fieldText(const QByteArray& bytes)
    {
        const int end = bytes.indexOf('\0');
        return QString::fromUtf8(end < 0 ? bytes : bytes.left(end));
    }

    // Delay rows carry no direction string, both on write and on read; if the two sides disagree,
    // the stream falls out of step.
    bool isDelay(const QString& text)
    {
        return text.contains(QLatin1String("ms"));
    }

    // Bounds checked against a field's length word before the stream allocates anything for it.
    constexpr quint32 MaxFieldBytes = 4096;
    constexpr quint32 MaxTextUnits = 256;  // a row's text: a key name or a delay
    constexpr quint32 MaxPathUnits = 4096; // the file name an icon's picture came from
    constexpr quint32 MaxIconKeyUnits = 64;
    constexpr qint32 MaxIconEntries = 8;
    constexpr qint64 MaxPictureBytes = 256 * 1024;

    enum class Bounded
    {
        Read,
        Short,  // the file ends first
        Beyond, // more than the bound, or a form the page never writes
    };

    // The length word of the next field, not consumed; false when the file ends first.
    bool peekLength(QDataStream& in, quint32& length)
    {
        const QByteArray word = in.device()->peek(4);
        if (word.size() != 4)
            return false;
        length = qFromBigEndian<quint32>(word.constData());
        return true;
    }

    // A length-prefixed byte field; a missing one reads empty, as the stream does.
    bool readField(QDataStream& in, QByteArray& bytes)
    {
        quint32 length = 0;
        // 0xFFFFFFFF is the stream's null marker, not a length, so it passes; if the file ends
        // before a length word, the read below gives an empty field.
        if (peekLength(in, length) && length != 0xFFFFFFFFu && length > MaxFieldBytes)
            return false;
        in >> bytes;
        return true;
    }

    Bounded readText(QDataStream& in, QString& text, quint32 maxUnits)
    {
        quint32 length = 0;
        if (!peekLength(in, length))
            return Bounded::Short;
        // The length word counts bytes, two per UTF-16 unit: with maxUnits 256, 512 bytes pass,
        // and 514 bytes make 257 units, which is Beyond.
        if (length != 0xFFFFFFFFu && length / 2 > maxUnits)
            return Bounded::Beyond;
        in >> text;
        return in.status() == QDataStream::Ok ? Bounded::Read : Bounded::Short;
    }

    // A PNG as a picture is streamed: the signature, then chunks up to IEND, with no length in front. Only its
    // header is read; the picture is skipped, never decoded.
    Bounded skipPicture(QIODevice& device)
    {
        static const QByteArray signature("\x89PNG\r\n\x1a\n", 8);
        const QByteArray start = device.read(signature.size());
        if (start.size() != signature.size())
            return Bounded::Short;
        if (start != signature)
            return Bounded::Beyond;
        // Each chunk adds 12 plus its length: a 4-byte length, a 4-byte type, the data and a
        // 4-byte CRC. The total is checked before the skip, so no length past the bound is ever
        // skipped.
        qint64 total = signature.size();
        for (bool header = true;; header = false) {
            const QByteArray chunk = device.read(8);
            if (chunk.size() != 8)
                return Bounded::Short;
            const quint32 length = qFromBigEndian<quint32>(chunk.constData());
            const QByteArray type = chunk.mid(4);
            total += 12 + qint64(length);
            // The first chunk must be IHDR, and no later chunk may be.
            if (total > MaxPictureBytes || header != (type == "IHDR"))
                return Bounded::Beyond;
            if (header) {
                // IHDR's data begins with the width and height; they are peeked, so the skip below
                // still covers all the data and the CRC.
                const QByteArray size = device.peek(8);
                if (size.size() != 8)
                    return Bounded::Short;
                const quint32 width = qFromBigEndian<quint32>(size.constData());
                const quint32 height = qFromBigEndian<quint32>(size.constData() + 4);
                if (length != 13 || width > quint32(MacroExportFile::MaxIconSide)
                    || height > quint32(MacroExportFile::MaxIconSide))
                    return Bounded::Beyond;
            }
            if (device.skip(length + 4) != qint64(length) + 4)
                return Bounded::Short;
            if (type == "IEND")
                return Bounded::Read;
        }
    }

    // An icon as the stream holds it: its engine's name, then for the pixmap engine its entries, each a
    // picture (or none), the picture's file name, size, mode and state. The page writes no other kind.
    Bounded skipIcon(QDataStream& in)
    {
        QString key;
        // An empty engine name is an icon with nothing after it, so the icon counts as read; a
        // short or overlong name passes its own result on.
        const Bounded name = readText(in, key, MaxIconKeyUnits);
        if (name != Bounded::Read || key.isEmpty())
            return name;
        if (key != QLatin1String("QPixmapIconEngine"))
            return Bounded::Beyond;
        qint32 entries = 0;
        in >> entries;
        if (in.status() != QDataStream::Ok)
            return Bounded::Short;
        if (entries < 0 || entries > MaxIconEntries)
            return Bounded::Beyond;
        for (qint32 entry = 0; entry < entries; ++entry) {
            qint32 hasPicture = 0;
            in >> hasPicture;
            if (in.status() != QDataStream::Ok)
                return Bounded::Short;
            if (hasPicture != 0) {
                const Bounded picture = skipPicture(*in.device());
                if (picture != Bounded::Read)
                    return picture;
            }
            QString fileName;
            const Bounded path = readText(in, fileName, MaxPathUnits);
            if (path != Bounded::Read)
                return path;
            qint32 width = 0;
            qint32 height = 0;
            quint32 mode = 0;
            quint32 state = 0;
            in >> width >> height >> mode >> state;
            if (in.status() != QDataStream::Ok)
                return Bounded::Short;
        }
        return Bounded::Read;
    }
} // namespace

bool MacroExportFile::ImportableName(const QString& name)
{
    // The limit counts bytes, not characters: 16 three-byte characters fill the 48 bytes exactly.
    return MacroFileNameAllowed(name) && name.toUtf8().size() <= NameBytes;
}

bool MacroExportFile::Write(QIODevice& device, const QString& name, const QString& repeat,
                            const QVector<MacroExportItem>& items)
{
    QDataStream out(&device);
    out.setVersion(StreamVersion);
    out << field("Quelb", 12) << field(Utf8Prefix(name, NameBytes).toUtf8(), NameBytes) << field(repeat.toLatin1(), 12);
    out << qint32(items.size());
    for (const MacroExportItem& item : items) {
        out << item.text << item.icon;
        if (!isDelay(item.text))
            out << (item.type == 0 ? "0" : "1");
    }
    return out.status() == QDataStream::Ok;
}

MacroExportContent MacroExportFile::Read(QIODevice& device)
{
    QDataStream in(&device);
    in.setVersion(StreamVersion);
    MacroExportContent content;
    QByteArray tag;
    QByteArray name;
    QByteArray repeat;
    // A header field over its bound makes the whole file unusable before any row is read.
    if (!readField(in, tag) || !readField(in, name) || !readField(in, repeat)) {
        content.outOfBounds = true;
        return content;
    }
    content.tag = fieldText(tag);
    content.name = fieldText(name);
    content.repeat = fieldText(repeat);
    // If the file ends here, count stays 0 and there are no rows; a negative count also skips the
    // loop.
    qint32 count = 0;
    in >> count;
    if (count > MaxItems) {
        content.outOfBounds = true;
        return content;
    }
    for (qint32 i = 0; i < count; ++i) {
        MacroExportItem item;
        Bounded read = readText(in, item.text, MaxTextUnits);
        if (read == Bounded::Read)
            read = skipIcon(in);
        if (read == Bounded::Read && !isDelay(item.text)) {
            QString direction;
            read = readText(in, direction, MaxTextUnits);
            // "0" and its zero byte, read as one big-endian UTF-16 unit, give U+3000; "1" gives
            // U+3100, and it and any other text give type 1.
            item.type = direction == QString(QChar(0x3000)) ? 0 : 1;
        }
        // Set from each row in turn, so it ends as the result of the row that stopped the loop; a
        // Short stop keeps the rows before it without marking the file.
        content.outOfBounds = read == Bounded::Beyond;
        if (read != Bounded::Read)
            break;
        content.items.append(item);
    }
    return content;
}
