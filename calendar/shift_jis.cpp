#include "calendar/shift_jis.h"

namespace qmx {

ShiftJisCharacter NextShiftJisCharacter(std::string_view text) {
    const auto lead = static_cast<unsigned char>(text[0]);
    std::size_t length = 0;
    char32_t code = 0;
    if (lead < 0x80)
        return {1, 1};
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code = lead & 0x07;
    } else {
        return {1, 1};
    }
    if (text.size() < length)
        return {1, 1};
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[i]);
        if ((next & 0xC0) != 0x80)
            return {1, 1};
        code = (code << 6) | (next & 0x3F);
    }
    const bool overlong = (length == 3 && code < 0x800) || (length == 4 && code < 0x10000);
    if (overlong || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return {1, 1};
    const bool single = (code >= 0xFF61 && code <= 0xFF9F) || (code >= 0xF780 && code <= 0xF7FF);
    return {length, single ? 1u : 2u};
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
        if (used + c.ShiftJis > bytes)
            break;
        used += c.ShiftJis;
        end += c.Bytes;
    }
    return text.substr(0, end);
}

} // namespace qmx
