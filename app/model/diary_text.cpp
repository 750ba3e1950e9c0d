// Plain texts of a diary day, shared by the windows, search, export and sync.
#include "app/model/diary_text.h"

#include <cstdio>
#include <cstring>

#include "base/utf8.h"
#include "platform/system/cp932.h"

namespace velmarl {
namespace {

void AppendUtf8(std::string &out, char32_t c) {
    out += platform::Utf8Of(c);
}

bool IsCarrier(char32_t c) {
    return c >= platform::kCp932RawByteBase && c < platform::kCp932RawByteBase + 0x80;
}

} // namespace

std::optional<char32_t> NextCodePoint(std::string_view s, std::size_t &i) {
    const base::Utf8Character c = base::DecodeUtf8(s.substr(i));
    i += c.Bytes;
    return c.Valid ? std::optional<char32_t>(c.Code) : std::nullopt;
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
        AppendUtf8(out, base::kReplacementCharacter);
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
        if (c == base::kReplacementCharacter)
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
