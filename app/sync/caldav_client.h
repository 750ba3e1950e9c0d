// The CalDAV requests the sync makes of one calendar collection (RFC 4791,
// with RFC 6578 sync reports where the server has them), over any HTTP
// transport. Answers are read as untrusted input; nothing here holds state
// between requests but the transport's connections.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/net/http.h"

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

struct DavListing {
    DavResult Result;
    std::map<std::string, std::string> Present; // href → ETag
    std::vector<std::string> Removed;           // hrefs (sync reports only)
    std::string SyncToken;
    bool TokenRefused = false; // the sync token is no longer valid: list everything
};

struct DavFetched {
    std::string Href, ETag, Data;
};

class CalDavClient {
public:
    // timeoutMs: how long a request may go without any progress.
    CalDavClient(platform::net::HttpTransport &http, std::string collectionUrl, std::string user,
                 std::string password, std::string caFile, int timeoutMs = 30000);

    // PROPFIND of the collection: is it a calendar that takes VJOURNAL?
    DavProbe Probe();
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
    // The last path segment of an href, percent-decoded.
    static std::string NameOf(const std::string &href);

private:
    platform::net::HttpRequest Request(const std::string &method, const std::string &url,
                                       std::string body = {}) const;
    DavResult Report(const std::string &body, int depth, platform::net::HttpResponse &response);

    platform::net::HttpTransport &http_;
    std::string url_, user_, password_, caFile_;
    int timeoutMs_;
};

} // namespace velmarl
