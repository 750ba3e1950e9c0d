// Lengths in the Shift_JIS bytes that the original stores texts in, of texts
// held here as UTF-8: the limits of rules and texts are counted in them.
// Counted here rather than through the platform's codec so that the date code
// needs no platform.
#pragma once

#include <cstddef>
#include <string_view>

namespace qmx {

struct ShiftJisCharacter {
    std::size_t Bytes;    // in the UTF-8 text
    std::size_t ShiftJis; // once stored
};

// The character that starts text (not empty): one Shift_JIS byte for ASCII,
// half-width katakana and a byte the codec carries raw (U+F780..U+F7FF), two
// for every other character; a byte that starts no valid UTF-8 sequence is a
// character of its own, of one byte.
ShiftJisCharacter NextShiftJisCharacter(std::string_view text);

// The Shift_JIS bytes of a UTF-8 text.
std::size_t ShiftJisLength(std::string_view text);

// ShiftJisLength(text) <= limit, without counting a text that is short enough
// in bytes already (no character takes more Shift_JIS bytes than UTF-8 bytes),
// and stopping once the limit is passed.
bool ShiftJisFits(std::string_view text, std::size_t limit);

// The longest head of text, whole characters only, of at most bytes Shift_JIS bytes.
std::string_view ShiftJisHead(std::string_view text, std::size_t bytes);

} // namespace qmx
