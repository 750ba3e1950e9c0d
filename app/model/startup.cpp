/*
 * Settles at launch whether the diary may be edited, which directory holds it and which leftover
 * files to report, and at unload hands the settings back. RunStartup sets the order: publish this
 * program's window, look at other instances and family windows, and only then open the settings
 * session, migrate old keys and fill ProgramState. EditLock can be raised by the window count or
 * by ChooseDataPath. WriteShutdownSettings goes through WriteIni, so while the session is open its
 * values reach the file only when EndSettings runs.
 */
#include "app/model/startup.h"

#include <unistd.h>

#include <cmath>
#include <optional>
#include <set>

#include "app/model/month_file.h"
#include "app/model/program_state.h"
#include "app/model/settings.h"
#include "base/ascii.h"
#include "base/utf8.h"
#include "platform/system/files.h"
#include "platform/system/places.h"
#include "platform/system/profile.h"

namespace velmarl {
namespace {

constexpr std::size_t kMaxWindowText = 255;

} // namespace

// Joins the matching titles into one blank-separated string and tests each word. "Velmar Light"
// adds one: VELMAR occurs in kFamilyList, LIGHT does not.
int CountFamilyWindows(const std::vector<platform::TopLevelWindowInfo> &windows) {
    std::string titles;
    for (const platform::TopLevelWindowInfo &w : windows) {
        if (base::Utf8FirstCharacters(w.ClassName, kMaxWindowText)
                .find(platform::kHostApplicationClass) == std::string_view::npos)
            continue;
        titles += base::Utf8FirstCharacters(w.Title, kMaxWindowText);
        // Keeps the last word of one title from running into the first word of the next.
        titles += ' ';
    }
    int count = 0;
    std::size_t pos = 0;
    while (pos < titles.size()) {
        std::size_t end = titles.find(' ', pos);
        if (end == std::string::npos)
            end = titles.size();
        const std::string_view word = std::string_view(titles).substr(pos, end - pos);
        // Two blanks in a row give an empty word, which find would report at position 0, so it
        // must be ruled out before the search.
        if (!word.empty() && kFamilyList.find(base::UpperAscii(word)) != std::string_view::npos)
            ++count;
        pos = end + 1;
    }
    return count;
}

int CountFamilyWindows() {
    return CountFamilyWindows(platform::RunningTopLevelWindows());
}

void PublishApplicationWindow() {
    // Static, so that the address stays the same and unique for the whole process; the value
    // itself is not used.
    static const int applicationWindow = 0; // its address is the window's key
    platform::RegisterProgramInstance(kProgramName);
    platform::PublishTopLevelWindow(&applicationWindow, platform::kHostApplicationClass,
                                    kApplicationTitle);
}

bool AnotherInstanceRunning() {
    return platform::AnotherInstanceRunning(kProgramName);
}

std::string ConfiguredDataPath() {
    std::string path = ReadIni("COMMON", "DataPath");
    // The key of the old layout still counts when the upgrade has not run or its file could not be
    // written.
    if (path.empty())
        path = ReadIni("JMR47092", "DataPath");
    return path.empty() ? path : platform::WithTrailingSeparator(path);
}

// Falls back to the program directory without a message, unlike ChooseDataPath, which asks or
// tells.
std::string StartupDataPath() {
    std::string path = ConfiguredDataPath();
    if (path.empty() || !platform::IsDirectory(path))
        path = platform::WithTrailingSeparator(platform::ProgramDirectory());
    return path;
}

std::string ChooseDataPath(ProgramState &state,
                           const std::function<void(const std::string &)> &tell,
                           const std::function<bool(const std::string &)> &ask) {
    const std::string configured = ConfiguredDataPath();
    const std::string programDir = platform::WithTrailingSeparator(platform::ProgramDirectory());
    // Both sides carry a trailing separator, so plain comparison works. The program directory is
    // accepted without a lookup; RunStartup creates it before calling here.
    if (configured.empty() || configured == programDir || platform::IsDirectory(configured))
        return configured.empty() ? programDir : configured;
    // An unmounted drive: the diary must not go on silently in another place,
    // where its months would be split from the ones on the drive.
    const std::string missing = "設定されている日記のフォルダー " + configured +
                                " が見つかりません。ドライブやネットワーク上の場所が"
                                "つながっていないのかもしれません。";
    // Yes leaves EditLock as it was. The returned directory becomes state.DataPath, which
    // WriteShutdownSettings later stores as the new setting.
    if (ask && ask(missing + "\n\nプログラムのフォルダー " + programDir +
                   " を日記のフォルダーにしますか？\n\n「はい」: プログラムのフォルダーを使い、"
                   "設定もそのフォルダーに変えます。\n「いいえ」: 日記を読み取り専用で開きます"
                   " (設定は " +
                   configured + " のままです)。"))
        return programDir;
    // With ask, the question has already explained the read-only result, so no second message is
    // given.
    if (!ask)
        tell(missing + "日記は読み取り専用で開きます。");
    // The lock is only raised here, never cleared, so one set earlier by the window count stays in
    // force.
    state.EditLock = true;
    return configured;
}

std::vector<std::string> CleanLeftoverFiles(const std::string &dataPath) {
    std::vector<std::string> kept;
    const auto clean = [&kept](const std::string &path) {
        for (std::string &k : platform::CleanLeftoverTemporaries(path))
            kept.push_back(std::move(k));
    };
    clean(platform::ProfilePath(kSettingsFile));
    clean(TodoFilePath(ProgramDir()));
    if (!dataPath.empty() && platform::IsDirectory(dataPath)) {
        // The folder is listed once: a month file's temporaries lie beside it,
        // so only the names with one are cleaned (each clean lists a folder
        // again), and the links, whose temporaries lie beside their targets.
        std::set<std::string> months, withTemporary;
        for (const std::string &name : platform::ListDirectory(dataPath)) {
            const std::optional<std::string> of = platform::TemporaryOf(name);
            const std::string base = of ? *of : name;
            if (!IsMonthFileName(base))
                continue;
            // The set folds a month file and its temporaries into one name, so a month is cleaned
            // at most once. A temporary whose month file does not exist counts too.
            months.insert(base);
            if (of)
                withTemporary.insert(base);
        }
        for (const std::string &name : months) {
            const std::string path = dataPath + name;
            std::string target;
            // A file is skipped only when it has no temporary here and resolves to its own path;
            // if the link cannot be resolved, it is cleaned as well.
            if (withTemporary.count(name) != 0 || !platform::LinkTarget(path, target) ||
                target != path)
                clean(path);
        }
    }
    return kept;
}

std::string LeftoverFilesMessage(const std::vector<std::string> &kept) {
    std::string recovered, unsaved;
    // Each path goes into exactly one of the two lists, on a line of its own.
    for (const std::string &path : kept)
        (path.find(".recovered-") != std::string::npos ? recovered : unsaved) += "\n" + path;
    std::string message;
    if (!recovered.empty())
        message += "前回の終了時に保存できなかった編集中の内容を、次のファイルに残しました。"
                   "必要な部分を写してから削除してください:" +
                   recovered;
    if (!unsaved.empty())
        message += std::string(message.empty() ? "" : "\n\n") +
                   "前回、保存の途中で終わったファイルがありました。保存されなかった新しい内容"
                   "かもしれないため、次のファイルに残しました:" +
                   unsaved;
    return message;
}

std::string ProgramDir() {
    return platform::WithTrailingSeparator(platform::ProgramDirectory());
}

std::string TodoFilePath(const std::string &dir) {
    return platform::ResolveFileNoCase(dir, kTodoFile);
}

// With dayStart "5", 03:30 on 2 March counts as 1 March, while 05:00 is already 2 March. With "0"
// no hour is small enough to shift the date.
LocalDateTime AdjustedNow(std::string_view dayStart) {
    const LocalDateTime now = platform::CurrentLocalTime();
    if (now.Hour < LeadingNumber(dayStart))
        return platform::AddDays(now, -1);
    return now;
}

int16_t ReadGridRowHeight() {
    const double value = LeadingNumber(ReadIni("VELMARL", "GridRowHeight"));
    // Written as a negation so that a NaN fails too. The upper bound is 32767.5 because that would
    // round to 32768, beyond int16_t, while 32767.4 still gives 32767.
    if (!(value >= 1) || value >= 32767.5)
        return 4;
    // In the default rounding mode halves go to the even number: 2.5 becomes 2 and 3.5 becomes 4.
    return static_cast<int16_t>(std::nearbyint(value));
}

std::string ReadDayStart() {
    std::string value = ReadIni("COMMON", "DayStart");
    return value.empty() ? "0" : value;
}

StartupOutcome RunStartup(ProgramState &state, const std::function<void(const std::string &)> &tell,
                          const std::function<bool(const std::string &)> &ask) {
    // Must come before the windows are listed: the threshold of two below counts this program's
    // own title as one.
    PublishApplicationWindow();
    // The election is decided by the instance lock; a start that won does not
    // count the windows of later starts, which lost it and are ending.
    const bool another = AnotherInstanceRunning();
    std::vector<platform::TopLevelWindowInfo> windows = platform::RunningTopLevelWindows();
    if (!another) {
        const int32_t self = static_cast<int32_t>(::getpid());
        // Drops only windows of this same program in other processes; its own window and those of
        // the other family programs stay in the count.
        std::erase_if(windows, [self](const platform::TopLevelWindowInfo &w) {
            return w.Program == kProgramName && w.ProcessId != self;
        });
    }
    state.EditLock = CountFamilyWindows(windows) >= 2;
    if (state.EditLock)
        tell(kFamilyRunningMessage);
    // Ends before BeginSettings, so the losing start neither reads nor changes the settings, and
    // withdraws its windows so that other programs stop seeing them.
    if (another) {
        tell(kAlreadyRunningMessage);
        platform::WithdrawAllTopLevelWindows();
        return StartupOutcome::End;
    }
    // The session must be open before the upgrade: MigrateSettings then puts the new layout into
    // the session as well, and the reads below find the new keys.
    BeginSettings();
    MigrateSettings();
    // The program directory holds the to-do file and, by default, the diary.
    platform::MakeDirectories(platform::ProgramDirectory());
    state.DataPath = ChooseDataPath(state, tell, ask);
    // The day-change hour is read before the main window loads, so that it
    // counts from the first day shown.
    state.DayStart = ReadDayStart();
    state.GridRowHeight = ReadGridRowHeight();
    // Needs the final DataPath, since the month files are looked for there.
    if (const std::string message = LeftoverFilesMessage(CleanLeftoverFiles(state.DataPath));
        !message.empty())
        tell(message);
    return StartupOutcome::Run;
}

// DataPath is written as this run used it: a start without a configured directory stores the
// program directory, and a read-only run keeps naming the missing one.
void WriteShutdownSettings(const ProgramState &state, const WindowGeometry &geometry,
                           bool timeIns) {
    WriteIni("VELMARL", "Top", NumberText(geometry.Top));
    WriteIni("VELMARL", "Left", NumberText(geometry.Left));
    WriteIni("VELMARL", "Width", NumberText(geometry.Width));
    WriteIni("VELMARL", "Height", NumberText(geometry.Height));
    WriteIni("COMMON", "TimeIns", timeIns ? "True" : "False");
    WriteIni("VELMARL", "GridRowHeight", NumberText(state.GridRowHeight));
    WriteIni("COMMON", "DayStart", state.DayStart);
    WriteIni("COMMON", "DataPath", state.DataPath);
}

} // namespace velmarl
