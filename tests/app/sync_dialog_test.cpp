// frmSync driven through its form against a Radicale on loopback.
#include "app/dialogs/sync_dialog.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

#include "app/model/own_files.h"
#include "app/model/settings.h"
#include "tests/app/dialog_fixture.h"
#include "tests/support/radicale_server.h"

namespace {

using testsupport::RadicaleServer;

// Opens the sync dialog as a user would see it and presses its buttons. The transport is a fixture
// member, so it outlives the dialogs bound to it and lets a test speak to the server directly as
// well.
class SyncDialog : public DialogTest {
protected:
    platform::net::QtHttpTransport http;
    std::unique_ptr<forms::Form> Open() {
        // Load can give null, so callers assert on the result before using it. The settings are
        // bound before Show.
        auto dialog = Load("frmSync");
        if (dialog) {
            velmarl::BindSyncSettings(*dialog, http);
            dialog->Show();
        }
        return dialog;
    }
    // The button is looked up by its caption, so a change of wording on the form must be followed
    // here. The click is delivered synchronously, and the tests read the result right after it.
    static void Click(const char *caption) {
        QTest::mouseClick(Button("frmSync", QString::fromUtf8(caption)), Qt::LeftButton);
    }
};

TEST_F(SyncDialog, TheConnectionTestSaysWhatItFoundAndOkKeepsThePasswordOutOfTheSettings) {
    RadicaleServer server;
    ASSERT_TRUE(server.Running());
    // The calendar is made directly through the protocol, not through the dialog; the VJOURNAL
    // component is what lets it hold diary entries. Status 201 means created.
    platform::net::HttpRequest make;
    make.Method = "MKCALENDAR";
    make.Url = server.CalendarUrl();
    make.User = RadicaleServer::kUser;
    make.Password = RadicaleServer::kPassword;
    make.Body = "<c:mkcalendar xmlns:d=\"DAV:\" xmlns:c=\"urn:ietf:params:xml:ns:caldav\"><d:set>"
                "<d:prop><d:displayname>日記</d:displayname><c:supported-calendar-component-set>"
                "<c:comp name=\"VJOURNAL\"/></c:supported-calendar-component-set></d:prop></d:set>"
                "</c:mkcalendar>";
    ASSERT_EQ(http.Send(make).Status, 201);

    auto dialog = Open();
    ASSERT_TRUE(dialog);
    forms::Form &d = *dialog;
    EXPECT_EQ(d("TxtPassword").Text("PasswordChar"), "*");
    EXPECT_TRUE(d("TxtUrl").Set("Text", server.CalendarUrl()));
    EXPECT_TRUE(d("TxtUser").Set("Text", RadicaleServer::kUser));
    EXPECT_TRUE(d("TxtPassword").Set("Text", "wrong"));
    Click("接続テスト");
    EXPECT_NE(d("LblResult").Text("Caption").find("パスワード"), std::string::npos)
        << d("LblResult").Text("Caption");

    // The account's principal: its one calendar for journals is found and taken.
    EXPECT_TRUE(d("TxtPassword").Set("Text", RadicaleServer::kPassword));
    EXPECT_TRUE(d("TxtUrl").Set("Text", server.Origin() + "/" + RadicaleServer::kUser + "/"));
    Click("接続テスト");
    EXPECT_NE(d("LblResult").Text("Caption").find("見つかった"), std::string::npos)
        << d("LblResult").Text("Caption");
    // The connection test replaced the typed principal by the calendar's own URL. With a single
    // match there is nothing to choose, so the list stays hidden.
    EXPECT_EQ(d("TxtUrl").Text("Text"), server.CalendarUrl());
    EXPECT_FALSE(d("LstCalendars").Visible());

    // The URL now names the calendar itself, so this click checks it rather than searching, and
    // the message quotes its display name.
    EXPECT_TRUE(d("TxtMinutes").Set("Text", "15"));
    Click("接続テスト");
    const std::string found = d("LblResult").Text("Caption");
    EXPECT_NE(found.find("接続できました"), std::string::npos) << found;
    EXPECT_NE(found.find("「日記」"), std::string::npos) << found;
    Screenshot("frmSync", "frmSync.png");

    Click("OK");
    // OK stores the values and unloads the form, while the Form object lives on in dialog and can
    // still be asked.
    EXPECT_FALSE(dialog->IsLoaded());
    const std::string ini = windows.Read(velmarl::kSettingsFile);
    EXPECT_NE(ini.find("SyncUrl=" + server.CalendarUrl()), std::string::npos) << ini;
    EXPECT_NE(ini.find("SyncMinutes= 15"), std::string::npos) << ini;
    EXPECT_EQ(ini.find(RadicaleServer::kPassword), std::string::npos);
    // The password went to a file of its own. Masking with 0777 drops the file type bits, leaving
    // read and write for the owner alone.
    struct stat st {};
    ASSERT_EQ(::stat((windows / "sync-password").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_TRUE(TakeMessages().empty());
}

// Several calendars for journals are listed to choose from; with none (only
// one for events), the dialog offers to make one and makes it.
TEST_F(SyncDialog, TheServersCalendarsAreListedOrOneIsMade) {
    RadicaleServer server;
    ASSERT_TRUE(server.Running());
    const auto make = [&](const std::string &name, const std::string &title, const char *comp) {
        platform::net::HttpRequest r;
        r.Method = "MKCALENDAR";
        r.Url = server.CalendarUrl(name);
        r.User = RadicaleServer::kUser;
        r.Password = RadicaleServer::kPassword;
        r.Body =
            std::string("<c:mkcalendar xmlns:d=\"DAV:\" xmlns:c=\"urn:ietf:params:xml:ns:caldav\">"
                        "<d:set><d:prop><d:displayname>") +
            title + "</d:displayname><c:supported-calendar-component-set><c:comp name=\"" + comp +
            "\"/></c:supported-calendar-component-set></d:prop></d:set></c:mkcalendar>";
        return http.Send(r).Status;
    };
    // An events calendar can't store journals, so the search below finds a calendar but none that
    // fits.
    ASSERT_EQ(make("events", "予定", "VEVENT"), 201);

    auto dialog = Open();
    ASSERT_TRUE(dialog);
    forms::Form &d = *dialog;
    // The well-known address is where CalDAV clients may begin discovery without knowing the
    // user's path.
    EXPECT_TRUE(d("TxtUrl").Set("Text", server.Origin() + "/.well-known/caldav"));
    EXPECT_TRUE(d("TxtUser").Set("Text", RadicaleServer::kUser));
    EXPECT_TRUE(d("TxtPassword").Set("Text", RadicaleServer::kPassword));
    Click("接続テスト");
    EXPECT_NE(d("LblResult").Text("Caption").find("どれも日記 (VJOURNAL) を保存できません"),
              std::string::npos)
        << d("LblResult").Text("Caption");
    ASSERT_TRUE(d("CmdMake").Visible());
    // One click makes the calendar, enters its URL and tests the connection, after which the
    // button disappears.
    Click("日記用のカレンダーを作る");
    const std::string made = d("LblResult").Text("Caption");
    EXPECT_NE(made.find("作りました"), std::string::npos) << made;
    EXPECT_NE(made.find("接続できました"), std::string::npos) << made;
    EXPECT_EQ(d("TxtUrl").Text("Text"), server.CalendarUrl("diary"));
    EXPECT_FALSE(d("CmdMake").Visible());

    ASSERT_EQ(make("work", "仕事の日記", "VJOURNAL"), 201);
    // With the bare origin the search meets events, diary and work; the two that take journals are
    // listed.
    EXPECT_TRUE(d("TxtUrl").Set("Text", server.Origin()));
    Click("接続テスト");
    forms::Control &list = d("LstCalendars");
    ASSERT_TRUE(list.Visible());
    ASSERT_EQ(list.Int("ListCount"), 2);
    EXPECT_NE(d("LblResult").Text("Caption").find("2 個見つかりました"), std::string::npos);
    Screenshot("frmSync", "frmSync-calendars.png");
    // The server's order isn't assumed: if entry 0 isn't the wanted calendar, entry 1 is, as there
    // are two.
    int work = list.Get("List", 0).AsString().find("仕事の日記") != std::string::npos ? 0 : 1;
    EXPECT_TRUE(list.Set("ListIndex", work));
    EXPECT_EQ(d("TxtUrl").Text("Text"), server.CalendarUrl("work"));
    Click("OK");
    EXPECT_NE(windows.Read(velmarl::kSettingsFile).find("SyncUrl=" + server.CalendarUrl("work")),
              std::string::npos);
    EXPECT_TRUE(TakeMessages().empty());
}

// A number of minutes the dialog cannot take is told and nothing is stored,
// rather than taken silently as 0 (or its leading digits).
TEST_F(SyncDialog, MinutesThatCannotBeTakenAreTold) {
    // Whole numbers from 0 to 1440, the minutes of a day, are taken; surrounding blanks are
    // ignored and an empty box means 0. Unlike with LeadingNumber, trailing text as in "10分" makes
    // the input invalid.
    struct Case {
        const char *typed;
        const char *stored; // nullptr: refused
    } cases[] = {{"abc", nullptr},  {"-5", nullptr},   {"2.5", nullptr},
                 {"1441", nullptr}, {"10分", nullptr}, {"30", "30"},
                 {" 15 ", "15"},    {"", "0"},         {"1440", "1440"}};
    for (const Case &c : cases) {
        // The earlier value 7 differs from all the results expected below, so a refused entry
        // shows as 7 still being there.
        velmarl::WriteIni("VELMARL", "SyncMinutes", " 7");
        auto dialog = Open();
        ASSERT_TRUE(dialog);
        EXPECT_TRUE((*dialog)("TxtMinutes").Set("Text", c.typed));
        Click("OK");
        const std::vector<std::string> told = TakeMessages();
        if (c.stored) {
            EXPECT_TRUE(told.empty()) << c.typed;
            EXPECT_EQ(velmarl::ReadIni("VELMARL", "SyncMinutes"), c.stored) << c.typed;
        } else {
            ASSERT_EQ(told.size(), 1u) << c.typed;
            EXPECT_NE(told[0].find("0 から 1440 までの整数"), std::string::npos) << told[0];
            EXPECT_EQ(velmarl::ReadIni("VELMARL", "SyncMinutes"), "7") << c.typed;
            EXPECT_TRUE(dialog->IsLoaded()) << "the dialog stays open: " << c.typed;
        }
        dialog.reset();
    }
}

// A session bus that only counts who connects to it and hangs up on them:
// the secret store is reached through the bus, so a connection is a question
// to the store (which then finds none).
class CountingBus {
public:
    // The thread starts last, once the descriptor and listening_ are set. If the socket can't be
    // opened, fd_ stays -1, which poll ignores, so the thread idles and Listening() tells the
    // test.
    explicit CountingBus(const std::string &path) : path_(path) {
        fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // address starts zeroed and the copy leaves its last byte alone, so the path is terminated
        // even when it is too long and gets cut.
        std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
        listening_ = fd_ >= 0 &&
                     ::bind(fd_, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0 &&
                     ::listen(fd_, 8) == 0;
        thread_ = std::thread([this] {
            while (!stop_) {
                // poll waits at most 20 ms, so the thread soon notices stop_; a plain accept could
                // block the destructor's join for good.
                pollfd p{fd_, POLLIN, 0};
                if (::poll(&p, 1, 20) > 0)
                    if (const int client = ::accept(fd_, nullptr, nullptr); client >= 0) {
                        // Counted before the hang-up, so a client that has seen the connection
                        // close is already in the number.
                        ++connections_;
                        ::close(client);
                    }
            }
        });
    }
    ~CountingBus() {
        // The thread must be stopped and joined before the descriptor is closed, or it could poll
        // a number that is closed or reused.
        stop_ = true;
        thread_.join();
        ::close(fd_);
        ::unlink(path_.c_str());
    }
    bool Listening() const { return listening_; }
    int Connections() const { return connections_; }

private:
    std::string path_;
    int fd_ = -1;
    // Written before the thread starts and not changed later, so it needs no atomic, unlike the
    // count and the stop flag, which both threads use.
    bool listening_ = false;
    std::atomic<bool> stop_{false};
    std::atomic<int> connections_{0};
    std::thread thread_;
};

// Opening the dialog asks the secret store nothing: the note says a password
// is kept from what is known here (the store took one for this user and URL,
// or the password file holds one). The connection test, which needs the
// password, asks the store, and the note then says what it found.
TEST_F(SyncDialog, TheSecretStoreIsAskedOnlyWhenAPasswordIsNeeded) {
    CountingBus bus(windows / "bus");
    ASSERT_TRUE(bus.Listening());
    // The bus address must point here before a dialog opens. The / joins first, then + puts the
    // prefix before the path.
    testsupport::ScopedEnv address{"DBUS_SESSION_BUS_ADDRESS", "unix:path=" + windows / "bus"};
    const std::string url = "http://127.0.0.1:1/cal/", user = "taro";
    velmarl::WriteSyncSettings({url, user, "", 0});
    // SyncPasswordStoredFor holds user@url, and the note appears when that matches the present
    // settings, so a password kept for another URL doesn't count.
    struct Case {
        const char *what, *storedFor;
        bool noted;
    } cases[] = {
        {"nothing kept", "", false},
        {"kept in the store for these settings", "taro@http://127.0.0.1:1/cal/", true},
        {"kept in the store for another URL", "taro@http://127.0.0.1:1/other/", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        velmarl::WriteIni("VELMARL", "SyncPasswordStoredFor", c.storedFor);
        auto dialog = Open();
        ASSERT_TRUE(dialog);
        EXPECT_EQ((*dialog)("LblStored").Text("Caption"),
                  c.noted ? "(保存済み: 空欄なら変えません)" : "");
        EXPECT_EQ(bus.Connections(), 0);
        dialog.reset();
    }

    velmarl::WriteIni("VELMARL", "SyncPasswordStoredFor", cases[1].storedFor);
    auto dialog = Open();
    ASSERT_TRUE(dialog);
    ASSERT_EQ((*dialog)("LblStored").Text("Caption"), "(保存済み: 空欄なら変えません)");
    Click("接続テスト");
    EXPECT_GT(bus.Connections(), 0);
    EXPECT_EQ((*dialog)("LblStored").Text("Caption"), "") << "the store had none after all";

    // Kept in the file: known without the store.
    dialog.reset();
    // With the marker emptied, the file alone can account for the note.
    velmarl::WriteIni("VELMARL", "SyncPasswordStoredFor", "");
    const int asked = bus.Connections();
    { std::ofstream(windows / "sync-password") << "secret\n"; }
    ::chmod((windows / "sync-password").c_str(), 0600);
    dialog = Open();
    ASSERT_TRUE(dialog);
    EXPECT_EQ((*dialog)("LblStored").Text("Caption"), "(保存済み: 空欄なら変えません)");
    EXPECT_EQ(bus.Connections(), asked);
    EXPECT_TRUE(TakeMessages().empty());
}

// The note that a password is kept fits beside the box in a larger font too.
TEST_F(SyncDialog, TheStoredPasswordNoteFits) {
    const std::string file = windows / "pw";
    testsupport::ScopedEnv passwordFile{velmarl::kSyncPasswordFileVariable, file};
    std::filesystem::remove(file);
    { std::ofstream(file) << "secret\n"; }
    ::chmod(file.c_str(), 0600);
    for (const double size : {9.0, 16.0}) {
        // Open isn't used because the font must be set between binding and Show.
        auto dialog = Load("frmSync");
        ASSERT_TRUE(dialog);
        velmarl::BindSyncSettings(*dialog, http);
        ASSERT_TRUE(dialog->Set("FontSize", size));
        for (const char *name : {"LblStored", "LblUrl"})
            ASSERT_TRUE((*dialog)(name).Set("FontSize", size));
        dialog->Show();
        forms::Control &note = (*dialog)("LblStored");
        // An empty caption would have no width and pass the next check without proving anything.
        ASSERT_NE(note.Text("Caption"), "") << "a password is kept";
        // TextWidth measures in the form's font, which is why the form got the same size as the
        // label.
        EXPECT_GE(note.Width(), dialog->TextWidth(note.Text("Caption"))) << size;
        ExpectInsideClient(*dialog, {"LblStored", "CmdOk", "CmdCancel"});
        dialog.reset();
    }
}

} // namespace
