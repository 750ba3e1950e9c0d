// Byte codings the sync needs, from the toolkit rather than by hand.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform::net {

// SHA-256 of bytes, lower-case hex.
std::string Sha256Hex(std::string_view bytes);

std::string Base64Encode(std::string_view bytes);
// Nothing when text is not base64 (blanks and line breaks are ignored).
std::optional<std::string> Base64Decode(std::string_view text);

} // namespace platform::net
