#include "app/dialogs/path_set.h"

#include <filesystem>

#include "app/dialogs/dialog_layout.h"
#include "app/model/program_state.h"
#include "platform/forms/services.h"
#include "platform/system/files.h"

namespace velmarl {
namespace {

void LayOut(forms::Form &dialog, const forms::Control *owner) {
    const int32_t w = dialog.TextWidth("あ");
    const int32_t h = dialog.TextHeight("あ");
    const int32_t width = 18 * w, height = 13 * h;
    int32_t left = (forms::ScreenWidth() - width) / 2;
    int32_t top = (forms::ScreenHeight() - height) / 2;
    if (owner) {
        left = owner->Left() + (owner->Width() - width) / 2;
        top = owner->Top() + (owner->Height() - height) / 2;
    }
    // A move fails only for a negative size: one refused in a window too
    // small for its controls leaves the control where it was.
    (void)dialog.Move(left, top, width, height);

    const auto clientWidth = static_cast<int32_t>(dialog.Int("ScaleWidth"));
    const auto clientHeight = static_cast<int32_t>(dialog.Int("ScaleHeight"));
    const int32_t boxWidth = clientWidth - Scaled(5.5, w);
    const int32_t rowHeight = Scaled(1.4, h);
    (void)dialog("Text1").Move(Scaled(0.5, w), h, boxWidth, rowHeight);
    const int32_t buttonLeft = clientWidth - Scaled(4.5, w);
    (void)dialog("CmdOk").Move(buttonLeft, Scaled(1.5, h), 4 * w, rowHeight);
    (void)dialog("CmdCancel").Move(buttonLeft, Scaled(3.2, h), 4 * w, rowHeight);
    forms::Control &dirs = dialog("Dir1");
    (void)dirs.Move(Scaled(0.5, w), Scaled(2.9, h), boxWidth,
                    std::max(h, clientHeight - rowHeight - Scaled(3.5, h)));
    forms::Control &drives = dialog("Drive1");
    (void)drives.Move(Scaled(0.5, w), dirs.Top() + dirs.Height() + Scaled(0.5, h), boxWidth,
                      rowHeight);
}

// The drive of dir, then dir itself, into the lists; Text1 follows the list.
bool OpenOn(forms::Form &dialog, const std::string &dir) {
    if (!dialog("Drive1").Set("Drive", dir))
        return false;
    if (!dialog("Dir1").Set("Path", dir))
        return false;
    (void)dialog("Text1").Set("Text", dialog("Dir1").Text("Path")); // a text box takes any text
    return true;
}

void Open(forms::Form &dialog, ProgramState &state) {
    if (OpenOn(dialog, state.DataPath))
        return;
    const std::string vanished = state.DataPath;
    state.DataPath = state.AppDir; // stands even when the dialog is cancelled
    if (!OpenOn(dialog, state.DataPath))
        OpenOn(dialog, "/");
    forms::MsgBox("データディレクトリ「" + ListForm(vanished) + "」が開けません。" + CrLf +
                      "プログラムのディレクトリ「" + ListForm(state.DataPath) + "」に戻しました。",
                  forms::kExclamation);
}

void DriveChanged(forms::Form &dialog) {
    forms::Control &dirs = dialog("Dir1");
    forms::Control &drives = dialog("Drive1");
    if (!dirs.Set("Path", drives.Text("Drive")))
        // Not ready: back to the drive of the folder the list shows, which was read.
        (void)drives.Set("Drive", dirs.Text("Path"));
}

// A typed relative path means one below the directory the list shows.
std::string Chosen(forms::Form &dialog) {
    return ChosenDirectory(dialog("Text1").Text("Text"), dialog("Dir1").Text("Path"));
}

void Accept(forms::Form &dialog, ProgramState &state) {
    const std::string chosen = Chosen(dialog);
    const DataDirectoryCheck check = CheckDataDirectory(chosen);
    if (!check.Ok()) {
        forms::MsgBox(check.Message(), forms::kExclamation);
        (void)dialog("Text1").SetFocus(); // fails only while the dialog is hidden
        return;
    }
    state.DataPath = platform::WithTrailingSeparator(chosen);
    (void)dialog.Set("Tag", "Ok"); // a tag takes any text
    dialog.Unload();
}

} // namespace

void BindPathSet(forms::Form &dialog, const forms::Control *owner, ProgramState &state) {
    dialog.On("Form", "Load", [&dialog, owner, &state](forms::Event &) {
        (void)dialog.Set("Tag", ""); // a tag takes any text
        LayOut(dialog, owner);
        Open(dialog, state);
    });
    // Again once shown: only then is the frame known that the outer size includes.
    dialog.On("Form", "Activate", [&dialog, owner](forms::Event &) { LayOut(dialog, owner); });
    dialog.On("Dir1", "Change", [&dialog](forms::Event &) {
        (void)dialog("Text1").Set("Text", dialog("Dir1").Text("Path")); // a text box takes any text
    });
    dialog.On("Dir1", "KeyPress", [&dialog](forms::Event &e) {
        if (e.keyAscii != forms::kKeyReturn)
            return;
        forms::Control &dirs = dialog("Dir1");
        // A folder that cannot be read is not entered: the list stays where it is,
        // as it does for a double click.
        (void)dirs.Set("Path", dirs.Get("List", static_cast<int>(dirs.Int("ListIndex"))));
        e.keyAscii = 0;
    });
    dialog.On("Drive1", "Change", [&dialog](forms::Event &) { DriveChanged(dialog); });
    dialog.On("Drive1", "KeyPress", [&dialog](forms::Event &e) {
        if (e.keyAscii != forms::kKeyReturn)
            return;
        forms::Control &drives = dialog("Drive1");
        // A drive not ready: back to the drive of the folder the list shows, which was read.
        if (!drives.Set("ListIndex", drives.Int("ListIndex")))
            (void)drives.Set("Drive", dialog("Dir1").Text("Path"));
        DriveChanged(dialog);
        e.keyAscii = 0;
    });
    dialog.On("CmdOk", "Click", [&dialog, &state](forms::Event &) { Accept(dialog, state); });
    dialog.On("CmdCancel", "Click", [&dialog](forms::Event &) { dialog.Unload(); });
}

bool ShowPathSet(ProgramState &state, const forms::Control *owner) {
    std::string error;
    std::unique_ptr<forms::Form> dialog = forms::LoadForm("frmPathSet", &error);
    if (!dialog) {
        forms::MsgBox("データディレクトリの設定画面を開けません。" + CrLf + error,
                      forms::kExclamation);
        return false;
    }
    BindPathSet(*dialog, owner, state);
    dialog->ShowModal();
    const bool accepted = dialog->Text("Tag") == "Ok";
    dialog->Unload();
    return accepted;
}

} // namespace velmarl
