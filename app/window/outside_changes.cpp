#include "app/window/outside_changes.h"

#include "app/window/main_window.h"
#include "platform/forms/services.h"
#include "platform/system/cp932.h"
#include "platform/system/files.h"

namespace velmarl {
namespace {

constexpr int kKeepMine = ChangeQuestion::kKeepMine, kTakeTheirs = ChangeQuestion::kTakeTheirs;

void Tell(const std::string &message) {
    forms::MsgBox(message, forms::kExclamation);
}

// The text of the window as a file: CP932 when it can hold every character,
// else UTF-8, so that keeping it beside loses nothing.
std::string KeptBytes(const std::string &cp932, const std::u32string &unencodable,
                      const std::string &utf8) {
    return unencodable.empty() ? cp932 : utf8;
}

} // namespace

// While the window closes the question says what each answer does to the
// close too, and Cancel, which keeps the window open with nothing decided, is
// the default: the answer is the one question of the close.
int ChangeQuestion::Ask(const std::string &what, const std::string &path) {
    asking_ = true;
    struct Done {
        bool &flag;
        ~Done() { flag = false; }
    } done{asking_};
    const std::string changed =
        what + " " + path +
        " がほかのプログラムで変更されました。この画面にはまだ保存していない"
        "内容があります。\r\n\r\n";
    if (closing_)
        return forms::MsgBox(changed +
                                 "はい: この画面の内容を保存して終了します (ディスク上の内容は"
                                 "「名前.日時.conflict」として残します)\r\n"
                                 "いいえ: ディスク上の内容のまま終了します (この画面の内容は"
                                 "「名前.日時.conflict」として残します)\r\n"
                                 "キャンセル: 終了しません (どちらの内容もそのままです)",
                             forms::kYesNoCancel | forms::kExclamation | forms::kDefaultButton3);
    return forms::MsgBox(
        changed + "はい: この画面の内容を保存します (ディスク上の内容は別の名前で残します)\r\n"
                  "いいえ: ディスク上の内容を読み込みます (この画面の内容は別の名前で残します)\r\n"
                  "キャンセル: 今は何もしません (保存するときにもう一度確かめます)",
        forms::kYesNoCancel | forms::kExclamation);
}

std::string KeepBeside(const std::string &path, const std::string &bytes, std::string &failure) {
    const std::string conflict = ConflictPath(path);
    int error = 0;
    if (platform::ReplaceFileAtomically(conflict, bytes, &error))
        return conflict;
    failure = conflict + " に書き込めませんでした (" + platform::FileErrorText(error) +
              ")。どちらの内容も変更していません。";
    return {};
}

void MainWindow::WatchFiles() {
    if (!fileWatch_)
        fileWatch_ = std::make_unique<forms::FileWatch>(
            [this](const std::string &path) { OnDiskChange(path); });
    std::vector<std::string> paths;
    if (!state_.DataPath.empty() && !month_.FileName.empty())
        paths.push_back(MonthPath());
    if (!todo_.Path().empty())
        paths.push_back(todo_.Path());
    fileWatch_->Watch(paths);
}

void MainWindow::OnDiskChange(const std::string &path) {
    // An entry being edited is not in the month yet: the check before the
    // save that follows its commit asks then. A question already open (its
    // message box runs events) is answered first.
    if (entryEditor_.Editing() || question_.Open())
        return;
    if (path == MonthPath() && !month_.Unreadable) {
        const FileStamp now = StampOfFile(path);
        if (!now.Exists && month_.DiskStamp.Exists) {
            month_.DiskStamp = FileStamp{};
            month_.Dirty = true; // written again at the next save
            Tell("日記ファイル " + path +
                 " がほかのプログラムによって削除されました。表示している内容は残っています。"
                 "次に保存するときに、このファイルを書き直します。");
            return;
        }
        if (!ChangedOnDisk(month_.DiskStamp, now))
            return; // our own save, or only touched
        if (month_.Dirty) {
            ResolveMonthChange(Tell);
            return;
        }
        LoadMonth(CurYear(), CurMonth()); // keeps the cursor day; nothing to tell
        return;
    }
    todo_.OnDiskChange(path);
}

bool MainWindow::ResolveMonthChange(const std::function<void(const std::string &)> &tell) {
    const std::string path = MonthPath();
    const int answer = question_.Ask("日記ファイル", path);
    if (answer != kKeepMine && answer != kTakeTheirs)
        return false; // the text stays here, unsaved; the next save asks again
    std::string failure, kept;
    if (answer == kKeepMine) {
        std::string theirs;
        if (!platform::ReadWholeFile(path, theirs)) {
            tell("日記ファイル " + path + " を読み込めなかったため、保存を中止しました。");
            return false;
        }
        kept = KeepBeside(path, theirs, failure);
        if (kept.empty()) {
            tell(failure);
            return false;
        }
        // Only the days edited here go over the file as it is now: the rest
        // of this window's month is what the other program (a sync) replaced.
        MonthFile merged;
        ResetMonth(merged, month_.Year, month_.Month, month_.Days);
        merged.FileName = month_.FileName;
        ParseMonthFile(merged, theirs);
        merged.DiskStamp = StampOfBytes(path, theirs); // seen now: mine goes over it
        const std::vector<int> taken = TakeEditedDays(month_, merged);
        const MonthFileStatus status = SaveMonthFile(merged, state_.DataPath);
        if (!status.Ok()) {
            tell(status.Message() + "\r\nディスク上にあった内容は " + kept + " に残しました。");
            return false;
        }
        std::string days;
        for (const int d : taken)
            if (d > 0)
                days += (days.empty() ? "" : "、") + std::to_string(d) + " 日";
        LoadMonth(CurYear(), CurMonth()); // shows the file as it now is
        if (!question_.Closing())         // closing, the question said what would be done
            tell("この画面の内容を " + path + " に保存しました" +
                 (days.empty() ? std::string() : " (この画面で変更した " + days + ")") +
                 "。ほかの日はほかのプログラムが書いた内容のままです。保存する前のディスク上の内容"
                 "は " +
                 kept + " に残しました。");
        return true;
    }
    std::u32string unencodable;
    const std::string mine = MonthFileBytes(month_, &unencodable);
    std::string utf8;
    if (!unencodable.empty()) {
        for (int d = 1; d <= month_.Days; ++d)
            utf8 += DayHeader(month_.Year, month_.Month, d) + "\r\n" + month_.DayText[d];
    }
    kept = KeepBeside(path, KeptBytes(mine, unencodable, utf8), failure);
    if (kept.empty()) {
        tell(failure);
        return false;
    }
    LoadMonth(CurYear(), CurMonth());
    if (!question_.Closing())
        tell("ほかのプログラムが書いた内容を読み込みました。この画面にあった内容は " + kept +
             (unencodable.empty() ? "" : " (UTF-8)") + " に残しました。");
    return true;
}

} // namespace velmarl
