#include "app/window/entry_editor.h"

#include <algorithm>
#include <string>

#include "app/dialogs/storable_text.h"
#include "app/dialogs/time_insert.h"
#include "app/model/program_state.h"
#include "app/window/frm_main.h"
#include "platform/forms/services.h"

namespace velmarl {

// The editor's settings of FrmMain's own controls drop their forms::Result
// with (void): each names a control and property the form has (the runtime
// reports an unknown one, and a test fails on it) with a value the property
// takes: the grid's row is the current one, texts take any text, and a
// refused focus (a hidden or disabled control) leaves it where it is.
namespace {

constexpr int kEntryColumn = 1;

} // namespace

EntryEditor::EntryEditor(forms::Form &form, MonthFile &month, const MonthCursor &cursor,
                         const ProgramState &state)
    : form_(form), month_(month), cursor_(cursor), state_(state) {}

void EntryEditor::Bind() {
    form_.On(frm_main::TxtEditor, frm_main::on::KeyDown, [this](forms::Event &e) { OnKeyDown(e); });
    // Every character, Enter and Escape too: the month is written when left.
    form_.On(frm_main::TxtEditor, frm_main::on::KeyPress,
             [this](forms::Event &) { month_.Dirty = true; });
    form_.On(frm_main::TxtEditor, frm_main::on::LostFocus,
             [this](forms::Event &) { OnLostFocus(); });
    form_.On(frm_main::mnuEdit, frm_main::on::Click, [this](forms::Event &) { EditMenuOpened(); });
    form_.On(frm_main::mnuEditItem, frm_main::on::Click,
             [this](forms::Event &e) { EditCommand(e.index); });
    form_.On(frm_main::mnuTime, frm_main::on::Click,
             [this](forms::Event &) { TimeInsertCommand(form_, Editor()); });
}

bool EntryEditor::Editing() const {
    const forms::Control *editor = form_.Find(frm_main::TxtEditor);
    return editor && editor->Visible();
}

void EntryEditor::SetFileAndViewMenus(bool enabled) {
    (void)form_(frm_main::mnuFile).Set("Enabled", enabled);
    (void)form_(frm_main::MnuView).Set("Enabled", enabled);
    // The time goes into an open entry only: greyed while none is.
    if (forms::Control *time = form_.Find(frm_main::mnuTime))
        (void)time->Set("Enabled", !enabled);
}

bool EntryEditor::Start() {
    if (state_.EditLock)
        return false;
    forms::Control &grid = Grid();
    forms::Control &editor = Editor();
    SetFileAndViewMenus(false);
    const int row = static_cast<int>(grid.Int("Row"));
    (void)grid.Set("SelStartRow", row);
    (void)grid.Set("SelEndRow", row);
    (void)grid.Set("Col",
                   kEntryColumn); // the editor lies over the entry, whichever cell was current
    // The day is brought into view first (the wheel may have scrolled it
    // away), so that the user sees the day the text will be committed to.
    if (!grid.Get("RowIsVisible", row).AsBool()) {
        const int64_t step = grid.Get("RowHeight", row).AsInt() + forms::TwipsPerPixelY();
        const int64_t visible = std::max<int64_t>(1, grid.Height() / std::max<int64_t>(1, step));
        (void)grid.Set("TopRow", std::max<int64_t>(0, row - (visible - 1) / 2));
    }
    Place();

    const int day = std::clamp(row + 1, 1, kMaxMonthDays);
    const std::string &text = month_.DayText[static_cast<std::size_t>(day)];
    (void)editor.Set("Text", text == CrLf ? std::string() : text);
    (void)editor.Set("SelStart", static_cast<int64_t>(editor.Text("Text").size()));
    (void)editor.Set("Visible", true);
    if (state_.Options.TimeAtEntryStart)
        InsertTimeText(editor, CurrentShortTime());
    (void)editor.SetFocus();
    return true;
}

void EntryEditor::Place() {
    // Where the grid shows the cell, not where rows of a nominal height
    // would put it: rounding of row heights to pixels and a top row the
    // view has moved leave no drift.
    forms::Control &grid = Grid();
    (void)Editor().Move(grid.Left() + static_cast<int32_t>(grid.Int("CellLeft")),
                        grid.Top() + static_cast<int32_t>(grid.Int("CellTop")),
                        static_cast<int32_t>(grid.Int("CellWidth")),
                        static_cast<int32_t>(grid.Int("CellHeight")));
}

void EntryEditor::Close() {
    SetFileAndViewMenus(true);
    (void)Editor().Set("Visible", false);
    (void)Editor().Set("Text", "");
    (void)Grid().SetFocus();
}

void EntryEditor::Cancel() {
    Close();
}

bool EntryEditor::Commit(bool saveNow) {
    const std::string text = Editor().Text("Text");
    if (!ConfirmStorableEntry(text) ||
        !ConfirmNoDayHeader(text, month_.Year, month_.Month, month_.Days)) {
        (void)Editor().SetFocus();
        return false;
    }
    Store(text);
    if (saveNow && saveMonth_)
        saveMonth_();
    return true;
}

void EntryEditor::CommitWithoutAsking() {
    month_.Dirty = true;
    Store(Editor().Text("Text"));
}

void EntryEditor::Store(const std::string &text) {
    const int day = std::clamp<int>(cursor_.Day(), 1, kMaxMonthDays);
    month_.DayText[static_cast<std::size_t>(day)] = text;
    forms::Control &grid = Grid();
    (void)grid.Set("Row", day - 1);
    (void)grid.Set("Col", kEntryColumn); // the cell of the entry, whichever was current
    (void)grid.Set("Text", EntryCellText(text));
    Close();
    if (Committed)
        Committed();
}

void EntryEditor::OnKeyDown(forms::Event &event) {
    if (event.keyCode == forms::kKeyEscape) {
        month_.Dirty = true; // its character is not delivered once the key is taken
        Cancel();
        event.keyCode = 0;
    } else if (event.keyCode == forms::kKeyReturn && event.shift == forms::kShiftMask) {
        month_.Dirty = true;
        Commit();
        event.keyCode = 0;
    }
}

void EntryEditor::OnLostFocus() {
    // Nothing else of this window takes the focus while an entry is edited; a
    // hidden editor refuses it, so the focus stays where it went. Another
    // window (the search window, a dialog) keeps it: the window system gives
    // the editor its focus back when this window is active again.
    if (form_.HasFocus())
        (void)Editor().SetFocus();
}

void EntryEditor::EditMenuOpened() {
    forms::Control &editor = Editor();
    const bool selection = editor.Int("SelLength") > 0;
    (void)form_(frm_main::mnuEditItem, kEditCut).Set("Enabled", selection);
    (void)form_(frm_main::mnuEditItem, kEditCopy).Set("Enabled", selection);
    (void)form_(frm_main::mnuEditItem, kEditPaste)
        .Set("Enabled", forms::ClipboardHasText() && editor.Visible());
    (void)form_(frm_main::mnuTime).Set("Enabled", editor.Visible());
}

void EntryEditor::EditCommand(int index) {
    forms::Control &editor = Editor();
    switch (index) {
    case kEditCut:
        forms::ClipboardClear();
        forms::ClipboardSetText(editor.Text("SelText"));
        (void)editor.Set("SelText", "");
        break;
    case kEditCopy:
        forms::ClipboardClear();
        forms::ClipboardSetText(editor.Text("SelText"));
        break;
    case kEditPaste:
        (void)editor.Set("SelText", forms::ClipboardGetText());
        break;
    default:
        return;
    }
    month_.Dirty = true;
}

} // namespace velmarl
