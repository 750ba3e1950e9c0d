#include "platform/system/files.h"
#include "base/ascii.h"
#include "platform/system/unique_fd.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace platform {
namespace {

// Planned failures still to come: set by FailNextFileReplacements, used up by ReplaceFile.
std::atomic<int> replacementFailures{0};

bool TakeFailure() {
    int pending = replacementFailures.load();
    while (pending > 0) {
        // A failed exchange loads the present count into pending, and the loop tests it again. So
        // a count of 2 fails two replacements, even with several threads saving.
        if (replacementFailures.compare_exchange_weak(pending, pending - 1))
            return true;
    }
    return false;
}

void SetError(int *error, int value) {
    if (error)
        *error = value;
}

// Names the directory to flush after a rename: "a" gives ".", "/a" gives "/", "/b/a" gives "/b".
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
        // write may take only a part, so the loop goes on with the rest. On failure errno is left
        // for the caller to read.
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
    // The exact spelling wins over others and spares reading the directory.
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
        // stat follows links, so a link that leads nowhere is passed over just as a directory is.
        if (::stat((base + candidate).c_str(), &st) != 0 || S_ISDIR(st.st_mode))
            continue;
        // Directory order is arbitrary: take the smallest name so the choice is stable.
        if (!found || candidate < *found)
            found = candidate;
    }
    ::closedir(d);
    return found;
}

// When nothing matches, the name comes back as it was asked for, so the path can still serve to
// create the file.
std::string ResolveFileNoCase(std::string_view dir, std::string_view name) {
    const std::optional<std::string> found = FindFileNoCase(dir, name);
    return WithTrailingSeparator(dir) + (found ? *found : std::string(name));
}

// Succeeds with target equal to path for whatever is not a link, a name that does not exist
// included, so a new file can be saved. Only a link that cannot be resolved fails, and target then
// still holds path.
bool LinkTarget(const std::string &path, std::string &target, int *error) {
    target = path;
    struct stat lst {};
    if (::lstat(path.c_str(), &lst) != 0 || !S_ISLNK(lst.st_mode))
        return true;
    char resolved[PATH_MAX];
    if (::realpath(path.c_str(), resolved)) {
        target = resolved;
        return true;
    }
    // lstat has just found the link itself, so ENOENT means that something it leads to is missing.
    // Other reasons, such as ELOOP for a circle of links, pass through unchanged.
    SetError(error, errno == ENOENT ? kDanglingLinkError : errno);
    return false;
}

std::optional<FileIdentity> IdentityOf(const std::string &path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return std::nullopt;
    return FileIdentity{static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)};
}

bool IsDirectory(const std::string &path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool ReadWholeFile(const std::string &path, std::string &bytes, int *error, std::size_t limit) {
    bytes.clear();
    // Not blocking on open, so that a FIFO under the name cannot hang the reader.
    const UniqueFd file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    const int fd = file.Get();
    if (fd < 0) {
        const int why = errno;
        struct stat lst {};
        // A link that leads nowhere is not a missing file: saving would replace the link.
        SetError(error, why == ENOENT && ::lstat(path.c_str(), &lst) == 0 && S_ISLNK(lst.st_mode)
                            ? kDanglingLinkError
                            : why);
        return false;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        SetError(error, S_ISDIR(st.st_mode) ? EISDIR : EINVAL);
        return false;
    }
    if (static_cast<uint64_t>(st.st_size) > limit) {
        SetError(error, EFBIG);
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
            bytes.clear();
            return false;
        }
        if (n == 0)
            break;
        if (bytes.size() + static_cast<std::size_t>(n) > limit) { // it grew while read
            bytes.clear();
            SetError(error, EFBIG);
            return false;
        }
        bytes.append(chunk, static_cast<std::size_t>(n));
    }
    SetError(error, 0);
    return true;
}

namespace {

// "dir/.NAME." for dir/NAME: the start of the names of its temporaries.
std::string TemporaryPrefix(const std::string &path) {
    const std::size_t slash = path.rfind(kPathSeparator);
    const std::size_t leafStart = slash == std::string::npos ? 0 : slash + 1;
    return path.substr(0, leafStart) + "." + path.substr(leafStart) + ".";
}

// Nothing, or a regular file, at the (link-resolved) target; else EISDIR or
// EINVAL in error.
bool ReplaceableTarget(const std::string &target, int *error) {
    struct stat st {};
    if (::lstat(target.c_str(), &st) != 0 || S_ISREG(st.st_mode))
        return true;
    SetError(error, S_ISDIR(st.st_mode) ? EISDIR : EINVAL);
    return false;
}

// owned: owner-only (0600), else the old file's mode or the umask's.
bool ReplaceFile(const std::string &path, std::string_view bytes, bool durable, int *error,
                 bool owned = false) {
    if (TakeFailure()) {
        SetError(error, EIO);
        return false;
    }
    // A symbolic link is written through: its target is replaced and the link
    // stays. One that leads nowhere is refused rather than replaced by a file.
    std::string target;
    if (!LinkTarget(path, target, error))
        return false;
    // A device, a FIFO or a socket under the name would be replaced by a
    // regular file (a device node, when run as root): refused, the node stays.
    if (!ReplaceableTarget(target, error))
        return false;

    // A hidden temporary beside the target (the rename must not cross file
    // systems), named after its process so that a later start can tell a
    // leftover from a save in progress.
    std::string temp = TemporaryPrefix(target) + std::to_string(::getpid()) + ".XXXXXX";
    UniqueFd file(::mkstemp(temp.data()));
    const int fd = file.Get();
    if (fd < 0) {
        SetError(error, errno);
        return false;
    }
    struct stat old {};
    mode_t mode;
    if (owned) {
        mode = 0600;
    } else if (::stat(target.c_str(), &old) == 0) {
        mode = old.st_mode & 07777;
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    (void)::fchmod(fd, mode); // a mode we cannot set is no reason to lose the text
    bool ok = WriteAll(fd, bytes) && (!durable || ::fsync(fd) == 0);
    int saved = errno;
    if (!file.Close() && ok) {
        ok = false;
        saved = errno;
    }
    if (ok && !ReplaceableTarget(target, &saved)) // it may have become one meanwhile
        ok = false;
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
        // A directory that cannot be synced leaves the file replaced all the same.
        const UniqueFd dir(::open(DirectoryOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (dir)
            (void)::fsync(dir.Get());
    }
    SetError(error, 0);
    return true;
}

} // namespace

bool ReplaceFileAtomically(const std::string &path, std::string_view bytes, int *error) {
    return ReplaceFile(path, bytes, true, error);
}

bool ReplacePrivateFile(const std::string &path, std::string_view bytes, int *error) {
    return ReplaceFile(path, bytes, true, error, true);
}

// The swap is the same, but without the flushes a power loss may cost the text.
bool ReplaceShortLivedFile(const std::string &path, std::string_view bytes, int *error) {
    return ReplaceFile(path, bytes, false, error);
}

// On a link this removes the link, not its target.
bool RemoveFile(const std::string &path) {
    return ::unlink(path.c_str()) == 0;
}

bool AppendToFile(const std::string &path, std::string_view bytes, bool durable, int *error) {
    UniqueFd file(::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC));
    if (!file) {
        SetError(error, errno);
        return false;
    }
    bool ok = WriteAll(file.Get(), bytes) && (!durable || ::fdatasync(file.Get()) == 0);
    if (!ok)
        SetError(error, errno);
    if (!file.Close() && ok) {
        SetError(error, errno);
        ok = false;
    }
    return ok;
}

// A directory that cannot be opened gives an empty list, the same as an empty one. Sorting makes
// the order independent of the file system.
std::vector<std::string> ListDirectory(const std::string &dir) {
    std::vector<std::string> names;
    DIR *d = ::opendir(dir.empty() ? "." : dir.c_str());
    if (!d)
        return names;
    while (dirent *entry = ::readdir(d)) {
        const std::string_view name = entry->d_name;
        if (name != "." && name != "..")
            names.emplace_back(name);
    }
    ::closedir(d);
    std::sort(names.begin(), names.end());
    return names;
}

std::optional<std::string> TemporaryOf(std::string_view name) {
    // ".NAME.PID.XXXXXX" (or ".NAME.XXXXXX" of earlier versions): NAME is all
    // up to the last dot but one, or but none without a PID.
    if (name.size() < 3 || name[0] != '.')
        return std::nullopt;
    const std::size_t last = name.rfind('.');
    if (last == 0)
        return std::nullopt;
    std::size_t end = last;
    const std::size_t before = name.rfind('.', last - 1);
    // In ".a.txt.123.Ab12Cd" the part between the last two dots is "123", all digits, so NAME ends
    // before it: "a.txt". In ".a.txt.Ab12Cd" that part is "txt", which belongs to NAME.
    if (before != std::string_view::npos && before > 0) {
        const std::string_view pid = name.substr(before + 1, last - before - 1);
        if (!pid.empty() &&
            std::all_of(pid.begin(), pid.end(), [](char c) { return c >= '0' && c <= '9'; }))
            end = before;
    }
    // A name such as "..abc" would leave an empty NAME.
    if (end <= 1)
        return std::nullopt;
    return std::string(name.substr(1, end - 1));
}

namespace {

// The process whose temporary this is still runs (this one included).
bool OwnerRuns(std::string_view rest) {
    // rest: "PID.XXXXXX" or "XXXXXX"
    const std::size_t dot = rest.find('.');
    // Without a process number no owner can be found, so the file counts as abandoned.
    if (dot == std::string_view::npos || dot == 0)
        return false;
    long pid = 0;
    for (char c : rest.substr(0, dot)) {
        if (c < '0' || c > '9' || pid > 1 << 30)
            return false;
        pid = pid * 10 + (c - '0');
    }
    // Signal 0 sends nothing and only tests that the process exists. EPERM means that it does,
    // under another user.
    return pid > 0 && (::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM);
}

constexpr char kRecoverySuffix[] = ".recovery";

std::string StampNow() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &local);
    return buf;
}

} // namespace

bool KeepRecoveryText(const std::string &path, std::string_view bytes, std::string *keptAs,
                      int *error) {
    std::string target;
    if (!LinkTarget(path, target))
        target = path; // a link that leads nowhere: beside the link, then
    const std::string name = TemporaryPrefix(target) + std::to_string(::getpid()) + kRecoverySuffix;
    UniqueFd file(::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
    if (!file) {
        SetError(error, errno);
        return false;
    }
    bool ok = WriteAll(file.Get(), bytes) && ::fsync(file.Get()) == 0;
    int saved = errno;
    if (!file.Close() && ok) {
        ok = false;
        saved = errno;
    }
    if (!ok) {
        SetError(error, saved);
        return false;
    }
    if (keptAs)
        *keptAs = name;
    SetError(error, 0);
    return true;
}

std::vector<std::string> CleanLeftoverTemporaries(const std::string &path) {
    std::vector<std::string> kept;
    std::string target;
    if (!LinkTarget(path, target))
        return kept;
    const std::string prefix = TemporaryPrefix(target);
    const std::size_t slash = prefix.rfind(kPathSeparator);
    const std::string dir = slash == std::string::npos ? "." : prefix.substr(0, slash + 1);
    const std::string leafPrefix = prefix.substr(slash == std::string::npos ? 0 : slash + 1);
    const std::string leaf = leafPrefix.substr(1, leafPrefix.size() - 2);
    std::string current;
    struct stat fileStat {};
    const bool haveFile = ::stat(target.c_str(), &fileStat) == 0 && S_ISREG(fileStat.st_mode);
    bool currentRead = false;
    for (const std::string &name : ListDirectory(dir)) {
        if (name.size() <= leafPrefix.size() || name.compare(0, leafPrefix.size(), leafPrefix) != 0)
            continue;
        if (TemporaryOf(name) != leaf)
            continue; // the temporary of a longer name that starts alike
        const std::string temp = dir + name;
        struct stat st {};
        if (::lstat(temp.c_str(), &st) != 0 || !S_ISREG(st.st_mode) ||
            OwnerRuns(std::string_view(name).substr(leafPrefix.size())))
            continue;
        std::string bytes;
        if (!ReadWholeFile(temp, bytes))
            continue;
        if (name.size() > sizeof kRecoverySuffix &&
            name.compare(name.size() - (sizeof kRecoverySuffix - 1), std::string::npos,
                         kRecoverySuffix) == 0) {
            // Kept by an ending that could not save it: always shown to the user.
            std::string keptAs = target + ".recovered-" + StampNow() + ".txt";
            for (int n = 2; ::access(keptAs.c_str(), F_OK) == 0; ++n)
                keptAs = target + ".recovered-" + StampNow() + "-" + std::to_string(n) + ".txt";
            if (::rename(temp.c_str(), keptAs.c_str()) == 0)
                kept.push_back(keptAs);
            continue;
        }
        if (haveFile && !currentRead) {
            // Unreadable, it compares as empty: the temporary is kept, never lost.
            (void)ReadWholeFile(target, current);
            currentRead = true;
        }
        // Written before the file was last replaced: what it holds was superseded.
        const bool older = haveFile && (st.st_mtim.tv_sec < fileStat.st_mtim.tv_sec ||
                                        (st.st_mtim.tv_sec == fileStat.st_mtim.tv_sec &&
                                         st.st_mtim.tv_nsec < fileStat.st_mtim.tv_nsec));
        if (bytes.empty() || (haveFile && bytes == current) || older) {
            ::unlink(temp.c_str());
            continue;
        }
        std::string keptAs = target + ".unsaved-" + StampNow();
        for (int n = 2; ::access(keptAs.c_str(), F_OK) == 0; ++n)
            keptAs = target + ".unsaved-" + StampNow() + "-" + std::to_string(n);
        if (::rename(temp.c_str(), keptAs.c_str()) == 0)
            kept.push_back(keptAs);
    }
    return kept;
}

std::string FileErrorText(int error) {
    switch (error) {
    // This code must differ from each errno value listed below, or the switch would not compile.
    case kDanglingLinkError:
        return "シンボリックリンクの指す先がありません";
    case ELOOP:
        return "シンボリックリンクが循環しているか、たどる段数が多すぎます";
    case ENOENT:
        return "ファイルまたはフォルダーがありません";
    case EACCES:
    case EPERM:
        return "アクセスが許可されていません";
    case ENOSPC:
    case EDQUOT:
        return "ディスクに空きがありません";
    case EROFS:
        return "読み取り専用の場所です";
    case EISDIR:
        return "同じ名前のフォルダーがあります";
    case ENOTDIR:
        return "フォルダーの指定が正しくありません";
    case EIO:
        return "入出力エラーが起きました";
    // Worded for ReadWholeFile, which gives EINVAL for something that is neither a regular file
    // nor a folder, such as a FIFO.
    case EINVAL:
        return "通常のファイルではありません";
    case ENAMETOOLONG:
        return "名前が長すぎます";
    case EMFILE:
    case ENFILE:
        return "開いているファイルが多すぎます";
    case ENOMEM:
        return "メモリが足りません";
    case EBUSY:
    case ETXTBSY:
        return "ファイルが使用中です";
    case EEXIST:
        return "同じ名前のファイルがあります";
    case EXDEV:
        return "別のドライブへは移せません";
    case EFBIG:
        return "ファイルが大きすぎます";
    case ESTALE:
    case ENOTCONN:
    case EHOSTDOWN:
    case ETIMEDOUT:
        return "ネットワーク上の場所に届きません";
    case EAGAIN:
    case EINTR:
        return "処理が中断されました";
    default:
        // No English text of the system's: the number alone is what a helper can look up.
        return "システムのエラー (番号 " + std::to_string(error) + ")";
    }
}

// Sets the count rather than adding to it, so 0 cancels the failures still planned.
void FailNextFileReplacements(int count) {
    replacementFailures.store(count);
}

} // namespace platform
