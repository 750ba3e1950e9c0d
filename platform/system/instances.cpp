#include "platform/system/instances.h"

#include <dirent.h>
#include <signal.h>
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
    ReplaceShortLivedFile(RecordPath(), FormatInstanceRecord(own));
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

void RegisterProgramInstance(std::string_view name) {
    std::lock_guard lock(stateMutex);
    program = name;
    WriteOwnRecord();
}

bool AnotherInstanceRunning(std::string_view name) {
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
    RemoveOwnRecord();
}

} // namespace platform
