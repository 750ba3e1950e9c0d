// Changes made elsewhere to the shown month's file and to Todo.txt: watched
// while the window runs, checked again before every save, and never written
// over unseen. The other version is always kept beside the file as
// NAME.<date-time>.conflict, and the user is told its name.
#pragma once

#include <string>

#include "platform/forms/services.h"

namespace velmarl {

// The question asked when a file changed elsewhere under unsaved text here,
// shared by the month and the to-do box: one is open at a time, and while the
// window closes it says what each answer does to the close.
class ChangeQuestion {
public:
    // The answers, as the message box's buttons give them; any other: cancelled.
    static constexpr int kKeepMine = forms::kYes, kTakeTheirs = forms::kNo;

    // what names the file ("日記ファイル"), path is the file.
    int Ask(const std::string &what, const std::string &path);
    // A question is open (its message box runs events): later notices and
    // the syncs wait for its answer.
    bool Open() const { return asking_; }
    bool Closing() const { return closing_; }

    // The window's close, while it saves: Cancel, the default then, keeps the
    // window open with nothing decided.
    class WhileClosing {
    public:
        explicit WhileClosing(ChangeQuestion &question) : question_(question) {
            question_.closing_ = true;
        }
        ~WhileClosing() { question_.closing_ = false; }
        WhileClosing(const WhileClosing &) = delete;
        WhileClosing &operator=(const WhileClosing &) = delete;

    private:
        ChangeQuestion &question_;
    };

private:
    bool asking_ = false;
    bool closing_ = false;
};

// Writes bytes to a new conflict file beside path; its name, or "" with the
// reason in failure.
std::string KeepBeside(const std::string &path, const std::string &bytes, std::string &failure);

} // namespace velmarl
