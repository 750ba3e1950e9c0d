/*
 * Keeps the text of a form's box and a file on disk in step without losing either side's changes.
 * Load records two baselines, the text as the box gives it back and the file's stamp; Save,
 * OnDiskChange and SaveForEnding compare against them to tell whether the box, the file or both
 * moved. When both did, ResolveChange asks the user and puts the losing text in a file beside
 * before anything is replaced. Each successful write renews both baselines.
 */
#include "app/window/todo_box.h"

#include <utility>

#include "app/model/startup.h"
#include "app/model/todo_file.h"
#include "app/window/frm_main.h"
#include "platform/forms/services.h"
#include "platform/system/cp932.h"
#include "platform/system/files.h"

namespace velmarl {

// The box's Text takes any text: its Set results are dropped with (void).
namespace {

void Tell(const std::string &message) {
    forms::MsgBox(message, forms::kExclamation);
}

} // namespace

TodoBox::TodoBox(forms::Form &form, const ProgramState &state, ChangeQuestion &question,
                 std::function<void()> loaded)
    : form_(form), state_(state), question_(question), loaded_(std::move(loaded)) {}

std::string TodoBox::Text() {
    return form_(frm_main::TxtToDo).Text("Text");
}

// Gives a save that comes before the first Load its target; a path already set stays.
void TodoBox::KnowPath() {
    if (path_.empty())
        path_ = TodoFilePath(state_.AppDir);
}

void TodoBox::Load() {
    forms::Control &box = form_(frm_main::TxtToDo);
    (void)box.Set("Text", "");
    path_ = TodoFilePath(state_.AppDir);
    // Stamped before reading: a change in between shows as a change later.
    stamp_ = StampOfFile(path_);
    const Result<std::string, TodoFileError> loaded = LoadTodoFile(path_);
    unreadable_ = !loaded.Ok();
    (void)box.Set("Text", loaded.Ok() ? loaded.Value() : std::string());
    // What the box gives back, which is what an unchanged box gives at exit.
    saved_ = box.Text("Text");
    // Runs after a failed read too, and before the message, which waits for the user.
    if (loaded_)
        loaded_();
    if (!loaded.Ok())
        Tell(loaded.Message());
}

bool TodoBox::Save(std::string &message) {
    KnowPath();
    const std::string text = Text();
    if (text == saved_)
        return true; // unchanged: the file keeps its bytes as read
    // Checked only for a changed box, so an untouched one never raises the question at the close.
    if (ChangedOnDisk(stamp_, StampOfFile(path_)))
        return ResolveChange(message);
    const TodoFileStatus status = SaveTodoFile(path_, text, unreadable_);
    if (status.Ok()) {
        // Both move together: with the old stamp, this very write would look like another
        // program's change. After a failure both stay, so the next Save tries again.
        saved_ = text;
        stamp_ = StampOfFile(path_);
        return true;
    }
    message = status.Message();
    return false;
}

void TodoBox::OnDiskChange(const std::string &path) {
    if (path != path_ || unreadable_)
        return;
    // A notice of the box's own save ends here, as Save has already taken the new stamp.
    if (!ChangedOnDisk(stamp_, StampOfFile(path)))
        return;
    if (Text() == saved_) {
        Load();
        return;
    }
    std::string failure;
    if (!ResolveChange(failure) && !failure.empty())
        Tell(failure);
}

void TodoBox::SaveForEnding(const std::function<void(const std::string &)> &collect) {
    const std::string todo = Text();
    if (!unreadable_ && todo != saved_ && !platform::Cp932CannotHold(todo).empty()) {
        KnowPath();
        std::string keptAs;
        int error = 0;
        if (platform::KeepRecoveryText(path_, todo, &keptAs, &error)) {
            // A later Save now finds the box unchanged and leaves the file alone.
            saved_ = todo;
            collect("やることの欄を " + keptAs + " に残しました。");
        } else {
            collect("やることの欄を残せませんでした (" + platform::FileErrorText(error) + ")。");
        }
    } else if (std::string failure; !Save(failure)) {
        collect(failure);
    }
}

bool TodoBox::ResolveChange(std::string &message) {
    const int answer = question_.Ask("やることファイル", path_);
    // Any answer but these two counts as a cancel, with neither the box nor the file touched.
    if (answer != ChangeQuestion::kKeepMine && answer != ChangeQuestion::kTakeTheirs) {
        if (!question_.Closing()) // closing, Cancel keeps the window open: nothing to tell
            message = "やることファイル " + path_ +
                      " はほかのプログラムで変更されているため、保存していません。";
        return false;
    }
    const std::string text = Text();
    std::string failure, kept;
    if (answer == ChangeQuestion::kKeepMine) {
        // Theirs is kept before mine goes over it: unread, it cannot be.
        std::string theirs;
        int error = 0;
        if (!platform::ReadWholeFile(path_, theirs, &error)) {
            message = "やることファイル " + path_ +
                      " のほかのプログラムが書いた内容を読み込めなかったため (" +
                      platform::FileErrorText(error) +
                      ")、別の名前で残せません。やることの欄は保存していません。";
            return false;
        }
        kept = KeepBeside(path_, theirs, failure);
        if (kept.empty()) {
            message = failure;
            return false;
        }
        // On failure the old stamp stays, so the next Save of a changed box asks again.
        const TodoFileStatus status = SaveTodoFile(path_, text, unreadable_);
        if (!status.Ok()) {
            message = status.Message() + "\r\nディスク上にあった内容は " + kept + " に残しました。";
            return false;
        }
        saved_ = text;
        stamp_ = StampOfFile(path_);
        if (!question_.Closing())
            Tell("やることの欄を " + path_ + " に保存しました。ほかのプログラムが書いた内容は " +
                 kept + " に残しました。");
        return true;
    }
    // Code page 932 bytes when they hold the whole text; with an emoji in it, say, the UTF-8 text
    // is kept instead, so no character is lost.
    const platform::Cp932Text mine = platform::Utf8ToCp932(text);
    kept = KeepBeside(path_, mine.Complete() ? mine.Bytes : text, failure);
    if (kept.empty()) {
        message = failure;
        return false;
    }
    // Only after the copy exists, since Load replaces the box's text and both baselines.
    Load();
    if (!question_.Closing())
        Tell("ほかのプログラムが書いたやることファイルを読み込みました。この画面にあった内容は " +
             kept + " に残しました。");
    return true;
}

} // namespace velmarl
