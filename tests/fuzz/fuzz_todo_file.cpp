// Any bytes as a to-do file: the box's text ends every line in CR LF and
// holds nothing CP932 cannot store, so the box can always be written back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/model/todo_file.h"
#include "platform/system/cp932.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char *>(data), size);
    const std::string text = velmarl::TodoTextFromBytes(bytes);
    if (!text.empty() && text.compare(text.size() - 2, 2, "\r\n") != 0)
        std::abort();
    for (std::size_t i = 0; i < text.size(); ++i)
        if ((text[i] == '\r') != (i + 1 < text.size() && text[i + 1] == '\n' && text[i] == '\r') ||
            (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')))
            std::abort(); // a CR or LF outside a CR LF pair
    const platform::Cp932Text saved = platform::Utf8ToCp932(text);
    if (!saved.Complete())
        std::abort();
    return 0;
}
