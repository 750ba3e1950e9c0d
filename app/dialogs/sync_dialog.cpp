#include "app/dialogs/sync_dialog.h"

#include "app/exchange/exchange_module.h"
#include "app/model/program_state.h"
#include "app/sync/sync_message.h"
#include "platform/forms/services.h"
#include "platform/system/numbers.h"

namespace velmarl {
namespace {

SyncSettings Typed(forms::Form &d) {
    SyncSettings s;
    s.Url = d("TxtUrl").Text("Text");
    s.User = d("TxtUser").Text("Text");
    s.CaFile = d("TxtCaFile").Text("Text");
    const double minutes = platform::LeadingNumber(d("TxtMinutes").Text("Text"));
    s.Minutes = minutes >= 1 && minutes <= 24 * 60 ? static_cast<int>(minutes) : 0;
    return s;
}

// The typed password, else the one kept for these settings.
std::string PasswordFor(forms::Form &d, const SyncSettings &s) {
    const std::string typed = d("TxtPassword").Text("Text");
    if (!typed.empty())
        return typed;
    const PasswordLookup kept = LoadSyncPassword(s);
    return kept.Found ? kept.Password : std::string();
}

void Load(forms::Form &d) {
    const SyncSettings s = ReadSyncSettings();
    d.Set("Tag", "");
    d("TxtUrl").Set("Text", s.Url);
    d("TxtUser").Set("Text", s.User);
    d("TxtCaFile").Set("Text", s.CaFile);
    d("TxtMinutes").Set("Text", std::to_string(s.Minutes));
    d("TxtPassword").Set("Text", "");
    const PasswordLookup kept = LoadSyncPassword(s);
    d("LblStored").Set("Caption", kept.Found ? "(保存済み: 空欄なら変えません)" : "");
    d("LblResult").Set("Caption", kept.Problem);
}

void Accept(forms::Form &d) {
    const SyncSettings s = Typed(d);
    if (!s.Url.empty()) {
        if (const std::string problem = SyncUrlProblem(s.Url); !problem.empty()) {
            forms::MsgBox(problem, forms::kExclamation);
            d("TxtUrl").SetFocus();
            return;
        }
    }
    const std::string typed = d("TxtPassword").Text("Text");
    if (!typed.empty()) {
        if (const std::string problem = StoreSyncPassword(s, typed); !problem.empty()) {
            forms::MsgBox(problem, forms::kExclamation);
            return;
        }
    }
    WriteSyncSettings(s);
    d.Set("Tag", "Ok");
    d.Unload();
}

} // namespace

std::string ConnectionTestText(const SyncSettings &s, const std::string &password,
                               platform::net::HttpTransport &http) {
    if (s.Url.empty())
        return "カレンダーの URL を入力してください。";
    if (const std::string problem = ExchangeProblem(); !problem.empty())
        return problem;
    if (const std::string problem = SyncUrlProblem(s.Url); !problem.empty())
        return problem;
    CalDavClient dav(http, s.Url, s.User, password, s.CaFile);
    const DavProbe probe = dav.Probe();
    if (!probe.Result.Ok())
        return SyncFaultMessage(probe.Result);
    std::string text = "接続できました。日記 (VJOURNAL) を保存できるカレンダー";
    if (!probe.DisplayName.empty())
        text += "「" + probe.DisplayName + "」";
    text += "です。";
    text += probe.SyncCollection ? "変更分だけを調べる同期 (sync-token) に対応しています。"
                                 : "同期のたびに全件の ETag を調べます。";
    return text;
}

void BindSyncSettings(forms::Form &dialog, platform::net::HttpTransport &http) {
    dialog.On("Form", "Load", [&dialog](forms::Event &) { Load(dialog); });
    dialog.On("CmdTest", "Click", [&dialog, &http](forms::Event &) {
        const SyncSettings s = Typed(dialog);
        dialog("LblResult").Set("Caption", "接続しています...");
        forms::DoEvents();
        dialog("LblResult").Set("Caption", ConnectionTestText(s, PasswordFor(dialog, s), http));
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
