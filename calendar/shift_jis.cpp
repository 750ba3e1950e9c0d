/*
 * Measures UTF-8 text in Shift_JIS bytes, one character at a time. NextShiftJisCharacter gives
 * both lengths of the leading character; the other functions loop over it, moving on by the UTF-8
 * length while adding up the Shift_JIS length.
 */
#include "calendar/shift_jis.h"

#include "base/utf8.h"

namespace qmx {

ShiftJisCharacter NextShiftJisCharacter(std::string_view text) {
    const base::Utf8Character c = base::DecodeUtf8(text);
    // Malformed input counts as one byte too, so the loops built on this move forward on bad text.
    if (!c.Valid || c.Bytes == 1)
        return {1, 1};
    const bool single =
        (c.Code >= 0xFF61 && c.Code <= 0xFF9F) || (c.Code >= 0xF780 && c.Code <= 0xF7FF);
    return {c.Bytes, single ? 1u : 2u};
}

std::size_t ShiftJisLength(std::string_view text) {
    std::size_t total = 0;
    while (!text.empty()) {
        const ShiftJisCharacter c = NextShiftJisCharacter(text);
        total += c.ShiftJis;
        text.remove_prefix(c.Bytes);
    }
    return total;
}

bool ShiftJisFits(std::string_view text, std::size_t limit) {
    if (text.size() <= limit)
        return true;
    std::size_t total = 0;
    while (!text.empty()) {
        const ShiftJisCharacter c = NextShiftJisCharacter(text);
        total += c.ShiftJis;
        if (total > limit)
            return false;
        text.remove_prefix(c.Bytes);
    }
    return true;
}

std::string_view ShiftJisHead(std::string_view text, std::size_t bytes) {
    std::size_t used = 0;
    std::size_t end = 0;
    while (end < text.size()) {
        const ShiftJisCharacter c = NextShiftJisCharacter(text.substr(end));
        // With bytes = 3 and two double-byte characters, the second would make 4, so the head ends
        // after the first.
        if (used + c.ShiftJis > bytes)
            break;
        used += c.ShiftJis;
        end += c.Bytes;
    }
    return text.substr(0, end);
}

} // namespace qmx
