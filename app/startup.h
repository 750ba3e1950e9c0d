// Start-up and shutdown of the diary program: the parts that need no form.
// The main window's load and unload handlers call these.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "app/program_state.h"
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

// The data directory named by the settings, with a trailing separator; the
// program directory when the settings name none or the directory lookup fails.
std::string StartupDataPath();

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
// at once, nothing written.
StartupOutcome RunStartup(ProgramState &state,
                          const std::function<void(const std::string &)> &tell);

// The main window's normal geometry in twips.
struct WindowGeometry {
    int32_t Top = 0, Left = 0, Width = 0, Height = 0;
};

// Unload step 4: the settings, written in this order.
void WriteShutdownSettings(const ProgramState &state, const WindowGeometry &geometry, bool timeIns);

} // namespace velmarl
