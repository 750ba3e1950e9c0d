#include "app/model/own_files.h"

#include <cstdlib>
#include <optional>
#include <string_view>

#include "app/model/month_file.h"
#include "app/model/settings.h"
#include "app/model/startup.h"
#include "base/ascii.h"
#include "platform/system/files.h"
#include "platform/system/places.h"

namespace velmarl {
namespace {

constexpr char kTodoFile[] = "Todo.txt";

// A folder and the names that are the diary's in it.
struct OwnFolder {
    std::string Dir;
    std::vector<std::string> Names;
    bool MonthFiles = false;
};

bool StartsWithNoCase(std::string_view s, std::string_view start) {
    return s.size() >= start.size() && base::EqualNoCaseAscii(s.substr(0, start.size()), start);
}

bool EndsWithNoCase(std::string_view s, std::string_view end) {
    return s.size() >= end.size() && base::EqualNoCaseAscii(s.substr(s.size() - end.size()), end);
}

// name is base itself or a copy the program keeps of it: "BASE.STAMP.conflict"
// (or "-2.conflict"...), "BASE.unsaved-STAMP", "BASE.recovered-STAMP.txt", or a
// temporary or recovery text ".BASE.*".
bool IsNameOrCopyOf(std::string_view name, std::string_view base) {
    if (base::EqualNoCaseAscii(name, base))
        return true;
    if (name.size() > base.size() + 1 && name[0] == '.' && StartsWithNoCase(name.substr(1), base) &&
        name[base.size() + 1] == '.')
        return true;
    if (!StartsWithNoCase(name, base) || name.size() <= base.size() || name[base.size()] != '.')
        return false;
    const std::string_view rest = name.substr(base.size() + 1);
    return EndsWithNoCase(rest, ".conflict") || StartsWithNoCase(rest, "unsaved-") ||
           StartsWithNoCase(rest, "recovered-");
}

bool IsOwnName(std::string_view name, const OwnFolder &folder) {
    for (const std::string &base : folder.Names)
        if (IsNameOrCopyOf(name, base))
            return true;
    if (!folder.MonthFiles)
        return false;
    // A month file's copies begin with its name: the first twelve characters,
    // or thirteen after a temporary's dot.
    for (const std::size_t at : {std::size_t{0}, std::size_t{1}}) {
        if (name.size() < at + 12 || (at == 1 && name[0] != '.'))
            continue;
        const std::string_view month = name.substr(at, 12);
        if (IsMonthFileName(month) && IsNameOrCopyOf(name, month))
            return true;
    }
    return false;
}

std::string Leaf(const std::string &path) {
    const std::size_t slash = path.rfind(platform::kPathSeparator);
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string FolderOf(const std::string &path) {
    const std::size_t slash = path.rfind(platform::kPathSeparator);
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::vector<OwnFolder> FoldersOf(const DiaryOwnFiles &own) {
    std::vector<OwnFolder> folders;
    if (!own.DataPath.empty())
        folders.push_back({own.DataPath, own.DataNames, true});
    if (!own.AppDir.empty())
        folders.push_back({own.AppDir, {kTodoFile}, false});
    if (!own.WindowsDir.empty()) {
        OwnFolder windows{own.WindowsDir, own.WindowsNames, false};
        windows.Names.push_back(kSettingsFile);
        folders.push_back(std::move(windows));
    }
    for (const std::string &file : own.Files)
        if (!file.empty())
            folders.push_back({FolderOf(file), {Leaf(file)}, false});
    return folders;
}

} // namespace

std::string SyncPasswordFilePath() {
    if (const char *named = std::getenv(kSyncPasswordFileVariable); named && *named)
        return named;
    return platform::WindowsDirectory() + platform::kPathSeparator + kSyncPasswordFile;
}

DiaryOwnFiles DiaryOwnFilesOf(const std::string &dataPath) {
    DiaryOwnFiles own;
    own.DataPath = dataPath;
    own.AppDir = ProgramDir();
    own.WindowsDir = WindowsDir();
    own.DataNames = {kSyncStateFile, kSyncLockFile};
    own.WindowsNames = {kSyncPasswordFile};
    own.Files = {SyncPasswordFilePath()};
    return own;
}

std::string OwnFileAt(const std::string &path, const DiaryOwnFiles &own) {
    // The name the file is written under: a link's end (one that leads nowhere
    // is refused by the write itself).
    std::string target;
    if (!platform::LinkTarget(path, target))
        target = path;
    const std::optional<platform::FileIdentity> folder = platform::IdentityOf(FolderOf(target));
    const std::optional<platform::FileIdentity> file = platform::IdentityOf(target);
    const std::string leaf = Leaf(target);
    for (const OwnFolder &place : FoldersOf(own)) {
        const std::optional<platform::FileIdentity> ownFolder = platform::IdentityOf(place.Dir);
        if (!ownFolder)
            continue;
        // A name of its own in the folder, whether the file exists yet or not.
        if (folder == ownFolder && IsOwnName(leaf, place))
            return platform::WithTrailingSeparator(place.Dir) + leaf;
        // The same file under another name (a hard link).
        if (!file)
            continue;
        for (const std::string &name : platform::ListDirectory(place.Dir)) {
            if (!IsOwnName(name, place))
                continue;
            const std::string ownPath = platform::WithTrailingSeparator(place.Dir) + name;
            if (platform::IdentityOf(ownPath) == file)
                return ownPath;
        }
    }
    return {};
}

std::string OwnFileRefusal(const std::string &path, const std::string &ownFile) {
    return path + " は日記自身が使うファイル (" + ownFile +
           ") です。上書きすると日記の内容が失われるため、書き出しませんでした。"
           "別のファイル名を指定してください。";
}

} // namespace velmarl
