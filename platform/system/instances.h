// The top-level windows of the running host-runtime programs of this user,
// published per user so that separate processes see each other, and whether
// another instance of a program is running. Each process keeps one record
// file in the user's runtime directory ($XDG_RUNTIME_DIR/velmarl-windows, else
// /tmp/velmarl-windows-UID; VELMARL_INSTANCE_DIR overrides it); records of
// processes that have ended, however they ended, are ignored. A directory
// that is not this user's alone is not used.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/types.h"

namespace platform {

inline constexpr char kInstanceDirVariable[] = "VELMARL_INSTANCE_DIR";

// The class of the host runtime's application window: one per running
// program, titled with the program's application title.
inline constexpr char kHostApplicationClass[] = "QmxHostApplication";

struct TopLevelWindowInfo {
    std::string ClassName;
    std::string Title;
    int32_t ProcessId = 0;
    std::string Program; // the program name its process registered, if any
};

// Adds or updates (same key) one top-level window of this process.
PLATFORM_API void PublishTopLevelWindow(const void *key, std::string_view className,
                                        std::string_view title);
PLATFORM_API void WithdrawTopLevelWindow(const void *key);

// Every published window of every live process of this user, this one's
// included, process by process in the order they started.
PLATFORM_API std::vector<TopLevelWindowInfo> RunningTopLevelWindows();

// Names this process as an instance of program, and holds the program's
// instance lock if no other process holds it: the election of one instance,
// atomic however close together the processes start.
PLATFORM_API void RegisterProgramInstance(std::string_view program);

// True when another live process registered the same program first (it holds
// the lock), so that of programs started together exactly one goes on.
PLATFORM_API bool AnotherInstanceRunning(std::string_view program);

// Removes this process's record (also done at normal exit).
PLATFORM_API void WithdrawAllTopLevelWindows();

} // namespace platform
