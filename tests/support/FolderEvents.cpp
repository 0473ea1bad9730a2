/*
 * Reports changes below a folder by adding an inotify watch on it and on each subfolder, and
 * keeping each folder's path at the index of its watch descriptor in m_watched. take() drains the
 * non-blocking descriptor, turns each event into text through what(), and adds a watch for every
 * new subfolder it sees, so changes later made inside that subfolder are reported too. If
 * inotify_init1 fails, the descriptor stays negative and take() returns nothing.
 */
#include "FolderEvents.h"

#include <QDirIterator>
#include <QFile>

#include <cerrno>

#include <sys/inotify.h>
#include <unistd.h>

namespace
{
    constexpr uint32_t Changes = IN_CREATE | IN_DELETE | IN_MODIFY | IN_CLOSE_WRITE | IN_MOVED_FROM | IN_MOVED_TO
                                 | IN_ATTRIB | IN_DELETE_SELF | IN_MOVE_SELF;

    // Joins the names of the set bits with '+': IN_MODIFY alone gives "written", and
    // IN_CREATE|IN_ISDIR gives "made", because IN_ISDIR is not in the table.
    QString what(uint32_t mask)
    {
        const struct
        {
            uint32_t bit;
            const char* name;
        } names[] = {{IN_CREATE, "made"},
                     {IN_DELETE, "removed"},
                     {IN_MODIFY, "written"},
                     {IN_CLOSE_WRITE, "closed"},
                     {IN_MOVED_FROM, "renamed"},
                     {IN_MOVED_TO, "renamed to"},
                     {IN_ATTRIB, "rights or times"},
                     {IN_DELETE_SELF, "removed"},
                     {IN_MOVE_SELF, "renamed"}};
        QStringList parts;
        for (const auto& name : names) {
            if (mask & name.bit)
                parts << QLatin1String(name.name);
        }
        return parts.join(QLatin1Char('+'));
    }
} // namespace

FolderEvents::FolderEvents(const QString& folder)
    : m_folder(folder)
    , m_fd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
{
    // Without a descriptor no watch is added, so watching() stays false.
    if (m_fd < 0)
        return;
    watch(folder);
    QDirIterator below(folder, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks,
                       QDirIterator::Subdirectories);
    while (below.hasNext())
        watch(below.next());
}

FolderEvents::~FolderEvents()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

bool FolderEvents::watching() const
{
    return m_fd >= 0 && !m_watched.isEmpty();
}

void FolderEvents::watch(const QString& folder)
{
    const int wd = inotify_add_watch(m_fd, QFile::encodeName(folder).constData(), Changes | IN_ONLYDIR);
    if (wd < 0)
        return;
    // Pads with empty strings so the descriptor can be used as an index: a first watch with
    // descriptor 1 leaves index 0 empty.
    while (m_watched.size() <= wd)
        m_watched << QString();
    m_watched[wd] = folder;
}

QStringList FolderEvents::take()
{
    QStringList events;
    if (m_fd < 0)
        return events;
    // Aligned so the bytes can be cast to inotify_event; the loop keeps reading until the queue is
    // empty, so a burst larger than the buffer is still taken in full.
    alignas(inotify_event) char buffer[16384];
    for (;;) {
        const ssize_t size = ::read(m_fd, buffer, sizeof buffer);
        if (size < 0 && errno == EINTR)
            continue;
        // On an empty queue the non-blocking read fails with EAGAIN instead of waiting, which ends
        // the call.
        if (size <= 0)
            break;
        for (ssize_t at = 0; at < size;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            // The offset moves on before the IN_IGNORED skip below, so a skipped event does not
            // stall the scan; len already includes the name's padding.
            at += ssize_t(sizeof(inotify_event) + event->len);
            if (event->mask & IN_IGNORED)
                continue;
            // An unknown descriptor gives an empty folder, so the path becomes "/" plus the name.
            const QString folder = event->wd >= 0 && event->wd < m_watched.size() ? m_watched.at(event->wd) : QString();
            QString path = folder;
            if (event->len > 0)
                path += QLatin1Char('/') + QFile::decodeName(event->name);
            if ((event->mask & IN_CREATE) && (event->mask & IN_ISDIR))
                watch(path);
            // Cuts the watched folder and its slash: with folder "root", the path "root/sub/a" is
            // reported as "sub/a".
            events << what(event->mask) + QLatin1Char(' ') + path.mid(m_folder.size() + 1);
        }
    }
    return events;
}
