#include "platform/system/instances.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>

#include "platform/system/files.h"
#include "platform/system/instance_record.h"

namespace platform {
namespace {

std::mutex stateMutex;
std::string program;
// Keyed by publish order so the record lists windows as they were created.
std::vector<std::pair<const void *, std::pair<std::string, std::string>>> windows;
bool exitHookInstalled = false;
// The election of one instance per program: an exclusive lock on
// "PROGRAM.lock" in the record directory, held while the process lives (the
// system drops it however the process ends). lockPath names the file the lock
// was tried on; lockFd is open only while this process holds it.
std::string lockPath;
int lockFd = -1;
bool lockTried = false;

std::string RecordDirectory() {
    if (const char *dir = std::getenv(kInstanceDirVariable); dir && *dir)
        return dir;
    if (const char *runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime == '/')
        return std::string(runtime) + "/velmarl-windows";
    return "/tmp/velmarl-windows-" + std::to_string(::getuid());
}

// Field 22 of /proc/PID/stat; 0 when unknown. The command name (field 2) may
// hold blanks and parentheses, so fields are counted after its last ')'.
uint64_t ProcessStartTime(int32_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::size_t close = stat.rfind(')');
    if (close == std::string::npos)
        return 0;
    std::istringstream fields(stat.substr(close + 1));
    std::string field;
    for (int i = 3; i <= 22 && fields >> field; ++i)
        if (i == 22)
            return std::strtoull(field.c_str(), nullptr, 10);
    return 0;
}

bool IsAlive(const InstanceRecord &r) {
    if (r.Pid <= 0 || (::kill(r.Pid, 0) != 0 && errno != EPERM))
        return false;
    // A reused process id belongs to a process that started later.
    const uint64_t start = ProcessStartTime(r.Pid);
    return start == 0 || r.StartTime == 0 || start == r.StartTime;
}

// The directory only when it is ours alone: a shared /tmp lets anyone create
// the name first.
bool UsableDirectory(const std::string &dir) {
    ::mkdir(dir.c_str(), 0700);
    struct stat st {};
    return ::lstat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid() &&
           (st.st_mode & 022) == 0;
}

std::string RecordPath() {
    return RecordDirectory() + "/" + std::to_string(::getpid()) + ".rec";
}

void RemoveOwnRecord() {
    ::unlink(RecordPath().c_str());
}

// Rewrites this process's record; called with stateMutex held.
void WriteOwnRecord() {
    if (!UsableDirectory(RecordDirectory()))
        return;
    if (!exitHookInstalled) {
        std::atexit(RemoveOwnRecord);
        exitHookInstalled = true;
    }
    InstanceRecord own;
    own.Pid = ::getpid();
    own.StartTime = ProcessStartTime(own.Pid);
    own.Program = program;
    for (const auto &[key, w] : windows)
        own.Windows.push_back(w);
    // A record that cannot be written only hides this process's windows from
    // the others; nothing of the user's is in it.
    (void)ReplaceShortLivedFile(RecordPath(), FormatInstanceRecord(own));
}

std::vector<InstanceRecord> LiveRecords() {
    std::vector<InstanceRecord> records;
    const std::string dir = RecordDirectory();
    DIR *d = UsableDirectory(dir) ? ::opendir(dir.c_str()) : nullptr;
    if (!d)
        return records;
    while (dirent *entry = ::readdir(d)) {
        const std::string name = entry->d_name;
        if (name.size() < 5 || name.compare(name.size() - 4, 4, ".rec") != 0 || name[0] == '.')
            continue;
        std::string bytes;
        InstanceRecord r;
        if (!ReadWholeFile(dir + "/" + name, bytes) || !ParseInstanceRecord(bytes, r))
            continue;
        if (IsAlive(r))
            records.push_back(std::move(r));
        else
            ::unlink((dir + "/" + name).c_str()); // left behind by a process that died
    }
    ::closedir(d);
    std::sort(records.begin(), records.end(), [](const InstanceRecord &a, const InstanceRecord &b) {
        return a.StartTime != b.StartTime ? a.StartTime < b.StartTime : a.Pid < b.Pid;
    });
    return records;
}

} // namespace

void PublishTopLevelWindow(const void *key, std::string_view className, std::string_view title) {
    std::lock_guard lock(stateMutex);
    auto it =
        std::find_if(windows.begin(), windows.end(), [&](const auto &w) { return w.first == key; });
    if (it == windows.end())
        windows.push_back({key, {std::string(className), std::string(title)}});
    else
        it->second = {std::string(className), std::string(title)};
    WriteOwnRecord();
}

void WithdrawTopLevelWindow(const void *key) {
    std::lock_guard lock(stateMutex);
    auto it =
        std::find_if(windows.begin(), windows.end(), [&](const auto &w) { return w.first == key; });
    if (it == windows.end())
        return;
    windows.erase(it);
    WriteOwnRecord();
}

std::vector<TopLevelWindowInfo> RunningTopLevelWindows() {
    std::vector<TopLevelWindowInfo> out;
    for (const InstanceRecord &r : LiveRecords())
        for (const auto &[className, title] : r.Windows)
            out.push_back({className, title, r.Pid, r.Program});
    return out;
}

namespace {

void ReleaseInstanceLock() {
    if (lockFd >= 0)
        ::close(lockFd);
    lockFd = -1;
    lockTried = false;
    lockPath.clear();
}

// Called with stateMutex held; tries again while another process holds the
// lock (it may have ended). lockTried stays false when the directory cannot
// hold a lock: the records alone decide then.
void TryInstanceLock() {
    const std::string dir = RecordDirectory();
    const std::string path = dir + "/" + program + ".lock";
    if (lockFd >= 0 && path == lockPath)
        return; // held already
    ReleaseInstanceLock();
    lockPath = path;
    if (!UsableDirectory(dir) || program.find_first_of("/\n") != std::string::npos)
        return;
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return;
    lockTried = true;
    int rc;
    do
        rc = ::flock(fd, LOCK_EX | LOCK_NB);
    while (rc != 0 && errno == EINTR);
    if (rc == 0)
        lockFd = fd;
    else
        ::close(fd);
}

} // namespace

void RegisterProgramInstance(std::string_view name) {
    std::lock_guard lock(stateMutex);
    if (program != name)
        ReleaseInstanceLock();
    program = name;
    TryInstanceLock();
    WriteOwnRecord();
}

bool AnotherInstanceRunning(std::string_view name) {
    {
        std::lock_guard lock(stateMutex);
        if (!program.empty() && name == program) {
            TryInstanceLock();
            if (lockTried)
                return lockFd < 0;
        }
    }
    // Without a lock to go by (another program's name, or a directory that
    // cannot hold one): the earliest live record of the program wins.
    const int32_t self = ::getpid();
    const uint64_t selfStart = ProcessStartTime(self);
    for (const InstanceRecord &r : LiveRecords()) {
        if (r.Pid == self || r.Program != name)
            continue;
        if (r.StartTime < selfStart || (r.StartTime == selfStart && r.Pid < self))
            return true;
    }
    return false;
}

void WithdrawAllTopLevelWindows() {
    std::lock_guard lock(stateMutex);
    windows.clear();
    program.clear();
    ReleaseInstanceLock();
    RemoveOwnRecord();
}

} // namespace platform
