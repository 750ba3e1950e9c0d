// libvelmarl_print.so: the entry of the print dialogs' module (print_module.h).
// Only the entry is exported; the toolkit's print support stays the module's own.
#include "platform/print/print_module.h"

namespace platform::print {
namespace {

const PrintFunctions kFunctions = {kPrintVersion, &RunPrintDialog};

} // namespace
} // namespace platform::print

extern "C" __attribute__((visibility("default"))) const platform::print::PrintFunctions *
velmarl_print_functions() {
    return &platform::print::kFunctions;
}
