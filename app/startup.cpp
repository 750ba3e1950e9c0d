/*
 * Takes the program from launch to the point where the main window can load, and writes the
 * settings back at exit. RunStartup makes this program visible to others, counts the family's
 * windows to decide on the edit lock, stops if another copy runs, and only then migrates the
 * settings and reads them into the state. The smaller functions each settle one value together
 * with its default.
 */
#include "app/startup.h"

#include <cmath>

#include "app/program_state.h"
#include "app/settings.h"
#include "platform/system/files.h"
#include "platform/system/places.h"

namespace velmarl {
namespace {

constexpr std::size_t kMaxWindowText = 255;

// At most count characters of a UTF-8 text.
std::string_view FirstCharacters(std::string_view text, std::size_t count) {
    // Counts the bytes that begin a character and stops at the one after the last wanted, so a
    // character is not cut in half: a count of 2 on three 3-byte characters returns 6 bytes.
    std::size_t i = 0;
    for (std::size_t chars = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80 && chars++ == count)
            break;
    }
    return text.substr(0, i);
}

// Only a to z change; the bytes of other UTF-8 characters pass through, whatever the locale.
std::string UpperAscii(std::string_view s) {
    std::string out(s);
    for (char &c : out)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return out;
}

} // namespace

int CountFamilyWindows(const std::vector<platform::TopLevelWindowInfo> &windows) {
    std::string titles;
    for (const platform::TopLevelWindowInfo &w : windows) {
        if (FirstCharacters(w.ClassName, kMaxWindowText).find(platform::kHostApplicationClass) ==
            std::string_view::npos)
            continue;
        titles += FirstCharacters(w.Title, kMaxWindowText);
        titles += ' ';
    }
    int count = 0;
    std::size_t pos = 0;
    while (pos < titles.size()) {
        std::size_t end = titles.find(' ', pos);
        if (end == std::string::npos)
            end = titles.size();
        const std::string_view word = std::string_view(titles).substr(pos, end - pos);
        // An empty word, as two blanks in a row give, has to be skipped because find reports an
        // empty string as present. "Velmar Light" counts once: VELMAR is in the list, LIGHT is
        // not.
        if (!word.empty() && kFamilyList.find(UpperAscii(word)) != std::string_view::npos)
            ++count;
        pos = end + 1;
    }
    return count;
}

int CountFamilyWindows() {
    return CountFamilyWindows(platform::RunningTopLevelWindows());
}

void PublishApplicationWindow() {
    static const int applicationWindow = 0; // its address is the window's key
    platform::RegisterProgramInstance(kProgramName);
    platform::PublishTopLevelWindow(&applicationWindow, platform::kHostApplicationClass,
                                    kApplicationTitle);
}

bool AnotherInstanceRunning() {
    return platform::AnotherInstanceRunning(kProgramName);
}

std::string StartupDataPath() {
    // COMMON is asked first, then the section JMR47092, then the program directory is taken.
    std::string path = ReadIni("COMMON", "DataPath");
    if (path.empty())
        path = ReadIni("JMR47092", "DataPath");
    if (path.empty())
        path = platform::ProgramDirectory();
    path = platform::WithTrailingSeparator(path);
    // Only this lookup falls back; nothing later moves the diary elsewhere.
    if (!platform::IsDirectory(path))
        path = platform::WithTrailingSeparator(platform::ProgramDirectory());
    return path;
}

std::string ProgramDir() {
    return platform::WithTrailingSeparator(platform::ProgramDirectory());
}

std::string TodoFilePath(const std::string &dir) {
    return platform::ResolveFileNoCase(dir, kTodoFile);
}

LocalDateTime AdjustedNow(std::string_view dayStart) {
    // With dayStart "5", 03:20 on 2 May counts as 1 May, while 05:00 is already 2 May. With "0"
    // the date is not moved.
    const LocalDateTime now = platform::CurrentLocalTime();
    if (now.Hour < LeadingNumber(dayStart))
        return platform::AddDays(now, -1);
    return now;
}

int16_t ReadGridRowHeight() {
    // The negated comparison also sends a NaN to 4. The upper bound keeps the rounded value inside
    // int16_t: 32767.4 becomes 32767, but 32767.5 would round to 32768.
    const double value = LeadingNumber(ReadIni("VELMARL", "GridRowHeight"));
    if (!(value >= 1) || value >= 32767.5)
        return 4;
    return static_cast<int16_t>(std::nearbyint(value));
}

std::string ReadDayStart() {
    std::string value = ReadIni("COMMON", "DayStart");
    return value.empty() ? "0" : value;
}

StartupOutcome RunStartup(ProgramState &state,
                          const std::function<void(const std::string &)> &tell) {
    // Published before the count, because this program's own title supplies one family word; the
    // lock therefore asks for two.
    PublishApplicationWindow();
    state.EditLock = CountFamilyWindows() >= 2;
    if (state.EditLock)
        tell(kFamilyRunningMessage);
    if (AnotherInstanceRunning()) {
        tell(kAlreadyRunningMessage);
        // Leaving here, ahead of MigrateSettings, keeps a second copy from touching the settings
        // file.
        platform::WithdrawAllTopLevelWindows();
        return StartupOutcome::End;
    }
    // Has to precede the reads below, which look in the sections it creates.
    MigrateSettings();
    state.DataPath = StartupDataPath();
    // The program directory holds the to-do file and, by default, the diary.
    platform::MakeDirectories(platform::ProgramDirectory());
    // The day-change hour is read before the main window loads, so that it
    // counts from the first day shown.
    state.DayStart = ReadDayStart();
    state.GridRowHeight = ReadGridRowHeight();
    return StartupOutcome::Run;
}

// GridRowHeight, DayStart and DataPath go back under the keys that start-up reads, so a key has to
// be renamed in both places.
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
