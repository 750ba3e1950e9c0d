// The sync module's entry (app/cli/program_modules.h): velmarl --sync runs
// through it, so that only a sync loads HTTP and the iCalendar code.
#include <string>
#include <type_traits>

#include "app/cli/program_modules.h"
#include "app/sync/sync_command.h"

extern "C" __attribute__((visibility("default"))) int
velmarl_sync_command_v1(const char *dataPath) {
    static_assert(std::is_same_v<decltype(&velmarl_sync_command_v1), velmarl::SyncMain>);
    return velmarl::SyncCommand(dataPath);
}
