// The main window's to-do box (TxtToDo): Todo.txt in the program's folder,
// read at load, written at the close when the box changed, and its changes
// made elsewhere, as the month's are.
#pragma once

#include <functional>
#include <string>

#include "app/model/file_stamp.h"
#include "app/model/program_state.h"
#include "app/window/outside_changes.h"
#include "platform/forms/forms.h"

namespace velmarl {

class TodoBox {
public:
    // state gives AppDir; question is shared with the month; loaded runs
    // after each read of the file (the window watches it again).
    TodoBox(forms::Form &form, const ProgramState &state, ChangeQuestion &question,
            std::function<void()> loaded);

    // The file's path once known ("" before the first load or save).
    const std::string &Path() const { return path_; }

    // The box from the file; an unreadable file is told, and then never
    // written over.
    void Load();
    // Writes the box when it changed; true when it did or needed nothing.
    // False with the reason in message, or with message empty when the
    // question about a change made elsewhere was cancelled.
    bool Save(std::string &message);
    // The file changed on disk (the watch): an unchanged box shows the new
    // content; a changed one asks. Other paths are not the box's.
    void OnDiskChange(const std::string &path);
    // The program is ended from outside: the box saved without asking, or
    // kept in a recovery file beside Todo.txt when the file cannot hold its
    // characters. Failures go to collect.
    void SaveForEnding(const std::function<void(const std::string &)> &collect);

private:
    std::string Text();
    // The file changed on disk under a changed box: keep mine (theirs kept
    // beside), take theirs (mine kept beside) or cancel; message gets what
    // to tell on a failure.
    bool ResolveChange(std::string &message);
    void KnowPath();

    forms::Form &form_;
    const ProgramState &state_;
    ChangeQuestion &question_;
    std::function<void()> loaded_;
    std::string path_;
    FileStamp stamp_; // the file as last read or written here
    bool unreadable_ = false;
    // The box's text as read or last written: an unchanged box is not
    // written, so the file keeps its bytes exactly.
    std::string saved_;
};

} // namespace velmarl
