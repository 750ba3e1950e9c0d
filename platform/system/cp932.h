// The one text codec of the platform: CP932 (Windows Shift_JIS) on disk, UTF-8
// in memory. Decoding is lossless: a byte that does not start a valid CP932
// character becomes one private-use code point, which encodes back to that
// same byte, so a file read and written again keeps whatever bytes it held.
#pragma once

#include <string>
#include <string_view>

#include "platform/types.h"

namespace platform {

// A byte b (0x80..0xFF) that is not valid CP932 is carried as U+F780 + (b - 0x80).
// The range is unused by CP932 (its user-defined area maps to U+E000..U+E757).
inline constexpr char32_t kCp932RawByteBase = 0xF780;

PLATFORM_API std::string Cp932ToUtf8(std::string_view bytes);

struct Cp932Text {
    std::string Bytes;
    // Characters CP932 cannot hold, each once, in order of appearance; a byte
    // that is not UTF-8 is listed as U+FFFD. Bytes then holds "?" in their place.
    std::u32string Unencodable;
    bool Complete() const { return Unencodable.empty(); }
};

PLATFORM_API Cp932Text Utf8ToCp932(std::string_view text);

// True when bytes are CP932 characters, none of them a code that another
// code repeats (the NEC row 13, the IBM extensions and their NEC-selected
// copy): their text then holds no carried byte and encodes back to the same
// bytes. A quick test without decoding, for which false says nothing.
PLATFORM_API bool Cp932ComesBack(std::string_view bytes);

// The characters of a UTF-8 text that CP932 cannot hold (as Utf8ToCp932 lists
// them), so that the user can be told before the text is stored.
PLATFORM_API std::u32string Cp932CannotHold(std::string_view text);

// A code point as UTF-8, for messages that name such characters.
PLATFORM_API std::string Utf8Of(char32_t c);

} // namespace platform
