// Services of the forms runtime besides forms: message boxes, input boxes,
// the clipboard and the previous-instance check.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/types.h"

namespace forms {

// Message box styles: buttons + icon + default button.
inline constexpr int kOkOnly = 0, kOkCancel = 1, kAbortRetryIgnore = 2, kYesNoCancel = 3,
                     kYesNo = 4, kRetryCancel = 5;
inline constexpr int kCritical = 16, kQuestion = 32, kExclamation = 48, kInformation = 64;
inline constexpr int kDefaultButton2 = 256, kDefaultButton3 = 512;
// Answers.
inline constexpr int kOk = 1, kCancel = 2, kAbort = 3, kRetry = 4, kIgnore = 5, kYes = 6, kNo = 7;

// The application's title, the default title of message and input boxes.
PLATFORM_API void SetAppTitle(std::string_view title);
PLATFORM_API std::string AppTitle();
// The name of the program's desktop file without ".desktop": the desktop ties
// the windows to their launcher by it (the application id under Wayland).
// Set before the first window is made.
PLATFORM_API void SetDesktopFileName(std::string_view id);

// Shows a modal message box and returns the button pressed; the title is the
// application's when none is given. Tests answer it with
// platform::SetMessageBoxHook (platform/windows/message_box.h), which also logs it.
PLATFORM_API int MsgBox(std::string_view prompt, int style = kOkOnly, std::string_view title = {});

// Shows a modal input box; returns the answer, or "" when cancelled (as it is
// at once on the off-screen platform, unless a test hook answers).
PLATFORM_API std::string InputBox(std::string_view prompt, std::string_view title = {},
                                  std::string_view defaultAnswer = {});

// The name of a file to write, asked in a modal file dialog: filters are
// "label (*.ext)" texts, the answer names the one chosen (0-based). An existing
// file is written over only when the user agreed. Nothing when cancelled (as
// at once on the off-screen platform, unless a test hook answers).
struct SaveFileAnswer {
    std::string Path;
    int Filter = 0;
};
PLATFORM_API std::optional<SaveFileAnswer> SaveFileBox(std::string_view title,
                                                       std::string_view defaultPath,
                                                       const std::vector<std::string> &filters);

// The user's documents folder as the desktop names it, else the home folder
// when that one does not exist; with a trailing separator.
PLATFORM_API std::string DocumentsFolder();

// The name of an existing file to read, asked in a modal file dialog that
// opens in defaultDirectory; filters as for SaveFileBox. Nothing when
// cancelled (as at once on the off-screen platform, unless a test hook answers).
PLATFORM_API std::optional<std::string> OpenFileBox(std::string_view title,
                                                    std::string_view defaultDirectory,
                                                    const std::vector<std::string> &filters);

// The clipboard, as text.
PLATFORM_API void ClipboardClear();
PLATFORM_API void ClipboardSetText(std::string_view text);
PLATFORM_API std::string ClipboardGetText();
PLATFORM_API bool ClipboardHasText();

// True when another process of this user, started earlier, runs the program
// named (platform/system/instances.h); asked once per name, the answer is kept.
PLATFORM_API bool PrevInstance(std::string_view program);

} // namespace forms

namespace platform {

struct InputBoxCall {
    std::string prompt, title, defaultAnswer;
};
// For tests: the hook answers in place of the input box (nullopt is Cancel).
// An empty function restores the real box.
PLATFORM_API void
SetInputBoxHook(std::function<std::optional<std::string>(const InputBoxCall &)> hook);

struct SaveFileCall {
    std::string title, defaultPath;
    std::vector<std::string> filters;
};
// For tests: the hook answers in place of the file dialog. An empty function
// restores the real dialog.
PLATFORM_API void
SetSaveFileBoxHook(std::function<std::optional<forms::SaveFileAnswer>(const SaveFileCall &)> hook);

struct OpenFileCall {
    std::string title, defaultDirectory;
    std::vector<std::string> filters;
};
// For tests: the hook answers in place of the file dialog. An empty function
// restores the real dialog.
PLATFORM_API void
SetOpenFileBoxHook(std::function<std::optional<std::string>(const OpenFileCall &)> hook);

} // namespace platform
