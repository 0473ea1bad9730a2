#include "PicturePreload.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDirIterator>
#include <QFileInfo>
#include <QImageReader>
#include <QPixmap>
#include <QPixmapCache>

#include <atomic>
#include <cstring>

namespace
{
    std::atomic<PicturePreload*> running{nullptr};

    template <typename T>
    QString littleEndianHex(T value)
    {
        static const char digits[] = "0123456789abcdef";
        QString text;
        for (unsigned i = 0; i < sizeof(T); ++i) {
            const auto byte = static_cast<unsigned>((value >> (8 * i)) & 0xff);
            text += QLatin1Char(digits[byte & 0xf]);
            text += QLatin1Char(digits[byte >> 4]);
        }
        return text;
    }

    // QImage's own comparison reads a palette picture pixel by pixel through the colour table, milliseconds
    // for a window-sized background; the same table and the same bytes mean the same pixels.
    bool samePixels(const QImage& a, const QImage& b)
    {
        if (a.size() != b.size() || a.format() != b.format())
            return false;
        if (a.format() != QImage::Format_Indexed8)
            return a == b;
        if (a.colorTable() != b.colorTable())
            return false;
        const auto width = std::size_t(a.width());
        for (int y = 0; y < a.height(); ++y) {
            if (std::memcmp(a.constScanLine(y), b.constScanLine(y), width) != 0)
                return false;
        }
        return true;
    }
} // namespace

PicturePreload::PicturePreload(const QStringList& paths, const QString& folder)
    : m_folder(folder)
{
    for (const QString& path : paths) {
        const QString absolute = QFileInfo(path).absoluteFilePath();
        if (m_listed.contains(absolute))
            continue;
        m_listed.insert(absolute);
        m_pictures.push_back({absolute, Stage::Waiting, 0, 0, {}});
    }
    PicturePreload* none = nullptr;
    if (!running.compare_exchange_strong(none, this)) {
        m_pictures.clear(); // another copy serves the claims
        m_listed.clear();
        m_folder.clear();
    }
    m_thread = std::thread([this] { decodeAll(); });
}

PicturePreload::~PicturePreload()
{
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
    }
    wait();
    PicturePreload* self = this;
    running.compare_exchange_strong(self, nullptr);
}

void PicturePreload::wait()
{
    if (m_thread.joinable())
        m_thread.join();
}

void PicturePreload::listFolder()
{
    if (m_folder.isEmpty())
        return;
    QStringList rest;
    QDirIterator it(m_folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = QFileInfo(it.next()).absoluteFilePath();
        if (path.endsWith(QLatin1String(".png"), Qt::CaseInsensitive) && !m_listed.contains(path))
            rest << path;
    }
    rest.sort();
    const std::lock_guard<std::mutex> lock(m_mutex);
    for (const QString& path : rest)
        m_pictures.push_back({path, Stage::Waiting, 0, 0, {}});
}

void PicturePreload::decodeAll()
{
    for (std::size_t i = 0;; ++i) {
        // The pictures named first come first; the rest of the folder is listed after them.
        if (i == std::size_t(m_listed.size()))
            listFolder();
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            if (m_stop || i >= m_pictures.size())
                break;
            if (m_pictures[i].stage != Stage::Waiting)
                continue;
            m_pictures[i].stage = Stage::Decoding;
        }
        // The key takes the file as it was read: a file changed afterwards gets another key, and the
        // style sheet reads it afresh.
        const QFileInfo info(m_pictures[i].path);
        const auto modifiedSecs = uint(info.lastModified().toSecsSinceEpoch());
        const auto size = quint64(info.size());
        QImage image = QImageReader(m_pictures[i].path).read();
        // A palette picture stays one byte a pixel, a quarter of what Qt would convert it to: the raster
        // engine draws it as it is, to the same pixels. Others get the raster pixmap's own formats, so the
        // main thread takes the image over without a conversion.
        if (!image.isNull() && image.format() != QImage::Format_Indexed8) {
            image = std::move(image).convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                                               : QImage::Format_RGB32);
        }
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_pictures[i].modifiedSecs = modifiedSecs;
        m_pictures[i].size = size;
        m_pictures[i].image = std::move(image);
        m_pictures[i].stage = Stage::Decoded;
        m_decodedOne.notify_all();
    }
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_listDone = true;
        m_decodedOne.notify_all();
    }
    // The pictures nobody claimed go to the pixmap cache as well, on the main thread, so that no decoded
    // picture stays here beside the cache's copy for as long as the program runs.
    if (QCoreApplication* app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, &PicturePreload::handOverRest, Qt::QueuedConnection);
    // Asking for the readable formats instantiates each plugin, which a later first read on the main
    // thread would otherwise do; the loader serialises its own use.
    QImageReader::supportedImageFormats();
}

void PicturePreload::claim(const QString& path)
{
    if (PicturePreload* preload = running.load())
        preload->take(path);
}

void PicturePreload::finish()
{
    PicturePreload* preload = running.load();
    if (!preload)
        return;
    {
        std::unique_lock<std::mutex> lock(preload->m_mutex);
        preload->m_decodedOne.wait(lock, [preload] { return preload->m_listDone; });
    }
    handOverRest();
}

void PicturePreload::handOverRest()
{
    PicturePreload* preload = running.load();
    if (!preload)
        return;
    std::vector<Picture> decoded;
    {
        const std::lock_guard<std::mutex> lock(preload->m_mutex);
        for (Picture& picture : preload->m_pictures) {
            if (picture.stage == Stage::Decoded)
                decoded.push_back(std::move(picture));
            // Claims from now on find nothing to take; the style sheets read what was not decoded.
            picture.stage = Stage::Claimed;
            picture.image = QImage();
        }
    }
    for (Picture& picture : decoded)
        preload->cache(picture);
}

qint64 PicturePreload::heldBytes()
{
    PicturePreload* preload = running.load();
    if (!preload)
        return 0;
    const std::lock_guard<std::mutex> lock(preload->m_mutex);
    qint64 bytes = 0;
    for (const Picture& picture : preload->m_pictures)
        bytes += picture.image.sizeInBytes();
    return bytes;
}

void PicturePreload::cache(Picture& picture)
{
    if (picture.image.isNull())
        return;
    const QString key = pixmapCacheKey(picture.path, picture.modifiedSecs, picture.size);
    const QSize size = picture.image.size();
    for (const CachedKey& earlier : m_cachedKeys) {
        if (earlier.size != size)
            continue;
        QPixmap twin;
        // A raster pixmap's image shares its buffer: comparing copies nothing.
        if (QPixmapCache::find(earlier.key, &twin) && samePixels(twin.toImage(), picture.image)) {
            QPixmapCache::insert(key, twin);
            picture.image = QImage();
            m_cachedKeys.push_back({size, key});
            return;
        }
    }
    // Moved, so the pixmap takes the decoded buffer over instead of copying it, in the format it has.
    QPixmapCache::insert(key, QPixmap::fromImage(std::move(picture.image), Qt::NoFormatConversion));
    m_cachedKeys.push_back({size, key});
}

void PicturePreload::take(const QString& path)
{
    const QString absolute = QFileInfo(path).absoluteFilePath();
    Picture picture;
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        std::size_t index = 0;
        while (index < m_pictures.size() && m_pictures[index].path != absolute)
            ++index;
        if (index == m_pictures.size())
            return;
        Picture& listed = m_pictures[index];
        // Waiting for the thread to get to it would cost more than decoding it here.
        if (listed.stage == Stage::Waiting)
            listed.stage = Stage::Claimed;
        m_decodedOne.wait(lock, [&] { return listed.stage != Stage::Decoding; });
        if (listed.stage != Stage::Decoded)
            return;
        picture = std::move(listed);
        listed.stage = Stage::Claimed;
        listed.image = QImage();
    }
    cache(picture);
}

QString PicturePreload::pixmapCacheKey(const QString& absolutePath, uint modifiedSecs, quint64 size)
{
    const uint plainPixmapType = 0;
    return QStringLiteral("qt_pixmap") + absolutePath + littleEndianHex(modifiedSecs) + littleEndianHex(size)
           + littleEndianHex(plainPixmapType);
}
