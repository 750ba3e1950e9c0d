// Tests and tools link the print functions directly: nothing to load.
#include "platform/print/print.h"

namespace platform::print {

std::string PrintProblem() {
    return {};
}

} // namespace platform::print
