#include "app/model/settings.h"

#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/system/files.h"
#include "platform/system/places.h"
#include "platform/system/profile.h"

namespace velmarl {
namespace {

constexpr DWORD kFirstBuffer = 128;
// Far beyond any real value; only keeps a broken file from growing the buffer forever.
constexpr DWORD kLargestBuffer = 64u << 20;

std::string Text(std::string_view s) {
    return std::string(s);
}

// The settings of the run between BeginSettings and EndSettings.
struct Session {
    std::string Path;
    platform::ProfileDocument Document;
    bool Readable = true; // false: the file exists but could not be read
    struct Change {
        std::string Section, Key, Value;
    };
    std::vector<Change> Changes;
};
std::optional<Session> session;

// The run's settings, when they are still of the settings file in use (a
// test, or a changed Windows directory, may leave a run unended).
Session *Current() {
    if (session && session->Path != platform::ProfilePath(kSettingsFile))
        session.reset();
    return session ? &*session : nullptr;
}

} // namespace

void BeginSettings() {
    session.emplace();
    session->Path = platform::ProfilePath(kSettingsFile);
    session->Readable = platform::ReadProfileDocument(session->Path, session->Document);
}

Status EndSettings() {
    if (!Current())
        return {};
    Session done = std::move(*session);
    session.reset();
    if (done.Changes.empty())
        return {};
    // Read again: another program of the family may have written its own keys.
    platform::ProfileDocument current;
    int error = 0;
    if (!platform::ReadProfileDocument(done.Path, current, &error))
        return Fail("設定ファイル " + done.Path +
                        " を読み込めなかったため、上書きせずに保存を中止しました (" +
                        platform::FileErrorText(error) + ")。",
                    error);
    for (const Session::Change &c : done.Changes)
        current.Set(c.Section, c.Key, c.Value);
    if (!platform::WriteProfileDocument(done.Path, current, &error))
        return Fail("設定ファイル " + done.Path + " を保存できませんでした (" +
                        platform::FileErrorText(error) + ")。",
                    error);
    return {};
}

std::string ReadIni(std::string_view section, std::string_view key) {
    if (Session *run = Current()) {
        const std::optional<std::string> value = run->Document.Get(section, key);
        return value ? Text(std::string_view(value->c_str())) : std::string(); // up to a NUL
    }
    // The value comes back whole: a cut data-directory path would send the
    // diary to another directory. The buffer grows until the value fits with
    // room to spare, since a cut is made at a character boundary.
    const std::string s = Text(section), k = Text(key);
    std::string buffer;
    for (DWORD size = kFirstBuffer;; size *= 2) {
        buffer.assign(size, '\0');
        const DWORD n =
            GetPrivateProfileString(s.c_str(), k.c_str(), "", buffer.data(), size, kSettingsFile);
        if (n + 4 < size || size >= kLargestBuffer) {
            buffer.resize(n);
            break;
        }
    }
    return Text(std::string_view(buffer.c_str())); // up to the first NUL
}

void WriteIni(std::string_view section, std::string_view key, std::string_view value) {
    if (Session *run = Current()) {
        // As the file would take it: a value it cannot hold is not kept.
        if (run->Document.Set(section, key, value))
            run->Changes.push_back({Text(section), Text(key), Text(value)});
        return;
    }
    WritePrivateProfileString(Text(section).c_str(), Text(key).c_str(), Text(value).c_str(),
                              kSettingsFile);
}

std::string WindowsDir() {
    std::string buffer(kFirstBuffer, '\0');
    UINT n = GetWindowsDirectory(buffer.data(), kFirstBuffer);
    if (n >= kFirstBuffer) { // a longer directory than the original's buffer held
        buffer.assign(n + 1, '\0');
        n = GetWindowsDirectory(buffer.data(), n + 1);
    }
    return Text(std::string_view(buffer.c_str()));
}

void MigrateSettings() {
    const std::string path = platform::ProfilePath(kSettingsFile);
    platform::ProfileDocument current;
    if (Current())
        current = session->Document;
    else
        platform::ReadProfileDocument(path, current);
    if (current.Keys("VELMAR").empty())
        return; // not the old layout

    struct Copy {
        const char *FromSection, *FromKey, *ToSection, *ToKey;
    };
    // The new file, in the order its sections and keys are written.
    static constexpr Copy kCopies[] = {
        {"VELMAR", "TimeIns", "COMMON", "TimeIns"},
        {"VELMAR", "DayStart", "COMMON", "DayStart"},
        {"JMR47092", "DataPath", "COMMON", "DataPath"},
        {"XKW81650", "Top", "VELORG", "Top"},
        {"XKW81650", "Left", "VELORG", "Left"},
        {"XKW81650", "Width", "VELORG", "Width"},
        {"XKW81650", "Height", "VELORG", "Height"},
        {"JMR47092", "Top", "VMKYOU", "Top"},
        {"JMR47092", "Left", "VMKYOU", "Left"},
        {"JMR47092", "Width", "VMKYOU", "Width"},
        {"JMR47092", "Height", "VMKYOU", "Height"},
        {"JMR47092", "CalNum", "VMKYOU", "CalNum"},
        {"JMR47092", "SchOn", "VMKYOU", "SchOn"},
        {"JMR47092", "AllList", "VMKYOU", "AllList"},
    };
    std::vector<std::string> values;
    for (const Copy &c : kCopies) {
        const std::optional<std::string> value = current.Get(c.FromSection, c.FromKey);
        values.push_back(value ? Text(std::string_view(value->c_str())) : std::string());
    }

    // Built whole, then put in place in one step: deleting the old file first
    // and writing key by key would lose every setting to a crash in between.
    platform::ProfileDocument upgraded;
    for (std::size_t i = 0; i < values.size(); ++i)
        upgraded.Set(kCopies[i].ToSection, kCopies[i].ToKey, values[i]);
    if (platform::WriteProfileDocument(path, upgraded) && session)
        session->Document = upgraded;
}

std::string NumberText(long value) {
    return (value >= 0 ? " " : "") + std::to_string(value);
}

} // namespace velmarl
