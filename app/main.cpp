// velmarl: the diary program. A command line naming a mode runs it without a
// window (command_line_modes.h lists them); otherwise the main window opens,
// from its module (program_modules.h), so that a mode loads no window code.
#include "app/cli/command_line_modes.h"
#include "app/cli/program_modules.h"

int main(int argc, char **argv) {
    if (const std::optional<int> status = velmarl::RunCommandLine(argc, argv))
        return *status;
    return velmarl::RunWindowModule(argc, argv);
}
