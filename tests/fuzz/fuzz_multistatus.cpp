// The WebDAV multistatus reader takes a server's answer, which is outside
// input; so are the hrefs in it, which the CalDAV client resolves against
// the collection it syncs.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "app/sync/caldav_client.h"
#include "platform/net/multistatus.h"

namespace {

class NoTransport : public platform::net::HttpTransport {
public:
    platform::net::HttpResponse Send(const platform::net::HttpRequest &) override { return {}; }
};

// What an href resolves to is a path inside the collection, free of control
// characters and of dot segments, or nothing.
void CheckResolved(const velmarl::CalDavClient &dav, const std::string &href) {
    const std::string path = dav.Resolve(href);
    if (path.empty())
        return;
    if (velmarl::CalDavClient::Decoded(path).rfind("/u/cA/", 0) != 0)
        __builtin_trap();
    for (const char c : path)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            __builtin_trap();
    if (path.find("/../") != std::string::npos || path.find("/./") != std::string::npos)
        __builtin_trap();
    velmarl::CalDavClient::NameOf(path);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string_view text(reinterpret_cast<const char *>(data), size);
    const platform::net::Multistatus m = platform::net::ParseMultistatus(text);
    // A failed read hands nothing on: a half-read answer must not look like a listing.
    if (!m.Ok && !m.Resources.empty())
        __builtin_trap();
    platform::net::StatusOfLine(text);
    static NoTransport none;
    static const velmarl::CalDavClient dav(none, "http://127.0.0.1:8/u/c%41/", "", "", "");
    for (const platform::net::DavResource &r : m.Resources)
        CheckResolved(dav, r.Href);
    CheckResolved(dav, std::string(text.substr(0, 4096)));
    return 0;
}
