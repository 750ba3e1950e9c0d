// The entry editor of FrmMain: the text box TxtEditor laid over the current
// day's cell while that day's entry is edited, its commit and cancel keys,
// the focus it holds, and the Edit menu's cut, copy and paste over it.
#pragma once

#include <functional>
#include <utility>

#include "app/model/month_file.h"
#include "app/model/program_state.h"
#include "app/window/frm_main.h"
#include "app/window/month_cursor.h"
#include "platform/forms/forms.h"

namespace velmarl {

inline constexpr int kEditCut = 0, kEditCopy = 1, kEditPaste = 2;

class EntryEditor {
public:
    // Called after a commit has stored the day's text (the marks follow it).
    std::function<void()> Committed;

    // month is the shown month, whose DayText the editor commits into, on
    // the cursor's day; state gives EditLock.
    EntryEditor(forms::Form &form, MonthFile &month, const MonthCursor &cursor,
                const ProgramState &state);

    // Binds TxtEditor's events, the Edit menu and the time insertion item.
    void Bind();

    bool Editing() const;
    // Opens the editor over the grid's current row (Enter in the grid); false
    // when EditLock refuses it. The caller swallows the key.
    bool Start();
    // Escape: the entry stays as it was.
    void Cancel();
    // Shift+Enter: the editor's text becomes the day's entry, unless the month
    // file cannot hold some of its characters: the user is then told which and
    // the editor stays open with the text. True when committed. With saveNow
    // the month file is written at once (the committed hook), so that nothing
    // committed waits for the month to be left.
    bool Commit(bool saveNow = true);
    // The text the caller found storable becomes the day's entry; no message,
    // no save (an ending program saves next).
    void CommitWithoutAsking();
    // Runs after each commit with saveNow: the window saves the month.
    void OnCommitted(std::function<void()> saveMonth) { saveMonth_ = std::move(saveMonth); }

    // Lays the editor over the current cell as the grid shows it (at the
    // start of an edit, and again when the window's layout changes).
    void Place();

    // mnuEdit opening: cut and copy need a selection, paste text on the
    // clipboard and the editor shown.
    void EditMenuOpened();
    void EditCommand(int index);

private:
    void Close();
    void SetFileAndViewMenus(bool enabled);
    void OnKeyDown(forms::Event &event);
    void OnLostFocus();

    forms::Control &Editor() { return form_(frm_main::TxtEditor); }
    forms::Control &Grid() { return form_(frm_main::Grid1); }

    void Store(const std::string &text);

    forms::Form &form_;
    MonthFile &month_;
    const MonthCursor &cursor_;
    const ProgramState &state_;
    std::function<void()> saveMonth_;
};

} // namespace velmarl
