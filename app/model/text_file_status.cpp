/*
 * Builds the size and character-list fragments that the text file messages insert.
 */
#include "app/model/text_file_status.h"

#include <cstdio>

#include "platform/system/cp932.h"

namespace velmarl {

// Megabytes round down and kilobytes round up: 1.5 MB gives "1 MB", a single byte "1 KB", and one
// byte less than 1 MB "1024 KB".
std::string SizeText(std::size_t bytes) {
    if (bytes >= (std::size_t{1} << 20))
        return std::to_string(bytes >> 20) + " MB";
    return std::to_string((bytes + 1023) >> 10) + " KB";
}

namespace {

constexpr std::size_t kMaxListed = 20;

std::string Listed(char32_t c) {
    char code[16];
    std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(c));
    // Control, zero-width and direction characters would vanish in the message or reorder it, so
    // they appear by code alone.
    const bool visible = c >= 0x20 && !(c >= 0x7F && c <= 0x9F) && !(c >= 0x200B && c <= 0x200F) &&
                         !(c >= 0x2028 && c <= 0x202E) && c != 0xFEFF && c != 0xFFFD;
    return (visible ? "「" + platform::Utf8Of(c) + "」" : std::string()) + "(" + code + ")";
}

} // namespace

std::string ListedCharacters(const std::u32string &characters) {
    std::string list;
    for (std::size_t i = 0; i < characters.size() && i < kMaxListed; ++i)
        list += (i ? " " : "") + Listed(characters[i]);
    // With 25 characters, 20 are listed and the rest is given as 5.
    if (characters.size() > kMaxListed)
        list += " ほか " + std::to_string(characters.size() - kMaxListed) + " 文字";
    return list;
}

} // namespace velmarl
