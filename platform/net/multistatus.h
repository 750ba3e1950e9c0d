// A WebDAV server's multistatus answer (PROPFIND, REPORT) read into plain
// records. The text comes from the network: any bytes give either records or
// a failure, never more than the text holds.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform::net {

struct DavResource {
    std::string Href;   // as the server wrote it (percent-encoded)
    int Status = 0;     // the response's own status (404: gone, in a sync report); 0 when none
    int PropStatus = 0; // the status of the propstat that held the properties found
    std::string ETag;
    std::string CalendarData;
    std::string SyncToken; // {DAV:}sync-token as a property
    std::string DisplayName;
    std::string Principal;               // current-user-principal's href
    std::string CalendarHome;            // calendar-home-set's (first) href
    bool IsCollection = false;           // resourcetype holds DAV:collection
    bool IsCalendar = false;             // resourcetype holds CalDAV calendar
    bool HasComponentSet = false;        // supported-calendar-component-set was given
    std::vector<std::string> Components; // its comp names (VEVENT, VJOURNAL...)
    std::vector<std::string> Reports;    // supported-report-set report names
};

struct Multistatus {
    bool Ok = false;
    std::string Error; // why not (for a parenthesis in a message)
    std::vector<DavResource> Resources;
    std::string SyncToken; // the top-level sync-token of a sync-collection report
};

Multistatus ParseMultistatus(std::string_view xml);

// The status code of a status line ("HTTP/1.1 404 Not Found" gives 404); 0 when none.
int StatusOfLine(std::string_view line);

} // namespace platform::net
