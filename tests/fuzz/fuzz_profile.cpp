// Any bytes as a settings file: read, listed, written back unchanged, and
// changed in one key without disturbing what can be read of the rest.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/system/profile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char *>(data), size);
    platform::ProfileDocument doc = platform::ProfileDocument::Parse(input);
    if (doc.Bytes() != input)
        std::abort(); // reading alone must change nothing

    for (const std::string &section : doc.Sections())
        for (const std::string &key : doc.Keys(section))
            (void)doc.Get(section, key);
    (void)doc.Get("COMMON", "DataPath");

    const std::optional<std::string> before = doc.Get("VELMARL", "Top");
    if (!doc.Set("COMMON", "DataPath", "/home/user/日記/"))
        std::abort();
    platform::ProfileDocument reread = platform::ProfileDocument::Parse(doc.Bytes());
    if (reread.Get("COMMON", "DataPath") != "/home/user/日記/")
        std::abort();
    if (reread.Get("VELMARL", "Top") != before)
        std::abort(); // another key kept its value

    reread.RemoveSection("COMMON");
    reread.RemoveKey("VELMARL", "Top");
    (void)reread.Bytes();
    return 0;
}
