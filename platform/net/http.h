// HTTP for the diary's sync, behind a plain interface so that the program (which
// never sees the toolkit) and its tests can send requests and put a stand-in
// in between. TLS is always verified (certificate chain and host name); plain
// http is only for a loopback address; redirects stay on the same origin
// (scheme, host and port); a response is cut off at a size limit. The password goes into the
// Authorization header only: never into a URL, a detail text or a log.
#pragma once

#include <atomic>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform::net {

enum class HttpFailure {
    None,
    BadUrl,      // not an http(s) URL, or one with a user name or password in it
    InsecureUrl, // http:// to an address that is not loopback
    CaFile,      // the CA bundle named could not be read or holds no certificate
    Unreachable, // name not found, connection refused or dropped
    Tls,         // the certificate or its host name was refused, or the handshake failed
    Timeout,
    TooLarge,        // the response was longer than the limit
    RedirectRefused, // to another origin (scheme, host or port), or too many
    Cancelled,       // Cancel was set while the request was on its way
    Other,
};

using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

struct HttpRequest {
    std::string Method = "GET";
    std::string Url;
    HttpHeaders Headers;
    std::string Body;
    std::string User;     // with Password: HTTP Basic authentication
    std::string Password; // never copied into anything but the Authorization header
    std::string CaFile;   // PEM certificates trusted besides the system's (empty: none)
    std::size_t MaxResponseBytes = 32u << 20;
    int TimeoutMs = 30000; // without any progress
    // The whole request, redirects included, however steadily bytes come (0: no limit).
    int DeadlineMs = 0;
    // Set from another thread, it ends the request at once (the user stops a
    // sync, or closes the window): not owned, outlives the request.
    const std::atomic<bool> *Cancel = nullptr;
};

struct HttpResponse {
    HttpFailure Failure = HttpFailure::None;
    std::string Detail; // what the network layer said (English, for a parenthesis)
    int Status = 0;     // 0 when no response arrived
    HttpHeaders Headers;
    std::string Body;
    std::string Url; // the URL answered, after any redirects

    bool Ok() const { return Failure == HttpFailure::None; }
    // A header's value (name in any case); "" when absent.
    std::string Header(std::string_view name) const;
};

class HttpTransport {
public:
    virtual ~HttpTransport() = default;
    virtual HttpResponse Send(const HttpRequest &request) = 0;
};

// The transport over the toolkit's network stack. Send runs a local event loop
// that takes no user input, so a window stays painted while it waits.
// One transport keeps its connections open between requests.
class QtHttpTransport final : public HttpTransport {
public:
    QtHttpTransport();
    ~QtHttpTransport() override;
    QtHttpTransport(const QtHttpTransport &) = delete;
    QtHttpTransport &operator=(const QtHttpTransport &) = delete;
    HttpResponse Send(const HttpRequest &request) override;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Whether a URL may be used: http or https with a host and no user info, and
// http only to 127.0.0.0/8 or ::1. None when it may.
HttpFailure CheckUrl(std::string_view url);

// url resolved against base (for the hrefs of a server's answer); "" when
// either is not a URL.
std::string ResolveUrl(std::string_view base, std::string_view reference);

// The path of a URL, percent-decoded ("" for no URL).
std::string UrlPath(std::string_view url);

} // namespace platform::net
