// Plain texts of a diary day, shared by the windows, search, export and sync.
#include "app/model/diary_text.h"

#include <cstdio>
#include <cstring>

#include "platform/system/cp932.h"

namespace velmarl {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

void AppendUtf8(std::string &out, char32_t c) {
    out += platform::Utf8Of(c);
}

bool IsCarrier(char32_t c) {
    return c >= platform::kCp932RawByteBase && c < platform::kCp932RawByteBase + 0x80;
}

} // namespace

std::optional<char32_t> NextCodePoint(std::string_view s, std::size_t &i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char b0 = byte(i);
    if (b0 < 0x80) {
        ++i;
        return b0;
    }
    int length = 0;
    char32_t c = 0, least = 0;
    if ((b0 & 0xE0) == 0xC0) {
        length = 2, c = b0 & 0x1F, least = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        length = 3, c = b0 & 0x0F, least = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        length = 4, c = b0 & 0x07, least = 0x10000;
    } else {
        ++i;
        return std::nullopt;
    }
    if (i + length > s.size()) {
        ++i;
        return std::nullopt;
    }
    for (int k = 1; k < length; ++k) {
        const unsigned char b = byte(i + k);
        if ((b & 0xC0) != 0x80) {
            ++i;
            return std::nullopt;
        }
        c = (c << 6) | (b & 0x3F);
    }
    if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
        ++i;
        return std::nullopt;
    }
    i += length;
    return c;
}

bool HasEntry(std::string_view dayText) {
    return dayText.find_first_not_of("\r\n") != std::string_view::npos;
}

namespace {

// The length of the well-formed sequence at i when it is the common case that
// needs no decoding: ASCII, or two or three bytes whose lead byte alone rules
// out overlong forms and surrogates, and no carrier (U+F780..U+F7FF, EF 9E/9F
// ..). 0 for anything else, which NextCodePoint then decides.
std::size_t PlainSequence(std::string_view s, std::size_t i) {
    const auto b0 = static_cast<unsigned char>(s[i]);
    if (b0 < 0x80)
        return 1;
    const auto continues = [&](std::size_t k) {
        return k < s.size() && (static_cast<unsigned char>(s[k]) & 0xC0) == 0x80;
    };
    if (b0 >= 0xC2 && b0 <= 0xDF)
        return continues(i + 1) ? 2 : 0;
    if ((b0 >= 0xE1 && b0 <= 0xEC) || b0 == 0xEE || b0 == 0xEF) {
        if (!continues(i + 1) || !continues(i + 2))
            return 0;
        const auto b1 = static_cast<unsigned char>(s[i + 1]);
        return b0 == 0xEF && (b1 == 0x9E || b1 == 0x9F) ? 0 : 3;
    }
    return 0;
}

} // namespace

void AppendExternalText(std::string &out, std::string_view dayText) {
    // Runs of characters that stay as they are go out whole.
    std::size_t run = 0;
    for (std::size_t i = 0; i < dayText.size();) {
        if (const std::size_t length = PlainSequence(dayText, i)) {
            i += length;
            continue;
        }
        const std::size_t start = i;
        const std::optional<char32_t> c = NextCodePoint(dayText, i);
        if (c && !IsCarrier(*c))
            continue;
        out.append(dayText.substr(run, start - run));
        AppendUtf8(out, kReplacement);
        run = i;
    }
    out.append(dayText.substr(run));
}

std::string ExternalText(std::string_view dayText) {
    std::string out;
    out.reserve(dayText.size());
    AppendExternalText(out, dayText);
    return out;
}

std::string WithCharacterCodes(std::string text, std::u32string_view characters) {
    for (char32_t c : characters) {
        if (c == kReplacement)
            continue;
        char code[20];
        std::snprintf(code, sizeof code, "[U+%04X]", static_cast<unsigned>(c));
        const std::string utf8 = platform::Utf8Of(c);
        for (std::size_t at = text.find(utf8); at != std::string::npos;
             at = text.find(utf8, at + std::strlen(code)))
            text.replace(at, utf8.size(), code);
    }
    return text;
}

} // namespace velmarl
