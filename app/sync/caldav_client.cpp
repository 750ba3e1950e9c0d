/*
 * Talks to one CalDAV collection that keeps the diary as VJOURNAL resources: finds or makes it,
 * lists it or its changes, and fetches, stores and deletes single resources. Each operation builds
 * its message with Request, passes it through Send, which applies cancellation and the overall
 * deadline, and has ResultOf turn the answer into a DavResult. Paths coming from the server go
 * through PathOf, mostly by way of Resolve, so that nothing of another origin is taken up. They
 * are compared in canonical form but kept in the server's own spelling.
 */
#include "app/sync/caldav_client.h"

namespace velmarl {
namespace {

using platform::net::HttpFailure;
using platform::net::HttpRequest;
using platform::net::HttpResponse;

// The number of resources one multiget asks for: 250 hrefs take three requests, of 100, 100 and
// 50.
constexpr std::size_t kFetchBatch = 100;
// A truncated sync report (507 for the collection) is asked again from its
// new token; a server that never finishes is given up on after so many.
constexpr int kMaxSyncRounds = 1000;
// What a request may take beyond kRequestDeadlineMs: a second for every
// 64 KiB it sends or is expected to bring back.
constexpr std::size_t kBytesPerMs = 64;
// What a day's resource is expected to weigh, for a multiget's deadline.
constexpr std::size_t kExpectedResourceBytes = 16 << 10;

constexpr char kXmlType[] = "application/xml; charset=utf-8";

// Works on one input character at a time, so the '&' of an escape just written is not escaped
// again. The results are placed in element content, where an apostrophe may stand as it is.
std::string XmlEscaped(const std::string &s) {
    std::string out;
    for (char c : s) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

// Sorts an answer in three steps: a transport failure is Network whatever the status says, a
// status in good is success, and the rest is mapped to a fault. A success code that is not in good
// is a fault too: 200 where only 207 is expected gives Other.
DavResult ResultOf(const HttpResponse &r, std::initializer_list<int> good) {
    DavResult out;
    out.Status = r.Status;
    if (!r.Ok()) {
        out.Fault = DavFault::Network;
        out.Net = r.Failure;
        out.Detail = r.Detail;
        return out;
    }
    for (int g : good)
        if (r.Status == g)
            return out;
    // 507 falls under Server here; Put turns it into Quota afterwards.
    out.Fault = r.Status == 401   ? DavFault::Login
                : r.Status == 403 ? DavFault::Forbidden
                : r.Status == 404 ? DavFault::NotFound
                : r.Status == 412 ? DavFault::Precondition
                : r.Status >= 500 ? DavFault::Server
                                  : DavFault::Other;
    return out;
}

// The characters that a URL may hold escaped or raw with the same meaning. Canonical decodes
// exactly these and HrefOf leaves exactly these raw, so the two have to share one definition.
bool Unreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~';
}

// Gives -1 for anything but a hex digit, so callers test both digits before they combine them.
int HexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

constexpr char kHex[] = "0123456789ABCDEF";

std::string Lower(std::string s) {
    for (char &c : s)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c + 32);
    return s;
}

// "scheme://host:port" with the scheme and host in lower case and the
// scheme's own port left out, so that two spellings of one origin compare
// equal; the rest of url (its path, query and fragment) into rest.
std::string OriginOf(const std::string &url, std::string &rest) {
    // Without "://" the result is empty and rest is left as it was. Otherwise scheme HTTPS with
    // authority Host:443 gives https and host without the port, while Host:8443 keeps its port in
    // lower-case form.
    const std::size_t colon = url.find("://");
    if (colon == std::string::npos)
        return {};
    const std::string scheme = Lower(url.substr(0, colon));
    const std::size_t start = colon + 3;
    // The authority ends at the first of these, so an address without a path but with a query is
    // still split correctly.
    std::size_t end = url.find_first_of("/?#", start);
    if (end == std::string::npos)
        end = url.size();
    std::string authority = Lower(url.substr(start, end - start));
    rest = url.substr(end);
    // An IPv6 address has colons of its own inside brackets. Only a colon after the closing
    // bracket starts a port: "[::1]" has none, "[::1]:443" has one.
    const std::size_t bracket = authority.rfind(']');
    const std::size_t portAt = authority.rfind(':');
    if (portAt != std::string::npos && (bracket == std::string::npos || portAt > bracket)) {
        const std::string port = authority.substr(portAt + 1);
        // A colon with nothing after it also means the scheme's own port and is dropped.
        if (port.empty() || (scheme == "http" && port == "80") ||
            (scheme == "https" && port == "443"))
            authority.resize(portAt);
    }
    return scheme + "://" + authority;
}

// RFC 3986 5.2.4: "." and ".." segments taken out of a path.
std::string WithoutDotSegments(const std::string &path) {
    // Example: "/cal/a/../b" splits into "", "cal", "a", "..", "b"; the ".." takes "a" out again
    // and the rest joins to "/cal/b".
    std::vector<std::string> segments;
    std::size_t at = 0;
    // The comparison includes the end of the path, so that a final slash yields a last empty
    // segment: "/cal/" comes back as "/cal/" and not as "/cal".
    while (at <= path.size()) {
        std::size_t slash = path.find('/', at);
        if (slash == std::string::npos)
            slash = path.size();
        segments.push_back(path.substr(at, slash - at));
        at = slash + 1;
    }
    // segments[0] is "" for an absolute path.
    std::vector<std::string> out;
    for (std::size_t i = 0; i < segments.size(); ++i) {
        const std::string &seg = segments[i];
        const bool last = i + 1 == segments.size();
        if (seg == "." || seg == "..") {
            // The first element stands for the leading slash and is kept, so ".." cannot climb
            // above the root: "/../x" becomes "/x".
            if (seg == ".." && out.size() > 1)
                out.pop_back();
            if (last)
                out.push_back(""); // "a/." and "a/.." end in a slash
            continue;
        }
        out.push_back(seg);
    }
    std::string joined;
    for (std::size_t i = 0; i < out.size(); ++i)
        joined += (i ? "/" : "") + out[i];
    // The result starts with a slash in every case, so an empty path becomes "/".
    return joined.empty() || joined[0] != '/' ? "/" + joined : joined;
}

// One spelling of a path for comparing (RFC 3986 6.2.2): unreserved
// characters decoded, other escapes in upper case, what a URL may not hold
// raw escaped. Used to compare only: what is sent stays as the server wrote it.
std::string Canonical(const std::string &path) {
    // Example: "%7Ea%2fb" becomes "~a%2Fb". The tilde is unreserved and gets decoded; the slash is
    // not, so an escaped slash in a name stays different from a path separator.
    std::string out;
    for (std::size_t i = 0; i < path.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(path[i]);
        if (c == '%' && i + 2 < path.size() && HexValue(path[i + 1]) >= 0 &&
            HexValue(path[i + 2]) >= 0) {
            const unsigned char v =
                static_cast<unsigned char>(HexValue(path[i + 1]) * 16 + HexValue(path[i + 2]));
            if (Unreserved(v)) {
                out += static_cast<char>(v);
            } else {
                out += '%';
                out += kHex[v >> 4];
                out += kHex[v & 15];
            }
            // Passes over the two digits; the loop's own step passes over the '%'.
            i += 2;
        } else if (c > 0x20 && c < 0x7F && c != '"' && c != '<' && c != '>' && c != '\\' &&
                   c != '^' && c != '`' && c != '{' && c != '|' && c != '}' && c != '%') {
            out += static_cast<char>(c);
        } else {
            // Reached also by a '%' that starts no valid escape, which becomes "%25", and by each
            // byte of a non-ASCII character, so raw UTF-8 compares equal to its escaped form.
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

// What a URL may not hold raw escaped, everything else (escapes included) kept.
std::string UrlSafe(const std::string &path) {
    // Unlike Canonical it lets '%' through. Escaping it would turn a server's "%20" into "%2520"
    // and so name another resource.
    std::string out;
    for (const char ch : path) {
        const unsigned char c = static_cast<unsigned char>(ch);
        if (c > 0x20 && c < 0x7F && c != '"' && c != '<' && c != '>' && c != '\\' && c != '^' &&
            c != '`' && c != '{' && c != '|' && c != '}') {
            out += ch;
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

// For an answer that came with an accepted status but cannot be used; why goes into Detail.
DavResult BadAnswer(const std::string &why) {
    DavResult out;
    out.Fault = DavFault::BadAnswer;
    out.Detail = why;
    return out;
}

} // namespace

// typed_ copies collectionUrl and url_ then moves from it. Members are initialised in the order of
// their declaration, so typed_ has to be declared before url_.
CalDavClient::CalDavClient(platform::net::HttpTransport &http, std::string collectionUrl,
                           std::string user, std::string password, std::string caFile,
                           int timeoutMs)
    : http_(http), typed_(collectionUrl), url_(std::move(collectionUrl)), user_(std::move(user)),
      password_(std::move(password)), caFile_(std::move(caFile)), timeoutMs_(timeoutMs) {
    // Resource names resolve inside the collection only with its trailing slash.
    if (!url_.empty() && url_.back() != '/')
        url_ += '/';
    // Kept as typed: the collection's name is never decoded and re-encoded.
    origin_ = OriginOf(url_, path_);
    // Query and fragment are cut off, because path_ is the prefix that HrefOf extends and Resolve
    // compares with. When there is neither, find_first_of gives npos and substr keeps the whole
    // path.
    path_ = path_.substr(0, path_.find_first_of("?#"));
    if (path_.empty())
        path_ = "/";
}

HttpRequest CalDavClient::Request(const std::string &method, const std::string &url,
                                  std::string body, std::size_t expected) const {
    HttpRequest r;
    r.Method = method;
    r.Url = url;
    r.User = user_;
    r.Password = password_;
    r.CaFile = caFile_;
    r.TimeoutMs = timeoutMs_;
    r.Cancel = cancel_;
    // Has to come before the move below, since the body's size counts. A multiget for 100
    // resources expects 100 * 16384 = 1638400 bytes, which adds 25600 ms to the base deadline.
    r.DeadlineMs = kRequestDeadlineMs + static_cast<int>((body.size() + expected) / kBytesPerMs);
    r.Body = std::move(body);
    return r;
}

// The request within what is left of the whole deadline.
HttpResponse CalDavClient::Send(const HttpRequest &request) {
    // All requests of this class pass here, so a cancellation takes effect before the next one
    // goes out, even in the middle of a loop such as that of ChangesSince or Fetch.
    if (cancel_ && cancel_->load()) {
        HttpResponse cancelled;
        cancelled.Failure = HttpFailure::Cancelled;
        return cancelled;
    }
    // A copy, so that the limits lowered below do not change the caller's request.
    HttpRequest r = request;
    if (deadline_) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                              *deadline_ - std::chrono::steady_clock::now())
                              .count();
        // With no time left the request is answered as a timeout without being sent.
        if (left <= 0) {
            HttpResponse late;
            late.Failure = HttpFailure::Timeout;
            return late;
        }
        // Both limits are only ever lowered: with 4000 ms left, a request allowed 30000 ms gets
        // 4000, while one allowed 2000 ms keeps its 2000.
        r.DeadlineMs = static_cast<int>(std::min<long long>(r.DeadlineMs, left));
        r.TimeoutMs = static_cast<int>(std::min<long long>(r.TimeoutMs, left));
    }
    return http_.Send(r);
}

// Makes the path of a resource from its plain name. A slash in the name is escaped as well, so the
// name stays a single segment: "a b/c" is appended to path_ as "a%20b%2Fc". NameOf is the way
// back.
std::string CalDavClient::HrefOf(const std::string &name) const {
    std::string encoded;
    for (const char ch : name) {
        const unsigned char c = static_cast<unsigned char>(ch);
        if (Unreserved(c)) {
            encoded += ch;
        } else {
            encoded += '%';
            encoded += kHex[c >> 4];
            encoded += kHex[c & 15];
        }
    }
    return path_ + encoded;
}

// Turns the forms in which a server may write an href (whole URL, "//host/path", absolute path,
// name relative to the collection) into an absolute path on this origin, without query, fragment
// or dot segments. An empty result means the href is not usable; callers have to test for it.
std::string CalDavClient::PathOf(const std::string &href) const {
    for (const char c : href)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            return {}; // no URL holds these: nothing to send back
    if (href.empty())
        return {};
    std::string path;
    const std::size_t colon = href.find(':');
    const std::size_t slash = href.find('/');
    // A colon ahead of any slash marks a scheme, so "a/b:c" counts as relative. A bare name such
    // as "12:30.ics" is taken for a URL; OriginOf finds no "://" in it and the origins differ, so
    // it is refused.
    if (colon != std::string::npos && (slash == std::string::npos || colon < slash)) {
        // The call also fills path with what follows the authority.
        if (OriginOf(href, path) != origin_)
            return {}; // another origin: not this collection's
    } else if (href.rfind("//", 0) == 0) {
        // Such an href leaves out the scheme, so the collection's own is put in front before the
        // origins are compared.
        if (OriginOf(origin_.substr(0, origin_.find(':')) + ":" + href, path) != origin_)
            return {};
    } else if (href[0] == '/') {
        path = href;
    } else {
        path = path_ + href;
    }
    path = path.substr(0, path.find_first_of("?#"));
    return WithoutDotSegments(path);
}

// Accepts only what lies strictly inside the collection. Dot segments are gone before the
// comparison, so "/cal/../x" does not pass as a member of "/cal/"; the collection itself is
// refused by the length test. The path is returned in the server's spelling, with only the
// comparison made in canonical form.
std::string CalDavClient::Resolve(const std::string &href) const {
    const std::string path = PathOf(href);
    const std::string inside = Canonical(path_);
    const std::string canonical = Canonical(path);
    if (path.empty() || canonical.size() <= inside.size() ||
        canonical.compare(0, inside.size(), inside) != 0)
        return {};
    return path;
}

// Servers may name the collection without its final slash, so one is added before comparing.
// ChangesSince uses this to tell the collection's own row from those of its members.
bool CalDavClient::IsCollection(const std::string &href) const {
    std::string path = PathOf(href);
    if (!path.empty() && path.back() != '/')
        path += '/';
    return !path.empty() && Canonical(path) == Canonical(path_);
}

// Takes a path as Resolve or HrefOf gives it, already escaped, and adds escapes only for
// characters a URL cannot hold raw.
std::string CalDavClient::UrlOf(const std::string &href) const {
    return origin_ + UrlSafe(href);
}

// Decodes once and leaves a '%' without two hex digits as it is: "%2541" becomes "%41" and "100%"
// stays "100%".
std::string CalDavClient::Decoded(const std::string &href) {
    std::string out;
    for (std::size_t i = 0; i < href.size(); ++i) {
        if (href[i] == '%' && i + 2 < href.size() && HexValue(href[i + 1]) >= 0 &&
            HexValue(href[i + 2]) >= 0) {
            out += static_cast<char>(HexValue(href[i + 1]) * 16 + HexValue(href[i + 2]));
            i += 2;
        } else {
            out += href[i];
        }
    }
    return out;
}

// The last segment is cut out before it is decoded. The other order would split a name at an
// escaped slash: "/cal/a%2Fb.ics" has to give "a/b.ics". Final slashes are dropped first, so a
// collection gives its own name.
std::string CalDavClient::NameOf(const std::string &href) {
    std::string path = href.substr(0, href.find_first_of("?#"));
    while (!path.empty() && path.back() == '/')
        path.pop_back();
    const std::size_t slash = path.rfind('/');
    return Decoded(slash == std::string::npos ? path : path.substr(slash + 1));
}

// Asks the collection about itself (Depth 0) and decides whether it can hold journals. NotCalendar
// and NoJournal are set over an accepted answer, so the display name, the sync token and the
// SyncCollection flag are already filled in when they are reported.
DavProbe CalDavClient::Probe() {
    DavProbe out;
    HttpRequest r =
        Request("PROPFIND", url_,
                "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
                "<d:propfind xmlns:d=\"DAV:\" xmlns:c=\"urn:ietf:params:xml:ns:caldav\">"
                "<d:prop><d:resourcetype/><d:displayname/><d:sync-token/>"
                "<d:supported-report-set/><c:supported-calendar-component-set/>"
                "</d:prop></d:propfind>");
    r.Headers = {{"Depth", "0"}, {"Content-Type", kXmlType}};
    const HttpResponse response = Send(r);
    out.Result = ResultOf(response, {207});
    if (!out.Result.Ok())
        return out;
    const platform::net::Multistatus m = platform::net::ParseMultistatus(response.Body);
    // An answer that parses but holds no resource is refused as well; front() below needs at least
    // one.
    if (!m.Ok || m.Resources.empty()) {
        out.Result = BadAnswer(m.Error);
        return out;
    }
    const platform::net::DavResource &c = m.Resources.front();
    out.DisplayName = c.DisplayName;
    out.SyncToken = c.SyncToken;
    for (const std::string &report : c.Reports)
        out.SyncCollection = out.SyncCollection || report == "sync-collection";
    if (!c.IsCalendar) {
        out.Result.Fault = DavFault::NotCalendar;
        return out;
    }
    // A calendar that names no component set takes every kind (RFC 4791 5.2.3).
    bool journal = !c.HasComponentSet;
    for (const std::string &comp : c.Components)
        journal = journal || comp == "VJOURNAL";
    // A collection that names only VEVENT and VTODO ends here.
    if (!journal)
        out.Result.Fault = DavFault::NoJournal;
    return out;
}

// The lookup shared by Discover and ListCalendars. Depth 0 describes url itself, depth 1 its
// members too. out may be used only when the result is Ok.
DavResult CalDavClient::Find(const std::string &url, int depth, platform::net::Multistatus &out) {
    HttpRequest r = Request(
        "PROPFIND", url,
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
        "<d:propfind xmlns:d=\"DAV:\" xmlns:c=\"urn:ietf:params:xml:ns:caldav\">"
        "<d:prop><d:resourcetype/><d:displayname/><d:current-user-principal/>"
        "<c:calendar-home-set/><c:supported-calendar-component-set/></d:prop></d:propfind>");
    r.Headers = {{"Depth", std::to_string(depth)}, {"Content-Type", kXmlType}};
    const HttpResponse response = Send(r);
    DavResult result = ResultOf(response, {207});
    if (!result.Ok())
        return result;
    out = platform::net::ParseMultistatus(response.Body);
    if (!out.Ok)
        return BadAnswer(out.Error);
    return result;
}

// The calendars among the members of a calendar home; false when it has none.
bool CalDavClient::ListCalendars(const std::string &home, DavDiscovery &out) {
    platform::net::Multistatus m;
    if (!Find(home, 1, m).Ok())
        return false;
    std::string homePath;
    OriginOf(home, homePath);
    for (const platform::net::DavResource &res : m.Resources) {
        const std::string path = PathOf(res.Href);
        // A Depth 1 answer also contains the home itself, which has to be left out or it could be
        // offered as one of its own calendars. Hrefs of another origin have an empty path and drop
        // out here too.
        if (path.empty() || !res.IsCalendar || Canonical(path) == Canonical(homePath))
            continue;
        DavCalendar c;
        c.Url = origin_ + path + (path.back() == '/' ? "" : "/");
        c.DisplayName = res.DisplayName;
        c.Journal = !res.HasComponentSet;
        for (const std::string &comp : res.Components)
            c.Journal = c.Journal || comp == "VJOURNAL";
        out.Calendars.push_back(c);
    }
    out.Home = home;
    return !out.Calendars.empty();
}

// Tries each start address in turn. A calendar that takes journals ends the search at once;
// otherwise the calendar home is looked up, directly or through the user's principal, and its
// calendars are listed; failing that, the address itself is listed as if it were a home. The first
// listing that finds a calendar is the answer.
DavDiscovery CalDavClient::Discover() {
    DavDiscovery out;
    // The address as given (a well-known URL has no slash to add), then the
    // server's well-known one.
    std::vector<std::string> starts = {typed_};
    // path_ normally ends in the slash the constructor added, hence the slash in the comparison.
    // The test avoids asking the same address twice.
    if (Canonical(path_) != "/.well-known/caldav/")
        starts.push_back(origin_ + "/.well-known/caldav");
    // When nothing is found, the failure reported is that of the address the user typed, not that
    // of the well-known one.
    DavResult first;
    for (std::size_t i = 0; i < starts.size(); ++i) {
        platform::net::Multistatus m;
        const DavResult found = Find(starts[i], 0, m);
        if (i == 0)
            first = found;
        if (!found.Ok()) {
            // A refused login is the answer wherever else one looks.
            if (found.Fault == DavFault::Login || found.Fault == DavFault::Network) {
                // ResultOf gives Network for every transport failure, so a cancelled or timed-out
                // Send also ends the search here. Other faults, such as 404, let the next address
                // be tried.
                out.Result = found;
                return out;
            }
            continue;
        }
        if (m.Resources.empty())
            continue;
        const platform::net::DavResource &here = m.Resources.front();
        if (here.IsCalendar) {
            DavCalendar c;
            const std::string path = PathOf(here.Href);
            // Falls back on the address that was asked when the server's href for it cannot be
            // used.
            c.Url = path.empty() ? starts[i] : origin_ + path + (path.back() == '/' ? "" : "/");
            c.DisplayName = here.DisplayName;
            c.Journal = !here.HasComponentSet;
            for (const std::string &comp : here.Components)
                c.Journal = c.Journal || comp == "VJOURNAL";
            // One for events only: its home may hold one for journals.
            if (c.Journal)
                return {found, {c}, {}};
            // A calendar without journals is only remembered, and only the first one, while the
            // search goes on for a better one.
            if (out.Calendars.empty())
                out.Calendars.push_back(c);
        }
        std::string home = here.CalendarHome;
        // The principal costs another request, so it is asked only when the answer did not already
        // name a home.
        if (home.empty() && !here.Principal.empty()) {
            platform::net::Multistatus principal;
            const std::string at = PathOf(here.Principal);
            if (!at.empty() && Find(origin_ + at, 0, principal).Ok() &&
                !principal.Resources.empty())
                home = principal.Resources.front().CalendarHome;
        }
        // Empty when no home was named and also when the home lies on another origin; both skip
        // the listing.
        const std::string homePath = PathOf(home);
        if (!homePath.empty()) {
            // A separate object, so that a listing without calendars leaves what out has gathered
            // untouched.
            DavDiscovery listed;
            if (ListCalendars(origin_ + homePath, listed))
                return listed;
        }
        // A home without a calendar in it is still handed back in out.Home, and ends the search
        // before the next start address.
        if (!homePath.empty() && out.Home.empty())
            out.Home = origin_ + homePath;
        // A collection whose members are calendars is a home, whatever it says.
        if (!here.IsCalendar) {
            DavDiscovery listed;
            if (ListCalendars(starts[i], listed))
                return listed;
        }
        if (!out.Home.empty())
            return out;
    }
    // NotCalendar is used when the typed address answered but led nowhere. A calendar without
    // journals remembered above stays in out.Calendars beside the fault.
    out.Result = first.Ok() ? DavResult{DavFault::NotCalendar, 0, HttpFailure::None, {}} : first;
    return out;
}

// Creates a calendar at url, which need not be this client's own collection, and restricts it to
// VJOURNAL. The display name is free text, so it is escaped before it enters the XML. Any status
// but 201 is a fault.
DavResult CalDavClient::MakeCalendar(const std::string &url, const std::string &displayName) {
    HttpRequest r =
        Request("MKCALENDAR", url,
                "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
                "<c:mkcalendar xmlns:d=\"DAV:\" xmlns:c=\"urn:ietf:params:xml:ns:caldav\">"
                "<d:set><d:prop><d:displayname>" +
                    XmlEscaped(displayName) +
                    "</d:displayname><c:supported-calendar-component-set>"
                    "<c:comp name=\"VJOURNAL\"/></c:supported-calendar-component-set>"
                    "</d:prop></d:set></c:mkcalendar>");
    r.Headers = {{"Content-Type", kXmlType}};
    return ResultOf(Send(r), {201});
}

// Sends a REPORT to the collection. expected is the number of bytes the answer is likely to bring,
// which only lengthens the deadline. The caller parses response, and only when the result is Ok.
DavResult CalDavClient::Report(const std::string &body, int depth, HttpResponse &response,
                               std::size_t expected) {
    HttpRequest r = Request("REPORT", url_, body, expected);
    r.Headers = {{"Depth", std::to_string(depth)}, {"Content-Type", kXmlType}};
    response = Send(r);
    return ResultOf(response, {207});
}

// Gives the whole state: each journal's path with its ETag, without the contents, which Fetch
// brings. ChangesSince gives only the differences from a token.
DavListing CalDavClient::ListJournals() {
    DavListing out;
    HttpResponse response;
    out.Result =
        Report("<?xml version=\"1.0\" encoding=\"utf-8\"?>"
               "<c:calendar-query xmlns:d=\"DAV:\" xmlns:c=\"urn:ietf:params:xml:ns:caldav\">"
               "<d:prop><d:getetag/></d:prop>"
               "<c:filter><c:comp-filter name=\"VCALENDAR\">"
               "<c:comp-filter name=\"VJOURNAL\"/></c:comp-filter></c:filter>"
               "</c:calendar-query>",
               1, response);
    if (!out.Result.Ok())
        return out;
    const platform::net::Multistatus m = platform::net::ParseMultistatus(response.Body);
    if (!m.Ok) {
        out.Result = BadAnswer(m.Error);
        return out;
    }
    for (const platform::net::DavResource &res : m.Resources) {
        const std::string href = Resolve(res.Href);
        // Rows without a property status, nested collections and hrefs outside the collection are
        // left out.
        if (!href.empty() && res.PropStatus != 0 && !res.IsCollection)
            out.Present[href] = res.ETag;
    }
    return out;
}

// Collects what changed since token over as many rounds as the server needs. Present holds new and
// changed resources with their ETags, Removed the deleted ones, and SyncToken the last token
// received, from which the next call can go on.
DavListing CalDavClient::ChangesSince(const std::string &token) {
    DavListing out;
    std::string from = token;
    for (;;) {
        HttpResponse response;
        ++out.Rounds;
        out.Result = Report("<?xml version=\"1.0\" encoding=\"utf-8\"?>"
                            "<d:sync-collection xmlns:d=\"DAV:\"><d:sync-token>" +
                                XmlEscaped(from) +
                                "</d:sync-token><d:sync-level>1</d:sync-level>"
                                "<d:prop><d:getetag/></d:prop></d:sync-collection>",
                            0, response);
        // These faults are taken to mean that the server does not accept the token, which
        // TokenRefused tells the caller. Login, NotFound, Server and Network faults say nothing
        // about the token and are returned as plain failures below.
        if (out.Result.Fault == DavFault::Forbidden || out.Result.Fault == DavFault::Other ||
            out.Result.Fault == DavFault::Precondition) {
            out.TokenRefused = true;
            return out;
        }
        if (!out.Result.Ok())
            return out;
        const platform::net::Multistatus m = platform::net::ParseMultistatus(response.Body);
        if (!m.Ok) {
            out.Result = BadAnswer(m.Error);
            return out;
        }
        // A 507 for the collection itself: the server sent part of the
        // changes and a token to ask for the rest from (RFC 6578 3.6).
        bool truncated = false;
        for (const platform::net::DavResource &res : m.Resources) {
            // The collection's own row is no diary resource; only its status matters, as the sign
            // that more is to come.
            if (IsCollection(res.Href)) {
                truncated = truncated || res.Status == 507;
                continue;
            }
            const std::string href = Resolve(res.Href);
            if (href.empty())
                continue;
            if (res.Status == 404) {
                // An earlier round may have listed the resource that this one reports as gone, so
                // it also has to leave Present.
                out.Present.erase(href);
                out.Removed.push_back(href);
            } else if (res.PropStatus != 0 && !res.IsCollection) {
                out.Present[href] = res.ETag;
            }
        }
        if (!m.SyncToken.empty())
            out.SyncToken = m.SyncToken;
        if (!truncated)
            return out;
        // Without a new token the next round would ask the same question again, and the loop might
        // not end. The fault then tells the caller that the lists are incomplete.
        if (m.SyncToken.empty() || m.SyncToken == from || out.Rounds >= kMaxSyncRounds) {
            out.Result = BadAnswer("the sync report stays truncated");
            return out;
        }
        from = m.SyncToken;
    }
}

// Fetches contents in batches and appends them to out. When a batch fails, those before it stay in
// out. A resource the server does not return is simply absent, so callers have to compare with
// what they asked for. An empty hrefs sends nothing and succeeds.
DavResult CalDavClient::Fetch(const std::vector<std::string> &hrefs, std::vector<DavFetched> &out) {
    for (std::size_t start = 0; start < hrefs.size(); start += kFetchBatch) {
        std::string body = "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
                           "<c:calendar-multiget xmlns:d=\"DAV:\" "
                           "xmlns:c=\"urn:ietf:params:xml:ns:caldav\">"
                           "<d:prop><d:getetag/><c:calendar-data/></d:prop>";
        std::size_t count = 0;
        for (std::size_t i = start; i < hrefs.size() && i < start + kFetchBatch; ++i, ++count)
            body += "<d:href>" + XmlEscaped(hrefs[i]) + "</d:href>";
        body += "</c:calendar-multiget>";
        HttpResponse response;
        // count is the size of this batch, so a short last batch gets a shorter deadline.
        const DavResult result = Report(body, 1, response, count * kExpectedResourceBytes);
        if (!result.Ok())
            return result;
        const platform::net::Multistatus m = platform::net::ParseMultistatus(response.Body);
        if (!m.Ok)
            return BadAnswer(m.Error);
        for (const platform::net::DavResource &res : m.Resources) {
            const std::string href = Resolve(res.Href);
            if (res.PropStatus != 0 && !href.empty())
                out.push_back({href, res.ETag, res.CalendarData});
        }
    }
    return {};
}

// Stores one resource without overwriting a change made elsewhere. An empty etag means the
// resource must not exist yet; otherwise it must still be the version that etag names. If the
// condition fails the server answers 412, which ResultOf reports as Precondition.
DavResult CalDavClient::Put(const std::string &href, const std::string &body,
                            const std::string &etag, std::string &newEtag) {
    HttpRequest r = Request("PUT", UrlOf(href), body);
    r.Headers = {{"Content-Type", "text/calendar; charset=utf-8"}};
    if (etag.empty())
        r.Headers.emplace_back("If-None-Match", "*");
    else
        r.Headers.emplace_back("If-Match", etag);
    const HttpResponse response = Send(r);
    // Set whatever the outcome, so newEtag counts only when the result is Ok.
    newEtag = response.Header("ETag");
    DavResult result = ResultOf(response, {200, 201, 204});
    // 507 means that storage is full, which ResultOf alone would report as a general server fault.
    if (result.Status == 507)
        result.Fault = DavFault::Quota;
    return result;
}

// With an etag only that version is deleted, and a changed one gives Precondition. An empty etag
// deletes whatever is there.
DavResult CalDavClient::Delete(const std::string &href, const std::string &etag) {
    HttpRequest r = Request("DELETE", UrlOf(href));
    if (!etag.empty())
        r.Headers = {{"If-Match", etag}};
    const HttpResponse response = Send(r);
    DavResult result = ResultOf(response, {200, 204});
    // Gone already is what was wanted.
    if (result.Fault == DavFault::NotFound)
        result = {};
    return result;
}

} // namespace velmarl
