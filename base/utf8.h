// UTF-8 as every layer reads it: one strict decoder (no overlong forms, no
// surrogates, nothing past U+10FFFF; a bad or cut sequence is one byte), and
// heads of a text cut between characters, never inside one.
#pragma once

#include <cstddef>
#include <string_view>

namespace base {

struct Utf8Character {
    char32_t Code = 0;     // U+FFFD when not Valid
    std::size_t Bytes = 0; // 1 when not Valid
    bool Valid = false;
};

inline constexpr char32_t kReplacementCharacter = 0xFFFD;

constexpr bool IsUtf8Continuation(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// The character that starts text (not empty).
constexpr Utf8Character DecodeUtf8(std::string_view text) {
    const Utf8Character bad{kReplacementCharacter, 1, false};
    const auto lead = static_cast<unsigned char>(text[0]);
    if (lead < 0x80)
        return {lead, 1, true};
    std::size_t length = 0;
    char32_t code = 0, least = 0;
    if ((lead & 0xE0) == 0xC0)
        length = 2, code = lead & 0x1F, least = 0x80;
    else if ((lead & 0xF0) == 0xE0)
        length = 3, code = lead & 0x0F, least = 0x800;
    else if ((lead & 0xF8) == 0xF0)
        length = 4, code = lead & 0x07, least = 0x10000;
    else
        return bad;
    if (text.size() < length)
        return bad;
    for (std::size_t i = 1; i < length; ++i) {
        if (!IsUtf8Continuation(text[i]))
            return bad;
        code = (code << 6) | (static_cast<unsigned char>(text[i]) & 0x3F);
    }
    if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return bad;
    return {code, length, true};
}

constexpr bool IsValidUtf8(std::string_view text) {
    while (!text.empty()) {
        const Utf8Character c = DecodeUtf8(text);
        if (!c.Valid)
            return false;
        text.remove_prefix(c.Bytes);
    }
    return true;
}

// The length of the longest head of text of at most bytes bytes that ends
// between characters (a field of fixed size that must not end in half a one).
constexpr std::size_t Utf8HeadBytes(std::string_view text, std::size_t bytes) {
    if (bytes >= text.size())
        return text.size();
    while (bytes > 0 && IsUtf8Continuation(text[bytes]))
        --bytes;
    return bytes;
}

// The first count characters of text (a character: a byte that is no
// continuation byte, with the continuation bytes after it).
constexpr std::string_view Utf8FirstCharacters(std::string_view text, std::size_t count) {
    std::size_t i = 0;
    for (std::size_t chars = 0; i < text.size(); ++i)
        if (!IsUtf8Continuation(text[i]) && chars++ == count)
            break;
    return text.substr(0, i);
}

static_assert(DecodeUtf8("\xE3\x81\x82").Code == 0x3042 && DecodeUtf8("\xE3\x81\x82").Bytes == 3);
static_assert(!DecodeUtf8("\xC0\x80").Valid && !DecodeUtf8("\xED\xA0\x80").Valid &&
              !DecodeUtf8("\xF4\x90\x80\x80").Valid && !DecodeUtf8("\xE3\x81").Valid);
static_assert(Utf8HeadBytes("a\xE3\x81\x82", 3) == 1 && Utf8HeadBytes("a\xE3\x81\x82", 4) == 4 &&
              Utf8HeadBytes("ab", 9) == 2);
static_assert(Utf8FirstCharacters("\xE3\x81\x82"
                                  "bc",
                                  2) == "\xE3\x81\x82"
                                        "b");

} // namespace base
