// Numbers read from texts as the forms runtime's Val reads them, shared by the
// forms runtime and the program's settings.
#pragma once

#include <string_view>

#include "platform/types.h"

namespace platform {

// The numeric value of the leading number of a text (sign, digits, a decimal
// point), leading blanks skipped; 0 when the text does not start with one.
PLATFORM_API double LeadingNumber(std::string_view text);

} // namespace platform
