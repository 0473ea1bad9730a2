/*
 * Checks a background picture decoder from the outside, through the global QPixmapCache. Each case
 * writes PNG files into a temporary folder with writePicture and starts a PicturePreload over a
 * list of paths. It then waits, claims paths or calls finish, and looks the pictures up under the
 * key keyOf builds. init empties the cache before every case, so nothing found there was left by
 * an earlier case. The cases cover which claims leave the cache empty, when the held bytes drop to
 * zero, when two equal pictures share one pixmap, and whether pictures drawn through style sheets
 * match Qt's own decoding of the shipped picture folder.
 */
#include "app/StartUpWindow.h"
#include "common/PicturePreload.h"
#include "common/WindowLook.h"
#include "tests/support/TestMain.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QPixmap>
#include <QPixmapCache>
#include <QTemporaryDir>
#include <QWidget>

#include <algorithm>
#include <cstdlib>

class TestPicturePreload : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void claimedPictureIsTheOneTheSheetLoads();
    void fileChangedAfterDecodingIsReadAfresh();
    void claimsThatPutNothingInTheCache_data();
    void claimsThatPutNothingInTheCache();
    void unclaimedPicturesEndInTheCacheOnly();
    void equalPicturesShareOneDecodedCopy_data();
    void equalPicturesShareOneDecodedCopy();
    void finishLeavesEveryPictureInTheCache();
    void everyShippedPictureDecodedBeforeTheDevicePages();
    void shippedPicturesDrawAsQtDecodesThem_data();
    void shippedPicturesDrawAsQtDecodesThem();

private:
    QString writePicture(const QString& name, QColor colour, QSize size = {40, 20}, bool palette = false,
                         int bandAboveBottom = 2);
    static QString keyOf(const QString& path);

    // One folder for the whole test object: later cases and data rows reuse names such as
    // Listed.png, and writePicture simply overwrites them.
    QTemporaryDir m_dir;
};

// Fills the picture with one colour and draws a white row at height minus bandAboveBottom, so the
// default 40×20 picture gets its row at y = 18. It can convert the result to an 8-bit palette and
// saves it as PNG. It returns the path, or an empty string when saving fails, which every caller
// checks.
QString TestPicturePreload::writePicture(const QString& name, QColor colour, QSize size, bool palette,
                                         int bandAboveBottom)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    // A white line near the bottom: pictures differing only in where it lies are told apart late.
    for (int x = 0; x < size.width(); ++x)
        image.setPixelColor(x, size.height() - bandAboveBottom, Qt::white);
    // Format_Indexed8 produces a palette PNG, which lets the cases check that the decoded copy
    // stays one byte per pixel.
    if (palette)
        image = image.convertToFormat(QImage::Format_Indexed8);
    const QString path = m_dir.filePath(name);
    if (!image.save(path, "PNG"))
        return {};
    return path;
}

// Rebuilds, from the file as it is now, the key the cases expect the preload to have stored under:
// absolute path, modification time in whole seconds and size in bytes. A rewrite that changes
// either the time or the size therefore yields a different key.
QString TestPicturePreload::keyOf(const QString& path)
{
    const QFileInfo info(path);
    return PicturePreload::pixmapCacheKey(info.absoluteFilePath(), uint(info.lastModified().toSecsSinceEpoch()),
                                          quint64(info.size()));
}

void TestPicturePreload::init()
{
    // Without this, a pixmap left by an earlier case could satisfy a lookup that the current case
    // expects to fail.
    QPixmapCache::clear();
}

void TestPicturePreload::claimedPictureIsTheOneTheSheetLoads()
{
    const QString path = writePicture(QStringLiteral("Back.png"), Qt::darkCyan);
    QVERIFY(!path.isEmpty());
    PicturePreload preload({path});
    preload.wait();

    // The rule must name the file's full path. Only then does the QPixmap(path) below match the
    // preloaded entry.
    const QString rule = WindowLook::pictureRule(QStringLiteral("#frame"), QStringLiteral("border-image"),
                                                 m_dir.path() + QLatin1Char('/'), QStringLiteral("Back.png"));
    QVERIFY(rule.contains(path));
    QPixmap preloaded;
    QVERIFY(QPixmapCache::find(keyOf(path), &preloaded));
    // A style sheet loads its pictures through QPixmap(path): it must get the preloaded copy, not decode
    // the file again under a key of its own.
    const QPixmap loaded(path);
    // The same cacheKey means the style sheet's QPixmap is the very pixmap the preload stored, not
    // a second decoding of the file.
    QCOMPARE(loaded.cacheKey(), preloaded.cacheKey());
    // Converting a fresh QImage to the loaded pixmap's format keeps the check about pixels rather
    // than storage formats.
    QCOMPARE(loaded.toImage(), QImage(path).convertToFormat(loaded.toImage().format()));
}

void TestPicturePreload::fileChangedAfterDecodingIsReadAfresh()
{
    const QString path = writePicture(QStringLiteral("Tile.png"), Qt::red);
    QVERIFY(!path.isEmpty());
    // The red 40×20 copy is decoded here under a key built from the file's first size and time.
    PicturePreload preload({path});
    preload.wait();
    // Another size and a later time: the decoded copy no longer names this file.
    QVERIFY(!writePicture(QStringLiteral("Tile.png"), Qt::blue, {50, 30}).isEmpty());
    // The file is rewritten at 50×30, and its time is moved a minute ahead in case the rewrite
    // landed in the same second. Both parts of the old key now differ, so the claim must not hand
    // out the stale red copy.
    QFile(path).setFileTime(QDateTime::currentDateTime().addSecs(60), QFileDevice::FileModificationTime);

    PicturePreload::claim(path);
    const QImage shown = QPixmap(path).toImage();
    QCOMPARE(shown.size(), QSize(50, 30));
    QCOMPARE(shown.pixelColor(0, 0), QColor(Qt::blue));
}

// Each row makes a claim that must leave nothing under the claimed path's key: a file that was
// never listed, a listed file that does not exist, a file that is not a picture, and a claim made
// after the preload object is gone.
void TestPicturePreload::claimsThatPutNothingInTheCache_data()
{
    QTest::addColumn<QString>("listed");
    QTest::addColumn<QString>("claimed");
    QTest::addColumn<bool>("preloadRunning");
    QTest::newRow("not in the list") << "Listed.png" << "Other.png" << true;
    QTest::newRow("listed but missing") << "Missing.png" << "Missing.png" << true;
    QTest::newRow("not a picture") << "Broken.png" << "Broken.png" << true;
    QTest::newRow("no preload running") << "Listed.png" << "Listed.png" << false;
}

void TestPicturePreload::claimsThatPutNothingInTheCache()
{
    QFETCH(QString, listed);
    QFETCH(QString, claimed);
    QFETCH(bool, preloadRunning);
    QVERIFY(!writePicture(QStringLiteral("Listed.png"), Qt::green).isEmpty());
    QVERIFY(!writePicture(QStringLiteral("Other.png"), Qt::green).isEmpty());
    // Plain text under a .png name, so decoding it fails.
    QFile broken(m_dir.filePath(QStringLiteral("Broken.png")));
    QVERIFY(broken.open(QIODevice::WriteOnly) && broken.write("not a picture") > 0);
    broken.close();

    {
        PicturePreload preload({m_dir.filePath(listed)});
        preload.wait();
        if (preloadRunning)
            PicturePreload::claim(m_dir.filePath(claimed));
    }
    if (!preloadRunning)
        PicturePreload::claim(m_dir.filePath(claimed));

    QPixmap none;
    // In the first row Listed.png was decoded but never claimed. Only Other.png is looked up, and
    // it must be absent.
    QVERIFY(!QPixmapCache::find(keyOf(m_dir.filePath(claimed)), &none));
}

void TestPicturePreload::unclaimedPicturesEndInTheCacheOnly()
{
    const QString big = writePicture(QStringLiteral("Big.png"), Qt::darkRed, {300, 200});
    const QString small = writePicture(QStringLiteral("Small.png"), Qt::yellow);
    QVERIFY(!big.isEmpty() && !small.isEmpty());
    PicturePreload preload({big, small});
    preload.wait();
    // Right after wait, both pictures are held at 4 bytes a pixel: 300*200*4 = 240000 plus 40*20*4
    // = 3200, which is 243200 in all.
    QCOMPARE(PicturePreload::heldBytes(), qint64(300 * 200 * 4 + 40 * 20 * 4));

    // Nobody claimed them: once the main thread is served, the cache holds them and the preload nothing.
    QTRY_COMPARE(PicturePreload::heldBytes(), qint64(0));
    for (const QString& path : {big, small}) {
        QPixmap cached;
        QVERIFY(QPixmapCache::find(keyOf(path), &cached));
        // Loading by path must pick up the cached pixmap instead of decoding the file again.
        QCOMPARE(QPixmap(path).cacheKey(), cached.cacheKey());
    }
    // A claim after the hand-over finds nothing left to take.
    PicturePreload::claim(big);
    QCOMPARE(PicturePreload::heldBytes(), qint64(0));
}

// Both pictures are 300×200. The first is dark cyan with its white row 2 lines above the bottom.
// The second varies in colour and row position, and shared says whether the two must end up as one
// pixmap.
void TestPicturePreload::equalPicturesShareOneDecodedCopy_data()
{
    QTest::addColumn<QColor>("secondColour");
    QTest::addColumn<int>("secondBand"); // the second picture's white line, in lines above the bottom
    QTest::addColumn<bool>("firstClaimed");
    QTest::addColumn<bool>("palette");
    QTest::addColumn<bool>("shared");
    const QColor cyan(Qt::darkCyan);
    QTest::newRow("the same pixels, the first claimed by a sheet") << cyan << 2 << true << false << true;
    QTest::newRow("the same pixels, neither claimed") << cyan << 2 << false << false << true;
    QTest::newRow("other pixels of the same size") << QColor(Qt::cyan) << 2 << true << false << false;
    QTest::newRow("palette pictures, the same pixels") << cyan << 2 << true << true << true;
    QTest::newRow("palette pictures, other pixels") << QColor(Qt::cyan) << 2 << false << true << false;
    // The same palette colours, but the white row is 4 lines up instead of 2, so the pixels differ
    // only near the bottom.
    QTest::newRow("palette pictures, the same colours elsewhere") << cyan << 4 << true << true << false;
}

void TestPicturePreload::equalPicturesShareOneDecodedCopy()
{
    QFETCH(QColor, secondColour);
    QFETCH(int, secondBand);
    QFETCH(bool, firstClaimed);
    QFETCH(bool, palette);
    QFETCH(bool, shared);
    // Two pages' backgrounds under names of their own.
    const QString first = writePicture(QStringLiteral("MainBack.png"), Qt::darkCyan, {300, 200}, palette);
    const QString second =
        writePicture(QStringLiteral("BackGround.png"), secondColour, {300, 200}, palette, secondBand);
    QVERIFY(!first.isEmpty() && !second.isEmpty());
    PicturePreload preload({first, second});
    preload.wait();
    if (firstClaimed)
        PicturePreload::claim(first);
    // Waiting until nothing is held means both pictures have reached the cache, whether or not the
    // first one was claimed.
    QTRY_COMPARE(PicturePreload::heldBytes(), qint64(0));

    // What the style sheets load: one buffer for both when the pixels are the same.
    const QPixmap firstShown(first);
    const QPixmap secondShown(second);
    QCOMPARE(firstShown.cacheKey() == secondShown.cacheKey(), shared);
    // A palette picture must keep its 8-bit depth even when it is shared.
    QCOMPARE(firstShown.depth(), palette ? 8 : 32);
    // The pixel (10,10) lies away from the white row, so it shows each picture's fill colour.
    QCOMPARE(secondShown.toImage().pixelColor(10, 10), secondColour);
    QCOMPARE(firstShown.toImage().pixelColor(10, 10), QColor(Qt::darkCyan));
    QPixmap cached;
    QVERIFY(QPixmapCache::find(keyOf(second), &cached));
    // The second picture's cache entry must be the same pixmap its style sheet loads, even when it
    // is shared with the first.
    QCOMPARE(cached.cacheKey(), secondShown.cacheKey());
}

void TestPicturePreload::finishLeavesEveryPictureInTheCache()
{
    // Named ones, and the rest of a folder tree that the helper lists after them.
    QStringList named;
    QStringList all;
    for (int i = 0; i < 30; ++i) {
        const QString name = (i % 3 ? QStringLiteral("Page%1/P%2.png") : QStringLiteral("P%2.png")).arg(i % 4).arg(i);
        QVERIFY(QDir(m_dir.path()).mkpath(QFileInfo(m_dir.filePath(name)).path()));
        all << writePicture(name, QColor::fromHsv(i * 12, 200, 200), {120, 90});
        // Only every fifth picture is named to the preload; the rest must be found by walking the
        // folder.
        QVERIFY(!all.last().isEmpty());
        if (i % 5 == 0)
            named << all.last();
    }
    // The suffix in capitals is a picture all the same; a file beside the pictures is not.
    all << writePicture(QStringLiteral("Page1/Capitals.PNG"), Qt::darkCyan, {30, 30});
    QVERIFY(!all.last().isEmpty());
    {
        QFile notes(m_dir.filePath(QStringLiteral("Page1/notes.txt")));
        QVERIFY(notes.open(QIODevice::WriteOnly));
        QVERIFY(notes.write("not a picture") > 0);
    }
    // The second argument is the folder whose remaining pictures follow the named ones.
    PicturePreload preload(named, m_dir.path());
    // No wait and no event loop: the window built next must find them all.
    PicturePreload::finish();
    // finish must return with nothing held, and every file in the list must already be in the
    // cache.
    QCOMPARE(PicturePreload::heldBytes(), qint64(0));
    for (const QString& path : all) {
        QPixmap cached;
        QVERIFY2(QPixmapCache::find(keyOf(path), &cached), qPrintable(path));
    }
}

// Starts the preload with the program's own first-frame list and picture root. After finish, every
// .png under the root, subfolders included, must be in the cache.
void TestPicturePreload::everyShippedPictureDecodedBeforeTheDevicePages()
{
    // As the program starts: the first frame's pictures, then the rest of the folder.
    PicturePreload preload(StartUpWindow::firstFramePictures(), WindowLook::pictureRoot());
    PicturePreload::finish();
    int count = 0;
    QDirIterator it(WindowLook::pictureRoot(), {QStringLiteral("*.png")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QPixmap cached;
        QVERIFY2(QPixmapCache::find(keyOf(path), &cached), qPrintable(path));
        ++count;
    }
    // Requiring more than 200 files keeps an empty or wrong picture root from passing by finding
    // nothing to check.
    QVERIFY(count > 200);
}

void TestPicturePreload::shippedPicturesDrawAsQtDecodesThem_data()
{
    QTest::addColumn<QString>("sheet"); // %1: the picture's path
    QTest::addColumn<QSize>("size");    // empty: the picture's own
    QTest::addColumn<int>("tolerance"); // per colour channel
    // Four ways a sheet draws a picture: border-image at its own size and stretched, a centred
    // background, a tiled background, and image scaled down over a fill.
    QTest::newRow("border-image at its own size") << "QWidget{border-image: url(%1);}" << QSize() << 0;
    // Qt's scaling of its own 32-bit copy rounds a little differently.
    QTest::newRow("border-image stretched") << "QWidget{border-image: url(%1);}" << QSize(173, 61) << 8;
    QTest::newRow("background-image centred") << "QWidget{background-image: url(%1); background-position: center; "
                                                 "background-repeat: no-repeat;}"
                                              << QSize(90, 140) << 0;
    QTest::newRow("background-image tiled") << "QWidget{background-image: url(%1);}" << QSize(333, 222) << 0;
    QTest::newRow("image scaled down") << "QWidget{image: url(%1); background: rgb(52,57,68);}" << QSize(40, 30)
                                       << 0;
}

void TestPicturePreload::shippedPicturesDrawAsQtDecodesThem()
{
    QFETCH(QString, sheet);
    QFETCH(QSize, size);
    QFETCH(int, tolerance);
    // Renders a plain widget with the sheet applied, at the picture's own size when the row gives
    // an empty size, and grabs it as an image.
    const auto shown = [&](const QString& path) {
        QWidget widget;
        // A plain QWidget paints its style sheet background only with this attribute set.
        widget.setAttribute(Qt::WA_StyledBackground);
        widget.setStyleSheet(sheet.arg(path));
        widget.resize(size.isEmpty() ? QImageReader(path).size() : size);
        return widget.grab().toImage();
    };
    QStringList shipped;
    QDirIterator it(WindowLook::pictureRoot(), {QStringLiteral("*.png")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        shipped << it.next();
    QVERIFY(shipped.size() > 200);
    for (const QString& path : shipped) {
        // With the cache empty, this first render decodes the file through Qt alone and serves as
        // the reference.
        QPixmapCache::clear();
        const QImage decodedByQt = shown(path);

        // Cleared again so that the second render can only use what this preload stored.
        QPixmapCache::clear();
        PicturePreload preload({path});
        PicturePreload::finish();
        QPixmap cached;
        QVERIFY(QPixmapCache::find(keyOf(path), &cached));
        // A palette picture is kept at a byte a pixel, a quarter of Qt's own copy.
        if (QImageReader(path).imageFormat() == QImage::Format_Indexed8)
            QCOMPARE(cached.depth(), 8);
        const QImage compact = shown(path);
        QCOMPARE(compact.size(), decodedByQt.size());
        // difference ends as the largest gap in any single channel, alpha included, over all
        // pixels. Every row allows 0 except the stretched one, which allows 8.
        int difference = 0;
        for (int y = 0; y < compact.height(); ++y) {
            for (int x = 0; x < compact.width(); ++x) {
                const QRgb a = compact.pixel(x, y);
                const QRgb b = decodedByQt.pixel(x, y);
                difference = std::max({difference, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                       std::abs(qBlue(a) - qBlue(b)), std::abs(qAlpha(a) - qAlpha(b))});
            }
        }
        QVERIFY2(difference <= tolerance, qPrintable(path + QStringLiteral(": %1").arg(difference)));
    }
}

VVM_TEST_MAIN(TestPicturePreload)
#include "TestPicturePreload.moc"
