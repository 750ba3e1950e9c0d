// The CalDAV requests the sync makes of one calendar collection (RFC 4791,
// with RFC 6578 sync reports where the server has them), over any HTTP
// transport. Answers are read as untrusted input; nothing here holds state
// between requests but the transport's connections.
#pragma once

#include <atomic>
#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/net/http.h"
#include "platform/net/multistatus.h"

namespace velmarl {

enum class DavFault {
    None,
    Network,      // no HTTP answer (see Net)
    Login,        // 401: the user name or password was refused
    Forbidden,    // 403
    NotFound,     // 404: no such collection or resource
    NotCalendar,  // the URL is no calendar collection
    NoJournal,    // a calendar that does not take VJOURNAL
    Precondition, // 412: someone else changed the resource meanwhile
    Quota,        // 507 on a PUT: the server's storage or the account's quota is full
    Server,       // 5xx
    BadAnswer,    // an answer that could not be read
    Other,        // another status
};

struct DavResult {
    DavFault Fault = DavFault::None;
    int Status = 0;
    platform::net::HttpFailure Net = platform::net::HttpFailure::None;
    std::string Detail; // never holds the password
    bool Ok() const { return Fault == DavFault::None; }
};

struct DavProbe {
    DavResult Result;
    bool SyncCollection = false; // the server offers sync reports
    std::string SyncToken;
    std::string DisplayName;
};

// Hrefs here are paths inside the collection, as the server wrote them (only
// resolved against the collection's URL, never decoded); those outside the
// collection, or that are no URL at all, are left out.
struct DavListing {
    DavResult Result;
    std::map<std::string, std::string> Present; // href → ETag
    std::vector<std::string> Removed;           // hrefs (sync reports only)
    std::string SyncToken;
    bool TokenRefused = false; // the sync token is no longer valid: list everything
    int Rounds = 0;            // sync reports asked for (a truncated one is asked again)
};

struct DavCalendar {
    std::string Url; // the collection's URL
    std::string DisplayName;
    bool Journal = false; // takes VJOURNAL
};

// The calendars found from an address that is not one itself.
struct DavDiscovery {
    DavResult Result;
    std::vector<DavCalendar> Calendars;
    std::string Home; // the calendar home's URL, where a calendar can be made; "" when not found
};

struct DavFetched {
    std::string Href, ETag, Data;
};

class CalDavClient {
public:
    // timeoutMs: how long a request may go without any progress. Each
    // request also has a deadline of its own (kRequestDeadlineMs, longer for
    // a large one), and all of them together the one set by SetDeadline.
    CalDavClient(platform::net::HttpTransport &http, std::string collectionUrl, std::string user,
                 std::string password, std::string caFile, int timeoutMs = 30000);

    static constexpr int kRequestDeadlineMs = 60000;
    // No request goes past this moment (a window that closes waits so long at most).
    void SetDeadline(std::chrono::steady_clock::time_point deadline) { deadline_ = deadline; }
    // Once *cancel is set (from any thread), the request on its way ends at
    // once and every later one fails at its start (HttpFailure::Cancelled).
    void SetCancel(const std::atomic<bool> *cancel) { cancel_ = cancel; }

    // PROPFIND of the collection: is it a calendar that takes VJOURNAL?
    DavProbe Probe();
    // From the URL as a server's address, a principal, a calendar home or
    // the collection itself: the calendars there, as CalDAV clients find
    // them (RFC 6764 /.well-known/caldav, current-user-principal, calendar-home-set).
    DavDiscovery Discover();
    // MKCALENDAR of a calendar for journals at url, named displayName.
    DavResult MakeCalendar(const std::string &url, const std::string &displayName);
    // Every VJOURNAL resource with its ETag (calendar-query).
    DavListing ListJournals();
    // What changed since a sync token (sync-collection).
    DavListing ChangesSince(const std::string &token);
    // The resources' data (calendar-multiget, in batches).
    DavResult Fetch(const std::vector<std::string> &hrefs, std::vector<DavFetched> &out);
    // PUT with If-Match etag, or If-None-Match * when etag is empty; the new
    // ETag when the server gives one.
    DavResult Put(const std::string &href, const std::string &body, const std::string &etag,
                  std::string &newEtag);
    DavResult Delete(const std::string &href, const std::string &etag);

    // The href of a resource name inside the collection ("20240101.ics").
    std::string HrefOf(const std::string &name) const;
    // An href of the server's resolved against the collection URL: its path
    // as the server wrote it (dot segments resolved), or "" when it is no
    // URL (control characters), on another origin or not inside the collection.
    std::string Resolve(const std::string &href) const;
    // The last path segment of an href, percent-decoded.
    static std::string NameOf(const std::string &href);
    // The href percent-decoded (to match hrefs recorded decoded before).
    static std::string Decoded(const std::string &href);

private:
    platform::net::HttpRequest Request(const std::string &method, const std::string &url,
                                       std::string body = {}, std::size_t expected = 0) const;
    platform::net::HttpResponse Send(const platform::net::HttpRequest &request);
    DavResult Report(const std::string &body, int depth, platform::net::HttpResponse &response,
                     std::size_t expected = 0);
    // The path an href names (dot segments resolved), on the collection's origin; "" for none.
    std::string PathOf(const std::string &href) const;
    std::string UrlOf(const std::string &href) const;
    bool IsCollection(const std::string &href) const;
    // PROPFIND of url at depth for discovery's properties.
    DavResult Find(const std::string &url, int depth, platform::net::Multistatus &out);
    bool ListCalendars(const std::string &home, DavDiscovery &out);

    platform::net::HttpTransport &http_;
    std::string typed_; // the URL as given
    std::string url_, user_, password_, caFile_;
    std::string origin_, path_; // of url_: "https://host:port" and "/u/diary/"
    int timeoutMs_;
    std::optional<std::chrono::steady_clock::time_point> deadline_;
    const std::atomic<bool> *cancel_ = nullptr;
};

} // namespace velmarl
