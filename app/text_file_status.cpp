/*
 * Words byte counts in KB or MB and puts characters in corner brackets.
 */
#include "app/text_file_status.h"

#include "platform/system/cp932.h"

namespace velmarl {

std::string SizeText(std::size_t bytes) {
    if (bytes >= (std::size_t{1} << 20))
        return std::to_string(bytes >> 20) + " MB";
    // KB rounds up: 1025 bytes give 2 KB.
    return std::to_string((bytes + 1023) >> 10) + " KB";
}

std::string QuotedCharacters(const std::u32string &characters) {
    std::string quoted;
    for (char32_t c : characters)
        quoted += "「" + platform::Utf8Of(c) + "」";
    return quoted;
}

} // namespace velmarl
