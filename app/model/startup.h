// Start-up and shutdown of the diary program: the parts that need no form.
// The main window's load and unload handlers call these.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "app/model/program_state.h"
#include "platform/system/clock.h"
#include "platform/system/instances.h"

namespace velmarl {

// The upper-case title words of the programs that share the data directory.
inline constexpr std::string_view kFamilyList = "VELMAR VMKYOU VELBIO VELCAL VELVIEW";
inline constexpr std::string_view kApplicationTitle = "Velmar Light";
// The name this program registers as, for the single-instance check.
inline constexpr std::string_view kProgramName = "velmarl";

inline constexpr char kFamilyRunningMessage[] =
    "既に他の[ベルマー]が起動されています。編集機能を禁止します。";
inline constexpr char kAlreadyRunningMessage[] = "既に ベルマー Light が起動されています。";

// Counts the title words of host-runtime application windows that occur in
// the family list: by substring, duplicates counted every time.
int CountFamilyWindows(const std::vector<platform::TopLevelWindowInfo> &windows);
// The same over the windows running now.
int CountFamilyWindows();

// What the host runtime does at launch before the start-up procedure: this
// program's application window and instance become visible to others.
void PublishApplicationWindow();

bool AnotherInstanceRunning();

// The data directory the settings name, with a trailing separator; empty
// when they name none.
std::string ConfiguredDataPath();

// The data directory named by the settings, with a trailing separator; the
// program directory when the settings name none or the directory lookup fails.
std::string StartupDataPath();

// The data directory of a start. One that the settings name but that is
// missing (an unmounted drive) is told: with ask, the user chooses the
// program directory (yes) or a read-only diary in the missing one (EditLock
// set, so the settings keep naming it); without ask the diary is read-only.
std::string ChooseDataPath(ProgramState &state,
                           const std::function<void(const std::string &)> &tell,
                           const std::function<bool(const std::string &)> &ask);

// Temporaries that saves cut off by a kill left beside the settings file, the
// to-do file and the month files of DataPath, with no running process owning
// them (month files of dataPath): removed, or kept under a visible name when
// they may hold newer text.
// Returns the kept files.
std::vector<std::string> CleanLeftoverFiles(const std::string &dataPath);
// The message naming kept files; empty when there are none.
std::string LeftoverFilesMessage(const std::vector<std::string> &kept);

inline constexpr char kTodoFile[] = "Todo.txt";

// The program directory with a trailing separator, as AppDir holds it.
std::string ProgramDir();
// The to-do file in dir (AppDir), found whatever the case of its name.
std::string TodoFilePath(const std::string &dir);

// The current date and time, less one day before the day-change hour
// dayStart (DayStart): its date is today for the program (the first day
// shown, mnuToday).
LocalDateTime AdjustedNow(std::string_view dayStart);

// GridRowHeight as the settings give it: 4 when missing, below 1 or not a
// 16-bit number.
int16_t ReadGridRowHeight();
// DayStart as the settings give it: "0" when missing.
std::string ReadDayStart();

enum class StartupOutcome { Run, End };

// The start-up procedure up to loading the main window: state is set from the
// settings. Messages go to tell (a message box in the program). End means: end
// at once, nothing written. ask puts a yes/no question (true: yes); without it
// the safe answer is taken.
StartupOutcome RunStartup(ProgramState &state, const std::function<void(const std::string &)> &tell,
                          const std::function<bool(const std::string &)> &ask = {});

// The main window's normal geometry in twips.
struct WindowGeometry {
    int32_t Top = 0, Left = 0, Width = 0, Height = 0;
};

// Unload step 4: the settings, written in this order.
void WriteShutdownSettings(const ProgramState &state, const WindowGeometry &geometry, bool timeIns);

} // namespace velmarl
