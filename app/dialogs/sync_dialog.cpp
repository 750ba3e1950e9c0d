#include "app/dialogs/sync_dialog.h"

#include <optional>

#include <algorithm>
#include <memory>

#include "app/exchange/exchange_module.h"
#include "app/model/program_state.h"
#include "app/sync/sync_message.h"
#include "platform/forms/services.h"
#include "platform/system/numbers.h"

namespace velmarl {
namespace {

constexpr int kMostMinutes = 24 * 60;

// The minutes as typed: a whole number of 0..kMostMinutes, blanks around it
// allowed; anything else is refused rather than taken as 0.
std::optional<int> TypedMinutes(const std::string &text) {
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return 0; // empty: no automatic sync
    const std::size_t last = text.find_last_not_of(' ');
    const std::string digits = text.substr(first, last - first + 1);
    if (digits.size() > 4 || digits.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    const int minutes = std::stoi(digits);
    return minutes <= kMostMinutes ? std::optional<int>(minutes) : std::nullopt;
}

SyncSettings Typed(forms::Form &d) {
    SyncSettings s;
    s.Url = d("TxtUrl").Text("Text");
    s.User = d("TxtUser").Text("Text");
    s.CaFile = d("TxtCaFile").Text("Text");
    s.Minutes = TypedMinutes(d("TxtMinutes").Text("Text")).value_or(0);
    return s;
}

// The note beside the password box is as wide as its text, and the dialog
// wide enough for it: in a larger font it would be cut off.
void FitStoredNote(forms::Form &d, forms::Control &stored) {
    constexpr int32_t kMargin = 240; // twips, as the designed right margin
    const int32_t width = d.TextWidth(stored.Text("Caption")) + kMargin / 2;
    // Both widths are positive, and a width fails only when negative.
    if (width > stored.Width())
        (void)stored.Set("Width", width);
    const int64_t over = stored.Left() + stored.Width() + kMargin - d.Int("ScaleWidth");
    if (over > 0)
        (void)d.Set("Width", d.Width() + over);
}

void ShowStoredNote(forms::Form &d, bool kept) {
    forms::Control &stored = d("LblStored");
    (void)stored.Set("Caption", kept ? "(保存済み: 空欄なら変えません)" : ""); // any text
    FitStoredNote(d, stored);
}

// The typed password, else the one kept for these settings: the secret store
// is asked here, when the password is needed, and the note then says what it
// found.
std::string PasswordFor(forms::Form &d, const SyncSettings &s) {
    const std::string typed = d("TxtPassword").Text("Text");
    if (!typed.empty())
        return typed;
    const Result<PasswordLookup> kept = LoadSyncPassword(s);
    const bool found = kept.Ok() && kept.Value().Found;
    ShowStoredNote(d, found);
    return found ? kept.Value().Password : std::string();
}

void Load(forms::Form &d) {
    const SyncSettings s = ReadSyncSettings();
    // A tag, a text box's text and a caption take any text.
    (void)d.Set("Tag", "");
    (void)d("TxtUrl").Set("Text", s.Url);
    (void)d("TxtUser").Set("Text", s.User);
    (void)d("TxtCaFile").Set("Text", s.CaFile);
    (void)d("TxtMinutes").Set("Text", std::to_string(s.Minutes));
    (void)d("TxtPassword").Set("Text", "");
    // Known without the secret store, which is asked only when a password is
    // needed (the connection test, a sync).
    const Result<bool> kept = KeptSyncPassword(s);
    ShowStoredNote(d, kept.Ok() && kept.Value());
    (void)d("LblResult").Set("Caption", kept.Message());
}

void Accept(forms::Form &d) {
    if (!TypedMinutes(d("TxtMinutes").Text("Text"))) {
        forms::MsgBox("自動同期 (分) には 0 から " + std::to_string(kMostMinutes) +
                          " までの整数を入力してください (0 なら自動では同期しません)。",
                      forms::kExclamation);
        (void)d("TxtMinutes").SetFocus(); // fails only while the dialog is hidden
        return;
    }
    const SyncSettings s = Typed(d);
    if (!s.Url.empty()) {
        if (const Status url = CheckSyncUrl(s.Url); !url.Ok()) {
            forms::MsgBox(url.Message(), forms::kExclamation);
            (void)d("TxtUrl").SetFocus(); // fails only while the dialog is hidden
            return;
        }
    }
    const std::string typed = d("TxtPassword").Text("Text");
    if (!typed.empty()) {
        if (const Status stored = StoreSyncPassword(s, typed); !stored.Ok()) {
            forms::MsgBox(stored.Message(), forms::kExclamation);
            return;
        }
    }
    WriteSyncSettings(s);
    (void)d.Set("Tag", "Ok"); // a tag takes any text
    d.Unload();
}

} // namespace

namespace {

std::string FoundText(const DavProbe &probe) {
    std::string text = "接続できました。日記 (VJOURNAL) を保存できるカレンダー";
    if (!probe.DisplayName.empty())
        text += "「" + probe.DisplayName + "」";
    text += "です。";
    text += probe.SyncCollection ? "変更分だけを調べる同期 (sync-token) に対応しています。"
                                 : "同期のたびに全件の ETag を調べます。";
    return text;
}

std::string CalendarName(const DavCalendar &c) {
    return c.DisplayName.empty() ? c.Url : c.DisplayName + " (" + c.Url + ")";
}

// A name for a new calendar in the home: "diary/", else "diary-2/" and on.
std::string NewCalendarUrl(const std::string &home, const std::vector<std::string> &taken) {
    const std::string base = home + (home.back() == '/' ? "" : "/");
    for (int n = 1;; ++n) {
        const std::string url = base + (n == 1 ? "diary" : "diary-" + std::to_string(n)) + "/";
        if (std::find(taken.begin(), taken.end(), url) == taken.end())
            return url;
    }
}

} // namespace

ConnectionTest TestConnection(const SyncSettings &s, const std::string &password,
                              platform::net::HttpTransport &http) {
    ConnectionTest out;
    if (s.Url.empty()) {
        out.Text = "カレンダーの URL を入力してください。";
        return out;
    }
    if (const Status module = ExchangeLoaded(); !module.Ok()) {
        out.Text = module.Message();
        return out;
    }
    if (const Status url = CheckSyncUrl(s.Url); !url.Ok()) {
        out.Text = url.Message();
        return out;
    }
    CalDavClient dav(http, s.Url, s.User, password, s.CaFile);
    const DavProbe probe = dav.Probe();
    if (probe.Result.Ok()) {
        out.Text = FoundText(probe);
        return out;
    }
    // Not a calendar for journals: what does the server have?
    const DavFault fault = probe.Result.Fault;
    if (fault == DavFault::Login || fault == DavFault::Network) {
        out.Text = SyncFaultMessage(probe.Result);
        return out;
    }
    const DavDiscovery found = dav.Discover();
    std::vector<DavCalendar> journals;
    for (const DavCalendar &c : found.Calendars)
        if (c.Journal)
            journals.push_back(c);
    if (journals.size() == 1) {
        CalDavClient chosen(http, journals[0].Url, s.User, password, s.CaFile);
        const DavProbe again = chosen.Probe();
        out.Url = journals[0].Url;
        out.Text = "この URL はカレンダーではありませんが、サーバーにカレンダー「" +
                   CalendarName(journals[0]) + "」が見つかったので、URL をそれにしました。" +
                   (again.Result.Ok() ? FoundText(again) : SyncFaultMessage(again.Result));
        return out;
    }
    if (journals.size() > 1) {
        out.Calendars = journals;
        out.Text =
            "この URL はカレンダーではありません。日記 (VJOURNAL) を保存できるカレンダーが " +
            std::to_string(journals.size()) +
            " 個見つかりました。下の一覧から使うものを選んでください。";
        return out;
    }
    if (!found.Home.empty()) {
        out.Home = found.Home;
        out.Text = found.Calendars.empty()
                       ? "サーバーにカレンダーがありません。"
                       : "サーバーのカレンダーはどれも日記 (VJOURNAL) を保存できません。";
        out.Text += "「日記用のカレンダーを作る」で、日記のためのカレンダーを作れます。";
        return out;
    }
    out.Text =
        SyncFaultMessage(probe.Result.Fault == DavFault::NoJournal ? probe.Result : found.Result);
    if (out.Text.empty())
        out.Text = SyncFaultMessage(probe.Result);
    return out;
}

std::string ConnectionTestText(const SyncSettings &s, const std::string &password,
                               platform::net::HttpTransport &http) {
    return TestConnection(s, password, http).Text;
}

void BindSyncSettings(forms::Form &dialog, platform::net::HttpTransport &http) {
    // What the last test found: the calendars listed, where one can be made.
    auto found = std::make_shared<ConnectionTest>();
    const auto show = [&dialog, found](const ConnectionTest &t) {
        *found = t;
        // A caption and a text take any text; the list is emptied, then
        // filled from its end, which List(ListCount) always takes.
        (void)dialog("LblResult").Set("Caption", t.Text);
        if (!t.Url.empty())
            (void)dialog("TxtUrl").Set("Text", t.Url);
        forms::Control &list = dialog("LstCalendars");
        (void)list.Set("ListCount", 0);
        for (std::size_t i = 0; i < t.Calendars.size(); ++i)
            (void)list.Set("List", static_cast<int>(i), CalendarName(t.Calendars[i]));
        (void)list.Set("Visible", !t.Calendars.empty());
        (void)dialog("CmdMake").Set("Visible", !t.Home.empty());
    };
    dialog.On("Form", "Load", [&dialog](forms::Event &) { Load(dialog); });
    dialog.On("CmdTest", "Click", [&dialog, &http, show](forms::Event &) {
        const SyncSettings s = Typed(dialog);
        (void)dialog("LblResult").Set("Caption", "接続しています..."); // a caption takes any text
        forms::DoEvents();
        show(TestConnection(s, PasswordFor(dialog, s), http));
    });
    dialog.On("LstCalendars", "Click", [&dialog, found](forms::Event &) {
        const int64_t i = dialog("LstCalendars").Int("ListIndex");
        if (i < 0 || i >= static_cast<int64_t>(found->Calendars.size()))
            return;
        const DavCalendar &c = found->Calendars[static_cast<std::size_t>(i)];
        // A text and a caption take any text.
        (void)dialog("TxtUrl").Set("Text", c.Url);
        (void)dialog("LblResult")
            .Set("Caption",
                 "カレンダー「" + CalendarName(c) + "」を同期先にします。OK で保存します。");
    });
    dialog.On("CmdMake", "Click", [&dialog, &http, found, show](forms::Event &) {
        const SyncSettings s = Typed(dialog);
        const std::string password = PasswordFor(dialog, s);
        std::vector<std::string> taken;
        for (const DavCalendar &c : found->Calendars)
            taken.push_back(c.Url);
        const std::string url = NewCalendarUrl(found->Home, taken);
        CalDavClient dav(http, url, s.User, password, s.CaFile);
        const DavResult made = dav.MakeCalendar(url, "日記");
        if (!made.Ok()) {
            // A caption takes any text.
            (void)dialog("LblResult")
                .Set("Caption", "カレンダーを作れませんでした。" + SyncFaultMessage(made));
            return;
        }
        SyncSettings typed = s;
        typed.Url = url;
        ConnectionTest t = TestConnection(typed, password, http);
        t.Url = url;
        t.Text = "カレンダー「日記」(" + url + ") を作りました。" + t.Text;
        show(t);
    });
    dialog.On("CmdOk", "Click", [&dialog](forms::Event &) { Accept(dialog); });
    dialog.On("CmdCancel", "Click", [&dialog](forms::Event &) { dialog.Unload(); });
}

bool ShowSyncSettings() {
    std::string error;
    std::unique_ptr<forms::Form> dialog = forms::LoadForm("frmSync", &error);
    if (!dialog) {
        forms::MsgBox("同期の設定画面を開けません。" + CrLf + error, forms::kExclamation);
        return false;
    }
    platform::net::QtHttpTransport http;
    BindSyncSettings(*dialog, http);
    dialog->ShowModal();
    const bool accepted = dialog->Text("Tag") == "Ok";
    dialog->Unload();
    return accepted;
}

} // namespace velmarl
