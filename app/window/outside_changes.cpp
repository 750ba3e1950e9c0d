#include "app/window/outside_changes.h"

#include "app/window/main_window.h"
#include "platform/forms/services.h"
#include "platform/system/files.h"

namespace velmarl {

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
    if (!state_.DataPath.empty() && !shown_.Model().FileName.empty())
        paths.push_back(shown_.Path());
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
    if (!shown_.OnDiskChange(path))
        todo_.OnDiskChange(path);
}

} // namespace velmarl
