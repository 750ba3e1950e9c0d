// The dialog manager: dialogs made from templates, their default handling and
// the modal loop.
#include <QCoreApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QPainter>
#include <QTimer>
#include <QWidget>
#include <map>

#include "platform/dialogs/dialogs.h"
#include "platform/dialogs/dialogs_private.h"
#include "platform/dialogs/resources.h"
#include "platform/gdi/gdi.h"
#include "platform/windows/window_image.h"
#include "platform/windows/window_private.h"

namespace platform::dialogs_internal {
namespace {

// Makes dialogs from text templates, gives them their default keyboard, focus and close behaviour,
// and runs modal ones in a nested event loop. MakeDialog builds the window and its controls and
// then sends WM_INITDIALOG; messages arrive at DialogWindowProc, which offers them to the caller's
// procedure and, when that declines, to DefDlgProc. What these share is one DialogState per window
// in a static map, kept from creation until WM_NCDESTROY. A modal dialog ends in two steps:
// EndDialog records the result and stops the loop, then DialogBoxParam destroys the window.
constexpr const char *kDialogClass = "#32770";

struct DialogState {
    DLGPROC Procedure = nullptr;
    std::string Template;
    HFONT Font = nullptr;
    // False for the stock font, which must not be deleted along with the dialog.
    bool OwnsFont = false;
    // The pixels spanned by 4 horizontal and by 8 vertical dialog units. These defaults stay in
    // force when the font cannot be measured.
    int BaseX = 8, BaseY = 16;
    bool Modal = false;
    // Set by EndDialog on a modal dialog, possibly during WM_INITDIALOG, before there is a loop to
    // stop.
    bool Ended = false;
    intptr_t Result = 0;
    bool Activated = false; // a WM_ACTIVATE with WA_ACTIVE has arrived
    HWND SavedFocus = nullptr;
    // Borrowed from the stack of DialogBoxParam, which clears it before its loop goes out of
    // scope. Null for a modeless dialog.
    QEventLoop *Loop = nullptr;
};

// Map nodes do not move, so a DialogState pointer survives the opening of other dialogs. It dies
// when its own dialog gets WM_NCDESTROY, so look the state up again after any call that may
// destroy the dialog.
std::map<HWND, DialogState> &Dialogs() {
    static std::map<HWND, DialogState> dialogs;
    return dialogs;
}

DialogState *State(HWND dialog) {
    auto it = Dialogs().find(dialog);
    return it == Dialogs().end() ? nullptr : &it->second;
}

DialogHook &Hook() {
    static DialogHook hook;
    return hook;
}

// An entry is added when a modal dialog finishes, so a dialog opened from within another one is
// logged before it.
std::vector<DialogRun> &Log() {
    static std::vector<DialogRun> log;
    return log;
}

// Returns a copy of the handles, so the window's own list may change while a caller walks the
// result. Entries that are not child windows are left out.
std::vector<HWND> Children(HWND dialog) {
    // In creation order, which is the template's.
    std::vector<HWND> list;
    if (windows_internal::Window *w = windows_internal::Find(dialog))
        for (HWND child : w->children)
            if (windows_internal::Window *c = windows_internal::Find(child); c && c->isChild())
                list.push_back(child);
    return list;
}

HWND FirstTabStop(HWND dialog) {
    return GetNextDlgTabItem(dialog, nullptr, FALSE);
}

// The default push button's id, or IDOK when there is none.
int DefaultId(HWND dialog) {
    // Sent as a message rather than worked out here, so the dialog's procedure can name a default
    // of its own. The high word says whether there is one, the low word holds its id.
    LRESULT r = SendMessage(dialog, DM_GETDEFID, 0, 0);
    if (HIWORD(static_cast<uint32_t>(r)) == DC_HASDEFID)
        return LOWORD(static_cast<uint32_t>(r));
    return IDOK;
}

void Command(HWND dialog, int id) {
    // A disabled control blocks its command, but a missing one does not: Escape in a dialog
    // without a cancel button still sends IDCANCEL, with a null control handle.
    HWND control = GetDlgItem(dialog, id);
    if (control != nullptr && !IsWindowEnabled(control))
        return;
    SendMessage(dialog, WM_COMMAND, MAKELONG(static_cast<WORD>(id), BN_CLICKED),
                reinterpret_cast<LPARAM>(control));
}

LRESULT DialogWindowProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
    DialogState *state = State(dialog);
    // Messages sent while CreateWindowEx is still running arrive before MakeDialog has added the
    // record, and take this way out.
    if (state == nullptr)
        return DefWindowProc(dialog, message, wparam, lparam);
    // Noted before the procedure runs, because a procedure that handles the message would keep it
    // from DefDlgProc. MakeDialog reads the flag to avoid sending a second activation.
    if (message == WM_ACTIVATE && LOWORD(static_cast<uint32_t>(wparam)) != WA_INACTIVE)
        state->Activated = true;
    if (state->Procedure != nullptr) {
        intptr_t handled = state->Procedure(dialog, message, wparam, lparam);
        // Returned even when 0, since here 0 is an answer and not a refusal: it tells MakeDialog
        // to leave the focus alone.
        if (message == WM_INITDIALOG)
            return handled;
        if (handled != 0)
            return handled;
    }
    return DefDlgProc(dialog, message, wparam, lparam);
}

bool EnsureDialogClass() {
    WNDCLASS existing{};
    if (GetClassInfo(nullptr, kDialogClass, &existing))
        return RegisterControlClasses();
    WNDCLASS wc{};
    wc.lpfnWndProc = &DialogWindowProc;
    // A window class takes a system colour in place of a brush handle as the colour's index plus
    // one.
    wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<intptr_t>(COLOR_WINDOW + 1));
    wc.lpszClassName = kDialogClass;
    return RegisterClass(&wc) != 0 && RegisterControlClasses();
}

bool LoadTemplate(HINSTANCE module, const char *name, DialogTemplate &tmpl) {
    std::string_view text;
    if (!FindResource(module, ResourceKind::Dialog, name, &text))
        return false;
    return ParseDialogTemplate(text, tmpl);
}

// Qt's idea of the frame: a caption, a close button only with the system menu.
void SetFrameFlags(HWND dialog, DWORD style, bool modal) {
    QWidget *widget = WindowWidget(dialog);
    if (widget == nullptr)
        return;
    // CustomizeWindowHint switches off Qt's default decorations, so only the hints added below
    // appear.
    Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint;
    // WS_CAPTION consists of two bits, one of them the plain border, so both are compared; a
    // border alone does not make a caption.
    if ((style & WS_CAPTION) == WS_CAPTION)
        flags |= Qt::WindowTitleHint;
    else
        flags |= Qt::FramelessWindowHint;
    if ((style & WS_SYSMENU) != 0)
        flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    widget->setWindowFlags(flags);
    if (modal)
        widget->setWindowModality(Qt::ApplicationModal);
}

HWND MakeDialog(HINSTANCE module, const char *name, HWND owner, DLGPROC procedure, LPARAM init,
                bool modal) {
    DialogTemplate tmpl;
    if (!EnsureDialogClass() || !LoadTemplate(module, name, tmpl))
        return nullptr;
    // Created hidden whatever the template says, so that nothing shows before the controls exist
    // and WM_INITDIALOG is done. The template's own WS_VISIBLE is looked at again at the end.
    DWORD style = tmpl.Style & ~(WS_VISIBLE | WS_CHILD);
    // The size is zero for now: it depends on the font, which is measured through this window's
    // device context.
    HWND dialog = CreateWindowEx(0, kDialogClass, tmpl.Caption.c_str(), style, 0, 0, 0, 0, owner,
                                 nullptr, module, nullptr);
    if (dialog == nullptr)
        return nullptr;
    DialogState &state = Dialogs()[dialog];
    state.Template = name;
    state.Modal = modal;
    if (tmpl.PointSize > 0) {
        // The negative height asks for a character height. At 96 pixels an inch, 9 points give 9 *
        // 96 / 72 = 12 pixels.
        state.Font = CreateFont(-MulDiv(tmpl.PointSize, kPixelsPerInch, 72), 0, 0, 0, FW_NORMAL, 0,
                                0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, tmpl.FaceName.c_str());
        state.OwnsFont = state.Font != nullptr;
    }
    // Reached without a FONT statement and also when the font could not be made; OwnsFont stays
    // false in both cases.
    if (state.Font == nullptr)
        state.Font = GetStockObject(SYSTEM_FONT);

    if (HDC dc = GetDC(dialog)) {
        HGDIOBJ old = SelectObject(dc, state.Font);
        static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
        SIZE extent{};
        TEXTMETRIC tm{};
        // The average width of the 52 letters, rounded: dividing by 26 gives twice the average,
        // and (n + 1) / 2 rounds the half up. A width of 390 gives 15, then 16 / 2 = 8, for an
        // average of 7.5.
        if (GetTextExtentPoint(dc, letters, 52, &extent) && extent.cx > 0)
            state.BaseX = (extent.cx / 26 + 1) / 2;
        if (GetTextMetrics(dc, &tm) && tm.tmHeight > 0)
            state.BaseY = tm.tmHeight;
        // The old font goes back before the context is released, so the dialog's font is not left
        // selected when it is deleted later.
        SelectObject(dc, old);
        ReleaseDC(dialog, dc);
    }
    MoveWindow(dialog, 0, 0, MulDiv(tmpl.Width, state.BaseX, 4),
               MulDiv(tmpl.Height, state.BaseY, 8), FALSE);
    // Comes before the dialog is shown, because Qt hides a visible widget when its window flags
    // change.
    SetFrameFlags(dialog, tmpl.Style, modal);
    // Without an owner, the window active now is the one it belongs to.
    if (owner == nullptr)
        MakeDialogOf(WindowWidget(dialog));
    SendMessage(dialog, WM_SETFONT, reinterpret_cast<WPARAM>(state.Font), FALSE);

    for (const DialogItemTemplate &item : tmpl.Items) {
        RECT r{static_cast<int16_t>(item.X), static_cast<int16_t>(item.Y),
               static_cast<int16_t>(item.X + item.Width),
               static_cast<int16_t>(item.Y + item.Height)};
        // Both corners are mapped and the size is their difference, so controls that touch in
        // dialog units also touch in pixels. With BaseX 7, x 5 and width 10 the edges are 8.75 and
        // 26.25, rounded to 9 and 26, so the control is 17 wide and the next one starts at 26.
        MapDialogRect(dialog, &r);
        // For a child window the menu argument carries the control's id, which GetDlgItem later
        // searches for.
        HWND control = CreateWindowEx(0, item.ClassName.c_str(), item.Text.c_str(), item.Style,
                                      r.left, r.top, r.right - r.left, r.bottom - r.top, dialog,
                                      reinterpret_cast<HMENU>(static_cast<intptr_t>(item.Id)),
                                      module, nullptr);
        // One failed control gives up the whole dialog. Destroying it leads to WM_NCDESTROY, which
        // frees the font and the record.
        if (control == nullptr) {
            DestroyWindow(dialog);
            return nullptr;
        }
        SendMessage(control, WM_SETFONT, reinterpret_cast<WPARAM>(State(dialog)->Font), FALSE);
    }

    // Installed only now, so the caller's procedure sees none of the messages sent during
    // construction, when GetDlgItem could still miss controls.
    State(dialog)->Procedure = procedure;
    HWND first = FirstTabStop(dialog);
    LRESULT focusDefault =
        SendMessage(dialog, WM_INITDIALOG, reinterpret_cast<WPARAM>(first), init);
    // The procedure may have destroyed the dialog, and the record with it, so the state is looked
    // up afresh.
    DialogState *after = State(dialog);
    if (after == nullptr)
        return nullptr; // destroyed while initialising
    // Nonzero asks for the default focus; 0 means the procedure has placed it. The tab stop is
    // searched again because initialising may have disabled or hidden the first one.
    if (focusDefault != 0)
        SetFocus(FirstTabStop(dialog) != nullptr ? FirstTabStop(dialog) : dialog);
    // A modal dialog that was ended during WM_INITDIALOG must not flash up; its window still
    // exists here, since EndDialog only marks it.
    if ((tmpl.Style & WS_VISIBLE) != 0 && !after->Ended) {
        ShowWindow(dialog, SW_SHOW);
        if (QWidget *widget = WindowWidget(dialog)) {
            widget->raise();
            widget->activateWindow();
        }
        // The activation that follows the showing, as the original delivers it
        // at once; the window system's own may come later and is harmless.
        if (DialogState *shown = State(dialog); shown != nullptr && !shown->Activated)
            SendMessage(dialog, WM_ACTIVATE, WA_ACTIVE, 0);
    }
    return IsWindow(dialog) ? dialog : nullptr;
}

// On these platforms nobody can answer a dialog, so a modal loop without a hook would not end.
bool OffscreenPlatform() {
    return QGuiApplication::platformName() == QLatin1String("offscreen") ||
           QGuiApplication::platformName() == QLatin1String("minimal");
}

} // namespace

bool IsDialog(HWND window) {
    return State(window) != nullptr;
}

bool DialogKeyDown(HWND window, int virtualKey) {
    // Accepts the dialog itself or one of its direct children. True means the key is used up,
    // which also holds when the command was blocked by a disabled control or there was nowhere to
    // tab to.
    HWND dialog = IsDialog(window) ? window : GetParent(window);
    if (!IsDialog(dialog))
        return false;
    switch (virtualKey) {
    case VK_ESCAPE:
        Command(dialog, IDCANCEL);
        return true;
    case VK_RETURN: {
        // A focused push button is the one Enter presses.
        HWND focus = GetFocus();
        int id = DefaultId(dialog);
        if (focus != nullptr && GetParent(focus) == dialog &&
            SendMessage(focus, WM_GETDLGCODE, 0, 0) & DLGC_UNDEFPUSHBUTTON)
            id = GetDlgCtrlID(focus);
        Command(dialog, id);
        return true;
    }
    case VK_TAB: {
        // GetKeyState reports a pressed key in its top bit, which makes the value negative.
        bool back = GetKeyState(VK_SHIFT) < 0;
        if (HWND next = GetNextDlgTabItem(dialog, GetFocus(), back ? TRUE : FALSE))
            SetFocus(next);
        return true;
    }
    default:
        return false;
    }
}

} // namespace platform::dialogs_internal

using namespace platform::dialogs_internal;

LRESULT DefDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
    DialogState *state = State(dialog);
    if (state == nullptr)
        return DefWindowProc(dialog, message, wparam, lparam);
    switch (message) {
    case WM_CLOSE:
        // The Close command of the system menu is the cancel command.
        Command(dialog, IDCANCEL);
        return 0;
    case WM_KEYDOWN:
        // The answer is turned round: 0 says the key was used, 1 that it was not.
        return DialogKeyDown(dialog, static_cast<int>(wparam)) ? 0 : 1;
    case DM_GETDEFID:
        // The style bits alone are not enough: SS_CENTER of a static text has the same value 1 as
        // BS_DEFPUSHBUTTON. The control's own answer to WM_GETDLGCODE settles it.
        for (HWND child : Children(dialog))
            if ((GetWindowLong(child, GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON &&
                SendMessage(child, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON)
                return MAKELONG(static_cast<WORD>(GetDlgCtrlID(child)), DC_HASDEFID);
        return 0;
    case WM_ACTIVATE:
        // The focus leaves with the activation and comes back with it.
        if (LOWORD(static_cast<uint32_t>(wparam)) == WA_INACTIVE) {
            // A focus outside the dialog is not stored, so the last one known inside it is kept.
            HWND focus = GetFocus();
            if (focus != nullptr && IsChild(dialog, focus))
                state->SavedFocus = focus;
        } else {
            // A focus already inside the dialog stays: a click that activates
            // the dialog has given it to the control under the pointer (the
            // window system may report the activation after the button-down),
            // and moving it back would cancel that press.
            HWND focus = GetFocus();
            // A focus on the dialog window itself does not count as inside; it is passed on to a
            // control below.
            if (focus != nullptr && focus != dialog && IsChild(dialog, focus))
                return 0;
            HWND back = state->SavedFocus;
            // The remembered control may have been destroyed while the dialog was inactive. The
            // first tab stop then takes its place.
            if (back == nullptr || !IsWindow(back) || !IsChild(dialog, back))
                back = platform::dialogs_internal::Children(dialog).empty()
                           ? nullptr
                           : GetNextDlgTabItem(dialog, nullptr, FALSE);
            if (back != nullptr && GetFocus() != back)
                SetFocus(back);
        }
        return 0;
    case WM_NCDESTROY: {
        if (state->OwnsFont && state->Font != nullptr)
            DeleteObject(state->Font);
        // Wakes DialogBoxParam when the window is destroyed without EndDialog; it then finds no
        // record and returns -1.
        if (state->Loop != nullptr)
            state->Loop->quit();
        // state dangles from here on, so this stays the last step that concerns the record.
        Dialogs().erase(dialog);
        return DefWindowProc(dialog, message, wparam, lparam);
    }
    default:
        return DefWindowProc(dialog, message, wparam, lparam);
    }
}

HWND CreateDialogParam(HINSTANCE module, const char *templateName, HWND owner, DLGPROC procedure,
                       LPARAM init) {
    return MakeDialog(module, templateName, owner, procedure, init, false);
}

HWND CreateDialog(HINSTANCE module, const char *templateName, HWND owner, DLGPROC procedure) {
    return CreateDialogParam(module, templateName, owner, procedure, 0);
}

intptr_t DialogBoxParam(HINSTANCE module, const char *templateName, HWND owner, DLGPROC procedure,
                        LPARAM init) {
    platform::EnsureApplication();
    // An owner that was already disabled is neither disabled nor enabled here, so nested modal
    // dialogs leave it as they found it.
    bool ownerWasEnabled = owner != nullptr && IsWindowEnabled(owner);
    if (ownerWasEnabled)
        EnableWindow(owner, FALSE);
    HWND dialog = MakeDialog(module, templateName, owner, procedure, init, true);
    platform::DialogRun run;
    run.Template = templateName != nullptr ? templateName : "";
    // Covers a missing or malformed template, a failed control and a dialog destroyed while
    // initialising. The owner must be enabled again on this path too.
    if (dialog == nullptr) {
        if (ownerWasEnabled)
            EnableWindow(owner, TRUE);
        run.Result = -1;
        Log().push_back(run);
        return -1;
    }
    QEventLoop loop;
    bool forced = false;
    // Ends a dialog that the hook left open. The result is then -1 and forced tells the log apart
    // from a dialog that itself chose -1.
    auto closeUnlessEnded = [dialog, &forced] {
        DialogState *state = State(dialog);
        if (state != nullptr && !state->Ended) {
            forced = true;
            EndDialog(dialog, -1);
        }
    };
    // Skipped when WM_INITDIALOG has already ended the dialog: a quit given before exec does not
    // stop a loop that starts later, so waiting here could last forever.
    if (DialogState *state = State(dialog); state != nullptr && !state->Ended) {
        state->Loop = &loop;
        if (Hook()) {
            // The timer holds its own copy, so the hook can replace itself through SetDialogHook
            // while it runs. Tied to the loop, the timer cannot fire after this call has returned.
            platform::DialogHook hook = Hook();
            QTimer::singleShot(0, &loop, [hook, dialog, closeUnlessEnded] {
                hook(dialog);
                closeUnlessEnded();
            });
            loop.exec();
        } else if (OffscreenPlatform()) {
            closeUnlessEnded();
        } else {
            loop.exec();
        }
    }
    intptr_t result = -1;
    // The record still exists after EndDialog, which only hides a modal dialog; if it is gone, the
    // -1 stands.
    if (DialogState *state = State(dialog)) {
        result = state->Result;
        state->Loop = nullptr;
    }
    // The owner is enabled again before the dialog goes, so that it takes the
    // activation back.
    if (ownerWasEnabled)
        EnableWindow(owner, TRUE);
    DestroyWindow(dialog);
    run.Result = result;
    run.EndedByDialog = !forced;
    Log().push_back(run);
    return result;
}

intptr_t DialogBox(HINSTANCE module, const char *templateName, HWND owner, DLGPROC procedure) {
    return DialogBoxParam(module, templateName, owner, procedure, 0);
}

BOOL EndDialog(HWND dialog, intptr_t result) {
    DialogState *state = State(dialog);
    if (state == nullptr)
        return FALSE;
    // A modeless dialog has no caller waiting for a result, so the value is dropped and the window
    // goes at once.
    if (!state->Modal) {
        DestroyWindow(dialog);
        return TRUE;
    }
    // The window stays alive until DialogBoxParam has read the result, so a procedure may go on
    // using its handle after this call. A second call replaces the result.
    state->Ended = true;
    state->Result = result;
    ShowWindow(dialog, SW_HIDE);
    if (state->Loop != nullptr)
        state->Loop->quit();
    return TRUE;
}

BOOL CheckDlgButton(HWND dialog, int id, UINT check) {
    HWND control = GetDlgItem(dialog, id);
    if (control == nullptr)
        return FALSE;
    SendMessage(control, BM_SETCHECK, check, 0);
    return TRUE;
}

UINT IsDlgButtonChecked(HWND dialog, int id) {
    HWND control = GetDlgItem(dialog, id);
    // A missing control reads as 0, the same as an unchecked one.
    return control != nullptr ? static_cast<UINT>(SendMessage(control, BM_GETCHECK, 0, 0)) : 0;
}

BOOL SetDlgItemText(HWND dialog, int id, const char *text) {
    HWND control = GetDlgItem(dialog, id);
    return control != nullptr ? SetWindowText(control, text) : FALSE;
}

UINT GetDlgItemText(HWND dialog, int id, char *buffer, int size) {
    HWND control = GetDlgItem(dialog, id);
    if (control == nullptr) {
        // Leaves an empty string rather than old contents for a caller that ignores the return
        // value.
        if (buffer != nullptr && size > 0)
            buffer[0] = '\0';
        return 0;
    }
    return static_cast<UINT>(GetWindowText(control, buffer, size));
}

LRESULT SendDlgItemMessage(HWND dialog, int id, UINT message, WPARAM wparam, LPARAM lparam) {
    HWND control = GetDlgItem(dialog, id);
    return control != nullptr ? SendMessage(control, message, wparam, lparam) : 0;
}

BOOL MapDialogRect(HWND dialog, RECT *rect) {
    DialogState *state = State(dialog);
    if (state == nullptr || rect == nullptr)
        return FALSE;
    // Horizontal units are quarters of BaseX, vertical ones eighths of BaseY. With 8 and 16, the
    // rectangle (4, 8, 44, 22) becomes (8, 16, 88, 44). The edges are kept as 16-bit values.
    rect->left = static_cast<int16_t>(MulDiv(rect->left, state->BaseX, 4));
    rect->right = static_cast<int16_t>(MulDiv(rect->right, state->BaseX, 4));
    rect->top = static_cast<int16_t>(MulDiv(rect->top, state->BaseY, 8));
    rect->bottom = static_cast<int16_t>(MulDiv(rect->bottom, state->BaseY, 8));
    return TRUE;
}

HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous) {
    std::vector<HWND> stops;
    for (HWND child : Children(dialog))
        if ((GetWindowLong(child, GWL_STYLE) & WS_TABSTOP) != 0 && IsWindowVisible(child) &&
            IsWindowEnabled(child))
            stops.push_back(child);
    if (stops.empty())
        return nullptr;
    auto at = std::find(stops.begin(), stops.end(), control);
    // A null control, or one that is no tab stop now, starts from the end: the first stop going
    // forward, the last going back.
    if (at == stops.end())
        return previous ? stops.back() : stops.front();
    std::size_t i = static_cast<std::size_t>(at - stops.begin());
    std::size_t n = stops.size();
    // Wraps round at both ends. Adding n first keeps the unsigned index from going below zero: of
    // 3 stops, back from 0 gives (0 + 3 - 1) % 3 = 2. A single stop yields itself.
    return stops[previous ? (i + n - 1) % n : (i + 1) % n];
}

namespace platform {

void SetDialogHook(DialogHook hook) {
    Hook() = std::move(hook);
}

// Hands out a copy, so later dialogs or ClearDialogLog do not change what the caller holds.
std::vector<DialogRun> DialogLog() {
    return Log();
}

void ClearDialogLog() {
    Log().clear();
}

// Either pointer may be null. Without a dialog record both targets stay untouched.
bool DialogBaseUnits(HWND dialog, int *x, int *y) {
    DialogState *state = State(dialog);
    if (state == nullptr)
        return false;
    if (x != nullptr)
        *x = state->BaseX;
    if (y != nullptr)
        *y = state->BaseY;
    return true;
}

bool RenderDialogToPng(HWND dialog, const char *path) {
    QWidget *widget = WindowWidget(dialog);
    if (widget == nullptr || path == nullptr)
        return false;
    // Grabbing a widget does not include the window system's frame, so border, caption and menu
    // box are painted by hand around it.
    QImage client = widget->grab().toImage();
    auto colour = [](int index) {
        COLORREF c = GetSysColor(index);
        return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
    };
    const int frame = 4, caption = 20;
    // The extra pixel in the height is the line under the caption. A client of 200 by 100 gives an
    // image of 208 by 129, with the client starting at y = 25.
    QImage image(client.width() + 2 * frame, client.height() + caption + 2 * frame + 1,
                 QImage::Format_RGB32);
    QPainter p(&image);
    p.fillRect(image.rect(), colour(COLOR_ACTIVEBORDER));
    p.setPen(Qt::black);
    // drawRect with a one-pixel pen covers one pixel more than the size it is given, so 1 is taken
    // off to keep the line inside the image.
    p.drawRect(0, 0, image.width() - 1, image.height() - 1);
    QRect bar(frame, frame, client.width(), caption);
    p.fillRect(bar, colour(COLOR_ACTIVECAPTION));
    p.drawLine(frame, frame + caption, frame + client.width() - 1, frame + caption);
    LONG style = GetWindowLong(dialog, GWL_STYLE);
    if ((style & WS_SYSMENU) != 0) {
        QRect box(frame, frame, caption, caption);
        p.fillRect(box, colour(COLOR_BTNFACE));
        p.drawRect(box.adjusted(0, 0, -1, -1));
        p.fillRect(QRect(box.left() + 4, box.center().y() - 1, caption - 8, 3), Qt::white);
        p.drawRect(QRect(box.left() + 4, box.center().y() - 1, caption - 9, 2));
    }
    char title[256] = {};
    GetWindowText(dialog, title, sizeof title);
    QFont font = widget->font();
    char family[128] = {};
    if (ResolveFontFamily("System", family, sizeof family))
        font.setFamily(QString::fromUtf8(family));
    font.setPixelSize(13);
    font.setBold(true);
    font.setStyleStrategy(QFont::NoAntialias);
    p.setFont(font);
    p.setPen(colour(COLOR_CAPTIONTEXT));
    p.drawText(bar, Qt::AlignCenter, QString::fromUtf8(title));
    p.drawImage(frame, frame + caption + 1, client);
    // Painting has to be finished before the image is saved.
    p.end();
    return image.save(QString::fromUtf8(path), "PNG");
}

} // namespace platform
