// ASCII case, the way names, keys and date texts of this system compare:
// only a..z and A..Z change, every other byte (a lead or trail byte of a
// Shift_JIS character, UTF-8) stays as it is, whatever the C locale.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace base {

constexpr char UpperAscii(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

inline std::string UpperAscii(std::string_view text) {
    std::string out(text);
    for (char &c : out)
        c = UpperAscii(c);
    return out;
}

constexpr bool EqualNoCaseAscii(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (UpperAscii(a[i]) != UpperAscii(b[i]))
            return false;
    return true;
}

} // namespace base
