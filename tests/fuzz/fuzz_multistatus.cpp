// The WebDAV multistatus reader takes a server's answer, which is outside input.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/net/multistatus.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string_view text(reinterpret_cast<const char *>(data), size);
    const platform::net::Multistatus m = platform::net::ParseMultistatus(text);
    // A failed read hands nothing on: a half-read answer must not look like a listing.
    if (!m.Ok && !m.Resources.empty())
        __builtin_trap();
    platform::net::StatusOfLine(text);
    return 0;
}
