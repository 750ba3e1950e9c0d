// The main window's own syncs (at start, at a clock tick once the minutes
// have passed, at exit) and its sync menu item, through the real FrmMain on
// the offscreen platform against a Radicale on loopback; a relay in front of
// it plays a server that answers 503.
#include <QAction>
#include <QInputMethodEvent>
#include <QPlainTextEdit>

#include <chrono>
#include <sys/stat.h>

#include "app/model/date_text.h"
#include "app/model/month_file.h"
#include "app/model/settings.h"
#include "app/sync/sync_engine.h"
#include "app/sync/sync_settings.h"
#include "app/sync/sync_state.h"
#include "platform/net/http.h"
#include "platform/system/file_lock.h"
#include "tests/app/main_window_fixture.h"
#include "tests/support/faulty_relay.h"
#include "tests/support/radicale_server.h"

namespace {

using platform::net::HttpRequest;
using platform::net::HttpResponse;
using testsupport::RadicaleServer;

constexpr char kMakeJournalCalendar[] =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?><c:mkcalendar xmlns:d=\"DAV:\" "
    "xmlns:c=\"urn:ietf:params:xml:ns:caldav\"><d:set><d:prop><c:supported-calendar-component-set>"
    "<c:comp name=\"VJOURNAL\"/></c:supported-calendar-component-set></d:prop></d:set>"
    "</c:mkcalendar>";

class MainSyncTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        ASSERT_TRUE(server.Running());
        ASSERT_EQ(Send("MKCALENDAR", server.CalendarUrl(), kMakeJournalCalendar).Status, 201);
        windows.Write("pw", std::string(RadicaleServer::kPassword) + "\n");
        ::chmod((windows / "pw").c_str(), 0600);
        Configure(server.CalendarUrl(), 15);
        beforeShow = [this](velmarl::MainWindow &w) {
            w.Syncs().SetTiming({[this] { return clock; }, closingLimitMs});
        };
    }

    // Starts the window and lets the sync at its start (on a thread of its own) end.
    void Start(const LocalDateTime &now) {
        MainWindowTest::Start(now);
        if (window)
            WaitForSync();
    }
    void WaitForSync() {
        ASSERT_TRUE(QTest::qWaitFor([&] { return !window->Syncs().Running(); }, 120000));
    }

    static void Configure(const std::string &url, int minutes) {
        velmarl::WriteSyncSettings({url, RadicaleServer::kUser, "", minutes});
    }

    HttpResponse Send(const std::string &method, const std::string &url, std::string body = {}) {
        HttpRequest r = testsupport::AccountRequest(method, url, std::move(body));
        if (method == "PUT")
            r.Headers.emplace_back("Content-Type", "text/calendar; charset=utf-8");
        return http.Send(r);
    }
    // The text of a day's resource on the server ("" when there is none).
    std::string OnServer(const std::string &day) {
        const HttpResponse r = Send("GET", server.CalendarUrl() + day + ".ics");
        return r.Status == 200 ? r.Body : std::string();
    }
    // An entry as another machine or a phone leaves it on the server.
    void PutOnServer(const std::string &day, const std::string &text) {
        const HttpResponse r =
            Send("PUT", server.CalendarUrl() + day + ".ics",
                 "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//other//EN\r\nBEGIN:VJOURNAL\r\n"
                 "UID:other-" +
                     day + "\r\nDTSTAMP:19950501T010000Z\r\nDTSTART;VALUE=DATE:" + day +
                     "\r\nSUMMARY:" + text + "\r\nDESCRIPTION:" + text +
                     "\r\nEND:VJOURNAL\r\nEND:VCALENDAR\r\n");
        ASSERT_TRUE(r.Status == 201 || r.Status == 204) << r.Status;
    }
    // Whether the last sync recorded the day as synced.
    bool Recorded(int key) {
        const velmarl::Result<velmarl::SyncState> s = velmarl::LoadSyncState(program.Path() + "/");
        return s.Ok() && s.Value().Days.count(key);
    }

    // The cursor day's entry typed as an input method commits it; committed
    // with Shift+Enter unless left open.
    void Write(const char *text, bool commit = true) {
        Key(Qt::Key_Return);
        ASSERT_TRUE(Form()("TxtEditor").Visible());
        QInputMethodEvent e;
        e.setCommitString(QString::fromUtf8(text));
        QApplication::sendEvent(EditorView(), &e);
        QApplication::processEvents();
        if (commit) {
            QTest::keyClick(EditorView(), Qt::Key_Return, Qt::ShiftModifier);
            QApplication::processEvents();
            ASSERT_FALSE(Form()("TxtEditor").Visible());
        }
    }
    void Menu(const char *caption, bool waitForSync = true) {
        for (QAction *a : Window()->findChildren<QAction *>())
            if (WithoutAccessKeys(a->text()) == QString::fromUtf8(caption)) {
                a->trigger();
                QApplication::processEvents();
                if (waitForSync)
                    WaitForSync();
                return;
            }
        ADD_FAILURE() << "no menu item " << caption;
    }
    std::string MonthFile() { return program.Read("NI199505.VLM"); }

    RadicaleServer server;
    platform::net::QtHttpTransport http;
    testsupport::ScopedEnv passwordFile{velmarl::kSyncPasswordFileVariable, windows / "pw"};
    int64_t clock = 1000; // the seconds of the steady clock the automatic syncs see
    // The close's limit: the window's own ten seconds would only make the
    // tests of a server that keeps it waiting slow.
    int closingLimitMs = 1000;
};

TEST_F(MainSyncTest, TheStartSyncShowsAnEntryFromTheServerInTheShownMonth) {
    PutOnServer("19950502", "電話で書いた");
    Start(At(1995, 5, 3));
    EXPECT_EQ(window->Shown().Model().DayText[2], "電話で書いた\r\n");
    EXPECT_NE(MonthFile().find(Cp932("<1995/05/02> (火)\r\n電話で書いた\r\n")), std::string::npos)
        << MonthFile();
    EXPECT_TRUE(Recorded(19950502));
    EXPECT_TRUE(boxes.empty()) << boxes.front(); // a sync that went well is not announced
}

// A first sync of a year runs while the window goes on: the title tells how
// far it is, the grid answers keys, and closing the window stops the sync at
// once, quietly. The next start sends only the rest: the days the server
// took before the close keep the ETags they were recorded with.
TEST_F(MainSyncTest, AFirstSyncOfAYearLeavesTheWindowFreeAndAClosedOneGoesOnAtTheNextStart) {
    for (int m = 1; m <= 12; ++m) {
        velmarl::MonthFile month;
        velmarl::ResetMonth(month, 1994, m, velmarl::DaysOfMonth(1994, m));
        for (int d = 1; d <= month.Days; ++d)
            month.DayText[d] = "一九九四年 " + std::to_string(m * 100 + d) + "\r\n";
        month.Dirty = true;
        ASSERT_TRUE(velmarl::SaveMonthFile(month, program.Path() + "/").Ok());
    }
    const auto state = [&] {
        const velmarl::Result<velmarl::SyncState> s = velmarl::LoadSyncState(program.Path() + "/");
        return s.Ok() ? s.Value() : velmarl::SyncState{};
    };
    MainWindowTest::Start(At(1995, 5, 3));
    ASSERT_TRUE(window->Syncs().Running());
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return Form().Text("Caption").find("同期中: 送信 ") != std::string::npos; }, 60000))
        << Form().Text("Caption");
    EXPECT_NE(Form().Text("Caption").find(" / 365 日"), std::string::npos)
        << Form().Text("Caption");
    Key(Qt::Key_Down);
    EXPECT_EQ(CurDay(), 4);
    ASSERT_TRUE(QTest::qWaitFor([&] { return state().Days.size() >= 20; }, 60000));
    ASSERT_TRUE(window->Syncs().Running()) << "the year was sent before the test could close";
    ASSERT_TRUE(Form().Unload());
    EXPECT_FALSE(Form().IsLoaded());
    EXPECT_TRUE(boxes.empty()) << boxes.front();
    const velmarl::SyncState closed = state();
    EXPECT_LT(closed.Days.size(), 365u);
    EXPECT_LE(closed.Sending.size(), 1u); // the day whose PUT the close cut off, if any
    window.reset();

    Start(At(1995, 5, 3));
    EXPECT_TRUE(boxes.empty()) << boxes.front();
    const velmarl::SyncState done = state();
    EXPECT_EQ(done.Days.size(), 365u);
    for (const auto &[key, day] : closed.Days) {
        ASSERT_TRUE(done.Days.count(key)) << key;
        EXPECT_EQ(done.Days.at(key).Resources, day.Resources) << key << " sent again";
    }
    EXPECT_EQ(Form().Text("Caption").find("同期中"), std::string::npos) << Form().Text("Caption");
}

// A sync meets a server that takes requests and never answers, at the start
// or asked for by hand: the window goes on, and closing it ends the request
// at once, telling nothing; the next sync sends the day.
TEST_F(MainSyncTest, AWindowWhoseSyncHangsStillClosesAtOnce) {
    for (const bool byHand : {false, true}) {
        SCOPED_TRACE(byHand ? "by hand" : "at the start");
        testsupport::FaultyRelay relay(server.Port());
        Configure(relay.Origin() + "/" + RadicaleServer::kUser + "/diary/", byHand ? 0 : 15);
        relay.Hang();
        MainWindowTest::Start(At(1995, 5, 3));
        Write("待たない");
        if (byHand)
            Menu("今すぐ同期", /*waitForSync=*/false);
        ASSERT_TRUE(window->Syncs().Running());
        EXPECT_NE(Form().Text("Caption").find("同期中"), std::string::npos)
            << Form().Text("Caption");
        const auto start = std::chrono::steady_clock::now();
        ASSERT_TRUE(Form().Unload());
        const auto took = std::chrono::steady_clock::now() - start;
        relay.Heal();
        // Not the request's idle timeout (30 s), which the close would otherwise wait for.
        EXPECT_LT(took, std::chrono::seconds(20));
        EXPECT_FALSE(Form().IsLoaded());
        EXPECT_FALSE(window->Syncs().Running());
        EXPECT_TRUE(boxes.empty()) << boxes.front();
        EXPECT_NE(MonthFile().find(Cp932("待たない")), std::string::npos);
        window.reset();
        Start(At(1995, 5, 3));
        if (byHand)
            Menu("今すぐ同期");
        EXPECT_NE(OnServer("19950503").find("DESCRIPTION:待たない"), std::string::npos);
        ASSERT_TRUE(Form().Unload());
        window.reset();
        boxes.clear();
        ASSERT_EQ(Send("DELETE", server.CalendarUrl() + "19950503.ics").Status, 200);
        std::filesystem::remove(program / "NI199505.VLM");
        std::filesystem::remove(program / velmarl::kSyncStateFile);
    }
}

TEST_F(MainSyncTest, WithoutMinutesNothingSyncsByItself) {
    Configure(server.CalendarUrl(), 0);
    PutOnServer("19950502", "電話で書いた");
    Start(At(1995, 5, 3));
    EXPECT_EQ(window->Shown().Model().DayText[2], "");
    Write("夕立");
    ASSERT_TRUE(Form().Unload());
    EXPECT_EQ(OnServer("19950503"), "");
    EXPECT_FALSE(std::filesystem::exists(program / velmarl::kSyncStateFile));
    EXPECT_TRUE(boxes.empty());
}

TEST_F(MainSyncTest, TheExitSyncSendsWhatWasCommittedWhateverIsLeftInTheEditor) {
    struct Case {
        const char *Name;
        bool Commit;         // else the entry is still in the editor at the close
        const char *NextDay; // then typed on the next day and left in the editor
        int Answer;          // to the question about the entry being edited
        bool NextDaySent;
    } cases[] = {
        {"committed", true, nullptr, IDNO, false},
        {"being edited, kept at the close", false, nullptr, IDYES, false},
        {"committed, the next day kept at the close", true, "翌日", IDYES, true},
        {"committed, the next day dropped at the close", true, "翌日", IDNO, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        Start(At(1995, 5, 3));
        Write("夕立", c.Commit);
        if (c.NextDay) {
            Key(Qt::Key_Down);
            Write(c.NextDay, false);
        }
        EXPECT_EQ(OnServer("19950503"), "") << "a commit alone does not sync";
        answer = c.Answer;
        boxes.clear();
        ASSERT_TRUE(Form().Unload());
        EXPECT_NE(OnServer("19950503").find("DESCRIPTION:夕立"), std::string::npos)
            << OnServer("19950503");
        EXPECT_TRUE(Recorded(19950503));
        EXPECT_EQ(OnServer("19950504").find("DESCRIPTION:翌日") != std::string::npos,
                  c.NextDaySent);
        // Only the question about the entry being edited.
        EXPECT_EQ(boxes.size(), c.Commit && !c.NextDay ? 0u : 1u);
        window.reset();
        for (const char *day : {"19950503", "19950504"})
            Send("DELETE", server.CalendarUrl() + day + ".ics");
        std::filesystem::remove(program / "NI199505.VLM");
        std::filesystem::remove(program / velmarl::kSyncStateFile);
    }
}

TEST_F(MainSyncTest, AClockTickSyncsOnceTheMinutesHavePassed) {
    Start(At(1995, 5, 3, 9, 5));
    Write("朝の散歩");
    // The designed tick is three seconds; a shorter one runs the same handler.
    ASSERT_TRUE(Form()("Timer1").Set("Interval", 1));
    platform::SetClock(At(1995, 5, 3, 9, 19));
    clock += 14 * 60;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return Form()("TxtDate").Text("Text") == "1995年5月3日  憲法記念日  09:19"; },
        60000));
    EXPECT_FALSE(Recorded(19950503)) << "synced before its minutes";

    clock += 60;
    EXPECT_TRUE(QTest::qWaitFor([&] { return Recorded(19950503); }, 60000));
    ASSERT_TRUE(Form()("Timer1").Set("Interval", 0));
    EXPECT_NE(OnServer("19950503").find("DESCRIPTION:朝の散歩"), std::string::npos);

    // The next tick's sync is fifteen minutes on, and brings what came meanwhile.
    PutOnServer("19950504", "他の端末から");
    ASSERT_TRUE(Form()("Timer1").Set("Interval", 1));
    clock += 15 * 60;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return window->Shown().Model().DayText[4] == "他の端末から\r\n"; }, 60000));
    ASSERT_TRUE(Form()("Timer1").Set("Interval", 0));
    EXPECT_TRUE(boxes.empty()) << boxes.front();
}

// Down at the close, whether already down at the start or gone meanwhile:
// the entry stays in its month file, the user is told, the window closes,
// and the next start sends it.
TEST_F(MainSyncTest, AServerDownAtTheCloseLosesNothingTellsAndStillCloses) {
    for (const bool downFromStart : {false, true}) {
        SCOPED_TRACE(downFromStart ? "down from the start" : "gone after the start");
        if (downFromStart)
            server.Stop();
        Start(At(1995, 5, 3));
        EXPECT_EQ(boxes.size(), downFromStart ? 1u : 0u);
        Write("停電の日");
        server.Stop();
        boxes.clear();
        ASSERT_TRUE(Form().Unload());
        EXPECT_FALSE(Form().IsLoaded());
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_NE(boxes[0].find("同期できませんでした"), std::string::npos) << boxes[0];
        EXPECT_NE(boxes[0].find("接続できません"), std::string::npos) << boxes[0];
        EXPECT_NE(boxes[0].find("保存されています"), std::string::npos) << boxes[0];
        EXPECT_EQ(boxes[0].find(RadicaleServer::kPassword), std::string::npos);
        EXPECT_NE(MonthFile().find(Cp932("停電の日")), std::string::npos);
        EXPECT_FALSE(Recorded(19950503));
        window.reset();

        server.Start();
        ASSERT_TRUE(server.Running());
        boxes.clear();
        Start(At(1995, 5, 3));
        EXPECT_NE(OnServer("19950503").find("DESCRIPTION:停電の日"), std::string::npos);
        EXPECT_TRUE(boxes.empty()) << boxes.front();
        ASSERT_TRUE(Form().Unload());
        window.reset();
        ASSERT_EQ(Send("DELETE", server.CalendarUrl() + "19950503.ics").Status, 200);
        std::filesystem::remove(program / "NI199505.VLM");
        std::filesystem::remove(program / velmarl::kSyncStateFile);
    }
}

// A message box runs events while it waits, the clock's ticks among them: a
// sync falling due while the question about a change made elsewhere is open
// waits for its answer instead of asking it again over it.
TEST_F(MainSyncTest, NoSyncRunsWhileTheQuestionAboutAnOutsideChangeIsOpen) {
    Start(At(1995, 5, 3, 9, 5));
    window->Shown().Model().DayText[3] = "ここだけ";
    Dirty() = true;
    int questions = 0, depth = 0;
    platform::SetMessageBoxHook([&](const platform::MessageBoxCall &call) {
        boxes.push_back(call.text);
        if (call.text.find("ほかのプログラムで変更されました") == std::string::npos)
            return IDOK;
        ++questions;
        if (depth++ == 0) { // the box stays open over a few ticks, with a sync due
            clock += 16 * 60;
            platform::SetClock(At(1995, 5, 3, 9, 6));
            EXPECT_TRUE(Form()("Timer1").Set("Interval", 1));
            EXPECT_TRUE(QTest::qWaitFor(
                [&] { return Form()("TxtDate").Text("Text") == "1995年5月3日  憲法記念日  09:06"; },
                60000));
            QTest::qWait(50);
            EXPECT_TRUE(Form()("Timer1").Set("Interval", 0));
        }
        --depth;
        return IDCANCEL;
    });
    program.Write("NI199505.VLM", Cp932("<1995/05/03> (水)\r\nよそで書いた\r\n"));
    window->OnDiskChange(program / "NI199505.VLM");
    EXPECT_EQ(questions, 1);
    EXPECT_EQ(window->Shown().Model().DayText[3], "ここだけ");
    EXPECT_TRUE(Dirty());
    EXPECT_NE(MonthFile().find(Cp932("よそで書いた")), std::string::npos);
    EXPECT_FALSE(Recorded(19950503));
}

TEST_F(MainSyncTest, AServerThatDoesNotAnswerAtTheCloseLosesNothingTellsAndStillCloses) {
    testsupport::FaultyRelay relay(server.Port());
    Configure(relay.Origin() + "/" + RadicaleServer::kUser + "/diary/", 15);
    Start(At(1995, 5, 3));
    Write("音沙汰なし");
    relay.Hang();
    boxes.clear();
    ASSERT_TRUE(Form().Unload());
    relay.Heal();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("時間切れ"), std::string::npos) << boxes[0];
    EXPECT_NE(boxes[0].find("保存されています"), std::string::npos) << boxes[0];
    EXPECT_NE(MonthFile().find(Cp932("音沙汰なし")), std::string::npos);
    EXPECT_FALSE(Recorded(19950503));
    EXPECT_EQ(OnServer("19950503"), "");
}

// A server that sends a byte now and then is progress enough for the idle
// timeout; the close still waits no longer than its own deadline in all.
TEST_F(MainSyncTest, AServerThatTricklesAtTheCloseStillLetsTheWindowClose) {
    testsupport::FaultyRelay relay(server.Port());
    Configure(relay.Origin() + "/" + RadicaleServer::kUser + "/diary/", 15);
    Start(At(1995, 5, 3));
    Write("ぽつぽつ");
    relay.Trickle(200);
    boxes.clear();
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(Form().Unload());
    const auto took = std::chrono::steady_clock::now() - start;
    relay.Heal();
    // The server's first answer alone would take minutes at this pace.
    EXPECT_LT(took, std::chrono::seconds(30));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("時間切れ"), std::string::npos) << boxes[0];
    EXPECT_NE(MonthFile().find(Cp932("ぽつぽつ")), std::string::npos);
    EXPECT_FALSE(Recorded(19950503));
}

TEST_F(MainSyncTest, SyncNowAgainstAServerAnswering503TellsAndTheNextSyncFinishes) {
    testsupport::FaultyRelay relay(server.Port());
    Configure(relay.Origin() + "/" + RadicaleServer::kUser + "/diary/", 0);
    Start(At(1995, 5, 3));
    Write("雨");
    relay.Fail("PUT", 503);
    Menu("今すぐ同期");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("同期できませんでした"), std::string::npos) << boxes[0];
    EXPECT_NE(boxes[0].find("(503)"), std::string::npos) << boxes[0];
    EXPECT_EQ(window->Shown().Model().DayText[3], "雨");
    EXPECT_NE(MonthFile().find(Cp932("<1995/05/03> (水)\r\n雨\r\n")), std::string::npos);
    EXPECT_FALSE(Recorded(19950503));
    EXPECT_EQ(OnServer("19950503"), "");

    relay.Heal();
    boxes.clear();
    Menu("今すぐ同期");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("同期しました (送信 1 日"), std::string::npos) << boxes[0];
    EXPECT_TRUE(Recorded(19950503));
    EXPECT_NE(OnServer("19950503").find("DESCRIPTION:雨"), std::string::npos);
}

// A day removed on the server and so here by an automatic sync (at the close)
// is told, with where its text was kept.
TEST_F(MainSyncTest, ADayRemovedHereByAnAutomaticSyncIsToldWithWhereItsTextIs) {
    PutOnServer("19950502", "消される日");
    Start(At(1995, 5, 3));
    ASSERT_EQ(window->Shown().Model().DayText[2], "消される日\r\n");
    ASSERT_EQ(Send("DELETE", server.CalendarUrl() + "19950502.ics").Status, 200);
    boxes.clear();
    ASSERT_TRUE(Form().Unload());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("1995-05-02: 他の端末で削除されたため"), std::string::npos) << boxes[0];
    std::string kept;
    for (const std::string &name : program.Names())
        if (name.starts_with("NI199505.VLM.") && name.ends_with(".deleted"))
            kept = name;
    ASSERT_FALSE(kept.empty());
    EXPECT_NE(boxes[0].find(kept), std::string::npos) << boxes[0];
    EXPECT_EQ(program.Read(kept), Cp932("<1995/05/02> (火)\r\n消される日\r\n"));
    EXPECT_EQ(MonthFile().find(Cp932("消される日")), std::string::npos);
}

// Another program (velmarl --sync from a script) syncs the data directory
// while this window runs: the window's own syncs wait their turn. A sync due
// at the start is put off quietly; the menu item says why it did nothing.
TEST_F(MainSyncTest, TheWindowsSyncsWaitWhileAnotherProgramSyncsTheDataDirectory) {
    PutOnServer("19950502", "電話で書いた");
    {
        const platform::FileLock running(program / velmarl::kSyncLockFile);
        ASSERT_TRUE(running.Held());
        Start(At(1995, 5, 3));
        EXPECT_TRUE(boxes.empty()) << boxes.front();
        EXPECT_EQ(window->Shown().Model().DayText[2], "");
        Menu("今すぐ同期");
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0], velmarl::kSyncBusyMessage);
        EXPECT_FALSE(std::filesystem::exists(program / velmarl::kSyncStateFile));
    }
    // Its turn comes at the next tick, not minutes later.
    ASSERT_TRUE(Form()("Timer1").Set("Interval", 1));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return window->Shown().Model().DayText[2] == "電話で書いた\r\n"; }, 60000));
    ASSERT_TRUE(Form()("Timer1").Set("Interval", 0));
    EXPECT_EQ(boxes.size(), 1u);
}

// With a day edited here and not yet saved, another program syncs the data
// directory and brings a day written elsewhere. Keeping this window's text
// keeps only the day edited here: the day the sync brought stays as it came,
// so the next sync neither sends the old text back nor puts it together.
TEST_F(MainSyncTest, KeepingThisWindowsTextAfterAnOutsideSyncKeepsWhatTheSyncBrought) {
    Configure(server.CalendarUrl(), 0);
    program.Write("NI199505.VLM", Cp932("<1995/05/04> (木)\r\n元の四日\r\n"));
    Start(At(1995, 5, 3));
    Menu("今すぐ同期");
    ASSERT_TRUE(Recorded(19950504));
    boxes.clear();

    window->Shown().Model().DayText[3] = "窓で書いた\r\n";
    Dirty() = true;
    std::string four = OnServer("19950504");
    const std::size_t text = four.find("DESCRIPTION:");
    ASSERT_NE(text, std::string::npos) << four;
    four.replace(text, four.find("\r\n", text) - text, "DESCRIPTION:電話で直した四日");
    ASSERT_EQ(Send("PUT", server.CalendarUrl() + "19950504.ics", four).Status / 100, 2);
    platform::net::QtHttpTransport outsideHttp;
    velmarl::SyncRun outside;
    outside.DataPath = program.Path() + "/";
    outside.Settings = velmarl::ReadSyncSettings();
    outside.Password = RadicaleServer::kPassword;
    outside.Http = &outsideHttp;
    const velmarl::SyncReport brought = velmarl::RunSync(outside);
    ASSERT_EQ(brought.Outcome, velmarl::SyncOutcome::InSync) << velmarl::SyncReportText(brought);
    ASSERT_NE(MonthFile().find(Cp932("電話で直した四日")), std::string::npos);

    answer = IDYES;
    EXPECT_TRUE(window->Shown().Save());
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_NE(boxes[0].find("ほかのプログラムで変更されました"), std::string::npos) << boxes[0];
    EXPECT_NE(boxes[1].find("3 日"), std::string::npos) << boxes[1];
    EXPECT_NE(MonthFile().find(Cp932("<1995/05/03> (水)\r\n窓で書いた\r\n<1995/05/04> (木)\r\n"
                                     "電話で直した四日\r\n")),
              std::string::npos)
        << MonthFile();
    EXPECT_EQ(window->Shown().Model().DayText[4], "電話で直した四日\r\n");
    EXPECT_FALSE(Dirty());

    boxes.clear();
    Menu("今すぐ同期");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("同期しました (送信 1 日"), std::string::npos) << boxes[0];
    EXPECT_NE(OnServer("19950503").find("DESCRIPTION:窓で書いた"), std::string::npos);
    four = OnServer("19950504");
    EXPECT_NE(four.find("電話で直した四日"), std::string::npos) << four;
    EXPECT_EQ(four.find("DESCRIPTION:元の四日"), std::string::npos) << four;
    EXPECT_EQ(four.find("―――――"), std::string::npos) << four;
}

} // namespace
