#pragma once

#include <QImage>
#include <QSet>
#include <QSize>
#include <QString>
#include <QStringList>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

// Decodes the pictures the first window's style sheets name on a helper thread while the main thread builds
// the window, then the other pictures of a folder, for the windows built later. A sheet builder claims a
// picture before it names it: a picture decoded or being decoded goes into the pixmap cache under the key
// QPixmap::load looks for, so the style sheet finds it decoded; one the thread has not begun is dropped from
// its list and left to the style sheet.
// Once through its list, the thread hands the pictures nobody claimed to the pixmap cache through the main
// thread's event loop, then loads the image-format plugins, which a later first read of another format
// would otherwise load on the main thread. A picture whose pixels equal those of one it handed over before
// (the same background under two names) goes to the cache as that one's pixmap: decoded once in memory.
// Palette pictures are kept one byte a pixel. One copy at a time; create it on the main thread once the
// application object exists (the plugin loader must not run while that object is being built).
class PicturePreload
{
public:
    // The pictures in `paths` first, in that order; then every other PNG file under `folder`, subfolders
    // included, which the helper lists itself.
    explicit PicturePreload(const QStringList& paths, const QString& folder = QString());
    ~PicturePreload();
    PicturePreload(const PicturePreload&) = delete;
    PicturePreload& operator=(const PicturePreload&) = delete;

    // Waits until the helper has gone through its list.
    void wait();

    // Main thread only. Does nothing for a picture not in the running copy's list, or claimed before.
    static void claim(const QString& path);
    // Main thread only: every decoded picture nobody claimed goes to the pixmap cache, and the running copy
    // keeps none. The helper asks for it once through its list.
    static void handOverRest();
    // Main thread only: waits until the running copy has gone through its list, then hands over the rest.
    // A window built after it finds every listed picture decoded.
    static void finish();
    // The bytes of decoded pictures the running copy still holds.
    static qint64 heldBytes();

    // The key QPixmap::load files a picture under: the absolute path, then the file's modification time in
    // seconds and its size as little-endian hexadecimal bytes (low digit first), then the plain pixmap type.
    static QString pixmapCacheKey(const QString& absolutePath, uint modifiedSecs, quint64 size);

private:
    enum class Stage
    {
        Waiting,
        Decoding,
        Decoded,
        Claimed
    };
    struct Picture
    {
        QString path; // absolute
        Stage stage = Stage::Waiting;
        uint modifiedSecs = 0;
        quint64 size = 0;
        QImage image; // null when unreadable
    };

    void decodeAll();
    void take(const QString& path);
    void cache(Picture& picture);

    void listFolder();

    std::deque<Picture> m_pictures; // the helper appends the folder's pictures: references stay valid
    QSet<QString> m_listed;         // the paths named at construction, absolute; not changed afterwards
    QString m_folder;
    struct CachedKey
    {
        QSize size;
        QString key;
    };
    std::vector<CachedKey> m_cachedKeys; // main thread: the pictures cache() filed, by size and key
    std::mutex m_mutex;
    std::condition_variable m_decodedOne;
    bool m_stop = false;
    bool m_listDone = false; // the helper went through its list, or stopped
    std::thread m_thread;
};
