#include "platform/system/files.h"
#include "base/ascii.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace platform {
namespace {

std::atomic<int> replacementFailures{0};

bool TakeFailure() {
    int pending = replacementFailures.load();
    while (pending > 0) {
        if (replacementFailures.compare_exchange_weak(pending, pending - 1))
            return true;
    }
    return false;
}

void SetError(int *error, int value) {
    if (error)
        *error = value;
}

std::string DirectoryOf(const std::string &path) {
    const std::size_t slash = path.rfind(kPathSeparator);
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

} // namespace

std::string WithTrailingSeparator(std::string_view dir) {
    std::string out(dir);
    if (out.empty() || out.back() != kPathSeparator)
        out += kPathSeparator;
    return out;
}

std::optional<std::string> FindFileNoCase(std::string_view dir, std::string_view name) {
    const std::string base = WithTrailingSeparator(dir);
    struct stat st {};
    if (::stat((base + std::string(name)).c_str(), &st) == 0 && !S_ISDIR(st.st_mode))
        return std::string(name);
    DIR *d = ::opendir(dir.empty() ? "." : std::string(dir).c_str());
    if (!d)
        return std::nullopt;
    std::optional<std::string> found;
    while (dirent *entry = ::readdir(d)) {
        if (!base::EqualNoCaseAscii(entry->d_name, name))
            continue;
        const std::string candidate = entry->d_name;
        if (::stat((base + candidate).c_str(), &st) != 0 || S_ISDIR(st.st_mode))
            continue;
        // Directory order is arbitrary: take the smallest name so the choice is stable.
        if (!found || candidate < *found)
            found = candidate;
    }
    ::closedir(d);
    return found;
}

std::string ResolveFileNoCase(std::string_view dir, std::string_view name) {
    const std::optional<std::string> found = FindFileNoCase(dir, name);
    return WithTrailingSeparator(dir) + (found ? *found : std::string(name));
}

bool IsDirectory(const std::string &path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool ReadWholeFile(const std::string &path, std::string &bytes, int *error) {
    bytes.clear();
    // Not blocking on open, so that a FIFO under the name cannot hang the reader.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        SetError(error, errno);
        return false;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        SetError(error, S_ISDIR(st.st_mode) ? EISDIR : EINVAL);
        return false;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    if (st.st_size > 0)
        bytes.reserve(static_cast<std::size_t>(st.st_size));
    char chunk[65536];
    while (true) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            SetError(error, errno);
            ::close(fd);
            bytes.clear();
            return false;
        }
        if (n == 0)
            break;
        bytes.append(chunk, static_cast<std::size_t>(n));
    }
    ::close(fd);
    SetError(error, 0);
    return true;
}

namespace {

bool ReplaceFile(const std::string &path, std::string_view bytes, bool durable, int *error) {
    if (TakeFailure()) {
        SetError(error, EIO);
        return false;
    }
    std::string target = path;
    char resolved[PATH_MAX];
    struct stat lst {};
    if (::lstat(path.c_str(), &lst) == 0 && S_ISLNK(lst.st_mode) &&
        ::realpath(path.c_str(), resolved))
        target = resolved;

    // A hidden temporary beside the target: the rename must not cross file systems.
    const std::size_t slash = target.rfind(kPathSeparator);
    const std::size_t leafStart = slash == std::string::npos ? 0 : slash + 1;
    std::string temp = target.substr(0, leafStart) + "." + target.substr(leafStart) + ".XXXXXX";
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) {
        SetError(error, errno);
        return false;
    }
    struct stat old {};
    mode_t mode;
    if (::stat(target.c_str(), &old) == 0) {
        mode = old.st_mode & 07777;
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    (void)::fchmod(fd, mode); // a mode we cannot set is no reason to lose the text
    bool ok = WriteAll(fd, bytes) && (!durable || ::fsync(fd) == 0);
    int saved = errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        saved = errno;
    }
    if (ok && ::rename(temp.c_str(), target.c_str()) != 0) {
        ok = false;
        saved = errno;
    }
    if (!ok) {
        ::unlink(temp.c_str());
        SetError(error, saved);
        return false;
    }
    if (durable) {
        // The rename itself reaches the disk with the directory.
        const int dirFd = ::open(DirectoryOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dirFd >= 0) {
            ::fsync(dirFd);
            ::close(dirFd);
        }
    }
    SetError(error, 0);
    return true;
}

} // namespace

bool ReplaceFileAtomically(const std::string &path, std::string_view bytes, int *error) {
    return ReplaceFile(path, bytes, true, error);
}

bool ReplaceShortLivedFile(const std::string &path, std::string_view bytes, int *error) {
    return ReplaceFile(path, bytes, false, error);
}

bool RemoveFile(const std::string &path) {
    return ::unlink(path.c_str()) == 0;
}

std::string FileErrorText(int error) {
    switch (error) {
    case ENOENT:
        return "ファイルまたはフォルダーがありません";
    case EACCES:
    case EPERM:
        return "アクセスが許可されていません";
    case ENOSPC:
        return "ディスクに空きがありません";
    case EROFS:
        return "読み取り専用の場所です";
    case EISDIR:
        return "同じ名前のフォルダーがあります";
    case ENOTDIR:
        return "フォルダーの指定が正しくありません";
    case EIO:
        return "入出力エラーが起きました";
    case EINVAL:
        return "通常のファイルではありません";
    default:
        return std::string("エラー ") + std::to_string(error) + " (" + std::strerror(error) + ")";
    }
}

void FailNextFileReplacements(int count) {
    replacementFailures.store(count);
}

} // namespace platform
