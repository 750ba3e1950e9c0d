// Dialogs from templates (see dialog_template.h) and the standard controls they
// hold: push buttons, check boxes, static texts, group boxes and icons, all
// windows of the window layer. A dialog is laid out from dialog units with its
// font as the original platform does: the base units are the font's average
// character width (over the 52 Latin letters) and its height; x units are
// quarters and y units eighths of them.
//
// The dialog procedure sees WM_INITDIALOG, WM_COMMAND and WM_ACTIVATE among the
// rest; what it does not handle (returns 0 for) gets the default handling:
// Escape and the Close command send WM_COMMAND IDCANCEL, Enter the default
// push button's id, Tab and Shift+Tab move between tab stops, Space presses the
// focused button.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/dialogs/dialog_template.h"
#include "platform/windows/windows.h"

using DLGPROC = intptr_t (*)(HWND, UINT, WPARAM, LPARAM);

// Button messages and notifications; WM_COMMAND carries MAKELONG(id, code) in
// wparam and the control's window in lparam.
inline constexpr UINT BM_GETCHECK = 0x00F0;
inline constexpr UINT BM_SETCHECK = 0x00F1;
inline constexpr UINT BM_GETSTATE = 0x00F2;
inline constexpr UINT BM_SETSTATE = 0x00F3;
inline constexpr UINT BM_SETSTYLE = 0x00F4;
inline constexpr UINT BM_CLICK = 0x00F5;
inline constexpr WORD BN_CLICKED = 0;
inline constexpr UINT BST_UNCHECKED = 0;
inline constexpr UINT BST_CHECKED = 1;
inline constexpr UINT BST_PUSHED = 0x0004;
inline constexpr UINT BST_FOCUS = 0x0008;
inline constexpr UINT DM_GETDEFID = WM_USER + 0;
inline constexpr UINT DC_HASDEFID = 0x534B;

// Modeless: the dialog window, or null when the template or a window cannot
// be made. Templates are looked up by name among the module's dialog resources.
PLATFORM_API HWND CreateDialogParam(HINSTANCE module, const char *templateName, HWND owner,
                                    DLGPROC procedure, LPARAM init);
PLATFORM_API HWND CreateDialog(HINSTANCE module, const char *templateName, HWND owner,
                               DLGPROC procedure);
// Modal: runs until EndDialog and returns its result; -1 when the dialog could
// not be made. The owner is disabled meanwhile.
PLATFORM_API intptr_t DialogBoxParam(HINSTANCE module, const char *templateName, HWND owner,
                                     DLGPROC procedure, LPARAM init);
PLATFORM_API intptr_t DialogBox(HINSTANCE module, const char *templateName, HWND owner,
                                DLGPROC procedure);
// Ends a modal dialog after the message being handled; destroys a modeless one.
PLATFORM_API BOOL EndDialog(HWND dialog, intptr_t result);
PLATFORM_API LRESULT DefDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);

PLATFORM_API BOOL CheckDlgButton(HWND dialog, int id, UINT check);
PLATFORM_API UINT IsDlgButtonChecked(HWND dialog, int id);
PLATFORM_API BOOL SetDlgItemText(HWND dialog, int id, const char *text);
PLATFORM_API UINT GetDlgItemText(HWND dialog, int id, char *buffer, int size);
PLATFORM_API LRESULT SendDlgItemMessage(HWND dialog, int id, UINT message, WPARAM wparam,
                                        LPARAM lparam);
// Dialog units to pixels of the dialog.
PLATFORM_API BOOL MapDialogRect(HWND dialog, RECT *rect);
PLATFORM_API HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous);

namespace platform {

// One modal dialog run, for tests.
struct DialogRun {
    std::string Template;
    intptr_t Result = 0;
    bool EndedByDialog = false; // false: closed by the platform (hook done, no display)
};

// While set, each modal dialog calls the hook once it runs, with its window; the
// hook drives it like a user. If the dialog has not ended when the hook returns,
// the platform closes it with result -1. On the off-screen platform a modal
// dialog without a hook is closed the same way rather than waiting forever.
using DialogHook = std::function<void(HWND dialog)>;
PLATFORM_API void SetDialogHook(DialogHook hook);
PLATFORM_API std::vector<DialogRun> DialogLog();
PLATFORM_API void ClearDialogLog();

// The dialog as the user sees it: its client area inside a caption bar with the
// dialog's title and a frame, drawn in the classic colours.
PLATFORM_API bool RenderDialogToPng(HWND dialog, const char *path);

// The dialog's base units (average character width and height of its font).
PLATFORM_API bool DialogBaseUnits(HWND dialog, int *x, int *y);

} // namespace platform
