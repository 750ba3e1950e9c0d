// The plain texts of a diary day (UTF-8, each line ended by CR LF, as the
// month model holds it), without any iCalendar or window code.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace velmarl {

// True when the text holds something other than line ends: such a day is an entry.
bool HasEntry(std::string_view dayText);

// The text as other programs should see it: the codec's carriers of bytes that
// are not CP932 (and any invalid UTF-8) as U+FFFD.
std::string ExternalText(std::string_view dayText);
// The same, appended to out.
void AppendExternalText(std::string &out, std::string_view dayText);

// Each of the characters given (but U+FFFD) written as its code, "[U+1F600]":
// how a text from elsewhere keeps saying what it said in a month file that
// cannot hold those characters.
std::string WithCharacterCodes(std::string text, std::u32string_view characters);

// The next code point of UTF-8 text at i (advanced), or nothing for a byte
// that starts no valid sequence (i then steps over that byte alone).
std::optional<char32_t> NextCodePoint(std::string_view s, std::size_t &i);

} // namespace velmarl
