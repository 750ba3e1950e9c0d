/*
 * Turns the result of a calendar request, or a URL given for sync, into the Japanese sentence
 * shown to the user. SyncFaultMessage chooses by Fault and passes network faults on to
 * NetworkMessage, which chooses by Net. For a refused URL that one goes back to CheckSyncUrl, so
 * the wording is the same whether the URL was checked beforehand or refused during a request. No
 * state is kept between calls.
 */
#include "app/sync/sync_message.h"

namespace velmarl {
namespace {

using platform::net::HttpFailure;

// Brings its own leading space and brackets, or nothing at all, so callers can append it
// unconditionally: "abc" becomes " (abc)".
std::string Detail(const DavResult &r) {
    return r.Detail.empty() ? "" : " (" + r.Detail + ")";
}

std::string NetworkMessage(const DavResult &r) {
    switch (r.Net) {
    case HttpFailure::None:
        return {};
    case HttpFailure::BadUrl:
    case HttpFailure::InsecureUrl:
        // Detail is taken as the refused URL here, not as extra words, and checked again to get
        // the matching sentence.
        return CheckSyncUrl(r.Detail.empty() ? std::string("?") : r.Detail).Message();
    case HttpFailure::CaFile:
        return "SyncCaFile に指定された証明書のファイルを読めないか、証明書が入っていません。";
    case HttpFailure::Unreachable:
        return "サーバーに接続できません。アドレスとネットワークを確かめてください。" + Detail(r);
    case HttpFailure::Tls:
        return "サーバーの証明書を確認できないため接続しませんでした (証明書が信頼できないか、"
               "ホスト名が証明書と合いません)。自前の証明書のサーバーなら SyncCaFile にその CA "
               "証明書を指定してください。" +
               Detail(r);
    case HttpFailure::Timeout:
        return "サーバーが応答しません (時間切れ)。";
    case HttpFailure::TooLarge:
        return "サーバーの応答が大きすぎるため読み込みを中止しました。";
    case HttpFailure::RedirectRefused:
        return "サーバーが別のサーバー (ホスト、ポート番号か方式 http/https の違う所) "
               "へ転送しようとしたため、パスワードと日記を送らずに止めました。転送先が正しい"
               "ときは、その URL を同期先に指定してください。" +
               Detail(r);
    case HttpFailure::Cancelled:
        return "同期を途中で止めました。";
    case HttpFailure::Other:
        return "サーバーとの通信に失敗しました。" + Detail(r);
    }
    return {};
}

} // namespace

Status CheckSyncUrl(const std::string &url) {
    // A URL holds no blank; one typed in a collection's name is written %20.
    if (url.find_first_of(" \t") != std::string::npos)
        return Fail("同期先の URL に空白が含まれています。名前の中の空白は %20 と書き、前後の空白は"
                    "消してください。");
    switch (platform::net::CheckUrl(url)) {
    case HttpFailure::None:
        return {};
    case HttpFailure::InsecureUrl:
        return Fail("http:// はこのコンピューター自身 (127.0.0.1 または ::1) "
                    "のサーバーにだけ使えます。https:// の URL を指定してください。");
    default:
        return Fail("同期先の URL が正しくありません。https://サーバー/パス/ の形で、利用者名や"
                    "パスワードを含めずに指定してください。");
    }
}

std::string SyncFaultMessage(const DavResult &r) {
    switch (r.Fault) {
    case DavFault::None:
        return {};
    case DavFault::Network:
        // Net must name a failure here: with None the text would be empty, which means success.
        return NetworkMessage(r);
    case DavFault::Login:
        return "サーバーが利用者名かパスワードを受け付けませんでした。";
    case DavFault::Forbidden:
        return "サーバーがこの操作を許可しませんでした (権限がありません)。";
    case DavFault::NotFound:
        return "指定された URL にカレンダーがありません。";
    case DavFault::NotCalendar:
        return "指定された URL はカレンダーのコレクションではありません。「同期の設定...」の"
               "「接続テスト」で、サーバーのカレンダーを探して選べます。";
    case DavFault::NoJournal:
        return "このカレンダーは日記 (VJOURNAL) を保存できません。VJOURNAL を扱えるカレンダーを"
               "指定してください。";
    case DavFault::Quota:
        return "サーバーの保存容量 (この利用者に割り当てられた容量) "
               "がいっぱいのため、保存できません"
               "でした。サーバーで空きを作るか割り当てを増やしてから同期してください。";
    case DavFault::Precondition:
        return "他の端末が同時に変更しました。もう一度同期してください。";
    case DavFault::Server:
        // The status number goes into the text, so 503 shows as "(503)".
        return "サーバー側でエラーが起きました (" + std::to_string(r.Status) +
               ")。後でもう一度同期してください。";
    case DavFault::BadAnswer:
        return "サーバーの応答を読み取れませんでした。" + Detail(r);
    case DavFault::Other:
        return "サーバーが要求を受け付けませんでした (" + std::to_string(r.Status) + ")。";
    }
    return {};
}

} // namespace velmarl
