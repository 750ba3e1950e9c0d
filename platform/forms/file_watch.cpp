/*
 * Turns the raw notices of QFileSystemWatcher into one callback per affected path once things go
 * quiet. A file or folder notice goes to Touched, which collects paths in pending and restarts the
 * timer; its timeout runs Flush, which hands them to the callback. Rearm renews lost watches from
 * paths, the full list last given to Watch.
 */
#include "platform/forms/file_watch.h"

#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QObject>
#include <QTimer>

#include <set>

namespace forms {
namespace {

// Writers touch a file several times in a row (truncate, write, rename):
// one notice after the burst.
constexpr int kSettleMs = 150;

} // namespace

struct FileWatch::Impl {
    std::function<void(const std::string &)> changed;
    QFileSystemWatcher watcher;
    QTimer settle;
    // Receiver of the connections: declared after watcher and settle, it is destroyed before them
    // and takes the connections with it.
    QObject context;
    std::vector<std::string> paths;
    std::set<std::string> pending;

    void Rearm() {
        // A file renamed over is a new file: watch it again, and its folder
        // for files that appear or go away.
        for (const std::string &p : paths) {
            const QString path = QString::fromStdString(p);
            if (QFileInfo::exists(path) && !watcher.files().contains(path))
                watcher.addPath(path);
            const QString dir = QFileInfo(path).absolutePath();
            if (QFileInfo::exists(dir) && !watcher.directories().contains(dir))
                watcher.addPath(dir);
        }
    }
    void Touched(const QString &what) {
        const std::string path = what.toStdString();
        for (const std::string &p : paths) {
            const QString watched = QString::fromStdString(p);
            // A folder notice does not say which file it concerns, so each listed path directly in
            // that folder becomes pending.
            if (p == path || QFileInfo(watched).absolutePath() == what)
                pending.insert(p);
        }
        Rearm();
        // Starting a running timer restarts it, so notices less than 150 ms apart keep putting
        // Flush off.
        settle.start(kSettleMs);
    }
    void Flush() {
        // Taken out first, so that a callback may call Watch, which clears pending, without
        // disturbing this loop.
        const std::set<std::string> due = std::move(pending);
        pending.clear();
        for (const std::string &p : due)
            if (changed)
                changed(p);
    }
};

FileWatch::FileWatch(std::function<void(const std::string &path)> changed)
    : impl_(std::make_unique<Impl>()) {
    impl_->changed = std::move(changed);
    impl_->settle.setSingleShot(true);
    Impl *impl = impl_.get();
    QObject::connect(&impl->watcher, &QFileSystemWatcher::fileChanged, &impl->context,
                     [impl](const QString &p) { impl->Touched(p); });
    QObject::connect(&impl->watcher, &QFileSystemWatcher::directoryChanged, &impl->context,
                     [impl](const QString &p) { impl->Touched(p); });
    QObject::connect(&impl->settle, &QTimer::timeout, &impl->context, [impl] { impl->Flush(); });
}

FileWatch::~FileWatch() = default;

void FileWatch::Watch(const std::vector<std::string> &paths) {
    if (!impl_->watcher.files().isEmpty())
        impl_->watcher.removePaths(impl_->watcher.files());
    if (!impl_->watcher.directories().isEmpty())
        impl_->watcher.removePaths(impl_->watcher.directories());
    impl_->paths = paths;
    // The timer may still be running; Flush then finds nothing to tell.
    impl_->pending.clear();
    impl_->Rearm();
}

} // namespace forms
