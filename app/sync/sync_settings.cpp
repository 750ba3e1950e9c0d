#include "app/sync/sync_settings.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "app/exchange/exchange_module.h"
#include "app/model/settings.h"
#include "app/sync/sync_state.h"
#include "platform/net/secret_store.h"
#include "platform/system/files.h"
#include "platform/system/numbers.h"
#include "platform/system/places.h"
#include "platform/system/unique_fd.h"

namespace velmarl {
namespace {

constexpr char kSection[] = "VELMARL";
constexpr std::size_t kMaxPasswordBytes = 4096;
// The user and URL the secret store took a password for, so that the sync
// settings can say one is kept without asking the store. No secret.
constexpr char kStoredForKey[] = "SyncPasswordStoredFor";

std::string StoredFor(const SyncSettings &settings) {
    return settings.User + "@" + settings.Url;
}

// The file's password, read only when it is a regular file of ours that no
// one else may read or write. Opened without blocking: a FIFO or a device
// named by mistake must not hold the program.
Result<PasswordLookup> ReadPasswordFile(const std::string &path) {
    const std::string named = "パスワードのファイル " + path;
    const platform::UniqueFd file(
        ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    const int fd = file.Get();
    if (fd < 0) {
        if (const int error = errno; error != ENOENT)
            return Fail(named + " を読めません (" + platform::FileErrorText(error) + ")。", error);
        return PasswordLookup{};
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        return Fail(named + " は通常のファイルではないため使いません。パスワードだけを書いた"
                            "普通のファイルを指定してください。");
    if (st.st_uid != ::geteuid()) {
        // chmod cannot help here: only its owner (or root) could change it.
        return Fail(named + " は他の利用者 (uid " + std::to_string(st.st_uid) +
                    ") のファイルのため使いません。自分で作ったファイルに書き直してください。");
    }
    if ((st.st_mode & 077) != 0)
        return Fail(named + " は他の利用者も読み書きできるため使いません。chmod 600 で本人だけが"
                            "読めるようにしてください。");
    std::string bytes;
    char buf[512];
    ssize_t n = 0;
    while ((n = ::read(fd, buf, sizeof buf)) > 0 && bytes.size() <= kMaxPasswordBytes)
        bytes.append(buf, static_cast<std::size_t>(n));
    if (n < 0 || bytes.size() > kMaxPasswordBytes)
        return Fail(named + " を読めません。");
    // One line: the line end an editor adds is not part of it.
    const std::size_t end = bytes.find_first_of("\r\n");
    if (end != std::string::npos)
        bytes.resize(end);
    if (bytes.empty())
        return Fail(named + " は空です。1 行目にパスワードを書いてください。");
    return PasswordLookup{true, bytes, PasswordSource::File};
}

// A process that holds the password writes no core file: a crash (or a
// server's answer that made one) must not leave the password on disk.
void NoCoreFiles() {
    struct rlimit none {};
    if (::getrlimit(RLIMIT_CORE, &none) == 0 && none.rlim_cur != 0) {
        none.rlim_cur = 0;
        ::setrlimit(RLIMIT_CORE, &none);
    }
}

// Written beside the file and renamed over it, owner-only from the start.
Status WritePasswordFile(const std::string &path, const std::string &password) {
    if (int error = 0; !platform::ReplacePrivateFile(path, password + "\n", &error))
        return Fail("パスワードを " + path + " に保存できませんでした (" +
                        platform::FileErrorText(error) + ")。",
                    error);
    return {};
}

int ReadMinutes(const std::string &text) {
    const double value = platform::LeadingNumber(text);
    return value >= 1 && value <= 24 * 60 ? static_cast<int>(value) : 0;
}

} // namespace

SyncSettings ReadSyncSettings() {
    SyncSettings s;
    s.Url = ReadIni(kSection, "SyncUrl");
    s.User = ReadIni(kSection, "SyncUser");
    s.CaFile = ReadIni(kSection, "SyncCaFile");
    s.Minutes = ReadMinutes(ReadIni(kSection, "SyncMinutes"));
    return s;
}

void WriteSyncSettings(const SyncSettings &s) {
    WriteIni(kSection, "SyncUrl", s.Url);
    WriteIni(kSection, "SyncUser", s.User);
    WriteIni(kSection, "SyncCaFile", s.CaFile);
    WriteIni(kSection, "SyncMinutes", NumberText(s.Minutes));
}

namespace {

Result<PasswordLookup> LookUpSyncPassword(const SyncSettings &settings) {
    if (const char *named = std::getenv(kSyncPasswordFileVariable); named && *named) {
        Result<PasswordLookup> found = ReadPasswordFile(named);
        if (found.Ok() && !found.Value().Found)
            return Fail(std::string("パスワードのファイル ") + named + " がありません。");
        return found;
    }
    if (const Status module = ExchangeLoaded(); !module.Ok())
        return module.Error(); // the secret store is out of reach
    std::string password;
    if (platform::net::LookupSecret(settings.Url, settings.User, password) ==
        platform::net::SecretResult::Found)
        return PasswordLookup{true, password, PasswordSource::SecretStore};
    return ReadPasswordFile(SyncPasswordFilePath());
}

} // namespace

Result<PasswordLookup> LoadSyncPassword(const SyncSettings &settings) {
    Result<PasswordLookup> found = LookUpSyncPassword(settings);
    if (found.Ok() && found.Value().Found)
        NoCoreFiles();
    return found;
}

Result<bool> KeptSyncPassword(const SyncSettings &settings) {
    const char *named = std::getenv(kSyncPasswordFileVariable);
    if (!(named && *named) && !settings.Url.empty() &&
        ReadIni(kSection, kStoredForKey) == StoredFor(settings))
        return true;
    Result<PasswordLookup> file =
        ReadPasswordFile(named && *named ? std::string(named) : SyncPasswordFilePath());
    if (!file.Ok())
        return file.Error();
    if (named && *named && !file.Value().Found)
        return Fail(std::string("パスワードのファイル ") + named + " がありません。");
    if (file.Value().Found)
        NoCoreFiles(); // it was read, if only to see that it is there
    return file.Value().Found;
}

Status StoreSyncPassword(const SyncSettings &settings, const std::string &password) {
    if (const Status module = ExchangeLoaded(); !module.Ok())
        return module;
    const std::string path = SyncPasswordFilePath();
    const bool named =
        std::getenv(kSyncPasswordFileVariable) && *std::getenv(kSyncPasswordFileVariable);
    if (password.empty()) {
        platform::net::ClearSecret(settings.Url, settings.User);
        WriteIni(kSection, kStoredForKey, "");
        if (!named)
            ::unlink(path.c_str());
        return {};
    }
    if (password.find_first_of("\r\n") != std::string::npos)
        return Fail("パスワードに改行は使えません。");
    if (!named && platform::net::StoreSecret(settings.Url, settings.User, password)) {
        ::unlink(path.c_str()); // no copy left behind in a file
        WriteIni(kSection, kStoredForKey, StoredFor(settings));
        return {};
    }
    WriteIni(kSection, kStoredForKey, "");
    if (!named)
        platform::MakeDirectories(platform::WindowsDirectory());
    return WritePasswordFile(path, password);
}

} // namespace velmarl
