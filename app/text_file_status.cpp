#include "app/text_file_status.h"

#include "platform/system/cp932.h"

namespace velmarl {

std::string QuotedCharacters(const std::u32string &characters) {
    std::string quoted;
    for (char32_t c : characters)
        quoted += "「" + platform::Utf8Of(c) + "」";
    return quoted;
}

} // namespace velmarl
