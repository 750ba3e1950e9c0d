// The diary's two-way sync against a real Radicale on loopback: two data
// directories play two machines; a hook in the transport plays a concurrent
// writer or a server that goes away mid-sync.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <map>
#include <numeric>
#include <random>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "app/exchange/journal_ical.h"
#include "app/exchange/journal_import.h"
#include "app/model/date_text.h"
#include "app/model/month_file.h"
#include "app/model/settings.h"
#include "app/sync/caldav_client.h"
#include "app/sync/sync_engine.h"
#include "app/sync/sync_message.h"
#include "app/sync/sync_settings.h"
#include "app/sync/sync_state.h"
#include "platform/net/digest.h"
#include "platform/net/http.h"
#include "platform/system/cp932.h"
#include "platform/system/file_lock.h"
#include "platform/system/files.h"
#include "tests/support/faulty_relay.h"
#include "tests/support/radicale_server.h"
#include "tests/support/xandikos_server.h"

namespace {

using namespace velmarl;
using platform::net::HttpRequest;
using platform::net::HttpResponse;
using testsupport::RadicaleServer;
using testsupport::TempDir;

::testing::AssertionResult Done(const Status &status) {
    if (status.Ok())
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << status.Message();
}

// The sync state of a data directory, which must be readable.
::testing::AssertionResult Loaded(const std::string &dataPath, SyncState &state) {
    Result<SyncState> read = LoadSyncState(dataPath);
    if (!read.Ok())
        return ::testing::AssertionFailure() << read.Message();
    state = std::move(read).Value();
    return ::testing::AssertionSuccess();
}

// The real transport with a hook before and after each request.
class HookedTransport : public platform::net::HttpTransport {
public:
    HttpResponse Send(const HttpRequest &r) override {
        if (Before)
            Before(r);
        ++Count;
        Requests.push_back(r.Method + " " + r.Body.substr(0, 120));
        HttpResponse answer = inner.Send(r);
        if (After)
            After(r, answer);
        return answer;
    }
    std::function<void(const HttpRequest &)> Before;
    // May throw Interrupted: the sync stops there as a killed process would.
    std::function<void(const HttpRequest &, const HttpResponse &)> After;
    int Count = 0;
    std::vector<std::string> Requests;
    platform::net::QtHttpTransport inner;
};

// Thrown by a hook: the sync ends where it is, without another step.
struct Interrupted {};

int Count(const std::string &text, const std::string &part) {
    int n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

constexpr char kSeparatorStart[] = "――――― 他の端末の内容 (";

// The calendar accepts VJOURNAL and no other component, which is what the sync looks for; a
// calendar made for events alone is turned down in a later test.
constexpr char kMakeJournalCalendar[] =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?><c:mkcalendar xmlns:d=\"DAV:\" "
    "xmlns:c=\"urn:ietf:params:xml:ns:caldav\"><d:set><d:prop><c:supported-calendar-component-set>"
    "<c:comp name=\"VJOURNAL\"/></c:supported-calendar-component-set></d:prop></d:set>"
    "</c:mkcalendar>";

// One machine: a data directory and what it syncs with.
struct Machine {
    TempDir Dir;
    HookedTransport Http;
    SyncSettings Settings;
    std::string Password = RadicaleServer::kPassword;
    std::function<void(const SyncProgress &)> Progress;
    std::atomic<bool> Stop{false};

    std::string Path() const { return Dir.Path() + "/"; }

    SyncReport Sync() {
        SyncRun run;
        run.DataPath = Path();
        run.Settings = Settings;
        run.Password = Password;
        run.Http = &Http;
        run.Now = 1718000000; // 2024-06-10
        run.Progress = Progress;
        run.Stop = &Stop;
        return RunSync(run);
    }

    // A day's bytes written as the editor's save would.
    void Write(int y, int m, int d, const std::string &bytes) {
        // The month is loaded first so that its other days survive the save. ReadBytes keeps the
        // raw bytes next to the decoded text, because bytes without a CP932 character cannot be
        // won back from the text; ReadText is set equal to DayText so the three fields agree. A
        // failed ASSERT here leaves this function but not the calling test.
        MonthFile month;
        ASSERT_TRUE(LoadMonthFile(month, Path(), y, m).Ok());
        month.DayText[d] = platform::Cp932ToUtf8(bytes);
        month.ReadBytes[d] = bytes;
        month.ReadText[d] = month.DayText[d];
        month.Dirty = true;
        ASSERT_TRUE(SaveMonthFile(month, Path()).Ok());
    }
    void WriteText(int y, int m, int d, const std::string &utf8) {
        // Goes through CP932 first, so the day holds the bytes a month file would have for this
        // text.
        Write(y, m, d, platform::Utf8ToCp932(utf8).Bytes);
    }
    // The day's bytes as the month file holds them ("" for no entry).
    std::string Read(int y, int m, int d) const {
        MonthFile month;
        // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(LoadMonthFile(month, Path(), y, m).Ok());
        if (!HasEntry(month.DayText[d]))
            return {};
        std::string bytes = month.ReadBytes[d];
        // An entry whose bytes lack a final line feed gets a CRLF, so expected texts can end in a
        // line break wherever the day stands in its month.
        if (!bytes.empty() && bytes.back() != '\n')
            bytes += "\r\n";
        return bytes;
    }
    std::string ReadText(int y, int m, int d) const { return platform::Cp932ToUtf8(Read(y, m, d)); }
};

class SyncTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running, so the tests can rely on a
        // running server and an existing, empty calendar.
        ASSERT_TRUE(server_.Running());
        const HttpResponse made = http_.Send(
            testsupport::AccountRequest("MKCALENDAR", server_.CalendarUrl(), kMakeJournalCalendar));
        ASSERT_EQ(made.Status, 201) << made.Detail << made.Body;
        for (Machine *m : {&a_, &b_}) {
            m->Settings.Url = server_.CalendarUrl();
            m->Settings.User = RadicaleServer::kUser;
        }
    }

    // The resource of a day on the server ("" when there is none).
    std::string OnServer(int key) { return OnServer(server_.CalendarUrl(), key); }
    std::string OnServer(const std::string &collection, int key) {
        const HttpResponse r = http_.Send(
            testsupport::AccountRequest("GET", collection + std::to_string(key) + ".ics"));
        return r.Status == 200 ? r.Body : std::string();
    }
    std::string GetOnServer(const std::string &name) {
        const HttpResponse r =
            http_.Send(testsupport::AccountRequest("GET", server_.CalendarUrl() + name));
        return r.Status == 200 ? r.Body : std::string();
    }
    std::string PutOnServer(const std::string &name, const std::string &ics) {
        HttpRequest r = testsupport::AccountRequest("PUT", server_.CalendarUrl() + name, ics);
        r.Headers.emplace_back("Content-Type", "text/calendar; charset=utf-8");
        const HttpResponse got = http_.Send(r);
        EXPECT_TRUE(got.Status == 201 || got.Status == 204) << got.Status;
        return got.Header("ETag");
    }

    // Declared first, the server is up before the machines are built and goes away after them,
    // since members are destroyed in reverse order.
    RadicaleServer server_;
    platform::net::QtHttpTransport http_;
    Machine a_, b_;
};

TEST_F(SyncTest, FirstSyncOfSeveralYearsReachesTheSecondMachineByteForByte) {
    int entries = 0;
    // Days 1, 5, 9 and so on give 8 entries in a month of 29 days or more and 7 in a February of
    // 28. None of the three years is a leap year, so that makes 95 a year and 285 in all, spread
    // over 36 month files.
    for (int y = 2021; y <= 2023; ++y)
        for (int m = 1; m <= 12; ++m)
            for (int d = 1; d <= DaysOfMonth(y, m); d += 4) {
                a_.WriteText(y, m, d,
                             "散歩した。" + std::to_string(y * 10000 + m * 100 + d) +
                                 "\r\n二行目\r\n");
                ++entries;
            }
    const SyncReport first = a_.Sync();
    ASSERT_EQ(first.Outcome, SyncOutcome::InSync) << SyncReportText(first);
    EXPECT_EQ(first.Sent, entries);

    const SyncReport pulled = b_.Sync();
    ASSERT_EQ(pulled.Outcome, SyncOutcome::InSync) << SyncReportText(pulled);
    EXPECT_EQ(pulled.Received, entries);
    EXPECT_EQ(pulled.MonthsWritten.size(), 36u);
    // Whole files are compared, not just the days, so layout and the empty days have to match as
    // well.
    for (int y = 2021; y <= 2023; ++y)
        for (int m = 1; m <= 12; ++m)
            EXPECT_EQ(b_.Dir.Read(MonthFileName(y, m)), a_.Dir.Read(MonthFileName(y, m)))
                << y << "/" << m;

    // Nothing more to do on either side; the second round goes by sync token.
    a_.Http.Requests.clear();
    // The recorded requests were cleared just before, so a sync-collection found below must come
    // from this second round. The name has to fall within the part of the body that the transport
    // keeps.
    const SyncReport again = a_.Sync();
    EXPECT_EQ(again.Outcome, SyncOutcome::InSync);
    EXPECT_EQ(again.Sent + again.Received + again.Removed, 0);
    bool byToken = false;
    for (const std::string &r : a_.Http.Requests)
        byToken = byToken || r.find("sync-collection") != std::string::npos;
    EXPECT_TRUE(byToken);
    // What B received must not look like a local change, or it would send everything straight
    // back.
    EXPECT_EQ(b_.Sync().Sent, 0);
}

TEST_F(SyncTest, ChangesAndDeletionsOnEachSideReachTheOther) {
    a_.WriteText(2024, 5, 1, "一日\r\n");
    a_.WriteText(2024, 5, 2, "二日\r\n");
    a_.WriteText(2024, 6, 3, "三日\r\n");
    ASSERT_EQ(a_.Sync().Outcome, SyncOutcome::InSync);
    ASSERT_EQ(b_.Sync().Outcome, SyncOutcome::InSync);
    ASSERT_EQ(b_.ReadText(2024, 5, 2), "二日\r\n");

    a_.WriteText(2024, 5, 1, "一日 (書き直し)\r\n"); // changed on A
    a_.WriteText(2024, 5, 2, "");                    // emptied on A
    b_.WriteText(2024, 6, 3, "三日、B で\r\n");      // changed on B
    b_.WriteText(2024, 6, 9, "新しい日\r\n");        // new on B

    const SyncReport fromA = a_.Sync();
    ASSERT_EQ(fromA.Outcome, SyncOutcome::InSync) << SyncReportText(fromA);
    EXPECT_EQ(fromA.Sent, 1);
    EXPECT_EQ(fromA.Removed, 1);
    EXPECT_EQ(fromA.DeletedDays, std::vector<int>{20240502});
    EXPECT_NE(SyncReportText(fromA).find("2024-05-02: この端末で削除されたため"), std::string::npos)
        << SyncReportText(fromA);
    EXPECT_EQ(OnServer(20240502), "");

    const SyncReport fromB = b_.Sync();
    ASSERT_EQ(fromB.Outcome, SyncOutcome::InSync) << SyncReportText(fromB);
    EXPECT_EQ(b_.ReadText(2024, 5, 1), "一日 (書き直し)\r\n");
    EXPECT_EQ(b_.Read(2024, 5, 2), "");
    // Removed here by the sync: named, and its text kept beside the month.
    EXPECT_EQ(fromB.DeletedDays, std::vector<int>{20240502});
    ASSERT_EQ(fromB.KeptFiles.size(), 1u);
    EXPECT_EQ(fromB.KeptFiles[0].rfind(b_.Path() + "NI202405.VLM.", 0), 0u) << fromB.KeptFiles[0];
    EXPECT_TRUE(fromB.KeptFiles[0].ends_with(".deleted"));
    std::string keptBytes;
    EXPECT_TRUE(platform::ReadWholeFile(fromB.KeptFiles[0], keptBytes));
    EXPECT_EQ(keptBytes, platform::Utf8ToCp932("<2024/05/02> (木)\r\n二日\r\n").Bytes);
    const std::string toldB = SyncReportText(fromB);
    EXPECT_NE(toldB.find("2024-05-02: 他の端末で削除されたため"), std::string::npos) << toldB;
    EXPECT_NE(toldB.find(fromB.KeptFiles[0]), std::string::npos) << toldB;
    ASSERT_EQ(a_.Sync().Outcome, SyncOutcome::InSync);
    EXPECT_EQ(a_.ReadText(2024, 6, 3), "三日、B で\r\n");
    EXPECT_EQ(a_.ReadText(2024, 6, 9), "新しい日\r\n");

    // Removed on the server (another client) and not changed here: emptied here.
    HttpRequest del = testsupport::AccountRequest("DELETE", server_.CalendarUrl() + "20240609.ics");
    ASSERT_EQ(http_.Send(del).Status, 200);
    ASSERT_EQ(a_.Sync().Outcome, SyncOutcome::InSync);
    EXPECT_EQ(a_.Read(2024, 6, 9), "");
    EXPECT_EQ(a_.ReadText(2024, 6, 3), "三日、B で\r\n");
    for (int i = 0; i < 2; ++i) { // both machines end alike
        ASSERT_NE(b_.Sync().Outcome, SyncOutcome::Failed);
        ASSERT_NE(a_.Sync().Outcome, SyncOutcome::Failed);
    }
    EXPECT_EQ(a_.Dir.Read(MonthFileName(2024, 6)), b_.Dir.Read(MonthFileName(2024, 6)));
    EXPECT_EQ(a_.Dir.Read(MonthFileName(2024, 5)), b_.Dir.Read(MonthFileName(2024, 5)));
}

// An import writes the month files as the editor saves them: the next sync
// sends the days it added or merged, and the other machine gets them byte for byte.
TEST_F(SyncTest, DaysBroughtInByAnImportAreSentByTheNextSync) {
    a_.WriteText(2024, 5, 1, "一日\r\n");
    ASSERT_EQ(a_.Sync().Outcome, SyncOutcome::InSync);
    const ImportReport imported =
        ImportJournals(
            "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//EN\r\n"
            "BEGIN:VJOURNAL\r\nUID:p1\r\nDTSTART;VALUE=DATE:20240501\r\nDESCRIPTION:夜\r\n"
            "END:VJOURNAL\r\nBEGIN:VJOURNAL\r\nUID:p2\r\nDTSTART;VALUE=DATE:20240502\r\n"
            "DESCRIPTION:二日\r\nEND:VJOURNAL\r\nEND:VCALENDAR\r\n",
            "phone.ics", a_.Path(), {2024, 6, 1})
            .Value();
    ASSERT_EQ(imported.Added, 1);
    ASSERT_EQ(imported.Merged, 1);
    const SyncReport sent = a_.Sync();
    ASSERT_EQ(sent.Outcome, SyncOutcome::InSync) << SyncReportText(sent);
    EXPECT_EQ(sent.Sent, 2);
    ASSERT_EQ(b_.Sync().Outcome, SyncOutcome::InSync);
    EXPECT_EQ(b_.Dir.Read(MonthFileName(2024, 5)), a_.Dir.Read(MonthFileName(2024, 5)));
    EXPECT_NE(b_.ReadText(2024, 5, 1).find("取り込み (phone.ics, 2024-06-01)"), std::string::npos);
}

TEST_F(SyncTest, ADayChangedOnBothSidesKeepsBothTexts) {
    a_.WriteText(2024, 3, 14, "元の文\r\n");
    ASSERT_EQ(a_.Sync().Outcome, SyncOutcome::InSync);
    ASSERT_EQ(b_.Sync().Outcome, SyncOutcome::InSync);
    a_.WriteText(2024, 3, 14, "A の文\r\n");
    b_.WriteText(2024, 3, 14, "B の文\r\n");
    b_.WriteText(2024, 3, 15, "B だけ\r\n");
    // A syncs first and so gets its text to the server without a conflict; B is then the one to
    // find that both its own text and the server's have moved on.
    ASSERT_EQ(a_.Sync().Outcome, SyncOutcome::InSync);

    const SyncReport b = b_.Sync();
    ASSERT_EQ(b.Outcome, SyncOutcome::Conflicts) << SyncReportText(b);
    // 15 March was changed on B alone, so it is sent as usual and stays out of the conflict list.
    EXPECT_EQ(b.ConflictDays, std::vector<int>{20240314});
    const std::string merged = b_.ReadText(2024, 3, 14);
    // Searching backwards from position 0 can match only at the start, so this checks a prefix:
    // the machine that merges puts its own text first, then the separator line, then the other
    // text.
    EXPECT_EQ(merged.rfind("B の文\r\n――――― 他の端末の内容 (", 0), 0u) << merged;
    EXPECT_NE(merged.find(") ―――――\r\nA の文\r\n"), std::string::npos) << merged;
    EXPECT_EQ(b_.ReadText(2024, 3, 15), "B だけ\r\n");
    EXPECT_NE(SyncReportText(b).find("2024-03-14"), std::string::npos);

    // A has not touched the day since it sent it, so the merged text simply replaces its own and
    // no conflict is reported on this side.
    ASSERT_EQ(a_.Sync().Outcome, SyncOutcome::InSync);
    EXPECT_EQ(a_.ReadText(2024, 3, 14), merged);
    EXPECT_EQ(b_.Sync().Outcome, SyncOutcome::InSync); // settled: no second merge
    EXPECT_EQ(b_.ReadText(2024, 3, 14), merged);
}

// Another client leaves a day's resource that cannot be read as a day (its
// DTSTART removed, or beyond any date the diary holds): the sync names it and
// fails, never takes it for a deletion, leaves the day and its record alone
// on both sides (an edit here is not sent over it, so no 412 either), and
// syncs every other day; once readable again the day syncs as any other.
TEST_F(SyncTest, AResourceThatCannotBeReadAsADayIsToldAndNeverTakenForADeletion) {
    a_.WriteText(2024, 5, 3, "三日\r\n");
    a_.WriteText(2024, 5, 5, "五日\r\n");
    PutOnServer("phone-7.ics",
                "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//phone//EN\r\nBEGIN:VJOURNAL\r\n"
                "UID:phone-7\r\nDTSTAMP:20240507T010000Z\r\nDTSTART;VALUE=DATE:20240507\r\n"
                "DESCRIPTION:電話の七日\r\nEND:VJOURNAL\r\nEND:VCALENDAR\r\n");
    ASSERT_EQ(a_.Sync().Outcome, SyncOutcome::InSync);
    ASSERT_EQ(a_.ReadText(2024, 5, 7), "電話の七日\r\n");
    SyncState before, after;
    ASSERT_TRUE(Loaded(a_.Path(), before));

    const auto spoil = [&](const std::string &name, const std::string &dtstart) {
        std::string ics = GetOnServer(name);
        const std::size_t at = ics.find("DTSTART");
        ASSERT_NE(at, std::string::npos) << ics;
        ics.replace(at, ics.find("\r\n", at) + 2 - at, dtstart);
        PutOnServer(name, ics);
    };
    spoil("20240503.ics", "");
    spoil("20240505.ics", "DTSTART:30010505T090000Z\r\n");
    spoil("phone-7.ics", "");
    a_.WriteText(2024, 5, 9, "九日\r\n");
    const SyncReport r = a_.Sync();
    EXPECT_EQ(r.Outcome, SyncOutcome::Failed);
    const std::string told = SyncReportText(r);
    for (const char *named :
         {"2024-05-03: サーバーの 20240503.ics", "2024-05-05: サーバーの 20240505.ics",
          "2024-05-07: サーバーの phone-7.ics", "読み取れません"})
        EXPECT_NE(told.find(named), std::string::npos) << named << "\n" << told;
    EXPECT_EQ(r.Removed, 0);
    EXPECT_EQ(a_.ReadText(2024, 5, 3), "三日\r\n");
    EXPECT_EQ(a_.ReadText(2024, 5, 5), "五日\r\n");
    EXPECT_EQ(a_.ReadText(2024, 5, 7), "電話の七日\r\n");
    EXPECT_NE(OnServer(20240509).find("九日"), std::string::npos); // the rest is synced
    ASSERT_TRUE(Loaded(a_.Path(), after));
    for (const int key : {20240503, 20240505, 20240507}) {
        ASSERT_TRUE(after.Days.count(key)) << key;
        EXPECT_EQ(after.Days[key], before.Days[key]) << key;
    }

    // Edited here meanwhile: still left alone, not sent over the other client's resource.
    a_.WriteText(2024, 5, 3, "三日 (書き直し)\r\n");
    const SyncReport again = a_.Sync();
    EXPECT_EQ(again.Outcome, SyncOutcome::Failed);
    EXPECT_EQ(SyncReportText(again).find("他の端末からも変更"), std::string::npos)
        << SyncReportText(again);
    EXPECT_EQ(GetOnServer("20240503.ics").find("書き直し"), std::string::npos);
    EXPECT_EQ(a_.ReadText(2024, 5, 3), "三日 (書き直し)\r\n");

    // Readable again: each day syncs as any other would.
    spoil("20240505.ics", "DTSTART;VALUE=DATE:20240505\r\n");
    std::string phone = GetOnServer("phone-7.ics");
    phone.insert(phone.find("DESCRIPTION"), "DTSTART;VALUE=DATE:20240507\r\n");
    PutOnServer("phone-7.ics", phone);
    PutOnServer("20240503.ics",
                "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//phone//EN\r\nBEGIN:VJOURNAL\r\n"
                "UID:" +
                    JournalUid(2024, 5, 3) +
                    "\r\nDTSTAMP:20240507T010000Z\r\nDTSTART;VALUE=DATE:20240503\r\n"
                    "DESCRIPTION:三日 (電話で)\r\nEND:VJOURNAL\r\nEND:VCALENDAR\r\n");
    const SyncReport healed = a_.Sync();
    EXPECT_EQ(healed.Outcome, SyncOutcome::Conflicts) << SyncReportText(healed);
    EXPECT_EQ(healed.ConflictDays, std::vector<int>{20240503});
    const std::string merged = a_.ReadText(2024, 5, 3);
    EXPECT_EQ(merged.rfind("三日 (書き直し)\r\n" + std::string(kSeparatorStart), 0), 0u) << merged;
    EXPECT_TRUE(merged.ends_with("三日 (電話で)\r\n")) << merged;
    EXPECT_EQ(a_.ReadText(2024, 5, 5), "五日\r\n");
    EXPECT_EQ(a_.ReadText(2024, 5, 7), "電話の七日\r\n");
    EXPECT_EQ(a_.Sync().Outcome, SyncOutcome::InSync);
}

// The month saved here while a sync runs (the server slow to answer), on days
// the sync is about to write: each keeps what was saved, with the server's
// text after it as for any day changed on both sides, and the next sync sends
// it; the month's other days are written as the server has them.
TEST_F(SyncTest, ADaySavedHereWhileTheSyncRunsIsNeverWrittenOver) {
    for (int d = 1; d <= 4; ++d)
        a_.WriteText(2024, 6, d, "元 " + std::to_string(d) + "\r\n");
    ASSERT_EQ(a_.Sync().Outcome, SyncOutcome::InSync);
    ASSERT_EQ(b_.Sync().Outcome, SyncOutcome::InSync);
    b_.WriteText(2024, 6, 1, "B が書いた 1\r\n");
    b_.WriteText(2024, 6, 2, "");
    b_.WriteText(2024, 6, 3, "B が書いた 3\r\n");
    b_.WriteText(2024, 6, 4, "B が書いた 4\r\n");
    ASSERT_EQ(b_.Sync().Outcome, SyncOutcome::InSync);

    a_.Http.Before = [&](const HttpRequest &r) {
        if (r.Method != "REPORT" || r.Body.find("calendar-multiget") == std::string::npos)
            return;
        a_.Http.Before = nullptr; // the editor saves while the server is asked
        a_.WriteText(2024, 6, 1, "A が同期中に 1\r\n");
        a_.WriteText(2024, 6, 2, "A が同期中に 2\r\n");
        a_.WriteText(2024, 6, 4, "B が書いた 4\r\n"); // the same text: nothing to put together
    };
    const SyncReport r = a_.Sync();
    ASSERT_EQ(r.Outcome, SyncOutcome::Conflicts) << SyncReportText(r);
    EXPECT_EQ(r.ConflictDays, (std::vector<int>{20240601, 20240602}));
    const std::string one = a_.ReadText(2024, 6, 1);
    EXPECT_EQ(one.rfind("A が同期中に 1\r\n" + std::string(kSeparatorStart), 0), 0u) << one;
    EXPECT_TRUE(one.ends_with(") ―――――\r\nB が書いた 1\r\n")) << one;
    EXPECT_EQ(a_.ReadText(2024, 6, 2), "A が同期中に 2\r\n");
    EXPECT_EQ(a_.ReadText(2024, 6, 3), "B が書いた 3\r\n");
    EXPECT_EQ(a_.ReadText(2024, 6, 4), "B が書いた 4\r\n");
    EXPECT_TRUE(r.KeptFiles.empty()); // nothing was removed here

    const SyncReport sent = a_.Sync();
    ASSERT_EQ(sent.Outcome, SyncOutcome::InSync) << SyncReportText(sent);
    EXPECT_EQ(sent.Sent, 2);
    ASSERT_EQ(b_.Sync().Outcome, SyncOutcome::InSync);
    EXPECT_EQ(b_.Dir.Read(MonthFileName(2024, 6)), a_.Dir.Read(MonthFileName(2024, 6)));
    const SyncReport settled = a_.Sync();
    EXPECT_EQ(settled.Sent + settled.Received, 0);
}

// A sync cut off right after the server took a request (the process killed
// there): what the server took is on record already, so the next sync sends
// nothing twice and never puts a day together with its own text.
TEST_F(SyncTest, ASyncCutOffAfterAnyRequestLeavesATrueRecord) {
    for (int d = 1; d <= 10; ++d)
        a_.WriteText(2024, 9, d, "九月 " + std::to_string(d) + "\r\n");
    int puts = 0;
    a_.Http.After = [&](const HttpRequest &r, const HttpResponse &answer) {
        if (r.Method == "PUT" && answer.Status / 100 == 2 && ++puts == 4)
            throw Interrupted{};
    };
    EXPECT_THROW(a_.Sync(), Interrupted);
    a_.Http.After = nullptr;
    SyncState state;
    ASSERT_TRUE(Loaded(a_.Path(), state));
    ASSERT_EQ(state.Days.size(), 3u); // the fourth answer never reached the record
    // The fourth day is written again before the next sync: what the server
    // took is known to be this side's, so the new text simply goes.
    a_.WriteText(2024, 9, 4, "九月 4 (書き直し)\r\n");

    for (const auto &[key, day] : state.Days) {
        ASSERT_EQ(day.Resources.size(), 1u) << key;
        const HttpResponse there = http_.Send(
            testsupport::AccountRequest("GET", server_.Origin() + day.Resources[0].Href));
        EXPECT_EQ(there.Header("ETag"), day.Resources[0].ETag) << key;
        EXPECT_EQ(day.Hash, platform::net::Sha256Hex(a_.Read(2024, 9, key % 100))) << key;
    }
    const SyncReport rest = a_.Sync();
    ASSERT_EQ(rest.Outcome, SyncOutcome::InSync) << SyncReportText(rest);
    EXPECT_EQ(rest.Sent, 7);
    EXPECT_EQ(a_.ReadText(2024, 9, 4), "九月 4 (書き直し)\r\n");
    ASSERT_TRUE(Loaded(a_.Path(), state));
    EXPECT_EQ(state.Days.size(), 10u);

    // The same for a day removed here whose DELETE the server took unanswered.
    a_.WriteText(2024, 9, 5, "");
    a_.Http.After = [&](const HttpRequest &r, const HttpResponse &) {
        if (r.Method == "DELETE")
            throw Interrupted{};
    };
    EXPECT_THROW(a_.Sync(), Interrupted);
    a_.Http.After = nullptr;
    EXPECT_EQ(OnServer(20240905), "");
    a_.WriteText(2024, 9, 5, "九月 5 (また書いた)\r\n");
    const SyncReport again = a_.Sync();
    ASSERT_EQ(again.Outcome, SyncOutcome::InSync) << SyncReportText(again);
    EXPECT_NE(OnServer(20240905).find("また書いた"), std::string::npos);

    // Cut off after the server took the day put together, before the month file did.
    ASSERT_EQ(b_.Sync().Outcome, SyncOutcome::InSync);
    a_.WriteText(2024, 9, 20, "元\r\n");
    ASSERT_EQ(a_.Sync().Outcome, SyncOutcome::InSync);
    ASSERT_EQ(b_.Sync().Outcome, SyncOutcome::InSync);
    a_.WriteText(2024, 9, 20, "A の文\r\n");
    b_.WriteText(2024, 9, 20, "B の文\r\n");
    ASSERT_EQ(b_.Sync().Outcome, SyncOutcome::InSync);
    a_.Http.After = [&](const HttpRequest &r, const HttpResponse &answer) {
        if (r.Method == "PUT" && answer.Status / 100 == 2)
            throw Interrupted{};
    };
    EXPECT_THROW(a_.Sync(), Interrupted);
    a_.Http.After = nullptr;
    EXPECT_EQ(a_.ReadText(2024, 9, 20), "A の文\r\n");
    const SyncReport next = a_.Sync();
    ASSERT_NE(next.Outcome, SyncOutcome::Failed) << SyncReportText(next);
    const std::string day = a_.ReadText(2024, 9, 20);
    EXPECT_EQ(Count(day, kSeparatorStart), 1) << day;
    EXPECT_EQ(day.rfind("A の文\r\n", 0), 0u) << day;
    EXPECT_TRUE(day.ends_with("B の文\r\n")) << day;
    EXPECT_EQ(Count(OnServer(20240920), "他の端末の内容"), 1) << OnServer(20240920);
    EXPECT_EQ(a_.Sync().Sent, 0);
}

// A first sync tells how far it is from its start, and a sync stopped
// (the window closed) records what the server took: the next one sends only
// the rest, and tells its own count.
TEST_F(SyncTest, AStoppedFirstSyncGoesOnWhereItStoppedAndTellsItsProgress) {
    for (int d = 1; d <= 30; ++d)
        a_.WriteText(2024, 4, d, "四月 " + std::to_string(d) + "\r\n");
    std::vector<SyncProgress> told;
    a_.Progress = [&](const SyncProgress &p) {
        told.push_back(p);
        if (p.Step == SyncStep::Sending && p.Done == 12)
            a_.Stop = true;
    };
    const SyncReport stopped = a_.Sync();
    EXPECT_TRUE(stopped.Stopped);
    EXPECT_EQ(stopped.Outcome, SyncOutcome::Failed);
    EXPECT_NE(SyncReportText(stopped).find("次の同期で送ります"), std::string::npos)
        << SyncReportText(stopped);
    EXPECT_EQ(stopped.Sent, 12);
    ASSERT_FALSE(told.empty());
    EXPECT_EQ(told.front().Step, SyncStep::Reading); // before the first request
    std::vector<int> sending;
    for (const SyncProgress &p : told)
        if (p.Step == SyncStep::Sending) {
            EXPECT_EQ(p.Total, 30);
            sending.push_back(p.Done);
        }
    std::vector<int> upToTwelve(13);
    std::iota(upToTwelve.begin(), upToTwelve.end(), 0);
    EXPECT_EQ(sending, upToTwelve);
    SyncState state;
    ASSERT_TRUE(Loaded(a_.Path(), state));
    EXPECT_EQ(state.Days.size(), 12u);
    EXPECT_TRUE(state.Sending.empty());

    a_.Stop = false;
    told.clear();
    a_.Progress = [&](const SyncProgress &p) { told.push_back(p); };
    a_.Http.Requests.clear();
    const SyncReport rest = a_.Sync();
    ASSERT_EQ(rest.Outcome, SyncOutcome::InSync) << SyncReportText(rest);
    EXPECT_EQ(rest.Sent, 18);
    EXPECT_EQ(std::count_if(a_.Http.Requests.begin(), a_.Http.Requests.end(),
                            [](const std::string &r) { return r.rfind("PUT ", 0) == 0; }),
              18);
    ASSERT_FALSE(told.empty());
    EXPECT_EQ(told.back().Step, SyncStep::Sending);
    EXPECT_EQ(told.back().Done, 18);
    EXPECT_EQ(told.back().Total, 18);
    ASSERT_EQ(b_.Sync().Outcome, SyncOutcome::InSync);
    EXPECT_EQ(b_.Dir.Read(MonthFileName(2024, 4)), a_.Dir.Read(MonthFileName(2024, 4)));
}

// A sync cut off after a month file took a day from the server and before
// the day's record: the line it wrote first says what the file was taking,
// so the next sync knows the day as synced, not as changed here.
TEST_F(SyncTest, ADayTheMonthFileTookBeforeItsRecordIsKnownAsTaken) {
    a_.WriteText(2024, 8, 1, "一\r\n");
    ASSERT_EQ(a_.Sync().Outcome, SyncOutcome::InSync);
    ASSERT_EQ(b_.Sync().Outcome, SyncOutcome::InSync);
    const std::string before = a_.Dir.Read(kSyncStateFile);
    b_.WriteText(2024, 8, 1, "二\r\n");
    ASSERT_EQ(b_.Sync().Outcome, SyncOutcome::InSync);
    ASSERT_EQ(a_.Sync().Outcome, SyncOutcome::InSync);
    SyncState pulled;
    ASSERT_TRUE(Loaded(a_.Path(), pulled));
    a_.Dir.Write(kSyncStateFile, before);
    ASSERT_TRUE(Done(AppendSyncState(
        a_.Path(),
        {{20240801, std::nullopt, std::nullopt,
          PendingDay{platform::net::Sha256Hex(a_.Read(2024, 8, 1)), pulled.Days.at(20240801)}}},
        false)));

    b_.WriteText(2024, 8, 1, "三\r\n");
    ASSERT_EQ(b_.Sync().Outcome, SyncOutcome::InSync);
    const SyncReport r = a_.Sync();
    ASSERT_EQ(r.Outcome, SyncOutcome::InSync) << SyncReportText(r);
    EXPECT_EQ(a_.ReadText(2024, 8, 1), "三\r\n");
    EXPECT_EQ(r.Sent, 0);
}

// A state file whose last line a kill cut off is written whole by the next
// sync before that one appends, so that a kill of that one too leaves a
// file that reads.
TEST_F(SyncTest, AStateFileCutOffMidLineIsWrittenWholeBeforeItIsAppendedTo) {
    a_.WriteText(2024, 8, 2, "二日\r\n");
    ASSERT_EQ(a_.Sync().Outcome, SyncOutcome::InSync);
    // Without a token (a full listing next), so that nothing rewrites the file.
    std::string state = a_.Dir.Read(kSyncStateFile);
    const std::size_t token = state.find("\ntoken\t") + 7;
    state.erase(token, state.find('\n', token) - token);
    a_.Dir.Write(kSyncStateFile, state + "day\t2024");
    a_.WriteText(2024, 8, 3, "三日\r\n");
    a_.Http.After = [&](const HttpRequest &r, const HttpResponse &) {
        if (r.Method == "PUT")
            throw Interrupted{};
    };
    EXPECT_THROW(a_.Sync(), Interrupted);
    a_.Http.After = nullptr;
    SyncState read;
    std::string problem;
    ASSERT_TRUE(Loaded(a_.Path(), read));
    const SyncReport next = a_.Sync();
    ASSERT_EQ(next.Outcome, SyncOutcome::InSync) << SyncReportText(next);
    EXPECT_EQ(next.Sent, 0);
    EXPECT_NE(OnServer(20240803).find("三日"), std::string::npos);
}

// One sync of a data directory at a time: a second one while another holds
// its lock does nothing and says so; another data directory is not held up.
TEST_F(SyncTest, ASecondSyncOfTheSameDataDirectoryDoesNothingAndSaysSo) {
    a_.WriteText(2024, 2, 2, "節分の前\r\n");
    b_.WriteText(2024, 2, 3, "節分\r\n");
    {
        const platform::FileLock running(a_.Path() + kSyncLockFile);
        ASSERT_TRUE(running.Held());
        const SyncReport r = a_.Sync();
        EXPECT_EQ(r.Outcome, SyncOutcome::Busy);
        EXPECT_EQ(SyncReportText(r), kSyncBusyMessage);
        EXPECT_EQ(a_.Http.Count, 0);
        EXPECT_FALSE(std::filesystem::exists(a_.Dir / kSyncStateFile));
        EXPECT_EQ(b_.Sync().Outcome, SyncOutcome::InSync);
    }
    const SyncReport after = a_.Sync();
    EXPECT_EQ(after.Outcome, SyncOutcome::InSync) << SyncReportText(after);
    EXPECT_EQ(after.Sent, 1);
    EXPECT_EQ(after.Received, 1);
}

TEST_F(SyncTest, BytesThatAreNotCp932ComeBackByteForByte) {
    // A lone lead byte, bytes CP932 has no character for, a lone LF and a
    // character with two codes (NEC and IBM ≒ are 0x81E0 and 0x8790).
    const std::string bytes = std::string("\x82\xa0\xff\xfd abc\x81\r\n", 10) + "x\ny\r\n" +
                              std::string("\x87\x90\r\n", 4);
    // The bytes are written raw, because going through text would already have replaced the ones
    // under test.
    a_.Write(2024, 2, 29, bytes);
    a_.WriteText(2024, 2, 28, "普通の日\r\n");
    ASSERT_EQ(a_.Sync().Outcome, SyncOutcome::InSync);
    const std::string resource = OnServer(20240229);
    // The exact bytes travel in a property of their own beside the readable description. The
    // ordinary day next to it has no such property, as its text converts back to the same bytes.
    EXPECT_NE(resource.find("X-VELMARL-CP932:"), std::string::npos) << resource;
    EXPECT_NE(resource.find("\xEF\xBF\xBD"), std::string::npos); // U+FFFD for other programs
    EXPECT_EQ(OnServer(20240228).find("X-VELMARL-CP932"), std::string::npos);

    ASSERT_EQ(b_.Sync().Outcome, SyncOutcome::InSync);
    // Decoding the description would give replacement characters, and one fixed code for ≒, so
    // equal bytes here show that B took them from the property.
    EXPECT_EQ(b_.Read(2024, 2, 29), bytes);
    EXPECT_EQ(b_.Dir.Read(MonthFileName(2024, 2)), a_.Dir.Read(MonthFileName(2024, 2)));
}

// Blanks at the ends of a text and lines long enough to be folded anywhere
// (a line end of CR LF among them) reach the other machine byte for byte.
TEST_F(SyncTest, BlanksAndFoldedLinesComeBackByteForByte) {
    std::vector<std::string> texts = {" 先頭の空白\r\n", "末尾の空白 \t\r\n", "\t\r\n  \r\n"};
    for (int n = 20; n < 60; ++n) // the CR LF of a content line at every place around a fold
        texts.push_back(std::string(n, 'x') + "\r\n" + std::string(60 - n, 'y') + "あ\r\n");
    const auto month = [](std::size_t i) { return 1 + static_cast<int>(i) / 28; };
    const auto day = [](std::size_t i) { return 1 + static_cast<int>(i) % 28; };
    for (std::size_t i = 0; i < texts.size(); ++i)
        a_.WriteText(2024, month(i), day(i), texts[i]);
    ASSERT_EQ(a_.Sync().Outcome, SyncOutcome::InSync);
    ASSERT_EQ(b_.Sync().Outcome, SyncOutcome::InSync);
    for (std::size_t i = 0; i < texts.size(); ++i)
        EXPECT_EQ(b_.ReadText(2024, month(i), day(i)), texts[i]);
    EXPECT_EQ(OnServer(20240101).find("\r\r"), std::string::npos);
}

TEST_F(SyncTest, AnEntryWrittenByAnotherProgramIsTakenAndItsTextWinsOverStaleBytes) {
    a_.Write(2024, 4, 1, std::string("\xff old\r\n", 7));
    ASSERT_EQ(a_.Sync().Outcome, SyncOutcome::InSync);
    // A phone edits the text and keeps the unknown property as it found it.
    std::string ics = OnServer(20240401);
    // Swaps the description up to the end of its line and leaves the rest alone. The byte property
    // now describes the old text and no longer fits the description.
    const std::size_t at = ics.find("DESCRIPTION:");
    ics.replace(at, ics.find("\r\n", at) - at, "DESCRIPTION:電話で書いた 😀");
    PutOnServer("20240401.ics", ics);
    // And makes a day of its own under its own name.
    PutOnServer(
        "a1b2c3-phone.ics",
        "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//phone//EN\r\nBEGIN:VJOURNAL\r\n"
        "UID:a1b2c3\r\nDTSTAMP:20240402T010000Z\r\nDTSTART;VALUE=DATE:20240402\r\n"
        "SUMMARY:電話から\r\nDESCRIPTION:電話から\\n二行目\r\nEND:VJOURNAL\r\nEND:VCALENDAR\r\n");

    const SyncReport r = a_.Sync();
    ASSERT_EQ(r.Outcome, SyncOutcome::InSync) << SyncReportText(r);
    // The new text is taken and the stale bytes are dropped. CP932 has no emoji, so the character
    // is kept as its code point in brackets.
    EXPECT_EQ(a_.ReadText(2024, 4, 1), "電話で書いた [U+1F600]\r\n");
    // The escaped \n of the calendar format becomes a CRLF in the diary, and the summary is not
    // added to the text.
    EXPECT_EQ(a_.ReadText(2024, 4, 2), "電話から\r\n二行目\r\n");
    // Edited here afterwards, the day goes back to the phone's resource.
    a_.WriteText(2024, 4, 2, "電話から\r\n二行目\r\n三行目\r\n");
    // The sync has to remember which resource the day came from. Writing to a name made from the
    // date would leave the server with two entries for one day, which the last check rules out.
    const SyncReport back = a_.Sync();
    ASSERT_EQ(back.Outcome, SyncOutcome::InSync) << SyncReportText(back);
    const HttpResponse phone =
        http_.Send(testsupport::AccountRequest("GET", server_.CalendarUrl() + "a1b2c3-phone.ics"));
    EXPECT_NE(phone.Body.find("三行目"), std::string::npos) << phone.Body;
    EXPECT_EQ(OnServer(20240402), "");
}

// A phone journal app's resources, PUT as it does: a zone, a weekly entry
// with what such apps write and an override of its second week, and an entry
// whose UTC time is the next day here.
constexpr char kTokyoZone[] =
    "BEGIN:VTIMEZONE\r\nTZID:Asia/Tokyo\r\nBEGIN:STANDARD\r\nDTSTART:19700101T000000\r\n"
    "TZOFFSETFROM:+0900\r\nTZOFFSETTO:+0900\r\nTZNAME:JST\r\nEND:STANDARD\r\nEND:VTIMEZONE\r\n";
std::string PhoneCalendar(const std::string &inside) {
    return std::string("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//phone//journal//EN\r\n") +
           kTokyoZone + inside + "END:VCALENDAR\r\n";
}
const std::string kPhoneWalk = PhoneCalendar(
    "BEGIN:VJOURNAL\r\nUID:walk-1\r\nDTSTAMP:20230701T000000Z\r\n"
    "DTSTART;TZID=Asia/Tokyo:20230703T093000\r\nSUMMARY:散歩\r\nDESCRIPTION:公園まで歩いた\r\n"
    "CATEGORIES:健康\r\nSTATUS:FINAL\r\nCLASS:PRIVATE\r\n"
    "ATTACH;FMTTYPE=image/jpeg:https://example.org/p.jpg\r\nRELATED-TO:parent-1\r\n"
    "GEO:35.5;139.5\r\nCOMMENT:歩数計より\r\nX-PHONE-MOOD:good\r\n"
    "RRULE:FREQ=WEEKLY;COUNT=4\r\nEND:VJOURNAL\r\n"
    "BEGIN:VJOURNAL\r\nUID:walk-1\r\nRECURRENCE-ID;TZID=Asia/Tokyo:20230710T093000\r\n"
    "DTSTAMP:20230710T000000Z\r\nDTSTART;TZID=Asia/Tokyo:20230710T100000\r\n"
    "DESCRIPTION:二回目は雨\r\nEND:VJOURNAL\r\n");
const std::string kPhoneNight = PhoneCalendar(
    "BEGIN:VJOURNAL\r\nUID:note-2\r\nDTSTAMP:20230703T153000Z\r\nDTSTART:20230703T153000Z\r\n"
    "SUMMARY:夜更かし\r\nDESCRIPTION:眠れない\r\nEND:VJOURNAL\r\n");

class PhoneSyncTest : public SyncTest {
protected:
    std::string Get(const std::string &name) {
        return http_.Send(testsupport::AccountRequest("GET", server_.CalendarUrl() + name)).Body;
    }
    // The program's time zone: nine hours east of UTC.
    testsupport::ScopedEnv tz_{"TZ", "JST-9"};
    int tzset_ = (tzset(), 0);
};

TEST_F(PhoneSyncTest, AnEditHereKeepsEverythingElseThePhoneWrote) {
    PutOnServer("walk-1.ics", kPhoneWalk);
    PutOnServer("note-2.ics", kPhoneNight);
    ASSERT_EQ(a_.Sync().Outcome, SyncOutcome::InSync);
    EXPECT_EQ(a_.ReadText(2023, 7, 3), "公園まで歩いた\r\n");
    EXPECT_EQ(a_.ReadText(2023, 7, 4), "眠れない\r\n"); // 15:30 UTC is 0:30 the next day here
    EXPECT_EQ(a_.Read(2023, 7, 10), "");                // a recurring entry: its first day only

    a_.WriteText(2023, 7, 3, "公園まで歩いた\r\nこの端末で追記\r\n");
    a_.WriteText(2023, 7, 4, " 眠れない、字下げして\r\n");
    const SyncReport sent = a_.Sync();
    ASSERT_EQ(sent.Outcome, SyncOutcome::InSync) << SyncReportText(sent);
    EXPECT_EQ(sent.Sent, 2);
    std::string walk = Get("walk-1.ics");
    for (std::size_t at = walk.find("\r\n "); at != std::string::npos; at = walk.find("\r\n ", at))
        walk.erase(at, 3);
    for (const char *kept :
         {"UID:walk-1\r\n", "TZID:Asia/Tokyo\r\n", "DTSTART;TZID=Asia/Tokyo:20230703T093000\r\n",
          "SUMMARY:散歩\r\n", "CATEGORIES:健康\r\n", "STATUS:FINAL\r\n", "CLASS:PRIVATE\r\n",
          "ATTACH;FMTTYPE=image/jpeg:https://example.org/p.jpg\r\n", "RELATED-TO:parent-1\r\n",
          "GEO:35.5", "COMMENT:歩数計より\r\n", "X-PHONE-MOOD:good\r\n",
          "RRULE:FREQ=WEEKLY;COUNT=4\r\n", "RECURRENCE-ID;TZID=Asia/Tokyo:20230710T093000\r\n",
          "DESCRIPTION:二回目は雨\r\n", "DESCRIPTION:公園まで歩いた\\nこの端末で追記\r\n"})
        EXPECT_NE(walk.find(kept), std::string::npos) << kept << "\n" << walk;
    EXPECT_EQ(OnServer(20230703), "");
    const std::string night = Get("note-2.ics");
    EXPECT_NE(night.find("SUMMARY:夜更かし\r\n"), std::string::npos) << night;
    EXPECT_NE(night.find("DTSTART:20230703T153000Z\r\n"), std::string::npos) << night;
    EXPECT_NE(night.find("DESCRIPTION: 眠れない、字下げして\r\n"), std::string::npos) << night;

    ASSERT_EQ(b_.Sync().Outcome, SyncOutcome::InSync);
    EXPECT_EQ(b_.ReadText(2023, 7, 3), "公園まで歩いた\r\nこの端末で追記\r\n");
    EXPECT_EQ(b_.ReadText(2023, 7, 4), " 眠れない、字下げして\r\n");

    // Emptied here: the entry goes, and with it its overrides.
    a_.WriteText(2023, 7, 3, "");
    ASSERT_EQ(a_.Sync().Outcome, SyncOutcome::InSync);
    EXPECT_EQ(
        http_.Send(testsupport::AccountRequest("GET", server_.CalendarUrl() + "walk-1.ics")).Status,
        404);
}

// Several entries of one day: each is a block under a line that names it,
// in the order of their times, whatever order the server lists them in; an
// edit of a block goes to its own entry, text before the first block is the
// diary's own entry, a block emptied removes its entry alone, and a day left
// with one entry reads as a day of one.
TEST_F(PhoneSyncTest, SeveralEntriesOfADayAreBlocksAndEachGoesToItsOwnEntry) {
    const std::string evening = PhoneCalendar(
        "BEGIN:VJOURNAL\r\nUID:z-evening\r\nDTSTAMP:20230705T120000Z\r\n"
        "DTSTART;TZID=Asia/Tokyo:20230705T210000\r\nDESCRIPTION:夜の分\r\nEND:VJOURNAL\r\n");
    const std::string morning = PhoneCalendar(
        "BEGIN:VJOURNAL\r\nUID:a-morning\r\nDTSTAMP:20230705T000000Z\r\n"
        "DTSTART;TZID=Asia/Tokyo:20230705T080000\r\nSUMMARY:朝活\r\nCATEGORIES:健康\r\n"
        "DESCRIPTION:朝の分\r\nEND:VJOURNAL\r\n");
    PutOnServer("z-evening.ics", evening);
    PutOnServer("a-morning.ics", morning);
    const auto line = [](const std::string &shown, const std::string &uid) {
        return "◆ " + shown + "〔j:" + platform::net::Sha256Hex("uid:" + uid).substr(0, 8) +
               "〕\r\n";
    };
    const std::string morningLine = line("08:00 朝活 ", "a-morning");
    const std::string eveningLine = line("21:00 ", "z-evening");
    const SyncReport r = a_.Sync();
    ASSERT_EQ(r.Outcome, SyncOutcome::InSync) << SyncReportText(r);
    EXPECT_EQ(a_.ReadText(2023, 7, 5), morningLine + "朝の分\r\n" + eveningLine + "夜の分\r\n");
    ASSERT_EQ(b_.Sync().Outcome, SyncOutcome::InSync);
    EXPECT_EQ(b_.ReadText(2023, 7, 5), a_.ReadText(2023, 7, 5));

    // A line of the user's like a block's, but naming no entry of the day, is text.
    const std::string eveningBefore = Get("z-evening.ics");
    const std::string mine = "日記の本文\r\n" + morningLine +
                             "朝の分\r\n◆ 12:00 昼 〔j:00000000〕\r\n" + eveningLine + "夜の分\r\n";
    a_.WriteText(2023, 7, 5, mine);
    const SyncReport edited = a_.Sync();
    ASSERT_EQ(edited.Outcome, SyncOutcome::InSync) << SyncReportText(edited);
    EXPECT_EQ(edited.Sent, 1);
    EXPECT_EQ(a_.ReadText(2023, 7, 5), mine);
    std::string morningNow = Get("a-morning.ics");
    for (std::size_t at = morningNow.find("\r\n "); at != std::string::npos;
         at = morningNow.find("\r\n ", at))
        morningNow.erase(at, 3);
    for (const char *kept : {"CATEGORIES:健康\r\n", "SUMMARY:朝活\r\n",
                             "DESCRIPTION:朝の分\\n◆ 12:00 昼 〔j:00000000〕\r\n"})
        EXPECT_NE(morningNow.find(kept), std::string::npos) << kept << "\n" << morningNow;
    EXPECT_EQ(Get("z-evening.ics"), eveningBefore);
    EXPECT_NE(OnServer(20230705).find("DESCRIPTION:日記の本文\r\n"), std::string::npos);
    const SyncReport emptied = b_.Sync();
    ASSERT_EQ(emptied.Outcome, SyncOutcome::InSync) << SyncReportText(emptied);
    EXPECT_EQ(b_.ReadText(2023, 7, 5), mine);

    // The evening's block emptied on the other machine: that entry alone goes.
    b_.WriteText(2023, 7, 5,
                 "日記の本文\r\n" + morningLine + "朝の分\r\n◆ 12:00 昼 〔j:00000000〕\r\n" +
                     eveningLine);
    ASSERT_EQ(b_.Sync().Outcome, SyncOutcome::InSync);
    EXPECT_EQ(
        http_.Send(testsupport::AccountRequest("GET", server_.CalendarUrl() + "z-evening.ics"))
            .Status,
        404);
    EXPECT_NE(Get("a-morning.ics").find("CATEGORIES:健康"), std::string::npos);
    const std::string two =
        "日記の本文\r\n" + morningLine + "朝の分\r\n◆ 12:00 昼 〔j:00000000〕\r\n";
    EXPECT_EQ(b_.ReadText(2023, 7, 5), two);
    ASSERT_EQ(a_.Sync().Outcome, SyncOutcome::InSync);
    EXPECT_EQ(a_.ReadText(2023, 7, 5), two);

    // The phone removes its entry: the diary's own is left, as a day of one.
    const int deleted =
        http_.Send(testsupport::AccountRequest("DELETE", server_.CalendarUrl() + "a-morning.ics"))
            .Status;
    ASSERT_TRUE(deleted == 200 || deleted == 204) << deleted;
    const SyncReport gone = a_.Sync();
    ASSERT_EQ(gone.Outcome, SyncOutcome::InSync) << SyncReportText(gone);
    EXPECT_EQ(a_.ReadText(2023, 7, 5), "日記の本文\r\n");
    // The block the deletion removed here is kept beside the month.
    ASSERT_EQ(gone.KeptFiles.size(), 1u) << SyncReportText(gone);
    std::string kept;
    EXPECT_TRUE(platform::ReadWholeFile(gone.KeptFiles[0], kept));
    EXPECT_EQ(kept,
              platform::Utf8ToCp932("<2023/07/05> (水)\r\n朝の分\r\n◆ 12:00 昼 〔j:00000000〕\r\n")
                  .Bytes);
    a_.WriteText(2023, 7, 5, "日記の本文 (一件だけ)\r\n");
    ASSERT_EQ(a_.Sync().Outcome, SyncOutcome::InSync);
    ASSERT_EQ(b_.Sync().Outcome, SyncOutcome::InSync);
    EXPECT_EQ(b_.ReadText(2023, 7, 5), "日記の本文 (一件だけ)\r\n");
}

// Each block has its own last synced text: blocks changed on different
// machines both go through; one block changed on both is put together alone;
// a sync cut off between the entries' requests leaves nothing to put
// together.
TEST_F(PhoneSyncTest, BlocksChangedOnBothSidesOrCutOffAreKeptBlockByBlock) {
    PutOnServer("m.ics", PhoneCalendar("BEGIN:VJOURNAL\r\nUID:m\r\nDTSTAMP:20230705T000000Z\r\n"
                                       "DTSTART;TZID=Asia/Tokyo:20230705T080000\r\n"
                                       "DESCRIPTION:朝\r\nEND:VJOURNAL\r\n"));
    PutOnServer("e.ics", PhoneCalendar("BEGIN:VJOURNAL\r\nUID:e\r\nDTSTAMP:20230705T000000Z\r\n"
                                       "DTSTART;TZID=Asia/Tokyo:20230705T210000\r\n"
                                       "DESCRIPTION:夜\r\nEND:VJOURNAL\r\n"));
    const auto line = [](const std::string &time, const std::string &uid) {
        return "◆ " + time + " 〔j:" + platform::net::Sha256Hex("uid:" + uid).substr(0, 8) +
               "〕\r\n";
    };
    const auto day = [&](const std::string &morning, const std::string &evening) {
        return line("08:00", "m") + morning + line("21:00", "e") + evening;
    };
    ASSERT_EQ(a_.Sync().Outcome, SyncOutcome::InSync);
    ASSERT_EQ(b_.Sync().Outcome, SyncOutcome::InSync);
    ASSERT_EQ(a_.ReadText(2023, 7, 5), day("朝\r\n", "夜\r\n"));

    a_.WriteText(2023, 7, 5, day("朝 A\r\n", "夜\r\n"));
    b_.WriteText(2023, 7, 5, day("朝\r\n", "夜 B\r\n"));
    ASSERT_EQ(b_.Sync().Outcome, SyncOutcome::InSync);
    const SyncReport apart = a_.Sync();
    ASSERT_EQ(apart.Outcome, SyncOutcome::InSync) << SyncReportText(apart);
    EXPECT_EQ(a_.ReadText(2023, 7, 5), day("朝 A\r\n", "夜 B\r\n"));
    ASSERT_EQ(b_.Sync().Outcome, SyncOutcome::InSync);
    EXPECT_EQ(b_.ReadText(2023, 7, 5), day("朝 A\r\n", "夜 B\r\n"));

    a_.WriteText(2023, 7, 5, day("朝 A2\r\n", "夜 B\r\n"));
    b_.WriteText(2023, 7, 5, day("朝 B2\r\n", "夜 B\r\n"));
    ASSERT_EQ(b_.Sync().Outcome, SyncOutcome::InSync);
    const SyncReport both = a_.Sync();
    EXPECT_EQ(both.Outcome, SyncOutcome::Conflicts) << SyncReportText(both);
    const std::string merged = a_.ReadText(2023, 7, 5);
    EXPECT_EQ(Count(merged, kSeparatorStart), 1) << merged;
    EXPECT_EQ(merged.rfind(line("08:00", "m") + "朝 A2\r\n" + kSeparatorStart, 0), 0u) << merged;
    EXPECT_TRUE(merged.ends_with("朝 B2\r\n" + line("21:00", "e") + "夜 B\r\n")) << merged;
    EXPECT_NE(Get("m.ics").find("朝 A2"), std::string::npos);
    EXPECT_NE(Get("m.ics").find("朝 B2"), std::string::npos);
    ASSERT_EQ(b_.Sync().Outcome, SyncOutcome::InSync);
    EXPECT_EQ(b_.ReadText(2023, 7, 5), merged);

    // Cut off once the server took the first entry's new text.
    b_.WriteText(2023, 7, 5, day("朝 3\r\n", "夜 3\r\n"));
    b_.Http.After = [&](const HttpRequest &r, const HttpResponse &answer) {
        if (r.Method == "PUT" && answer.Status / 100 == 2)
            throw Interrupted{};
    };
    EXPECT_THROW(b_.Sync(), Interrupted);
    b_.Http.After = nullptr;
    // Written again before the next sync: what the server took of the block
    // is known as this side's own, so the new text simply goes.
    b_.WriteText(2023, 7, 5, day("朝 4\r\n", "夜 3\r\n"));
    const SyncReport rest = b_.Sync();
    ASSERT_EQ(rest.Outcome, SyncOutcome::InSync) << SyncReportText(rest);
    EXPECT_EQ(b_.ReadText(2023, 7, 5), day("朝 4\r\n", "夜 3\r\n"));
    ASSERT_EQ(a_.Sync().Outcome, SyncOutcome::InSync);
    EXPECT_EQ(a_.ReadText(2023, 7, 5), day("朝 4\r\n", "夜 3\r\n"));
    EXPECT_EQ(b_.Sync().Sent + a_.Sync().Sent, 0);

    // Cut off after the month file took the evening's new text and before
    // its record, and the morning's block written here since: the evening's
    // block still holds what was taken, so it is known as synced so.
    const std::string before = a_.Dir.Read(kSyncStateFile);
    b_.WriteText(2023, 7, 5, day("朝 4\r\n", "夜 5\r\n"));
    ASSERT_EQ(b_.Sync().Outcome, SyncOutcome::InSync);
    ASSERT_EQ(a_.Sync().Outcome, SyncOutcome::InSync);
    SyncState pulled;
    std::string problem;
    ASSERT_TRUE(Loaded(a_.Path(), pulled));
    a_.Dir.Write(kSyncStateFile, before);
    ASSERT_TRUE(Done(AppendSyncState(
        a_.Path(),
        {{20230705, std::nullopt, std::nullopt,
          PendingDay{platform::net::Sha256Hex(a_.Read(2023, 7, 5)), pulled.Days.at(20230705)}}},
        false)));
    a_.WriteText(2023, 7, 5, day("朝 6\r\n", "夜 5\r\n"));
    b_.WriteText(2023, 7, 5, day("朝 4\r\n", "夜 7\r\n"));
    ASSERT_EQ(b_.Sync().Outcome, SyncOutcome::InSync);
    const SyncReport taken = a_.Sync();
    ASSERT_EQ(taken.Outcome, SyncOutcome::InSync) << SyncReportText(taken);
    EXPECT_EQ(a_.ReadText(2023, 7, 5), day("朝 6\r\n", "夜 7\r\n"));
}

// A refused login has to leave no trace: the month file keeps its bytes, no sync state is written,
// and the password shows up neither in the report nor in the server's log.
TEST_F(SyncTest, AWrongPasswordChangesNothingAndIsNotRepeated) {
    a_.WriteText(2024, 1, 1, "元日\r\n");
    const std::string before = a_.Dir.Read(MonthFileName(2024, 1));
    a_.Password = "wrong-horse-battery";
    const SyncReport r = a_.Sync();
    EXPECT_EQ(r.Outcome, SyncOutcome::Failed);
    EXPECT_NE(r.Error.find("パスワード"), std::string::npos) << r.Error;
    EXPECT_EQ(SyncReportText(r).find("wrong-horse-battery"), std::string::npos);
    EXPECT_EQ(a_.Dir.Read(MonthFileName(2024, 1)), before);
    EXPECT_FALSE(std::filesystem::exists(a_.Dir / kSyncStateFile));
    EXPECT_EQ(server_.Dir().Read("radicale.log").find("wrong-horse-battery"), std::string::npos);
}

TEST_F(SyncTest, TheServerStoppedMidSyncLeavesBothSidesConsistentAndTheNextSyncFinishes) {
    for (int d = 1; d <= 30; ++d)
        a_.WriteText(2024, 9, d, "九月 " + std::to_string(d) + "\r\n");
    int puts = 0;
    a_.Http.Before = [&](const HttpRequest &r) {
        // The counter moves only on a PUT, as the method is compared first. The server stops
        // before the eleventh PUT is forwarded, so exactly ten days have arrived.
        if (r.Method == "PUT" && ++puts == 11)
            server_.Stop();
    };
    const SyncReport broken = a_.Sync();
    EXPECT_EQ(broken.Outcome, SyncOutcome::Failed);
    EXPECT_NE(broken.Error.find("接続できません"), std::string::npos) << broken.Error;
    EXPECT_EQ(broken.Sent, 10);

    a_.Http.Before = nullptr;
    // The machines took their URL in SetUp, so the restarted server has to answer at the same
    // address with the days it already stored.
    server_.Start();
    ASSERT_TRUE(server_.Running());
    const SyncReport rest = a_.Sync();
    ASSERT_EQ(rest.Outcome, SyncOutcome::InSync) << SyncReportText(rest);
    // 30 days less the 10 already taken. A higher number would mean that days sent before the
    // break had not been recorded as synced.
    EXPECT_EQ(rest.Sent, 20);
    ASSERT_EQ(b_.Sync().Outcome, SyncOutcome::InSync);
    EXPECT_EQ(b_.Dir.Read(MonthFileName(2024, 9)), a_.Dir.Read(MonthFileName(2024, 9)));
}

TEST_F(SyncTest, AConcurrentWriterGets412AndTheNextSyncKeepsBothTexts) {
    a_.WriteText(2024, 7, 7, "七夕\r\n");
    ASSERT_EQ(a_.Sync().Outcome, SyncOutcome::InSync);
    a_.WriteText(2024, 7, 7, "七夕 (A)\r\n");
    const std::string mine = a_.Dir.Read(MonthFileName(2024, 7));
    // The rival version is built from the resource as it stands now, so it differs from what A
    // last saw in its description alone.
    std::string theirs = OnServer(20240707);
    const std::size_t at = theirs.find("DESCRIPTION:");
    theirs.replace(at, theirs.find("\r\n", at) - at, "DESCRIPTION:七夕 (同時に)");
    bool raced = false;
    a_.Http.Before = [&](const HttpRequest &r) {
        // The flag limits this to the first PUT. PutOnServer uses the fixture's transport and not
        // the hooked one, so the hook is not entered again from inside.
        if (r.Method == "PUT" && !raced) {
            raced = true; // someone else writes between the listing and our PUT
            PutOnServer("20240707.ics", theirs);
        }
    };
    const SyncReport r = a_.Sync();
    // The server's version is no longer the one A's listing saw, so the PUT is refused instead of
    // overwriting it. Neither text may change at this point: A's file is as it was and the server
    // keeps the other writer's.
    EXPECT_EQ(r.Outcome, SyncOutcome::Failed);
    EXPECT_NE(r.Error.find("2024-07-07"), std::string::npos) << r.Error;
    EXPECT_EQ(a_.Dir.Read(MonthFileName(2024, 7)), mine);
    EXPECT_NE(OnServer(20240707).find("七夕 (同時に)"), std::string::npos);

    a_.Http.Before = nullptr;
    // The new listing shows the other version, so the day is now an ordinary conflict, merged with
    // A's own text first.
    const SyncReport next = a_.Sync();
    EXPECT_EQ(next.Outcome, SyncOutcome::Conflicts) << SyncReportText(next);
    const std::string merged = a_.ReadText(2024, 7, 7);
    EXPECT_EQ(merged.rfind("七夕 (A)\r\n―", 0), 0u) << merged;
    EXPECT_NE(merged.find("七夕 (同時に)\r\n"), std::string::npos) << merged;
}

TEST_F(SyncTest, AFullDiskHereLeavesTheDayToTheNextSync) {
    a_.WriteText(2024, 8, 1, "八月\r\n");
    ASSERT_EQ(a_.Sync().Outcome, SyncOutcome::InSync);
    // Just one replacement fails, the first that B's sync attempts, so the sync after it finds a
    // working disk.
    platform::FailNextFileReplacements(1);
    const SyncReport r = b_.Sync();
    EXPECT_EQ(r.Outcome, SyncOutcome::Failed);
    EXPECT_NE(r.Error.find("保存できませんでした"), std::string::npos) << r.Error;
    EXPECT_EQ(b_.Read(2024, 8, 1), "");
    // The day arrives now because the failed sync did not record it as received; had it done so,
    // the server would report nothing new and the entry would stay missing on B.
    ASSERT_EQ(b_.Sync().Outcome, SyncOutcome::InSync);
    EXPECT_EQ(b_.ReadText(2024, 8, 1), "八月\r\n");
}

TEST_F(SyncTest, NotACalendarOrNoJournalsIsSaidSo) {
    // The account's home is a collection and the login is right, but it is not a calendar, so the
    // message must differ from that of a wrong password.
    a_.Settings.Url = server_.Origin() + "/" + RadicaleServer::kUser + "/";
    EXPECT_NE(a_.Sync().Error.find("カレンダーのコレクションではありません"), std::string::npos);
    const char *events =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?><c:mkcalendar xmlns:d=\"DAV:\" "
        "xmlns:c=\"urn:ietf:params:xml:ns:caldav\"><d:set><d:prop><c:supported-calendar-component-"
        "set><c:comp name=\"VEVENT\"/></c:supported-calendar-component-set></d:prop></d:set>"
        "</c:mkcalendar>";
    ASSERT_EQ(
        http_.Send(testsupport::AccountRequest("MKCALENDAR", server_.CalendarUrl("events"), events))
            .Status,
        201);
    // A real calendar this time, but one that takes events only; the message names the missing
    // component.
    a_.Settings.Url = server_.CalendarUrl("events");
    EXPECT_NE(a_.Sync().Error.find("VJOURNAL"), std::string::npos);
    a_.Settings.Url = "http://192.0.2.1/cal/";
    EXPECT_NE(a_.Sync().Error.find("https://"), std::string::npos);
}

// A server that answers 500 or 503 to a PUT or to one of the REPORTs: the
// sync fails with a message, every text here stays, no day is recorded as
// synced unless the server holds exactly its bytes, and a sync once the
// server is well again brings both machines together.
TEST_F(SyncTest, AServerErrorLosesNothingMarksNothingAndTheNextSyncFinishes) {
    struct Case {
        const char *Name;
        const char *Method, *BodyHas;
        int Status;
        bool First;       // the failing sync is A's first: it lists everything
        bool AfterServer; // the server did the request; only its answer was an error
    } cases[] = {
        {"PUT 503", "PUT", "", 503, false, false},
        {"PUT 500", "PUT", "", 500, false, false},
        {"first PUT 503", "PUT", "", 503, true, false},
        {"PUT 504 after the server took it", "PUT", "", 504, false, true},
        {"changes REPORT 503", "REPORT", "sync-collection", 503, false, false},
        {"listing REPORT 500", "REPORT", "calendar-query", 500, true, false},
        {"multiget REPORT 503", "REPORT", "calendar-multiget", 503, false, false},
        {"PROPFIND 503", "PROPFIND", "", 503, false, false},
    };
    testsupport::FaultyRelay relay(server_.Port());
    ASSERT_NE(relay.Port(), 0);
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string name = "trouble" + std::to_string(++n);
        ASSERT_EQ(http_
                      .Send(testsupport::AccountRequest("MKCALENDAR", server_.CalendarUrl(name),
                                                        kMakeJournalCalendar))
                      .Status,
                  201);
        Machine a, b;
        for (Machine *m : {&a, &b}) {
            m->Settings.Url = relay.Origin() + "/" + RadicaleServer::kUser + "/" + name + "/";
            m->Settings.User = RadicaleServer::kUser;
        }
        a.WriteText(2024, 6, 1, "一日目\r\n");
        a.WriteText(2024, 6, 2, "二日目\r\n");
        if (!c.First) {
            ASSERT_EQ(a.Sync().Outcome, SyncOutcome::InSync);
            ASSERT_EQ(b.Sync().Outcome, SyncOutcome::InSync);
        }
        a.WriteText(2024, 6, 2, "二日目 (書き直し)\r\n");
        a.WriteText(2024, 6, 3, "三日目\r\n");
        b.WriteText(2024, 6, 4, "四日目\r\n");
        ASSERT_EQ(b.Sync().Outcome, SyncOutcome::InSync);

        SyncState before, after;
        ASSERT_TRUE(Loaded(a.Path(), before));
        relay.Fail(c.Method, c.Status, c.BodyHas, -1, c.AfterServer);
        const int failedBefore = relay.Failed();
        const SyncReport broken = a.Sync();
        relay.Heal();
        EXPECT_GT(relay.Failed(), failedBefore);
        EXPECT_EQ(broken.Outcome, SyncOutcome::Failed);
        EXPECT_NE(
            broken.Error.find("サーバー側でエラーが起きました (" + std::to_string(c.Status) + ")"),
            std::string::npos)
            << broken.Error;
        EXPECT_EQ(SyncReportText(broken).rfind("同期できませんでした。", 0), 0u);

        // Every text written here is still here.
        EXPECT_EQ(a.ReadText(2024, 6, 1), "一日目\r\n");
        EXPECT_EQ(a.ReadText(2024, 6, 2), "二日目 (書き直し)\r\n");
        EXPECT_EQ(a.ReadText(2024, 6, 3), "三日目\r\n");
        // A day recorded anew holds these bytes here and that ETag on the server.
        ASSERT_TRUE(Loaded(a.Path(), after));
        for (const auto &[key, was] : before.Days)
            EXPECT_TRUE(after.Days.count(key)) << key;
        for (const auto &[key, day] : after.Days) {
            const auto was = before.Days.find(key);
            if (was != before.Days.end() && was->second == day)
                continue;
            SCOPED_TRACE(key);
            EXPECT_EQ(day.Hash, platform::net::Sha256Hex(a.Read(2024, 6, key % 100)));
            ASSERT_EQ(day.Resources.size(), 1u);
            const HttpResponse there = http_.Send(
                testsupport::AccountRequest("GET", server_.Origin() + day.Resources[0].Href));
            EXPECT_EQ(there.Status, 200);
            EXPECT_EQ(there.Header("ETag"), day.Resources[0].ETag);
        }
        // A rewritten day the server did not take is not on the server.
        if (!c.AfterServer) {
            EXPECT_TRUE(
                OnServer(server_.CalendarUrl(name), 20240602).find("書き直し") ==
                    std::string::npos ||
                (after.Days.count(20240602) &&
                 after.Days[20240602].Hash == platform::net::Sha256Hex(a.Read(2024, 6, 2))));
        }

        const SyncReport healed = a.Sync();
        ASSERT_EQ(healed.Outcome, SyncOutcome::InSync) << SyncReportText(healed);
        EXPECT_EQ(a.ReadText(2024, 6, 2), "二日目 (書き直し)\r\n"); // not put together with itself
        ASSERT_EQ(b.Sync().Outcome, SyncOutcome::InSync);
        EXPECT_EQ(a.ReadText(2024, 6, 4), "四日目\r\n");
        EXPECT_EQ(b.ReadText(2024, 6, 2), "二日目 (書き直し)\r\n");
        EXPECT_EQ(b.Dir.Read(MonthFileName(2024, 6)), a.Dir.Read(MonthFileName(2024, 6)));
        const SyncReport settled = a.Sync();
        EXPECT_EQ(settled.Sent + settled.Received, 0);
    }
}

// ---------------------------------------------------------------- a server that misbehaves

// The parts of a multistatus body a script changes: its <response>s and its
// top-level sync token, whatever prefix the server gives the DAV namespace.
struct MultistatusParts {
    std::string Prefix; // "" or "d:"
    std::string Root;   // the answer's own start tag, with every namespace its responses use
    std::vector<std::string> Responses;
    std::string Token;

    explicit MultistatusParts(const std::string &body) {
        const std::size_t at = body.find("multistatus");
        const std::size_t lt = body.rfind('<', at);
        Prefix = body.substr(lt + 1, at - lt - 1);
        if (at != std::string::npos)
            Root = body.substr(lt, body.find('>', at) + 1 - lt);
        const std::string open = "<" + Prefix + "response>", close = "</" + Prefix + "response>";
        for (std::size_t from = body.find(open); from != std::string::npos;
             from = body.find(open, from)) {
            const std::size_t end = body.find(close, from) + close.size();
            Responses.push_back(body.substr(from, end - from));
            from = end;
        }
        const std::string tokenOpen = "<" + Prefix + "sync-token>";
        const std::size_t t = body.rfind(tokenOpen);
        if (t != std::string::npos) {
            const std::size_t start = t + tokenOpen.size();
            Token = body.substr(start, body.find('<', start) - start);
        }
    }
    std::string Body(const std::vector<std::string> &responses, const std::string &token) const {
        std::string out =
            "<?xml version=\"1.0\" encoding=\"utf-8\"?>" +
            (!Root.empty() ? Root
                           : "<" + Prefix + "multistatus xmlns" +
                                 (Prefix.empty() ? "" : ":" + Prefix.substr(0, Prefix.size() - 1)) +
                                 "=\"DAV:\">");
        for (const std::string &r : responses)
            out += r;
        if (!token.empty())
            out += "<" + Prefix + "sync-token>" + token + "</" + Prefix + "sync-token>";
        return out + "</" + Prefix + "multistatus>";
    }
};

std::string Journal(const std::string &uid, const std::string &dtstart, const std::string &text) {
    return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//phone//EN\r\nBEGIN:VJOURNAL\r\nUID:" + uid +
           "\r\nDTSTAMP:20240402T010000Z\r\nDTSTART;VALUE=DATE:" + dtstart +
           "\r\nDESCRIPTION:" + text + "\r\nEND:VJOURNAL\r\nEND:VCALENDAR\r\n";
}

// The diary's own entry of a day deleted on the server and another
// program's written there the same day: the other one is shown, and the
// text the deletion removes here is kept beside the month. Changed here
// as well, the diary's text stays as its own entry beside the other one,
// which nothing here writes over.
TEST_F(SyncTest, AnEntryReplacedOnTheServerByAnotherProgramsKeepsTheDiarysText) {
    a_.WriteText(2024, 7, 1, "日記の文\r\n");
    a_.WriteText(2024, 7, 2, "二日の文\r\n");
    ASSERT_EQ(a_.Sync().Outcome, SyncOutcome::InSync);
    for (const char *name : {"20240701.ics", "20240702.ics"})
        ASSERT_EQ(
            http_.Send(testsupport::AccountRequest("DELETE", server_.CalendarUrl() + name)).Status,
            200);
    PutOnServer("phone-1.ics", Journal("phone-1", "20240701", "電話の文"));
    PutOnServer("phone-2.ics", Journal("phone-2", "20240702", "電話の二日"));
    const std::string phone2 = GetOnServer("phone-2.ics");
    a_.WriteText(2024, 7, 2, "二日の文 (ここで)\r\n");

    const SyncReport r = a_.Sync();
    const std::string told = SyncReportText(r);
    ASSERT_NE(r.Outcome, SyncOutcome::Failed) << told;
    EXPECT_EQ(a_.ReadText(2024, 7, 1), "電話の文\r\n");
    ASSERT_EQ(r.KeptFiles.size(), 1u) << told;
    EXPECT_EQ(r.KeptFiles[0].rfind(a_.Path() + "NI202407.VLM.", 0), 0u) << r.KeptFiles[0];
    EXPECT_TRUE(r.KeptFiles[0].ends_with(".deleted"));
    std::string kept;
    EXPECT_TRUE(platform::ReadWholeFile(r.KeptFiles[0], kept));
    EXPECT_EQ(kept, platform::Utf8ToCp932("<2024/07/01> (月)\r\n日記の文\r\n").Bytes);
    EXPECT_NE(told.find("2024-07-01: "), std::string::npos) << told;
    EXPECT_NE(told.find(r.KeptFiles[0]), std::string::npos) << told;

    const std::string second = a_.ReadText(2024, 7, 2);
    EXPECT_EQ(second.rfind("二日の文 (ここで)\r\n", 0), 0u) << second;
    EXPECT_NE(second.find("電話の二日\r\n"), std::string::npos) << second;
    EXPECT_EQ(GetOnServer("phone-2.ics"), phone2);
    EXPECT_NE(OnServer(20240702).find("二日の文 (ここで)"), std::string::npos);

    const SyncReport again = a_.Sync();
    EXPECT_EQ(again.Sent + again.Received + again.Removed, 0) << SyncReportText(again);
    EXPECT_EQ(a_.ReadText(2024, 7, 1), "電話の文\r\n");
    EXPECT_EQ(a_.ReadText(2024, 7, 2), second);
}

class SyncHostileTest : public SyncTest {
protected:
    void SetUp() override {
        SyncTest::SetUp();
        ASSERT_NE(relay_.Port(), 0);
        for (Machine *m : {&a_, &b_})
            m->Settings.Url = relay_.Origin() + "/" + RadicaleServer::kUser + "/diary/";
    }
    // A response of the server's for an href, as a phone's calendar answers it.
    static std::string Response(const MultistatusParts &p, const std::string &href,
                                const std::string &data = {}) {
        const std::string d = p.Prefix;
        return "<" + d + "response><" + d + "href>" + href + "</" + d + "href><" + d +
               "propstat><" + d + "prop><" + d + "getetag>\"x\"</" + d + "getetag>" +
               (data.empty() ? ""
                             : "<C:calendar-data xmlns:C=\"urn:ietf:params:xml:ns:caldav\">" +
                                   data + "</C:calendar-data>") +
               "</" + d + "prop><" + d + "status>HTTP/1.1 200 OK</" + d + "status></" + d +
               "propstat></" + d + "response>";
    }
    testsupport::FaultyRelay relay_{server_.Port()};
};

// Hrefs a server must not be able to steer: control characters, dot
// segments, other collections, other origins. None is sent back decoded or
// raw, none outside the collection is read or written, and another
// collection of the same account keeps what it has.
TEST_F(SyncHostileTest, HrefsAreKeptAsSentAndThoseOutsideTheCollectionAreIgnored) {
    ASSERT_EQ(http_
                  .Send(testsupport::AccountRequest("MKCALENDAR", server_.CalendarUrl("other"),
                                                    kMakeJournalCalendar))
                  .Status,
              201);
    const std::string otherDay = Journal("other-1", "20240105", "別のカレンダー");
    {
        HttpRequest put = testsupport::AccountRequest(
            "PUT", server_.CalendarUrl("other") + "20240105.ics", otherDay);
        put.Headers.emplace_back("Content-Type", "text/calendar; charset=utf-8");
        ASSERT_EQ(http_.Send(put).Status, 201);
    }
    a_.WriteText(2024, 1, 4, "四日\r\n");
    const std::string origin = relay_.Origin();
    std::vector<std::string> multigets;
    relay_.Play([&](const testsupport::FaultyRelay::Request &r) {
        const std::string answer = r.Pass();
        if (r.Method != "REPORT")
            return answer;
        if (r.Body.find("calendar-multiget") != std::string::npos)
            multigets.push_back(r.Body);
        MultistatusParts p(testsupport::FaultyRelay::BodyOf(answer));
        const bool multiget = r.Body.find("calendar-multiget") != std::string::npos;
        // Inside the collection, but no URL: never sent back.
        p.Responses.push_back(Response(p, "/diary/diary/tab&#9;lf&#10;.ics"));
        // A name of the collection's with escaped slashes: sent as it came.
        if (!multiget)
            p.Responses.push_back(Response(p, "..%2F..%2Fother%2F20240105.ics"));
        // Outside the collection: ignored, even with data.
        for (const std::string &href :
             {std::string("../other/20240105.ics"), std::string("/diary/other/20240105.ics"),
              std::string("/diary/diary/../other/20240105.ics"),
              std::string("http://127.0.0.2:1/diary/diary/20240106.ics"),
              origin + "/diary/other/20240105.ics", origin + "/diary/diary"})
            p.Responses.push_back(Response(p, href, multiget ? otherDay : std::string()));
        return testsupport::FaultyRelay::Answer(207, p.Body(p.Responses, p.Token));
    });
    // The escaped name is listed and then not given by the server: only
    // that is told.
    const auto onlyNotGiven = [](const SyncReport &r) {
        return r.Outcome != SyncOutcome::Failed ||
               (r.Notes.size() == 1 &&
                r.Notes[0].find("../../other/20240105.ics は一覧にありますが") !=
                    std::string::npos);
    };
    const SyncReport first = a_.Sync();
    ASSERT_TRUE(onlyNotGiven(first)) << SyncReportText(first);
    a_.WriteText(2024, 1, 4, "四日 (二度目)\r\n");
    const SyncReport second = a_.Sync();
    ASSERT_TRUE(onlyNotGiven(second)) << SyncReportText(second);
    relay_.Heal();

    EXPECT_EQ(a_.Read(2024, 1, 5), ""); // nothing taken from the other collection
    EXPECT_EQ(a_.ReadText(2024, 1, 4), "四日 (二度目)\r\n");
    ASSERT_FALSE(multigets.empty());
    for (const std::string &body : multigets) {
        EXPECT_EQ(body.find("../"), std::string::npos) << body;
        EXPECT_EQ(body.find("/other/"), std::string::npos) << body;
        EXPECT_EQ(body.find_first_of(std::string("\t\n\0", 3)), std::string::npos) << body;
        EXPECT_EQ(body.find("tab"), std::string::npos) << body;
    }
    EXPECT_NE(multigets[0].find("<d:href>/diary/diary/..%2F..%2Fother%2F20240105.ics</d:href>"),
              std::string::npos)
        << multigets[0];
    const HttpResponse other = http_.Send(
        testsupport::AccountRequest("GET", server_.CalendarUrl("other") + "20240105.ics"));
    EXPECT_NE(other.Body.find("別のカレンダー"), std::string::npos);
    EXPECT_EQ(other.Body.find("四日"), std::string::npos);
    for (const std::string &r : a_.Http.Requests)
        EXPECT_EQ(r.rfind("DELETE", 0), std::string::npos) << r;
}

// Another app's resource names: taken by the entry's DTSTART whatever the
// name says, and edited in place (never a second resource for the day).
TEST_F(SyncTest, EveryResourceIsTheDayOfItsDtstartWhateverItsName) {
    PutOnServer("a;b,c.ics", Journal("phone-abc", "20240420", "名前に記号"));
    PutOnServer("20240101.ics", Journal("phone-misnamed", "20240102", "二日の日記"));
    PutOnServer("%41%20x.ics", Journal("phone-encoded", "20240103", "三日の日記"));
    const SyncReport r = a_.Sync();
    ASSERT_EQ(r.Outcome, SyncOutcome::InSync) << SyncReportText(r);
    EXPECT_EQ(a_.ReadText(2024, 4, 20), "名前に記号\r\n");
    EXPECT_EQ(a_.ReadText(2024, 1, 2), "二日の日記\r\n");
    EXPECT_EQ(a_.ReadText(2024, 1, 3), "三日の日記\r\n");
    EXPECT_EQ(a_.Read(2024, 1, 1), "");

    a_.WriteText(2024, 4, 20, "名前に記号\r\n書き足し\r\n");
    a_.WriteText(2024, 1, 2, "二日 (書き直し)\r\n");
    a_.WriteText(2024, 1, 3, "三日 (書き直し)\r\n");
    const SyncReport back = a_.Sync();
    ASSERT_EQ(back.Outcome, SyncOutcome::InSync) << SyncReportText(back);
    EXPECT_EQ(back.Sent, 3);
    const auto get = [&](const std::string &name) {
        return http_.Send(testsupport::AccountRequest("GET", server_.CalendarUrl() + name)).Body;
    };
    EXPECT_NE(get("a;b,c.ics").find("書き足し"), std::string::npos);
    EXPECT_NE(get("20240101.ics").find("二日 (書き直し)"), std::string::npos);
    EXPECT_NE(get("%41%20x.ics").find("三日 (書き直し)"), std::string::npos);
    for (int key : {20240420, 20240102, 20240103})
        EXPECT_EQ(OnServer(key), "") << key; // no second resource
    const SyncReport settled = b_.Sync();
    ASSERT_EQ(settled.Outcome, SyncOutcome::InSync) << SyncReportText(settled);
    EXPECT_EQ(settled.Received, 3);
    EXPECT_EQ(a_.Sync().Sent + a_.Sync().Received, 0);
}

// A day larger than the month file takes (1 MiB), and a resource larger
// than any day makes: neither is written here, both are named, and the day
// synced before keeps its text on both sides; the month stays readable.
// A state file of the first format, as the oldest versions wrote it: hrefs
// percent-decoded. A name holding a literal "%" ("a%41b.ics", listed as
// "a%2541b.ics") is matched to its own resource, never to "aAb.ics", and
// the file is written anew with the hrefs as the server lists them.
TEST_F(SyncTest, HrefsAnOldVersionRecordedDecodedAreMatchedDespiteALiteralPercent) {
    PutOnServer("a%2541b.ics", Journal("pct-1", "20240601", "元の文"));
    PutOnServer("aAb.ics", Journal("other-2", "20240602", "別の日"));
    ASSERT_EQ(a_.Sync().Outcome, SyncOutcome::InSync);
    ASSERT_EQ(a_.ReadText(2024, 6, 1), "元の文\r\n");
    SyncState now;
    ASSERT_TRUE(Loaded(a_.Path(), now));
    std::string old = "velmarl-sync 1\nurl\t" + now.Url + "\nuser\t" + now.User + "\ntoken\t" +
                      now.SyncToken + "\n";
    for (const auto &[key, day] : now.Days) {
        ASSERT_EQ(day.Resources.size(), 1u);
        const SyncedResource &r = day.Resources[0];
        old += "day\t" + std::to_string(key) + "\t" + r.ETag + "\t" + r.Hash + "\t" +
               CalDavClient::Decoded(r.Href) + "\t" + r.Uid + "\n";
    }
    ASSERT_NE(old.find("/a%41b.ics\t"), std::string::npos) << old;
    a_.Dir.Write(kSyncStateFile, old);
    const std::string otherBefore = GetOnServer("aAb.ics");

    a_.WriteText(2024, 6, 1, "元の文 (ここで)\r\n");
    const SyncReport r = a_.Sync();
    ASSERT_EQ(r.Outcome, SyncOutcome::InSync) << SyncReportText(r);
    EXPECT_EQ(r.Sent, 1);
    EXPECT_EQ(r.Received + r.Removed, 0) << SyncReportText(r);
    EXPECT_NE(GetOnServer("a%2541b.ics").find("元の文 (ここで)"), std::string::npos);
    EXPECT_EQ(GetOnServer("aAb.ics"), otherBefore);
    EXPECT_EQ(a_.ReadText(2024, 6, 1), "元の文 (ここで)\r\n");
    EXPECT_EQ(a_.ReadText(2024, 6, 2), "別の日\r\n");
    const std::string rewritten = a_.Dir.Read(kSyncStateFile);
    EXPECT_EQ(rewritten.rfind("velmarl-sync 2\n", 0), 0u) << rewritten;
    EXPECT_NE(rewritten.find("/a%2541b.ics\t"), std::string::npos) << rewritten;
    const SyncReport again = a_.Sync();
    EXPECT_EQ(again.Sent + again.Received + again.Removed, 0) << SyncReportText(again);
}

TEST_F(SyncTest, AHugeDayFromTheServerIsToldAndNeverWritten) {
    a_.WriteText(2024, 8, 1, "元の日\r\n");
    a_.WriteText(2024, 8, 3, "三日\r\n");
    ASSERT_EQ(a_.Sync().Outcome, SyncOutcome::InSync);
    std::string ics = OnServer(20240801);
    const std::size_t at = ics.find("DESCRIPTION:");
    ics.replace(at, ics.find("\r\n", at) - at, "DESCRIPTION:" + std::string(1200000, 'a'));
    PutOnServer("20240801.ics", ics);
    PutOnServer("phone-huge.ics", Journal("phone-huge", "20240802", std::string(5000000, 'b')));
    PutOnServer("phone-fine.ics", Journal("phone-fine", "20240804", "普通"));

    const SyncReport r = a_.Sync();
    EXPECT_EQ(r.Outcome, SyncOutcome::Failed);
    const std::string told = SyncReportText(r);
    EXPECT_NE(told.find("2024-08-01: サーバーの 20240801.ics は大きすぎる"), std::string::npos)
        << told.substr(0, 2000);
    EXPECT_NE(told.find("phone-huge.ics は大きすぎる"), std::string::npos) << told.substr(0, 2000);
    MonthFile month;
    EXPECT_TRUE(LoadMonthFile(month, a_.Path(), 2024, 8).Ok());
    EXPECT_EQ(a_.ReadText(2024, 8, 1), "元の日\r\n");
    EXPECT_EQ(a_.Read(2024, 8, 2), "");
    EXPECT_EQ(a_.ReadText(2024, 8, 4), "普通\r\n"); // the rest is synced
    EXPECT_GT(OnServer(20240801).size(), 1200000u); // the server keeps its text
}

// Two texts of a day that together exceed the day's limit are not put
// together: each side keeps its own, and the day is named.
TEST_F(SyncTest, ADayTooLargeToPutTogetherKeepsBothSides) {
    const std::string half(700000, 'x');
    a_.WriteText(2024, 10, 1, "元\r\n");
    ASSERT_EQ(a_.Sync().Outcome, SyncOutcome::InSync);
    ASSERT_EQ(b_.Sync().Outcome, SyncOutcome::InSync);
    a_.WriteText(2024, 10, 1, "A " + half + "\r\n");
    b_.WriteText(2024, 10, 1, "B " + half + "\r\n");
    ASSERT_EQ(a_.Sync().Outcome, SyncOutcome::InSync);
    const SyncReport r = b_.Sync();
    EXPECT_EQ(r.Outcome, SyncOutcome::Failed);
    EXPECT_NE(SyncReportText(r).find("2024-10-01: 両方の端末で変更されていますが、つなげると"),
              std::string::npos);
    EXPECT_EQ(b_.ReadText(2024, 10, 1), "B " + half + "\r\n");
    MonthFile month;
    EXPECT_TRUE(LoadMonthFile(month, b_.Path(), 2024, 10).Ok());
    ASSERT_EQ(a_.Sync().Outcome, SyncOutcome::InSync);
    EXPECT_EQ(a_.ReadText(2024, 10, 1), "A " + half + "\r\n");
}

// A collection whose name holds "%41" is that collection, not "A".
TEST_F(SyncTest, APercentEscapeInTheCollectionsNameStaysAsTyped) {
    const std::string url = server_.Origin() + "/" + RadicaleServer::kUser + "/%2541/";
    ASSERT_EQ(
        http_.Send(testsupport::AccountRequest("MKCALENDAR", url, kMakeJournalCalendar)).Status,
        201);
    a_.Settings.Url = b_.Settings.Url = url;
    a_.WriteText(2024, 3, 1, "パーセント\r\n");
    const SyncReport r = a_.Sync();
    ASSERT_EQ(r.Outcome, SyncOutcome::InSync) << SyncReportText(r);
    EXPECT_NE(OnServer(url, 20240301).find("パーセント"), std::string::npos);
    a_.WriteText(2024, 3, 1, "パーセント (二度目)\r\n");
    ASSERT_EQ(a_.Sync().Outcome, SyncOutcome::InSync);
    EXPECT_NE(OnServer(url, 20240301).find("二度目"), std::string::npos);
    ASSERT_EQ(b_.Sync().Outcome, SyncOutcome::InSync);
    EXPECT_EQ(b_.ReadText(2024, 3, 1), "パーセント (二度目)\r\n");
}

TEST_F(SyncHostileTest, AFullQuotaOnPutIsToldAsSuchAndLosesNothing) {
    a_.WriteText(2024, 5, 5, "こどもの日\r\n");
    relay_.Fail("PUT", 507);
    const SyncReport full = a_.Sync();
    relay_.Heal();
    EXPECT_EQ(full.Outcome, SyncOutcome::Failed);
    EXPECT_NE(full.Error.find("容量"), std::string::npos) << full.Error;
    EXPECT_EQ(full.Error.find("後でもう一度"), std::string::npos) << full.Error;
    EXPECT_EQ(a_.ReadText(2024, 5, 5), "こどもの日\r\n");
    const SyncReport later = a_.Sync();
    ASSERT_EQ(later.Outcome, SyncOutcome::InSync) << SyncReportText(later);
    EXPECT_EQ(later.Sent, 1);
}

// Stopped while a request waits on a server that does not answer (the
// window closes): the request ends at once instead of at its timeout, and
// the day it carried goes with the next sync.
TEST_F(SyncHostileTest, AStopEndsTheRequestOnItsWayAndTheNextSyncSendsTheRest) {
    for (int d = 1; d <= 6; ++d)
        a_.WriteText(2024, 6, d, "六月 " + std::to_string(d) + "\r\n");
    int puts = 0;
    std::thread stopper;
    a_.Http.Before = [&](const HttpRequest &r) {
        if (r.Method == "PUT" && ++puts == 4) {
            relay_.Hang();
            stopper = std::thread([&] {
                std::this_thread::sleep_for(std::chrono::milliseconds(200));
                a_.Stop = true;
            });
        }
    };
    SyncRun run;
    run.DataPath = a_.Path();
    run.Settings = a_.Settings;
    run.Password = a_.Password;
    run.Http = &a_.Http;
    run.TimeoutMs = 3600000; // only the stop can end the hung request
    run.Stop = &a_.Stop;
    const SyncReport stopped = RunSync(run);
    stopper.join();
    relay_.Heal();
    a_.Http.Before = nullptr;
    EXPECT_TRUE(stopped.Stopped) << SyncReportText(stopped);
    EXPECT_EQ(stopped.Sent, 3);
    EXPECT_EQ(OnServer(20240604), "");

    a_.Stop = false;
    const SyncReport rest = a_.Sync();
    ASSERT_EQ(rest.Outcome, SyncOutcome::InSync) << SyncReportText(rest);
    EXPECT_EQ(rest.Sent, 3);
    EXPECT_NE(OnServer(20240604).find("六月 4"), std::string::npos);
}

// A sync report cut short (507 for the collection, RFC 6578 3.6) is asked
// again from the token it gave until the server has told every change.
TEST_F(SyncHostileTest, ATruncatedSyncReportIsAskedAgainUntilComplete) {
    a_.WriteText(2024, 2, 1, "一\r\n");
    ASSERT_EQ(a_.Sync().Outcome, SyncOutcome::InSync);
    ASSERT_EQ(b_.Sync().Outcome, SyncOutcome::InSync);
    for (int d = 2; d <= 9; ++d)
        a_.WriteText(2024, 2, d, "二月 " + std::to_string(d) + "\r\n");
    a_.WriteText(2024, 2, 1, "");
    ASSERT_EQ(a_.Sync().Outcome, SyncOutcome::InSync);

    // The server answers three changes at a time, with a token of its own
    // standing for where it stopped.
    std::map<std::string, std::pair<std::string, std::size_t>> partial; // token → real token, done
    int rounds = 0;
    relay_.Play([&](const testsupport::FaultyRelay::Request &r) {
        if (r.Method != "REPORT" || r.Body.find("sync-collection") == std::string::npos)
            return r.Pass();
        ++rounds;
        std::string body = r.Body;
        std::size_t done = 0;
        for (const auto &[fake, was] : partial) {
            const std::size_t at = body.find(fake);
            if (at != std::string::npos) {
                body.replace(at, fake.size(), was.first);
                done = was.second;
                break;
            }
        }
        const std::string head = r.Head;
        MultistatusParts p(testsupport::FaultyRelay::BodyOf(r.PassOther(head, body)));
        std::vector<std::string> now(p.Responses.begin() +
                                         static_cast<long>(std::min(done, p.Responses.size())),
                                     p.Responses.end());
        if (now.size() <= 3)
            return testsupport::FaultyRelay::Answer(207, p.Body(now, p.Token));
        now.resize(3);
        const std::string fake = "http://example.org/partial/" + std::to_string(rounds);
        std::string was = body.substr(body.find("sync-token>") + 11);
        was = was.substr(0, was.find('<'));
        partial[fake] = {was, done + 3};
        now.push_back("<" + p.Prefix + "response><" + p.Prefix + "href>/" + RadicaleServer::kUser +
                      "/diary/</" + p.Prefix + "href><" + p.Prefix +
                      "status>HTTP/1.1 507 Insufficient Storage</" + p.Prefix + "status></" +
                      p.Prefix + "response>");
        return testsupport::FaultyRelay::Answer(207, p.Body(now, fake));
    });
    const SyncReport r = b_.Sync();
    relay_.Heal();
    ASSERT_EQ(r.Outcome, SyncOutcome::InSync) << SyncReportText(r);
    EXPECT_EQ(rounds, 3); // 9 changes, three at a time
    EXPECT_EQ(r.Received, 8);
    EXPECT_EQ(r.Removed, 1);
    EXPECT_EQ(b_.Dir.Read(MonthFileName(2024, 2)), a_.Dir.Read(MonthFileName(2024, 2)));
    const SyncReport again = b_.Sync();
    EXPECT_EQ(again.Sent + again.Received + again.Removed, 0);
}

// A server that sends a byte now and then never trips the idle timeout;
// the whole sync still ends by its deadline, and nothing is lost.
TEST_F(SyncHostileTest, AServerThatTricklesIsLeftAtTheDeadline) {
    a_.WriteText(2024, 12, 24, "イブ\r\n");
    relay_.Trickle(100);
    SyncRun run;
    run.DataPath = a_.Path();
    run.Settings = a_.Settings;
    run.Password = a_.Password;
    run.Http = &a_.Http;
    run.DeadlineMs = 1500;
    const auto start = std::chrono::steady_clock::now();
    const SyncReport slow = RunSync(run);
    const auto took = std::chrono::steady_clock::now() - start;
    relay_.Heal();
    EXPECT_EQ(slow.Outcome, SyncOutcome::Failed);
    EXPECT_NE(slow.Error.find("時間切れ"), std::string::npos) << slow.Error;
    // The server's answer alone would take minutes at this pace, and the
    // idle timeout (30 s) never fires.
    EXPECT_LT(took, std::chrono::seconds(20));
    EXPECT_EQ(a_.ReadText(2024, 12, 24), "イブ\r\n");
    const SyncReport later = a_.Sync();
    ASSERT_EQ(later.Outcome, SyncOutcome::InSync) << SyncReportText(later);
    EXPECT_EQ(later.Sent, 1);
}

// A server that gives no ETag on PUT: the next sync reads those days back
// to learn their ETags, and finds them as sent: nothing received, nothing
// put together, even for a day edited here meanwhile.
TEST_F(SyncHostileTest, NoETagOnPutIsNotTakenForAChangeOnTheServer) {
    for (int d = 1; d <= 3; ++d)
        a_.WriteText(2024, 7, d, "七月 " + std::to_string(d) + "\r\n");
    relay_.Play([](const testsupport::FaultyRelay::Request &r) {
        std::string answer = r.Pass();
        if (r.Method != "PUT")
            return answer;
        for (std::size_t at = answer.find("\r\n"); at != std::string::npos;
             at = answer.find("\r\n", at + 2)) {
            const std::size_t eol = answer.find("\r\n", at + 2);
            std::string line = answer.substr(at + 2, eol - at - 2);
            for (char &c : line)
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            if (line.rfind("etag:", 0) == 0) {
                answer.erase(at, eol - at);
                break;
            }
        }
        return answer;
    });
    const SyncReport sent = a_.Sync();
    ASSERT_EQ(sent.Outcome, SyncOutcome::InSync) << SyncReportText(sent);
    EXPECT_EQ(sent.Sent, 3);
    a_.WriteText(2024, 7, 2, "七月 2 (書き直し)\r\n");
    const SyncReport next = a_.Sync();
    relay_.Heal();
    ASSERT_EQ(next.Outcome, SyncOutcome::InSync) << SyncReportText(next);
    EXPECT_EQ(next.Received, 0);
    EXPECT_EQ(next.Sent, 1);
    EXPECT_TRUE(next.Notes.empty()) << SyncReportText(next);
    EXPECT_EQ(a_.ReadText(2024, 7, 2), "七月 2 (書き直し)\r\n");
    const SyncReport settled = a_.Sync();
    EXPECT_EQ(settled.Sent + settled.Received + settled.Removed, 0) << SyncReportText(settled);
}

// Resources the listing names that the multiget answer leaves out, or
// answers 404 for: nothing is known of them, which is no deletion. Their
// days stay as they are on both sides and in the state, and are named.
TEST_F(SyncHostileTest, AResourceListedButNotGivenIsToldAndNeverTakenForADeletion) {
    a_.WriteText(2024, 4, 1, "四月一日\r\n");
    const std::string phone =
        "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//phone//EN\r\nBEGIN:VJOURNAL\r\n"
        "UID:phone-0402\r\nDTSTAMP:20240402T010000Z\r\nDTSTART;VALUE=DATE:20240402\r\n"
        "CATEGORIES:旅\r\nDESCRIPTION:電話の日\r\nEND:VJOURNAL\r\nEND:VCALENDAR\r\n";
    PutOnServer("phone-0402.ics", phone);
    ASSERT_EQ(a_.Sync().Outcome, SyncOutcome::InSync);
    ASSERT_EQ(b_.Sync().Outcome, SyncOutcome::InSync);
    b_.WriteText(2024, 4, 1, "四月一日 (向こうで)\r\n");
    ASSERT_EQ(b_.Sync().Outcome, SyncOutcome::InSync);
    // Changed there, to be read; edited here, to be read before it is written.
    a_.WriteText(2024, 4, 2, "電話の日 (ここで)\r\n");
    const std::string phoneBefore = GetOnServer("phone-0402.ics");
    const std::string stateBefore = a_.Dir.Read(kSyncStateFile);

    relay_.Play([&](const testsupport::FaultyRelay::Request &r) {
        const std::string answer = r.Pass();
        if (r.Method != "REPORT" || r.Body.find("calendar-multiget") == std::string::npos)
            return answer;
        MultistatusParts p(testsupport::FaultyRelay::BodyOf(answer));
        std::vector<std::string> kept;
        for (const std::string &response : p.Responses)
            if (response.find("phone-0402.ics") != std::string::npos)
                kept.push_back("<" + p.Prefix + "response><" + p.Prefix + "href>/" +
                               RadicaleServer::kUser + "/diary/phone-0402.ics</" + p.Prefix +
                               "href><" + p.Prefix + "status>HTTP/1.1 404 Not Found</" + p.Prefix +
                               "status></" + p.Prefix + "response>");
            else if (response.find("20240401.ics") == std::string::npos)
                kept.push_back(response);
        return testsupport::FaultyRelay::Answer(207, p.Body(kept, p.Token));
    });
    const SyncReport gaps = a_.Sync();
    relay_.Heal();
    EXPECT_EQ(gaps.Outcome, SyncOutcome::Failed);
    const std::string told = SyncReportText(gaps);
    for (const char *name :
         {"2024-04-01: サーバーの 20240401.ics", "2024-04-02: サーバーの phone-0402.ics"})
        EXPECT_NE(told.find(name), std::string::npos) << told;
    EXPECT_TRUE(gaps.DeletedDays.empty()) << told;
    EXPECT_EQ(a_.ReadText(2024, 4, 1), "四月一日\r\n");
    EXPECT_EQ(a_.ReadText(2024, 4, 2), "電話の日 (ここで)\r\n");
    EXPECT_EQ(GetOnServer("phone-0402.ics"), phoneBefore);
    SyncState before, after;
    {
        const TempDir copy;
        copy.Write(kSyncStateFile, stateBefore);
        ASSERT_TRUE(Loaded(copy.Path() + "/", before));
    }
    ASSERT_TRUE(Loaded(a_.Path(), after));
    EXPECT_EQ(after.Days, before.Days);

    const SyncReport later = a_.Sync();
    ASSERT_EQ(later.Outcome, SyncOutcome::InSync) << SyncReportText(later);
    EXPECT_EQ(a_.ReadText(2024, 4, 1), "四月一日 (向こうで)\r\n");
    const std::string phoneAfter = GetOnServer("phone-0402.ics");
    EXPECT_NE(phoneAfter.find("CATEGORIES:旅"), std::string::npos) << phoneAfter;
    EXPECT_NE(phoneAfter.find("電話の日 (ここで)"), std::string::npos) << phoneAfter;
}

TEST(SyncUrl, ABlankInTheUrlIsToldAsABlank) {
    for (const char *url : {"https://dav.example.org/u/my diary/", " https://dav.example.org/u/d/",
                            "https://dav.example.org/u/d/\t"}) {
        const std::string problem = CheckSyncUrl(url).Message();
        EXPECT_NE(problem.find("空白"), std::string::npos) << url << problem;
        EXPECT_NE(problem.find("%20"), std::string::npos) << url << problem;
    }
    EXPECT_TRUE(CheckSyncUrl("https://dav.example.org/u/my%20diary/").Ok());
}

// ---------------------------------------------------------------- servers as they are

// From wherever a user starts (the server's address, /.well-known/caldav, a
// principal, a calendar home, the calendar itself) the calendars are found
// as CalDAV clients find them, with whether each takes journals.
TEST_F(SyncTest, CalendarsAreFoundFromTheServersAddressOrAPrincipal) {
    const char *events =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?><c:mkcalendar xmlns:d=\"DAV:\" "
        "xmlns:c=\"urn:ietf:params:xml:ns:caldav\"><d:set><d:prop><c:supported-calendar-component-"
        "set><c:comp name=\"VEVENT\"/></c:supported-calendar-component-set></d:prop></d:set>"
        "</c:mkcalendar>";
    ASSERT_EQ(
        http_.Send(testsupport::AccountRequest("MKCALENDAR", server_.CalendarUrl("events"), events))
            .Status,
        201);
    const std::string principal = server_.Origin() + "/" + RadicaleServer::kUser + "/";
    for (const std::string &start : {server_.Origin(), server_.Origin() + "/",
                                     server_.Origin() + "/.well-known/caldav", principal}) {
        SCOPED_TRACE(start);
        CalDavClient dav(http_, start, RadicaleServer::kUser, RadicaleServer::kPassword, "");
        const DavDiscovery found = dav.Discover();
        ASSERT_TRUE(found.Result.Ok()) << SyncFaultMessage(found.Result);
        std::map<std::string, bool> journal;
        for (const DavCalendar &c : found.Calendars)
            journal[c.Url] = c.Journal;
        EXPECT_EQ(journal, (std::map<std::string, bool>{{server_.CalendarUrl(), true},
                                                        {server_.CalendarUrl("events"), false}}));
        EXPECT_EQ(found.Home, principal);
    }
    CalDavClient wrong(http_, server_.Origin(), RadicaleServer::kUser, "wrong", "");
    EXPECT_EQ(wrong.Discover().Result.Fault, DavFault::Login);
}

// Xandikos: its principal and calendar home, its report list without the
// DAV:report wrapper (so the second sync goes by sync token), and a sync
// both ways through it.
TEST(SyncXandikos, FoundFromItsAddressAndSyncedByToken) {
    testsupport::XandikosServer server;
    ASSERT_TRUE(server.Running());
    platform::net::QtHttpTransport http;
    for (const std::string &start : {server.Origin(), server.Origin() + "/.well-known/caldav",
                                     server.Principal(), server.Home()}) {
        SCOPED_TRACE(start);
        CalDavClient dav(http, start, "", "", "");
        const DavDiscovery found = dav.Discover();
        ASSERT_TRUE(found.Result.Ok()) << SyncFaultMessage(found.Result);
        ASSERT_EQ(found.Calendars.size(), 1u);
        EXPECT_EQ(found.Calendars[0].Url, server.CalendarUrl());
        EXPECT_TRUE(found.Calendars[0].Journal);
    }
    CalDavClient calendar(http, server.CalendarUrl(), "", "", "");
    const DavProbe probe = calendar.Probe();
    ASSERT_TRUE(probe.Result.Ok()) << SyncFaultMessage(probe.Result);
    EXPECT_TRUE(probe.SyncCollection);

    Machine a, b;
    for (Machine *m : {&a, &b}) {
        m->Settings.Url = server.CalendarUrl();
        m->Password.clear();
    }
    a.WriteText(2024, 6, 1, "ザンディコスへ\r\n");
    a.WriteText(2024, 6, 2, "二日目\r\n");
    const SyncReport first = a.Sync();
    ASSERT_EQ(first.Outcome, SyncOutcome::InSync) << SyncReportText(first);
    EXPECT_EQ(first.Sent, 2);
    const SyncReport pulled = b.Sync();
    ASSERT_EQ(pulled.Outcome, SyncOutcome::InSync) << SyncReportText(pulled);
    EXPECT_EQ(b.Dir.Read(MonthFileName(2024, 6)), a.Dir.Read(MonthFileName(2024, 6)));

    b.WriteText(2024, 6, 2, "二日目 (B)\r\n");
    b.WriteText(2024, 6, 1, "");
    ASSERT_EQ(b.Sync().Outcome, SyncOutcome::InSync);
    a.Http.Requests.clear();
    const SyncReport back = a.Sync();
    ASSERT_EQ(back.Outcome, SyncOutcome::InSync) << SyncReportText(back);
    EXPECT_EQ(back.Received, 1);
    EXPECT_EQ(back.Removed, 1);
    EXPECT_EQ(a.ReadText(2024, 6, 2), "二日目 (B)\r\n");
    EXPECT_EQ(a.Read(2024, 6, 1), "");
    bool byToken = false, listedAll = false;
    for (const std::string &r : a.Http.Requests) {
        byToken = byToken || r.find("sync-collection") != std::string::npos;
        listedAll = listedAll || r.find("calendar-query") != std::string::npos;
    }
    EXPECT_TRUE(byToken);
    EXPECT_FALSE(listedAll);
}

// A sync cut off after its first PUT (its state file as a SIGKILL leaves
// it) records no token from before that PUT: Xandikos, which tells the
// difference between two states, would never report the day sent and then
// deleted elsewhere.
TEST(SyncXandikos, ASyncCutOffAfterWritingLeavesNoTokenThatHidesALaterDeletion) {
    testsupport::XandikosServer server;
    ASSERT_TRUE(server.Running());
    Machine a, b;
    for (Machine *m : {&a, &b}) {
        m->Settings.Url = server.CalendarUrl();
        m->Password.clear();
    }
    a.WriteText(2024, 9, 1, "一日\r\n");
    ASSERT_EQ(a.Sync().Outcome, SyncOutcome::InSync);
    ASSERT_EQ(a.Sync().Outcome, SyncOutcome::InSync); // a token past its own writes
    a.WriteText(2024, 9, 2, "二日\r\n");
    a.WriteText(2024, 9, 3, "三日\r\n");
    std::string cutOff;
    int puts = 0;
    a.Http.Before = [&](const HttpRequest &r) {
        if (r.Method == "PUT" && ++puts == 2)
            cutOff = a.Dir.Read(kSyncStateFile); // what a kill here would leave
    };
    ASSERT_EQ(a.Sync().Outcome, SyncOutcome::InSync);
    a.Http.Before = nullptr;
    ASSERT_FALSE(cutOff.empty());
    a.Dir.Write(kSyncStateFile, cutOff);

    ASSERT_EQ(b.Sync().Outcome, SyncOutcome::InSync);
    b.WriteText(2024, 9, 2, "");
    ASSERT_EQ(b.Sync().Outcome, SyncOutcome::InSync);
    const SyncReport r = a.Sync();
    ASSERT_EQ(r.Outcome, SyncOutcome::InSync) << SyncReportText(r);
    EXPECT_EQ(a.Read(2024, 9, 2), "");
    EXPECT_EQ(a.ReadText(2024, 9, 3), "三日\r\n");
    EXPECT_EQ(a.Dir.Read(MonthFileName(2024, 9)), b.Dir.Read(MonthFileName(2024, 9)));
}

TEST(SyncTls, OwnCertificateWithSyncCaFileAndRefusedWithout) {
    RadicaleServer server({.Tls = true});
    ASSERT_TRUE(server.Running());
    platform::net::QtHttpTransport http;
    HttpRequest make =
        testsupport::AccountRequest("MKCALENDAR", server.CalendarUrl(), kMakeJournalCalendar);
    // The server signs for itself, so even the request that sets up the calendar needs its
    // certificate as CA file.
    make.CaFile = server.CertificateFile();
    ASSERT_EQ(http.Send(make).Status, 201);

    Machine a;
    // The third field is the CA file, empty here, so the certificate cannot be verified and the
    // sync stops with a message about it.
    a.Settings = {server.CalendarUrl(), RadicaleServer::kUser, "", 0};
    a.WriteText(2024, 10, 10, "TLS で\r\n");
    const SyncReport refused = a.Sync();
    EXPECT_EQ(refused.Outcome, SyncOutcome::Failed);
    EXPECT_NE(refused.Error.find("証明書"), std::string::npos) << refused.Error;

    // Nothing else changes between the two syncs, so success now is due to the CA file alone. The
    // entry refused before is still waiting and is the one sent.
    a.Settings.CaFile = server.CertificateFile();
    const SyncReport ok = a.Sync();
    EXPECT_EQ(ok.Outcome, SyncOutcome::InSync) << SyncReportText(ok);
    EXPECT_EQ(ok.Sent, 1);
}

TEST(SyncTls, ACertificateForAnotherHostIsRefused) {
    RadicaleServer server({.Tls = true, .CertificateHost = "diary.example.org"});
    ASSERT_TRUE(server.Running());
    Machine a;
    // The certificate is accepted as CA here, which leaves the host name as the one thing that
    // does not match, and the message has to say so.
    a.Settings = {server.CalendarUrl(), RadicaleServer::kUser, server.CertificateFile(), 0};
    a.WriteText(2024, 10, 10, "x\r\n");
    const SyncReport r = a.Sync();
    EXPECT_EQ(r.Outcome, SyncOutcome::Failed);
    EXPECT_NE(r.Error.find("ホスト名"), std::string::npos) << r.Error;
}

// ---------------------------------------------------------------- password and state

class SyncPasswordTest : public ::testing::Test {
protected:
    TempDir windows_;
    // Built after the directory it points to and destroyed before it, so the variable does not
    // outlive the directory.
    testsupport::ScopedEnv windowsDir_{"VELMARL_WINDOWS_DIR", windows_.Path()};
    SyncSettings settings_{"https://dav.example.org/u/diary/", "me", "", 0};
};

TEST_F(SyncPasswordTest, KeptInAnOwnerOnlyFileAndNeverInTheSettings) {
    ASSERT_TRUE(StoreSyncPassword(settings_, "pa55-word").Ok());
    WriteSyncSettings(settings_);
    struct stat st {};
    ASSERT_EQ(::stat((windows_ / kSyncPasswordFile).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(windows_.Read(kSettingsFile).find("pa55-word"), std::string::npos);
    EXPECT_NE(windows_.Read(kSettingsFile).find("SyncUrl=https://dav.example.org/u/diary/"),
              std::string::npos);
    struct rlimit core {};
    ASSERT_EQ(::getrlimit(RLIMIT_CORE, &core), 0);
    core.rlim_cur = core.rlim_max;
    ::setrlimit(RLIMIT_CORE, &core);
    const PasswordLookup found = LoadSyncPassword(settings_).Value();
    EXPECT_TRUE(found.Found);
    EXPECT_EQ(found.Password, "pa55-word");
    // No core file from now on: it would hold the password.
    ASSERT_EQ(::getrlimit(RLIMIT_CORE, &core), 0);
    EXPECT_EQ(core.rlim_cur, 0u);

    // Readable by others: refused, and the user is told why.
    ::chmod((windows_ / kSyncPasswordFile).c_str(), 0644);
    const velmarl::Result<PasswordLookup> refused = LoadSyncPassword(settings_);
    EXPECT_FALSE(refused.Ok());
    EXPECT_NE(refused.Message().find("chmod 600"), std::string::npos);
    EXPECT_EQ(refused.Message().find("pa55-word"), std::string::npos);

    ASSERT_TRUE(StoreSyncPassword(settings_, "").Ok());
    EXPECT_FALSE(std::filesystem::exists(windows_ / kSyncPasswordFile));
}

TEST_F(SyncPasswordTest, TheNamedFileIsTheOnlyPlaceAndHasTheSameCheck) {
    TempDir other;
    other.Write("pw", "from-script\n");
    ::chmod((other / "pw").c_str(), 0600);
    windows_.Write(kSyncPasswordFile, "not-this\n");
    ::chmod((windows_ / kSyncPasswordFile).c_str(), 0600);
    {
        testsupport::ScopedEnv named(kSyncPasswordFileVariable, other / "pw");
        EXPECT_EQ(LoadSyncPassword(settings_).Value().Password, "from-script");
        ::chmod((other / "pw").c_str(), 0640);
        EXPECT_FALSE(LoadSyncPassword(settings_).Ok());
    }
    {
        testsupport::ScopedEnv named(kSyncPasswordFileVariable, other / "missing");
        const velmarl::Result<PasswordLookup> none = LoadSyncPassword(settings_);
        EXPECT_FALSE(none.Ok());
        EXPECT_NE(none.Message().find("ありません"), std::string::npos) << none.Message();
    }
    EXPECT_EQ(LoadSyncPassword(settings_).Value().Password, "not-this");
}

// What is not a password file of ours is told for what it is, and nothing
// blocks: a FIFO nobody writes to would hold a plain open() for ever.
TEST_F(SyncPasswordTest, AFifoADirectoryAnotherOwnersFileAndAnEmptyFileAreEachToldRightly) {
    TempDir other;
    ASSERT_EQ(::mkfifo((other / "fifo").c_str(), 0600), 0);
    ASSERT_EQ(::mkdir((other / "dir").c_str(), 0700), 0);
    other.Write("empty", "");
    other.Write("blank-line", "\n");
    other.Write("theirs", "their-password\n");
    for (const char *name : {"empty", "blank-line", "theirs"})
        ::chmod((other / name).c_str(), 0600);
    const bool canGiveAway = ::chown((other / "theirs").c_str(), 65534, 65534) == 0;
    const struct {
        const char *Name;
        const char *Said; // in the problem
        const char *NotSaid;
    } cases[] = {
        {"fifo", "通常のファイルではない", "chmod"},
        {"dir", "通常のファイルではない", "chmod"},
        {"empty", "空です", "ありません。"},
        {"blank-line", "空です", "ありません。"},
        {"theirs", "他の利用者 (uid 65534) のファイル", "chmod"},
    };
    for (const auto &c : cases) {
        if (std::string(c.Name) == "theirs" && !canGiveAway)
            continue; // only root can give a file away
        SCOPED_TRACE(c.Name);
        testsupport::ScopedEnv named(kSyncPasswordFileVariable, other / c.Name);
        const velmarl::Result<PasswordLookup> found = LoadSyncPassword(settings_);
        EXPECT_FALSE(found.Ok());
        EXPECT_NE(found.Message().find(c.Said), std::string::npos) << found.Message();
        EXPECT_EQ(found.Message().find(c.NotSaid), std::string::npos) << found.Message();
        EXPECT_EQ(found.Message().find("their-password"), std::string::npos);
    }
    // The Windows directory's file is checked alike.
    windows_.Write(kSyncPasswordFile, "");
    ::chmod((windows_ / kSyncPasswordFile).c_str(), 0600);
    EXPECT_NE(LoadSyncPassword(settings_).Message().find("空です"), std::string::npos);
}

SyncedDay OneResource(const std::string &href, const std::string &etag, const std::string &hash,
                      const std::string &uid) {
    return SyncedDay{hash, {{href, etag, hash, uid}}};
}

TEST(SyncStateFile, RoundTripAndADamagedFileIsRefused) {
    TempDir dir;
    SyncState s;
    s.Url = "https://h/c/";
    s.User = "u";
    s.SyncToken = "http://radicale.org/ns/sync/1";
    s.Days[20240101] = OneResource("/u/c/20240101.ics", "\"e1\"", "ab", "");
    s.Days[20240102] = OneResource("/u/c/x.ics", "", "", "phone-uid");
    // A day of two entries: the day's hash and each entry's.
    s.Days[20240106] = {
        "d6",
        {{"/u/c/20240106.ics", "\"e6\"", "a6", ""}, {"/u/c/p.ics", "\"p6\"", "b6", "phone-6"}}};
    ASSERT_TRUE(Done(SaveSyncState(dir.Path() + "/", s)));
    EXPECT_EQ(dir.Read(kSyncStateFile).rfind("velmarl-sync 2\n", 0), 0u);
    SyncState back;
    ASSERT_TRUE(Loaded(dir.Path() + "/", back));
    EXPECT_EQ(back, s);

    // Changes appended while a sync ran: a later line of a day wins, "gone"
    // removes it, and a last line cut off by a crash is not taken.
    ASSERT_TRUE(Done(AppendSyncState(
        dir.Path() + "/",
        {{20240101, std::nullopt, std::nullopt},
         {20240102, OneResource("/u/c/x.ics", "\"e2\"", "cd", "phone-uid"), std::nullopt},
         {20240103, std::nullopt, "ef"},
         {20240103, OneResource("/u/c/20240103.ics", "\"e3\"", "ef", ""), std::nullopt},
         {20240105, std::nullopt, ""},
         {20240106, SyncedDay{"b6", {{"/u/c/p.ics", "\"p7\"", "b6", "phone-6"}}}, std::nullopt}},
        true)));
    const std::string appended = dir.Read(kSyncStateFile);
    dir.Write(kSyncStateFile, appended + "day\t20240104\tgh\t/u/c/2024");
    ASSERT_TRUE(Loaded(dir.Path() + "/", back));
    SyncState expected = s;
    expected.Days.erase(20240101);
    expected.Days[20240102] = OneResource("/u/c/x.ics", "\"e2\"", "cd", "phone-uid");
    expected.Days[20240103] = OneResource("/u/c/20240103.ics", "\"e3\"", "ef", "");
    expected.Days[20240106] = {"b6", {{"/u/c/p.ics", "\"p7\"", "b6", "phone-6"}}};
    expected.Sending[20240105] = ""; // a DELETE on its way; the PUT of the 3rd was answered
    expected.Torn = true;
    EXPECT_EQ(back, expected);

    // What a month file was about to take: a day's record, or the day leaving.
    dir.Write(kSyncStateFile, appended);
    const PendingDay pending{"ww", OneResource("/u/c/20240107.ics", "\"e7\"", "ww", "")};
    ASSERT_TRUE(
        Done(AppendSyncState(dir.Path() + "/",
                             {{20240107, std::nullopt, std::nullopt, pending},
                              {20240108, std::nullopt, std::nullopt, PendingDay{"", std::nullopt}},
                              {20240109, std::nullopt, std::nullopt, PendingDay{"x", std::nullopt}},
                              {20240109, std::nullopt, std::nullopt}},
                             false)));
    ASSERT_TRUE(Loaded(dir.Path() + "/", back));
    EXPECT_EQ(back.Pending.size(), 2u); // a later line of the 9th made it known
    EXPECT_EQ(back.Pending[20240107], pending);
    EXPECT_EQ(back.Pending[20240108], (PendingDay{"", std::nullopt}));

    for (const char *bad :
         {"", "other 1\n", "velmarl-sync 1\nday\tx\t\t\t\n", "velmarl-sync 1\nwho\n",
          "velmarl-sync 1\ngone\tx\n", "velmarl-sync 2\nday\t20240101\th\t/u/c/a.ics\t\"e\"\n",
          "velmarl-sync 1\nday\t20240101\th\t/u/c/a.ics\t\"e\"\th\t\n", "velmarl-sync 3\n"}) {
        dir.Write(kSyncStateFile, bad);
        const Result<SyncState> read = LoadSyncState(dir.Path() + "/");
        EXPECT_FALSE(read.Ok()) << bad;
        EXPECT_FALSE(read.Message().empty());
    }
}

// A damaged file that still reads (a CR inside a field) is written back as
// it was read: nothing of it turns into another value on the next read.
TEST(SyncStateFile, WhatIsReadIsWrittenBackAsItWas) {
    TempDir dir;
    dir.Write(kSyncStateFile, "velmarl-sync 2\nurl\thttps://h/c/\r\nuser\tu\ntoken\tt\n"
                              "day\t20240106\th\t/u/c/2024\r0106.ics\t\"e\r\"\th\t\n"
                              "entry\t20240106\t/u/c/\r.ics\th2\n");
    SyncState read;
    ASSERT_TRUE(Loaded(dir.Path() + "/", read));
    EXPECT_EQ(read.Days[20240106].Resources.at(0).Href, "/u/c/2024\r0106.ics");
    ASSERT_TRUE(Done(SaveSyncState(dir.Path() + "/", read)));
    SyncState again;
    ASSERT_TRUE(Loaded(dir.Path() + "/", again));
    EXPECT_EQ(again, read);
}

// A file of the first format (one resource a day) is read without loss,
// appended to in its own format by those versions, and written anew in the
// second.
TEST(SyncStateFile, TheFirstFormatIsReadWithoutLoss) {
    TempDir dir;
    dir.Write(kSyncStateFile, "velmarl-sync 1\nurl\thttps://h/c/\nuser\tu\ntoken\tt1\n"
                              "day\t20240101\t\"e1\"\tab\t/u/c/20240101.ics\t\n"
                              "day\t20240102\t\t\t/u/c/x%41.ics\tphone-uid\n"
                              "sending\t20240103\tef\n"
                              "day\t20240104\t\"e4\"\tgh\t/u/c/20240104.ics\t\n"
                              "gone\t20240104\n");
    SyncState back;
    ASSERT_TRUE(Loaded(dir.Path() + "/", back));
    SyncState expected;
    expected.Url = "https://h/c/";
    expected.User = "u";
    expected.SyncToken = "t1";
    expected.Days[20240101] = OneResource("/u/c/20240101.ics", "\"e1\"", "ab", "");
    expected.Days[20240102] = OneResource("/u/c/x%41.ics", "", "", "phone-uid");
    expected.Sending[20240103] = "ef";
    expected.OldHrefs = true;
    EXPECT_EQ(back, expected);

    ASSERT_TRUE(Done(SaveSyncState(dir.Path() + "/", back)));
    SyncState again;
    ASSERT_TRUE(Loaded(dir.Path() + "/", again));
    expected.OldHrefs = false; // written as the server's hrefs are known now
    EXPECT_EQ(again, expected);
}

} // namespace

namespace {

// velmarl --sync as a script runs it: settings in VELMAR.INI, the password in a named file.
class SyncCommandTest : public SyncTest {
protected:
    struct Run {
        int Status;
        std::string Out, Err;
    };
    Run Velmarl(const Machine &m) {
        const int status = std::system(Command(m).c_str());
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, windows_.Read("out"),
                windows_.Read("err")};
    }
    // The shell command of one run, its output in outNAME and errNAME (and
    // its exit status in rcNAME when a name is given).
    std::string Command(const Machine &m, const std::string &name = "") const {
        return "VELMARL_WINDOWS_DIR='" + windows_.Path() + "' VELMARL_SYNC_PASSWORD_FILE='" +
               (windows_ / "pw") + "' '" + QMX_VELMARL + "' --sync --data-dir '" + m.Dir.Path() +
               "' >'" + (windows_ / ("out" + name)) + "' 2>'" + (windows_ / ("err" + name)) + "'" +
               (name.empty() ? "" : "; echo $? >'" + (windows_ / ("rc" + name)) + "'");
    }
    // A run killed with SIGKILL at the exact moment point names
    // (tests/support/kill_point.cpp); true when it was killed there.
    bool KilledAt(const Machine &m, const std::string &point) const {
        const std::string env = "QMX_KILL_POINT='" + point + "' LD_PRELOAD='" +
                                QMX_KILL_POINT_LIBRARY +
                                "' ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}"
                                "verify_asan_link_order=0\" ";
        const int status = std::system((env + Command(m)).c_str());
        return (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) ||
               (WIFEXITED(status) && WEXITSTATUS(status) == 128 + SIGKILL);
    }
    void SetUp() override {
        SyncTest::SetUp();
        windows_.Write("VELMAR.INI", "[VELMARL]\r\nSyncUrl=" + server_.CalendarUrl() +
                                         "\r\nSyncUser=" + RadicaleServer::kUser + "\r\n");
        windows_.Write("pw", std::string(RadicaleServer::kPassword) + "\n");
        ::chmod((windows_ / "pw").c_str(), 0600);
    }
    TempDir windows_;
};

TEST_F(SyncCommandTest, ExitStatusSaysInSyncConflictsOrFailure) {
    a_.WriteText(2024, 11, 3, "文化の日\r\n");
    const Run first = Velmarl(a_);
    EXPECT_EQ(first.Status, 0) << first.Err;
    EXPECT_EQ(Velmarl(b_).Status, 0);
    EXPECT_EQ(b_.ReadText(2024, 11, 3), "文化の日\r\n");

    a_.WriteText(2024, 11, 3, "A\r\n");
    b_.WriteText(2024, 11, 3, "B\r\n");
    // A runs first and finds the server unchanged, so it exits with 0; B then meets A's text,
    // merges and exits with 1, naming the day on the error stream.
    EXPECT_EQ(Velmarl(a_).Status, 0);
    const Run conflict = Velmarl(b_);
    EXPECT_EQ(conflict.Status, 1);
    EXPECT_NE(conflict.Err.find("2024-11-03"), std::string::npos) << conflict.Err;

    ::chmod((windows_ / "pw").c_str(), 0644);
    const Run exposed = Velmarl(a_);
    // 2 means that the sync could not be done, in contrast to 1, where it was done but left merged
    // days to look at.
    EXPECT_EQ(exposed.Status, 2);
    EXPECT_NE(exposed.Err.find("chmod 600"), std::string::npos) << exposed.Err;

    ::chmod((windows_ / "pw").c_str(), 0600);
    // The password file has its proper mode again, so the failure that follows comes from the
    // stopped server and not from the file check.
    server_.Stop();
    const Run away = Velmarl(a_);
    EXPECT_EQ(away.Status, 2);
    EXPECT_NE(away.Err.find("接続できません"), std::string::npos) << away.Err;
    EXPECT_EQ(away.Err.find(RadicaleServer::kPassword), std::string::npos);
}

// A day removed on the server and removed here by the sync is named on
// stderr with where its text was kept; the summary stays on stdout.
TEST_F(SyncCommandTest, ADayRemovedHereIsNamedOnStderr) {
    a_.WriteText(2024, 11, 4, "消える日\r\n");
    a_.WriteText(2024, 11, 5, "残る日\r\n");
    ASSERT_EQ(Velmarl(a_).Status, 0);
    ASSERT_EQ(
        http_.Send(testsupport::AccountRequest("DELETE", server_.CalendarUrl() + "20241104.ics"))
            .Status,
        200);
    const Run removed = Velmarl(a_);
    EXPECT_EQ(removed.Status, 0) << removed.Err;
    EXPECT_NE(removed.Out.find("削除 1 日"), std::string::npos) << removed.Out;
    EXPECT_NE(removed.Err.find("2024-11-04: 他の端末で削除されたため"), std::string::npos)
        << removed.Err;
    EXPECT_NE(removed.Err.find(a_.Path() + "NI202411.VLM."), std::string::npos) << removed.Err;
    EXPECT_NE(removed.Err.find(".deleted"), std::string::npos) << removed.Err;
    EXPECT_EQ(a_.Read(2024, 11, 4), "");
    EXPECT_EQ(a_.ReadText(2024, 11, 5), "残る日\r\n");
}

// Two velmarl --sync of one data directory started together: the second
// waits for the first, so neither meets the other's requests (412) and no
// day is sent twice or put together with itself.
TEST_F(SyncCommandTest, TwoSyncsStartedTogetherTakeTurns) {
    for (int d = 1; d <= 30; ++d)
        a_.WriteText(2024, 12, d, "十二月 " + std::to_string(d) + "\r\n");
    const std::string month = a_.Dir.Read(MonthFileName(2024, 12));
    const std::string one = Command(a_, "1"), two = Command(a_, "2");
    ASSERT_EQ(std::system(("(" + one + ") & (" + two + ") & wait").c_str()), 0);
    for (const char *n : {"1", "2"}) {
        SCOPED_TRACE(n);
        EXPECT_EQ(windows_.Read(std::string("rc") + n), "0\n")
            << windows_.Read(std::string("err") + n);
    }
    EXPECT_EQ(a_.Dir.Read(MonthFileName(2024, 12)), month);
    ASSERT_EQ(b_.Sync().Outcome, SyncOutcome::InSync);
    EXPECT_EQ(b_.Dir.Read(MonthFileName(2024, 12)), month);
}

// A data directory whose sync another program runs for longer than the
// wait: nothing is done, and the exit status and stderr say so.
TEST_F(SyncCommandTest, ASyncThatStaysBusyIsToldAndExitsWithOne) {
    a_.WriteText(2024, 1, 8, "成人の日\r\n");
    const platform::FileLock running(a_.Path() + kSyncLockFile);
    ASSERT_TRUE(running.Held());
    const Run busy = Velmarl(a_);
    EXPECT_EQ(busy.Status, 1);
    EXPECT_NE(busy.Err.find(kSyncBusyMessage), std::string::npos) << busy.Err;
    EXPECT_EQ(OnServer(20240108), "");
}

// velmarl --sync of a year killed while it sends: the next run sends only
// what the server does not hold yet, and says on stderr how far it is (a
// line now and then, as stderr is no terminal here).
TEST_F(SyncCommandTest, AKilledFirstSyncOfAYearSendsOnlyWhatTheServerLacks) {
    constexpr int kDays = 365;
    for (int m = 1; m <= 12; ++m)
        for (int d = 1; d <= DaysOfMonth(2023, m); ++d)
            a_.WriteText(2023, m, d, "二〇二三年 " + std::to_string(m * 100 + d) + "\r\n");
    const pid_t child = ::fork();
    if (child == 0) {
        ::setenv("VELMARL_WINDOWS_DIR", windows_.Path().c_str(), 1);
        ::setenv("VELMARL_SYNC_PASSWORD_FILE", (windows_ / "pw").c_str(), 1);
        const int out = ::open((windows_ / "killed").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(out, 1);
        ::dup2(out, 2);
        ::execl(QMX_VELMARL, QMX_VELMARL, "--sync", "--data-dir", a_.Dir.Path().c_str(),
                static_cast<char *>(nullptr));
        ::_exit(127);
    }
    ASSERT_GT(child, 0);
    for (SyncState state;; std::this_thread::sleep_for(std::chrono::milliseconds(20))) {
        state = {};
        if (Loaded(a_.Path(), state) && state.Days.size() >= 40)
            break;
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, WNOHANG), 0) << windows_.Read("killed");
    }
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << windows_.Read("killed");

    CalDavClient dav(http_, server_.CalendarUrl(), RadicaleServer::kUser, RadicaleServer::kPassword,
                     "");
    const DavListing there = dav.ListJournals();
    ASSERT_TRUE(there.Result.Ok());
    const int rest = kDays - static_cast<int>(there.Present.size());
    ASSERT_GT(rest, 0);
    const Run next = Velmarl(a_);
    ASSERT_EQ(next.Status, 0) << next.Err;
    EXPECT_NE(next.Out.find("送信 " + std::to_string(rest) + " 日"), std::string::npos) << next.Out;
    EXPECT_NE(next.Err.find("同期中: 送信 "), std::string::npos) << next.Err;
    EXPECT_NE(next.Err.find(" / " + std::to_string(rest) + " 日\n"), std::string::npos) << next.Err;
    EXPECT_EQ(dav.ListJournals().Present.size(), static_cast<std::size_t>(kDays));
    ASSERT_EQ(b_.Sync().Outcome, SyncOutcome::InSync);
    for (int m = 1; m <= 12; ++m)
        EXPECT_EQ(b_.Dir.Read(MonthFileName(2023, m)), a_.Dir.Read(MonthFileName(2023, m))) << m;
}

// velmarl --sync killed (SIGKILL) at random moments of its runs, with days
// written on both machines between runs (A by hand, B with its own syncs),
// then let finish: no day is lost, doubled or set back on either machine or
// on the server, and another program's entry the diary never edits stays as
// it was. Each day has one writer, so no day is rightly put together.
// QMX_KILL_SEED replays a printed seed; the kill moments still vary with timing.
TEST_F(SyncCommandTest, SyncsKilledAtRandomMomentsLoseDoubleAndRevertNothing) {
    const char *given = std::getenv("QMX_KILL_SEED");
    const unsigned seed = given ? static_cast<unsigned>(std::stoul(given)) : std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    const std::string phone =
        "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//phone//EN\r\nBEGIN:VJOURNAL\r\n"
        "UID:phone-entry\r\nDTSTAMP:20240301T010000Z\r\nDTSTART;VALUE=DATE:20240415\r\n"
        "CATEGORIES:旅\r\nDESCRIPTION:電話だけの日\r\nEND:VJOURNAL\r\nEND:VCALENDAR\r\n";
    const std::string phoneTag = PutOnServer("phone-entry.ics", phone);
    const std::string phoneStored = GetOnServer("phone-entry.ics"); // as the server keeps it

    // A day of two entries of a phone's: the killed machine rewrites the
    // morning's block, the other one the evening's.
    const auto entry = [](const std::string &uid, const std::string &time,
                          const std::string &text) {
        return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//phone//EN\r\nBEGIN:VJOURNAL\r\nUID:" +
               uid + "\r\nDTSTAMP:20240301T010000Z\r\nDTSTART:20240420T" + time +
               "00\r\nCATEGORIES:二件\r\nDESCRIPTION:" + text +
               "\r\nEND:VJOURNAL\r\nEND:VCALENDAR\r\n";
    };
    PutOnServer("km.ics", entry("km", "0930", "朝"));
    PutOnServer("ke.ics", entry("ke", "2100", "夜"));
    const auto blockLine = [](const std::string &uid, const std::string &time) {
        return "◆ " + time + " 〔j:" + platform::net::Sha256Hex("uid:" + uid).substr(0, 8) +
               "〕\r\n";
    };
    const std::string morningLine = blockLine("km", "09:30"),
                      eveningLine = blockLine("ke", "21:00");
    std::string morning = "朝\r\n", evening = "夜\r\n";

    std::map<int, std::string> expected; // every day's last text, "" for none
    int round = 0;
    const auto editBlock = [&](Machine &m, bool isMorning) {
        const std::string now = m.ReadText(2024, 4, 20);
        const std::size_t at = now.find(eveningLine);
        if (now.rfind(morningLine, 0) != 0 || at == std::string::npos)
            return; // not synced here yet
        const std::string text = "ブロック " + std::to_string(round) + "\r\n";
        if (isMorning)
            m.WriteText(2024, 4, 20, morningLine + text + now.substr(at));
        else
            m.WriteText(2024, 4, 20, now.substr(0, at + eveningLine.size()) + text);
        (isMorning ? morning : evening) = text;
    };
    // Four days of the first three months, each in the writer's half of the month.
    const auto edit = [&](Machine &m, int firstDay) {
        ++round;
        for (int i = 0; i < 4; ++i) {
            const int month = 1 + static_cast<int>(random() % 3);
            const int day = firstDay + static_cast<int>(random() % 14);
            const int key = DayKey(2024, month, day);
            const std::string text = random() % 5 == 0
                                         ? std::string()
                                         : "第 " + std::to_string(round) + " 回 " +
                                               std::to_string(key) + "\r\n 二行目\r\n";
            m.WriteText(2024, month, day, text);
            expected[key] = text;
        }
    };
    edit(a_, 1);
    edit(b_, 15);
    const auto started = std::chrono::steady_clock::now();
    ASSERT_EQ(Velmarl(a_).Status, 0);
    const auto usual = std::chrono::steady_clock::now() - started;
    ASSERT_EQ(b_.Sync().Outcome, SyncOutcome::InSync);

    int kills = 0;
    for (int run = 0; kills < 40 && run < 120; ++run) {
        edit(a_, 1);
        editBlock(a_, true);
        edit(b_, 15);
        editBlock(b_, false);
        const SyncReport b = b_.Sync();
        ASSERT_EQ(b.Outcome, SyncOutcome::InSync) << SyncReportText(b);
        const pid_t child = ::fork();
        if (child == 0) {
            ::setenv("VELMARL_WINDOWS_DIR", windows_.Path().c_str(), 1);
            ::setenv("VELMARL_SYNC_PASSWORD_FILE", (windows_ / "pw").c_str(), 1);
            const int out =
                ::open((windows_ / "killed").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            ::dup2(out, 1);
            ::dup2(out, 2);
            ::execl(QMX_VELMARL, QMX_VELMARL, "--sync", "--data-dir", a_.Dir.Path().c_str(),
                    static_cast<char *>(nullptr));
            ::_exit(127);
        }
        ASSERT_GT(child, 0);
        std::this_thread::sleep_for(usual * (random() % 1000) / 1000);
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        if (WIFSIGNALED(status))
            ++kills;
        else
            ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status << "\n"
                                                                       << windows_.Read("killed");
    }
    EXPECT_EQ(kills, 40);

    const Run last = Velmarl(a_);
    EXPECT_EQ(last.Status, 0) << last.Err; // nothing put together
    ASSERT_EQ(b_.Sync().Outcome, SyncOutcome::InSync);
    for (int month = 1; month <= 3; ++month) {
        SCOPED_TRACE(month);
        const std::string file = a_.Dir.Read(MonthFileName(2024, month));
        EXPECT_EQ(b_.Dir.Read(MonthFileName(2024, month)), file);
        EXPECT_EQ(file.find(platform::Utf8ToCp932("他の端末の内容").Bytes), std::string::npos);
        for (int d = 1; d <= DaysOfMonth(2024, month); ++d) {
            const int key = DayKey(2024, month, d);
            const auto e = expected.find(key);
            const std::string want = e == expected.end() ? std::string() : e->second;
            EXPECT_EQ(a_.ReadText(2024, month, d), want) << key;
            const std::string there = OnServer(key);
            if (want.empty())
                EXPECT_EQ(there.find("DESCRIPTION"), std::string::npos) << key << there;
            else
                EXPECT_NE(there.find("DESCRIPTION:第 " + want.substr(4, want.find(" 回") - 4)),
                          std::string::npos)
                    << key << there;
        }
    }
    EXPECT_EQ(a_.ReadText(2024, 4, 15), "電話だけの日\r\n");
    EXPECT_NE(morning + evening, "朝\r\n夜\r\n"); // the blocks were rewritten
    const std::string blocks = morningLine + morning + eveningLine + evening;
    EXPECT_EQ(a_.ReadText(2024, 4, 20), blocks);
    EXPECT_EQ(b_.ReadText(2024, 4, 20), blocks);
    for (const auto &[name, text] : {std::pair{"km.ics", morning}, std::pair{"ke.ics", evening}}) {
        const std::string there = GetOnServer(name);
        EXPECT_NE(there.find("DESCRIPTION:" + text.substr(0, text.size() - 2) + "\r\n"),
                  std::string::npos)
            << there;
        EXPECT_NE(there.find("CATEGORIES:二件"), std::string::npos) << there;
    }
    const HttpResponse untouched =
        http_.Send(testsupport::AccountRequest("GET", server_.CalendarUrl() + "phone-entry.ics"));
    EXPECT_EQ(untouched.Header("ETag"), phoneTag);
    EXPECT_EQ(untouched.Body, phoneStored);
}

// A run killed just after a month file took a day from the server, before
// it recorded that: when the other machine has written the day again by the
// next run, that run takes the new text, and nothing is put together.
TEST_F(SyncCommandTest, ARunKilledAsTheMonthFileTookADayLeavesNoConflict) {
    a_.WriteText(2024, 8, 2, "二日\r\n");
    ASSERT_EQ(Velmarl(a_).Status, 0);
    b_.WriteText(2024, 8, 1, "一\r\n");
    ASSERT_EQ(b_.Sync().Outcome, SyncOutcome::InSync);
    ASSERT_TRUE(KilledAt(a_, "rename " + MonthFileName(2024, 8) + " 1"));
    ASSERT_EQ(a_.ReadText(2024, 8, 1), "一\r\n"); // the file took it

    b_.WriteText(2024, 8, 1, "二\r\n");
    ASSERT_EQ(b_.Sync().Outcome, SyncOutcome::InSync);
    const Run next = Velmarl(a_);
    EXPECT_EQ(next.Status, 0) << next.Out << next.Err;
    EXPECT_EQ(a_.ReadText(2024, 8, 1), "二\r\n");
    EXPECT_EQ(a_.ReadText(2024, 8, 2), "二日\r\n");
}

// Runs killed halfway through an append to the sync state, one after the
// other: the state still reads, and a last run brings every day to the
// server once.
TEST_F(SyncCommandTest, RunsKilledHalfwayThroughAnAppendLeaveAStateThatReads) {
    a_.WriteText(2024, 8, 3, "三日\r\n");
    ASSERT_EQ(Velmarl(a_).Status, 0);
    a_.WriteText(2024, 8, 4, "四日\r\n");
    ASSERT_TRUE(KilledAt(a_, "append sync-state 1"));
    a_.WriteText(2024, 8, 5, "五日\r\n");
    ASSERT_TRUE(KilledAt(a_, "append sync-state 1"));
    SyncState state;
    EXPECT_TRUE(Loaded(a_.Path(), state));

    const Run last = Velmarl(a_);
    EXPECT_EQ(last.Status, 0) << last.Out << last.Err;
    ASSERT_EQ(b_.Sync().Outcome, SyncOutcome::InSync);
    for (int d = 3; d <= 5; ++d)
        EXPECT_EQ(b_.ReadText(2024, 8, d), a_.ReadText(2024, 8, d)) << d;
    EXPECT_EQ(b_.ReadText(2024, 8, 5), "五日\r\n");
}

} // namespace
