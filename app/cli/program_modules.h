// velmarl's parts over Qt are modules of their own, loaded by name when a run
// needs them: the window (forms runtime, Qt Widgets) when no mode is named,
// the sync (HTTP over Qt Network) for --sync. So a command-line mode such as
// --search loads none of them, and --sync loads only what HTTP needs.
#pragma once

#include <string>

namespace velmarl {

// Each entry's name carries the version of its signature, so that a module of
// another build is refused rather than called wrongly.
inline constexpr char kWindowModuleFile[] = "libvelmarl_window.so";
inline constexpr char kWindowEntryName[] = "velmarl_window_main_v1";
using WindowMain = int (*)(int argc, char **argv);

inline constexpr char kSyncModuleFile[] = "libvelmarl_sync.so";
inline constexpr char kSyncEntryName[] = "velmarl_sync_command_v1";
using SyncMain = int (*)(const char *dataPath);

// The main window's run (the program without a mode), from its module; 1 with
// a message on stderr when the module cannot be loaded.
int RunWindowModule(int argc, char **argv);

// velmarl --sync, from its module; 2 with a message on stderr when the module
// cannot be loaded (the exit status of a failed sync).
int RunSyncModule(const std::string &dataPath);

} // namespace velmarl
