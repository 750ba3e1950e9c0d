// The first sync of a diary kept for years, and a sync with nothing to do,
// as whole processes beside vdirsyncer (a peer two-way CalDAV sync program)
// against the same Radicale in one run: each side sends the same days, one
// VJOURNAL resource a day, into a fresh collection of its own on that server.
//   velmarl --sync          a data folder of N years of month files
//   vdirsyncer sync         a folder of the same days as .ics files
// Each first sync runs once (ten years take minutes: the server's time per
// PUT grows with the collection); the no-change syncs are interleaved and
// their median given. QMX_BENCH_SYNC_YEARS lists the sizes (default "1,10");
// QMX_BENCH_SYNC_SERVER=xandikos takes a Xandikos instead of the Radicale;
// QMX_BENCH_VELMARL names another velmarl to measure (an older build, say).
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/net/http.h"
#include "tests/bench/bench_diary.h"
#include "tests/support/radicale_server.h"
#include "tests/support/xandikos_server.h"

namespace {

namespace fs = std::filesystem;
using testsupport::RadicaleServer;

constexpr int kFirstYear = 1990;
constexpr int kNoChangeRuns = 5;

constexpr char kMakeJournalCalendar[] =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?><c:mkcalendar xmlns:d=\"DAV:\" "
    "xmlns:c=\"urn:ietf:params:xml:ns:caldav\"><d:set><d:prop><c:supported-calendar-component-set>"
    "<c:comp name=\"VJOURNAL\"/></c:supported-calendar-component-set></d:prop></d:set>"
    "</c:mkcalendar>";

bool MakeCalendar(platform::net::HttpTransport &http, const std::string &url) {
    const platform::net::HttpResponse made =
        http.Send(testsupport::AccountRequest("MKCALENDAR", url, kMakeJournalCalendar));
    if (made.Status != 201)
        std::fprintf(stderr, "MKCALENDAR %s: %d %s\n", url.c_str(), made.Status,
                     made.Detail.c_str());
    return made.Status == 201;
}

// The text of bench::kDayText as a DESCRIPTION value.
std::string EscapedDayText() {
    std::string out;
    for (const char c : std::string(bench::kDayText)) {
        if (c == '\r')
            continue;
        if (c == '\n')
            out += "\\n";
        else if (c == ',' || c == ';' || c == '\\')
            out += std::string("\\") + c;
        else
            out += c;
    }
    return out;
}

// The peer's side: the same days as one VJOURNAL file each, and its configuration.
class Peer {
public:
    Peer(const fs::path &root, const std::string &collection, int years) : root_(root) {
        fs::create_directories(root_ / "items");
        fs::create_directories(root_ / "status");
        const std::string text = EscapedDayText();
        const std::string summary = text.substr(0, text.find("\\n"));
        for (int y = kFirstYear; y < kFirstYear + years; ++y)
            for (int m = 1; m <= 12; ++m)
                for (int d = 1; d <= velmarl::DaysOfMonth(y, m); ++d) {
                    char date[32];
                    std::snprintf(date, sizeof date, "%04d%02d%02d", y, m, d);
                    std::ofstream(root_ / "items" / (std::string(date) + ".ics"), std::ios::binary)
                        << "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//bench//EN\r\n"
                           "BEGIN:VJOURNAL\r\nUID:bench-"
                        << date << "\r\nDTSTAMP:20240101T000000Z\r\nDTSTART;VALUE=DATE:" << date
                        << "\r\nSUMMARY:" << summary << "\r\nDESCRIPTION:" << text
                        << "\r\nEND:VJOURNAL\r\nEND:VCALENDAR\r\n";
                }
        std::ofstream(root_ / "config")
            << "[general]\nstatus_path = \"" << (root_ / "status").string() << "/\"\n\n"
            << "[pair diary]\na = \"here\"\nb = \"there\"\ncollections = null\n"
            << "conflict_resolution = \"a wins\"\n\n"
            << "[storage here]\ntype = \"filesystem\"\npath = \"" << (root_ / "items").string()
            << "/\"\nfileext = \".ics\"\n\n"
            << "[storage there]\ntype = \"caldav\"\nurl = \"" << collection << "\"\nusername = \""
            << RadicaleServer::kUser << "\"\npassword = \"" << RadicaleServer::kPassword << "\"\n";
    }
    std::vector<std::string> Command() const {
        return {"vdirsyncer", "-c", (root_ / "config").string(), "sync"};
    }
    // What it needs once before its first sync (not timed: a setting-up step).
    std::vector<std::string> Discover() const {
        return {"vdirsyncer", "-c", (root_ / "config").string(), "discover", "diary"};
    }

private:
    fs::path root_;
};

// velmarl's side: N years of month files and the settings naming the collection.
class Diary {
public:
    Diary(const std::string &collection, int years)
        : place_("qmx-bench-sync", "[VELMARL]\r\nSyncUrl=" + collection +
                                       "\r\nSyncUser=" + RadicaleServer::kUser + "\r\n") {
        bench::WriteMonths(place_.Data(), kFirstYear, kFirstYear + years - 1);
        const fs::path password = place_.Root() / "win" / "bench-password";
        std::ofstream(password) << RadicaleServer::kPassword << "\n";
        ::chmod(password.c_str(), 0600);
        options_.environment = place_.Environment();
        options_.environment.push_back("VELMARL_SYNC_PASSWORD_FILE=" + password.string());
        options_.quietStdout = true;
    }
    std::vector<std::string> Command() const {
        const char *other = std::getenv("QMX_BENCH_VELMARL");
        return {other && *other ? other : VELMARL, "--sync", "--data-dir", place_.Data().string()};
    }
    const bench::ChildOptions &Options() const { return options_; }
    const fs::path &Root() const { return place_.Root(); }

private:
    bench::DiaryPlace place_;
    bench::ChildOptions options_;
};

double TimedMs(const std::vector<std::string> &command, const bench::ChildOptions &options) {
    const bench::Run run = bench::RunToEnd(command, options);
    if (!run.Ok()) {
        std::fprintf(stderr, "%s exited with %d\n", command[0].c_str(), run.Status);
        std::exit(1);
    }
    return run.Ms;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// collection: the URL of a calendar of that name on the server.
void Compare(const std::function<std::string(const std::string &)> &collection,
             platform::net::HttpTransport &http, int years) {
    const std::string ours = collection("diary" + std::to_string(years));
    const std::string theirs = collection("peer" + std::to_string(years));
    if (!MakeCalendar(http, ours) || !MakeCalendar(http, theirs))
        std::exit(1);
    Diary diary(ours, years);
    Peer peer(diary.Root() / "peer", theirs, years);
    bench::ChildOptions peerOptions;
    peerOptions.quietStdout = true;

    TimedMs(peer.Discover(), peerOptions);
    const double first = TimedMs(diary.Command(), diary.Options());
    const double peerFirst = TimedMs(peer.Command(), peerOptions);
    std::vector<double> again, peerAgain;
    for (int i = 0; i < kNoChangeRuns; ++i) {
        again.push_back(TimedMs(diary.Command(), diary.Options()));
        peerAgain.push_back(TimedMs(peer.Command(), peerOptions));
    }
    const double same = Median(again), peerSame = Median(peerAgain);
    std::printf("%2d years, first sync  velmarl %9.0f ms  vdirsyncer %9.0f ms  ratio %.2f\n", years,
                first, peerFirst, first / peerFirst);
    std::printf("%2d years, no change   velmarl %9.0f ms  vdirsyncer %9.0f ms  ratio %.2f\n", years,
                same, peerSame, same / peerSame);
    std::fflush(stdout);
}

} // namespace

int main() {
    if (std::system("command -v vdirsyncer >/dev/null") != 0) {
        std::fprintf(stderr, "bench_first_sync: vdirsyncer is not installed\n");
        return 1;
    }
    std::vector<int> sizes;
    std::istringstream list(
        std::getenv("QMX_BENCH_SYNC_YEARS") ? std::getenv("QMX_BENCH_SYNC_YEARS") : "1,10");
    for (std::string item; std::getline(list, item, ',');)
        if (const int years = std::atoi(item.c_str()); years > 0)
            sizes.push_back(years);
    platform::net::QtHttpTransport http;
    const char *server = std::getenv("QMX_BENCH_SYNC_SERVER");
    if (server && std::string(server) == "xandikos") {
        testsupport::XandikosServer xandikos; // asks for no login: the password is ignored
        if (!xandikos.Running())
            return 1;
        std::printf("Xandikos\n");
        std::fflush(stdout); // before any child copies the buffer
        for (const int years : sizes)
            Compare([&](const std::string &name) { return xandikos.Home() + name + "/"; }, http,
                    years);
        return 0;
    }
    RadicaleServer radicale;
    if (!radicale.Running())
        return 1;
    std::printf("Radicale\n");
    std::fflush(stdout);
    for (const int years : sizes)
        Compare([&](const std::string &name) { return radicale.CalendarUrl(name); }, http, years);
    return 0;
}
