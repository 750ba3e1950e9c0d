#include "app/sync/caldav_client.h"

#include "platform/net/multistatus.h"

namespace velmarl {
namespace {

using platform::net::HttpFailure;
using platform::net::HttpRequest;
using platform::net::HttpResponse;

constexpr std::size_t kFetchBatch = 100;

constexpr char kXmlType[] = "application/xml; charset=utf-8";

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
    out.Fault = r.Status == 401   ? DavFault::Login
                : r.Status == 403 ? DavFault::Forbidden
                : r.Status == 404 ? DavFault::NotFound
                : r.Status == 412 ? DavFault::Precondition
                : r.Status >= 500 ? DavFault::Server
                                  : DavFault::Other;
    return out;
}

DavResult BadAnswer(const std::string &why) {
    DavResult out;
    out.Fault = DavFault::BadAnswer;
    out.Detail = why;
    return out;
}

} // namespace

CalDavClient::CalDavClient(platform::net::HttpTransport &http, std::string collectionUrl,
                           std::string user, std::string password, std::string caFile,
                           int timeoutMs)
    : http_(http), url_(std::move(collectionUrl)), user_(std::move(user)),
      password_(std::move(password)), caFile_(std::move(caFile)), timeoutMs_(timeoutMs) {
    // Resource names resolve inside the collection only with its trailing slash.
    if (!url_.empty() && url_.back() != '/')
        url_ += '/';
}

HttpRequest CalDavClient::Request(const std::string &method, const std::string &url,
                                  std::string body) const {
    HttpRequest r;
    r.Method = method;
    r.Url = url;
    r.Body = std::move(body);
    r.User = user_;
    r.Password = password_;
    r.CaFile = caFile_;
    r.TimeoutMs = timeoutMs_;
    return r;
}

std::string CalDavClient::HrefOf(const std::string &name) const {
    return platform::net::UrlPath(platform::net::ResolveUrl(url_, name));
}

std::string CalDavClient::NameOf(const std::string &href) {
    std::string path = platform::net::UrlPath(platform::net::ResolveUrl("http://h/", href));
    while (!path.empty() && path.back() == '/')
        path.pop_back();
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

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
    const HttpResponse response = http_.Send(r);
    out.Result = ResultOf(response, {207});
    if (!out.Result.Ok())
        return out;
    const platform::net::Multistatus m = platform::net::ParseMultistatus(response.Body);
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
    if (!journal)
        out.Result.Fault = DavFault::NoJournal;
    return out;
}

DavResult CalDavClient::Report(const std::string &body, int depth, HttpResponse &response) {
    HttpRequest r = Request("REPORT", url_, body);
    r.Headers = {{"Depth", std::to_string(depth)}, {"Content-Type", kXmlType}};
    response = http_.Send(r);
    return ResultOf(response, {207});
}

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
    for (const platform::net::DavResource &res : m.Resources)
        if (!res.Href.empty() && res.PropStatus != 0 && !res.IsCollection)
            out.Present[res.Href] = res.ETag;
    return out;
}

DavListing CalDavClient::ChangesSince(const std::string &token) {
    DavListing out;
    HttpResponse response;
    out.Result = Report("<?xml version=\"1.0\" encoding=\"utf-8\"?>"
                        "<d:sync-collection xmlns:d=\"DAV:\"><d:sync-token>" +
                            XmlEscaped(token) +
                            "</d:sync-token><d:sync-level>1</d:sync-level>"
                            "<d:prop><d:getetag/></d:prop></d:sync-collection>",
                        0, response);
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
    for (const platform::net::DavResource &res : m.Resources) {
        if (res.Href.empty())
            continue;
        if (res.Status == 404)
            out.Removed.push_back(res.Href);
        else if (res.PropStatus != 0 && !res.IsCollection)
            out.Present[res.Href] = res.ETag;
    }
    out.SyncToken = m.SyncToken;
    return out;
}

DavResult CalDavClient::Fetch(const std::vector<std::string> &hrefs, std::vector<DavFetched> &out) {
    for (std::size_t start = 0; start < hrefs.size(); start += kFetchBatch) {
        std::string body = "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
                           "<c:calendar-multiget xmlns:d=\"DAV:\" "
                           "xmlns:c=\"urn:ietf:params:xml:ns:caldav\">"
                           "<d:prop><d:getetag/><c:calendar-data/></d:prop>";
        for (std::size_t i = start; i < hrefs.size() && i < start + kFetchBatch; ++i)
            body += "<d:href>" + XmlEscaped(hrefs[i]) + "</d:href>";
        body += "</c:calendar-multiget>";
        HttpResponse response;
        const DavResult result = Report(body, 1, response);
        if (!result.Ok())
            return result;
        const platform::net::Multistatus m = platform::net::ParseMultistatus(response.Body);
        if (!m.Ok)
            return BadAnswer(m.Error);
        for (const platform::net::DavResource &res : m.Resources)
            if (res.PropStatus != 0 && !res.Href.empty())
                out.push_back({res.Href, res.ETag, res.CalendarData});
    }
    return {};
}

DavResult CalDavClient::Put(const std::string &href, const std::string &body,
                            const std::string &etag, std::string &newEtag) {
    HttpRequest r = Request("PUT", platform::net::ResolveUrl(url_, href), body);
    r.Headers = {{"Content-Type", "text/calendar; charset=utf-8"}};
    if (etag.empty())
        r.Headers.emplace_back("If-None-Match", "*");
    else
        r.Headers.emplace_back("If-Match", etag);
    const HttpResponse response = http_.Send(r);
    newEtag = response.Header("ETag");
    return ResultOf(response, {200, 201, 204});
}

DavResult CalDavClient::Delete(const std::string &href, const std::string &etag) {
    HttpRequest r = Request("DELETE", platform::net::ResolveUrl(url_, href));
    if (!etag.empty())
        r.Headers = {{"If-Match", etag}};
    const HttpResponse response = http_.Send(r);
    DavResult result = ResultOf(response, {200, 204});
    // Gone already is what was wanted.
    if (result.Fault == DavFault::NotFound)
        result = {};
    return result;
}

} // namespace velmarl
