// frmSync driven through its form against a Radicale on loopback.
#include "app/dialogs/sync_dialog.h"

#include <sys/stat.h>

#include "app/model/settings.h"
#include "tests/app/dialog_fixture.h"
#include "tests/support/radicale_server.h"

namespace {

using testsupport::RadicaleServer;

class SyncDialog : public DialogTest {
protected:
    platform::net::QtHttpTransport http;
    std::unique_ptr<forms::Form> Open() {
        auto dialog = Load("frmSync");
        if (dialog) {
            velmarl::BindSyncSettings(*dialog, http);
            dialog->Show();
        }
        return dialog;
    }
    static void Click(const char *caption) {
        QTest::mouseClick(Button("frmSync", QString::fromUtf8(caption)), Qt::LeftButton);
    }
};

TEST_F(SyncDialog, TheConnectionTestSaysWhatItFoundAndOkKeepsThePasswordOutOfTheSettings) {
    RadicaleServer server;
    ASSERT_TRUE(server.Running());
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
    d("TxtUrl").Set("Text", server.CalendarUrl());
    d("TxtUser").Set("Text", RadicaleServer::kUser);
    d("TxtPassword").Set("Text", "wrong");
    Click("接続テスト");
    EXPECT_NE(d("LblResult").Text("Caption").find("パスワード"), std::string::npos)
        << d("LblResult").Text("Caption");

    d("TxtPassword").Set("Text", RadicaleServer::kPassword);
    d("TxtUrl").Set("Text", server.Origin() + "/" + RadicaleServer::kUser + "/");
    Click("接続テスト");
    EXPECT_NE(d("LblResult").Text("Caption").find("カレンダーのコレクションではありません"),
              std::string::npos);

    d("TxtUrl").Set("Text", server.CalendarUrl());
    d("TxtMinutes").Set("Text", "15");
    Click("接続テスト");
    const std::string found = d("LblResult").Text("Caption");
    EXPECT_NE(found.find("接続できました"), std::string::npos) << found;
    EXPECT_NE(found.find("「日記」"), std::string::npos) << found;
    Screenshot("frmSync", "frmSync.png");

    Click("OK");
    EXPECT_FALSE(dialog->IsLoaded());
    const std::string ini = windows.Read(velmarl::kSettingsFile);
    EXPECT_NE(ini.find("SyncUrl=" + server.CalendarUrl()), std::string::npos) << ini;
    EXPECT_NE(ini.find("SyncMinutes= 15"), std::string::npos) << ini;
    EXPECT_EQ(ini.find(RadicaleServer::kPassword), std::string::npos);
    struct stat st {};
    ASSERT_EQ(::stat((windows / "sync-password").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_TRUE(TakeMessages().empty());
}

} // namespace
