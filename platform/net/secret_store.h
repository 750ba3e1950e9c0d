// The desktop's secret store (the Secret Service over the session bus, through
// libsecret), for the sync password. Every call fails quietly when no store
// runs; the caller then keeps the password elsewhere.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform::net {

enum class SecretResult { Found, Missing, NoStore };

// The password kept for a user at a URL.
SecretResult LookupSecret(std::string_view url, std::string_view user, std::string &password);

// Keeps it (replacing an older one); false when no store runs or it refused.
bool StoreSecret(std::string_view url, std::string_view user, std::string_view password);

// Removes it; false when no store runs.
bool ClearSecret(std::string_view url, std::string_view user);

} // namespace platform::net
