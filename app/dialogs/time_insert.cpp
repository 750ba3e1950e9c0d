#include "app/dialogs/time_insert.h"

#include <cmath>

#include "app/dialogs/dialog_layout.h"
#include "app/model/program_state.h"
#include "app/model/settings.h"
#include "platform/forms/format.h"
#include "platform/forms/services.h"

namespace velmarl {
namespace {

constexpr int kLastHour = 24; // the dialog offers 00..24
constexpr int kLastMinute = 50;
constexpr int kMinuteStep = 10;

int LabelNumber(const forms::Control &label) {
    return static_cast<int>(LeadingNumber(label.Text("Caption")));
}

// A caption takes any text.
void SetTwoDigits(forms::Control &label, int value) {
    (void)label.Set("Caption", forms::Format(int64_t{value}, "00"));
}

// Length of a UTF-8 text in the editor's positions (UTF-16 units).
int64_t EditorLength(std::string_view text) {
    int64_t n = 0;
    for (const char c : text) {
        const auto b = static_cast<unsigned char>(c);
        if ((b & 0xC0) != 0x80)
            n += b >= 0xF0 ? 2 : 1;
    }
    return n;
}

void LayOut(forms::Form &dialog, const forms::Control *owner) {
    const int32_t w = dialog.TextWidth("あ");
    const int32_t h = dialog.TextHeight("あ");
    const int32_t width = 16 * w, height = 8 * h;
    int32_t left = (forms::ScreenWidth() - width) / 2;
    int32_t top = (forms::ScreenHeight() - height) / 2;
    if (owner) {
        left = owner->Left() + (static_cast<int32_t>(owner->Int("ScaleWidth")) - width) / 2;
        top = owner->Top() + (static_cast<int32_t>(owner->Int("ScaleHeight")) - height) / 2;
    }
    // A move fails only for a negative size, and every size here is a
    // positive measure of the dialog's own font.
    (void)dialog.Move(left, top, width, height);

    const int32_t digitsWidth = dialog.TextWidth("000");
    const int32_t labelHeight = Scaled(1.4, h);
    forms::Control &hour = dialog("LblHour");
    forms::Control &hourUnit = dialog("Label1", 0);
    forms::Control &minute = dialog("LblMin");
    (void)hour.Move(w, h, digitsWidth, labelHeight);
    (void)hourUnit.Move(w + digitsWidth, h, w, h);
    (void)minute.Move(hourUnit.Left() + Scaled(1.4, w), h, digitsWidth, labelHeight);
    (void)dialog("Label1", 1).Move(minute.Left() + digitsWidth, h, w, h);

    const int32_t buttonWidth = 5 * w;
    (void)dialog("CmdOk").Move(10 * w, Scaled(0.6, h), buttonWidth, labelHeight);
    (void)dialog("Command1").Move(10 * w, Scaled(2.2, h), buttonWidth, labelHeight);
    (void)dialog("CmdCancel").Move(10 * w, Scaled(3.8, h), buttonWidth, labelHeight);
    const int32_t hintLeft = Scaled(1.6, w), hintTop = Scaled(2.6, h);
    (void)dialog("Label4").Move(hintLeft, hintTop, 10 * w, labelHeight);
    (void)dialog("Label5").Move(hintLeft, hintTop + Scaled(1.1, h), 10 * w, labelHeight);
}

void TimeInsKeyDown(forms::Form &dialog, forms::Event &e) {
    forms::Control &hour = dialog("LblHour");
    forms::Control &minute = dialog("LblMin");
    const int m = LabelNumber(minute) / kMinuteStep * kMinuteStep;
    const int h = LabelNumber(hour);
    switch (e.keyCode) {
    case forms::kKeyLeft:
        SetTwoDigits(minute, m > 0 ? m - kMinuteStep : kLastMinute);
        break;
    case forms::kKeyRight:
        SetTwoDigits(minute, m < kLastMinute ? m + kMinuteStep : 0);
        break;
    case forms::kKeyUp: // up raises the hour, as the arrow points
        SetTwoDigits(hour, h < kLastHour ? h + 1 : 0);
        break;
    case forms::kKeyDown:
        SetTwoDigits(hour, h > 0 ? h - 1 : kLastHour);
        break;
    default:
        return;
    }
    e.keyCode = 0; // the arrows change the time, not the focus
}

} // namespace

std::string CurrentShortTime() {
    return forms::Format(forms::Now(), "Short Time");
}

bool AppendTimeText(std::string &text, std::string_view t) {
    if (text.find(t) != std::string::npos)
        return false;
    if (!text.empty() && !text.ends_with(CrLf))
        text += CrLf;
    text += t;
    return true;
}

void InsertTimeText(forms::Control &editor, std::string_view t) {
    std::string text = editor.Text("Text");
    if (!AppendTimeText(text, t))
        return;
    // A text box takes any text (cut at its MaxLength), and any caret
    // position (kept inside the text).
    (void)editor.Set("Text", text);
    (void)editor.Set("SelStart", EditorLength(text));
}

void BindTimeIns(forms::Form &dialog, const forms::Control *owner, std::string &TimeResult) {
    dialog.On("Form", "Load", [&dialog, owner, &TimeResult](forms::Event &) {
        // Closed by its close box, the dialog answers as Cancel does.
        TimeResult.clear();
        LayOut(dialog, owner);
        const forms::DateTime now = forms::Now();
        (void)dialog("LblHour").Set("Caption", forms::Format(now, "hh")); // any text
        SetTwoDigits(dialog("LblMin"), now.minute / kMinuteStep * kMinuteStep);
    });
    // Again once shown: only then is the frame known that the outer size includes.
    dialog.On("Form", "Activate", [&dialog, owner](forms::Event &) { LayOut(dialog, owner); });
    dialog.On("Form", "KeyDown", [&dialog](forms::Event &e) { TimeInsKeyDown(dialog, e); });
    dialog.On("CmdOk", "Click", [&dialog, &TimeResult](forms::Event &) {
        TimeResult = dialog("LblHour").Text("Caption") + ":" + dialog("LblMin").Text("Caption");
        dialog.Unload();
    });
    dialog.On("Command1", "Click", [&dialog, &TimeResult](forms::Event &) {
        TimeResult = CurrentShortTime();
        dialog.Unload();
    });
    dialog.On("CmdCancel", "Click", [&dialog, &TimeResult](forms::Event &) {
        TimeResult.clear();
        dialog.Unload();
    });
}

std::string ShowTimeIns(const forms::Control *owner) {
    std::string error;
    std::unique_ptr<forms::Form> dialog = forms::LoadForm("frmTimeIns", &error);
    if (!dialog) {
        forms::MsgBox("時刻入力の画面を開けません。\r\n" + error, forms::kExclamation);
        return {};
    }
    std::string TimeResult;
    BindTimeIns(*dialog, owner, TimeResult);
    dialog->ShowModal();
    dialog->Unload();
    return TimeResult;
}

void TimeInsertCommand(forms::Form &main, forms::Control &editor) {
    if (!editor.Visible())
        return;
    const std::string t = ShowTimeIns(&main);
    if (!t.empty())
        InsertTimeText(editor, t);
    (void)editor.SetFocus(); // fails only when the window itself is hidden
}

} // namespace velmarl
