#pragma once

#include <QString>
#include <QStringList>

// What happens to the files below a folder from now on, as the kernel reports it (inotify): every file or folder
// made, written, closed after writing, renamed, removed or given other rights or times, anywhere below it, in
// folders made meanwhile too. Reading is not reported.
class FolderEvents
{
public:
    explicit FolderEvents(const QString& folder);
    ~FolderEvents();
    FolderEvents(const FolderEvents&) = delete;
    FolderEvents& operator=(const FolderEvents&) = delete;

    bool watching() const;
    // What happened since the last call, in order, each as "<what> <path below the folder>".
    QStringList take();

private:
    void watch(const QString& folder);

    const QString m_folder;
    int m_fd = -1;
    QStringList m_watched; // by watch descriptor
};
