// Message boxes. Texts are UTF-8. Without a display to ask, or while a test has set a
// hook, the box does not block: the hook (or the default button) answers, and every
// box is recorded so that a test can check what the user would have been told.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/types.h"

inline constexpr UINT MB_OK = 0x0000;
inline constexpr UINT MB_OKCANCEL = 0x0001;
inline constexpr UINT MB_ABORTRETRYIGNORE = 0x0002;
inline constexpr UINT MB_YESNOCANCEL = 0x0003;
inline constexpr UINT MB_YESNO = 0x0004;
inline constexpr UINT MB_RETRYCANCEL = 0x0005;
inline constexpr UINT MB_TYPEMASK = 0x000F;
inline constexpr UINT MB_ICONHAND = 0x0010;
inline constexpr UINT MB_ICONSTOP = MB_ICONHAND;
inline constexpr UINT MB_ICONQUESTION = 0x0020;
inline constexpr UINT MB_ICONEXCLAMATION = 0x0030;
inline constexpr UINT MB_ICONASTERISK = 0x0040;
inline constexpr UINT MB_ICONINFORMATION = MB_ICONASTERISK;
inline constexpr UINT MB_ICONMASK = 0x00F0;
inline constexpr UINT MB_DEFBUTTON1 = 0x0000;
inline constexpr UINT MB_DEFBUTTON2 = 0x0100;
inline constexpr UINT MB_DEFBUTTON3 = 0x0200;
inline constexpr UINT MB_DEFMASK = 0x0F00;
inline constexpr UINT MB_APPLMODAL = 0x0000;
inline constexpr UINT MB_SYSTEMMODAL = 0x1000;
inline constexpr UINT MB_TASKMODAL = 0x2000;

inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDABORT = 3;
inline constexpr int IDRETRY = 4;
inline constexpr int IDIGNORE = 5;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;

// Returns the id of the button chosen; caption null means "エラー".
PLATFORM_API int MessageBox(HWND owner, const char *text, const char *caption, UINT type);

namespace platform {

struct MessageBoxCall {
    HWND owner;
    std::string text;
    std::string caption;
    UINT type;
    int answer;
};

using MessageBoxHook = std::function<int(const MessageBoxCall &)>;

// The hook answers every message box until it is cleared (an empty function).
PLATFORM_API void SetMessageBoxHook(MessageBoxHook hook);
// Every message box shown since the last clear, oldest first.
PLATFORM_API std::vector<MessageBoxCall> MessageBoxLog();
PLATFORM_API void ClearMessageBoxLog();
// The answer of the default button of a box of that type (MB_DEFBUTTONn).
PLATFORM_API int DefaultMessageBoxAnswer(UINT type);

} // namespace platform
