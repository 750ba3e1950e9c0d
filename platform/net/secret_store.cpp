/*
 * Keeps, finds and removes a password by URL and user through libsecret's blocking calls. The
 * three public functions take the same path: SessionBus decides whether to go on at all, the views
 * are copied into strings because the C calls need terminated text, and a GError is freed and
 * turned into a plain result. Schema gives them the attributes by which an item is found again.
 */
#include "platform/net/secret_store.h"

#include <cstdlib>
#include <cstring>
#include <libsecret/secret.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::net {
namespace {

const SecretSchema *Schema() {
    // Static, since its address is handed out. The attribute names must match the keys passed in
    // the calls below, and the null name ends the list. With SECRET_SCHEMA_NONE the schema's name
    // is matched as well, so renaming it would leave passwords already stored unfound.
    static const SecretSchema schema = {"org.velmarl.SyncPassword",
                                        SECRET_SCHEMA_NONE,
                                        {
                                            {"url", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                            {"user", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                            {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING},
                                        },
                                        0,
                                        nullptr,
                                        nullptr,
                                        nullptr,
                                        nullptr,
                                        nullptr,
                                        nullptr,
                                        nullptr};
    return &schema;
}

// Without a session bus libsecret would try to start one (and a program run
// from a script or a test has none): then there is no store. A bus is the one
// named, unless the name says there is none, or the user's at
// XDG_RUNTIME_DIR/bus.
bool SessionBus() {
    // An empty variable counts as unset and falls through to the runtime directory.
    if (const char *bus = std::getenv("DBUS_SESSION_BUS_ADDRESS"); bus && *bus)
        return std::strcmp(bus, "disabled:") != 0;
    const char *runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime == nullptr || *runtime == '\0')
        return false;
    struct stat bus {};
    const std::string path = std::string(runtime) + "/bus";
    return stat(path.c_str(), &bus) == 0 && S_ISSOCK(bus.st_mode) && bus.st_uid == getuid();
}

} // namespace

SecretResult LookupSecret(std::string_view url, std::string_view user, std::string &password) {
    if (!SessionBus())
        return SecretResult::NoStore;
    const std::string u(url), n(user);
    GError *error = nullptr;
    gchar *found = secret_password_lookup_sync(Schema(), nullptr, &error, "url", u.c_str(), "user",
                                               n.c_str(), nullptr);
    // Tested before the result, because null comes back both for a failure and for no matching
    // item; only the latter is Missing.
    if (error) {
        g_error_free(error);
        return SecretResult::NoStore;
    }
    if (!found)
        return SecretResult::Missing;
    // Copied before the free. On the other results the caller's string is left as it was.
    password = found;
    secret_password_free(found);
    return SecretResult::Found;
}

bool StoreSecret(std::string_view url, std::string_view user, std::string_view password) {
    if (!SessionBus())
        return false;
    const std::string u(url), n(user), p(password);
    const std::string label = "velmarl sync: " + n + " @ " + u;
    GError *error = nullptr;
    const gboolean ok =
        secret_password_store_sync(Schema(), SECRET_COLLECTION_DEFAULT, label.c_str(), p.c_str(),
                                   nullptr, &error, "url", u.c_str(), "user", n.c_str(), nullptr);
    if (error) {
        g_error_free(error);
        return false;
    }
    return ok;
}

bool ClearSecret(std::string_view url, std::string_view user) {
    if (!SessionBus())
        return false;
    const std::string u(url), n(user);
    GError *error = nullptr;
    // The returned flag is ignored: it is false without an error when nothing matched, and
    // clearing an absent password counts as done.
    secret_password_clear_sync(Schema(), nullptr, &error, "url", u.c_str(), "user", n.c_str(),
                               nullptr);
    if (error) {
        g_error_free(error);
        return false;
    }
    return true;
}

} // namespace platform::net
