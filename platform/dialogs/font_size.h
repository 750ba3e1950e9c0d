// The size box of the font dialog: the text typed there read as tenths of a
// point, and a size written back as the box shows it. Plain C++, so that the
// fuzz target reads any typed text as the dialog does.
#pragma once

#include <string>
#include <string_view>

#include "platform/types.h"

namespace platform {

// Tenths of a point from a typed size (UTF-8), rounded to halves of a point;
// 0 when it is no size of 1 to 1638 points. Blanks around it, ideographic
// ones included, are passed over.
PLATFORM_API int FontSizeTenths(std::string_view text);

// "10", "10.5"; "" for 0 or less.
PLATFORM_API std::string FontSizeText(int tenths);

} // namespace platform
