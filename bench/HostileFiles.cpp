/*
 * Sets up a private home folder, writes an oversized macro file into the macro folder and an
 * import file carrying a huge icon, then builds the macro page and times two steps on it. The
 * environment must point at the temporary folder before QApplication exists, and both files must
 * be on disk before the page is made. A dialog run through ModalRunner returns at once, and the
 * file picker returns the import file, so no step waits on a user.
 */
#include "common/FilePicker.h"
#include "common/ModalRunner.h"
#include "core/MacroFiles.h"
#include "macro/Macro.h"

#include <QApplication>
#include <QDataStream>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QListWidget>
#include <QTemporaryDir>
#include <QtEndian>

#include <cstdio>
#include <functional>

// Time and memory of the macro page on hostile files: a 10 MB macro file selected in the list, and an
// import file whose one row carries an icon of 16000 x 16000 pixels. Prints milliseconds and the growth
// of the resident set; run offscreen: QT_QPA_PLATFORM=offscreen build/program/vvm_bench_hostilefiles
namespace
{
    // Reads the VmRSS line of the Linux status file, in kB; gives 0 when no such line is read, for
    // instance when the file could not be opened.
    long residentKb()
    {
        QFile status(QStringLiteral("/proc/self/status"));
        status.open(QIODevice::ReadOnly);
        for (const QByteArray& line : status.readAll().split('\n')) {
            if (line.startsWith("VmRSS:"))
                return line.mid(6).trimmed().split(' ').first().toLong();
        }
        return 0;
    }

    // Frames data as a PNG chunk: a big-endian length of the data alone, the four-letter type, the
    // data, then four zero bytes where the checksum goes.
    QByteArray chunk(const QByteArray& type, const QByteArray& data)
    {
        QByteArray out(4, '\0');
        qToBigEndian<quint32>(quint32(data.size()), out.data());
        out += type + data;
        QByteArray crc(4, '\0'); // not checked before the size is
        return out + crc;
    }

    // A 1-bit picture of side x side, all zero, as the stream holds a pixmap: compressed it is small.
    QByteArray hugePicture(int side)
    {
        // The 13-byte header: width and height big-endian, then depth 1; colour type and the
        // method bytes stay zero.
        QByteArray header(13, '\0');
        qToBigEndian<quint32>(quint32(side), header.data());
        qToBigEndian<quint32>(quint32(side), header.data() + 4);
        header[8] = 1; // bit depth
        // Each row is a filter byte plus one bit per pixel rounded up to bytes: for side 16000
        // that is 1 + 2000 bytes times 16000 rows, about 32 MB of zeros before compression.
        QByteArray rows(qsizetype(side) * (1 + (side + 7) / 8), '\0');
        const QByteArray compressed = qCompress(rows).mid(4); // the zlib stream without Qt's length word
        return QByteArray("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header) + chunk("IDAT", compressed)
               + chunk("IEND", {});
    }

    // Runs step once and prints its wall time with the resident-set change read just before and
    // after it.
    void measure(const char* what, const std::function<void()>& step)
    {
        const long before = residentKb();
        QElapsedTimer clock;
        clock.start();
        step();
        std::printf("%s: %lld ms, resident set %+ld KB (now %ld KB)\n", what, clock.elapsed(), residentKb() - before,
                    residentKb());
    }
} // namespace

int main(int argc, char* argv[])
{
    QTemporaryDir home;
    // Set before QApplication so that paths built from these variables fall inside the temporary
    // folder and no real user files are read or touched.
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("data")).toUtf8());
    qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toUtf8());
    QApplication app(argc, argv);
    // The folder must exist before QFile can create big.ini in it.
    QDir().mkpath(MacroFolderPath());
    {
        QFile big(MacroFolderPath() + QStringLiteral("/big.ini"));
        big.open(QIODevice::WriteOnly);
        big.write("1\r\n");
        // Each block is four lines, 32 bytes, repeated 1000 times: 32000 bytes per write.
        const QByteArray block = QByteArray("0x05 1 0\r\n20ms\r\n0x05 1 1\r\n20ms\r\n").repeated(1000);
        // Writes blocks until the file reports 10 MiB, so it ends at most one block past that
        // size.
        while (big.size() < 10 * 1024 * 1024)
            big.write(block);
    }
    {
        QFile import(home.filePath(QStringLiteral("icon.ini")));
        import.open(QIODevice::WriteOnly);
        QDataStream out(&import);
        out.setVersion(17);
        // Pads text with zero bytes up to size; the stream then writes each field with its length
        // in front.
        const auto field = [](const QByteArray& text, int size) { return text + QByteArray(size - text.size(), '\0'); };
        out << field("Quelb", 12) << field("icon", 48) << field("7", 12) << qint32(1) << QStringLiteral("A")
            << QStringLiteral("QPixmapIconEngine") << qint32(1) << qint32(1);
        import.write(hugePicture(16000));
        // The PNG was written straight to the file, so these fields follow its bytes.
        out << QString() << qint32(16) << qint32(16) << quint32(0) << quint32(0) << "0";
    }
    // A dialog run through ModalRunner returns 0 at once instead of waiting for a user.
    ModalRunner::setRunner([](QDialog&) { return 0; });
    // A FilePicker question is answered with the import file whatever mode or filter is asked.
    FilePicker::setAnswer([&home](FilePicker::Mode, const QString&, const QString&) {
        return home.filePath(QStringLiteral("icon.ini"));
    });

    QWidget window;
    auto* page = new Macro(&window);
    window.show();
    auto* macros = page->findChild<QListWidget*>(QStringLiteral("listWidgetHong"));
    auto* events = page->findChild<QListWidget*>(QStringLiteral("listWidgetKey"));
    measure("10 MB macro file selected", [&] {
        // Selecting row 0 makes the page act on big.ini, the only file in the folder;
        // processEvents lets work the selection queued finish inside the timed step.
        macros->setCurrentRow(0);
        QCoreApplication::processEvents();
    });
    std::printf("  rows shown: %d\n", events->count());
    measure("import of a 16000 x 16000 icon", [&] {
        // Calls the page's import slot by name, directly, so it runs inside the timing; the picker
        // hands it icon.ini.
        QMetaObject::invokeMethod(page, "InPortMacro", Qt::DirectConnection);
        QCoreApplication::processEvents();
    });
    std::printf("  macros listed: %d\n", macros->count());
    return 0;
}
