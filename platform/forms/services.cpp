// Message boxes, input boxes, the clipboard and the previous-instance check.
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QInputDialog>
#include <QMimeData>
#include <QPushButton>
#include <QStandardPaths>
#include <map>
#include <memory>

#include "platform/forms/runtime_p.h"
#include "platform/forms/services.h"
#include "platform/system/instances.h"
#include "platform/windows/message_box.h"
#include "platform/windows/window_image.h"

namespace forms {

// Asks the user through message, input and file boxes, and wraps the clipboard and the check for
// another running copy. The input and file boxes take the same path: an empty title becomes the
// one SetAppTitle stored, an installed hook answers in place of the dialog, the off-screen
// platform counts as a cancel, and only then does a Qt dialog open and wait. MsgBox shares the
// title rule but leaves the rest to the window layer. Texts are converted between the program's
// UTF-8 strings and QString on the way in and out.
static_assert(kYesNo == MB_YESNO && kExclamation == MB_ICONEXCLAMATION &&
              kDefaultButton2 == MB_DEFBUTTON2 && kYes == IDYES && kCancel == IDCANCEL);

namespace {

std::string g_title;
std::function<std::optional<std::string>(const platform::InputBoxCall &)> g_inputBoxHook;
std::function<std::optional<SaveFileAnswer>(const platform::SaveFileCall &)> g_saveFileHook;
std::function<std::optional<std::string>(const platform::OpenFileCall &)> g_openFileHook;

} // namespace

void SetAppTitle(std::string_view title) {
    g_title = title;
}
void SetDesktopFileName(std::string_view id) {
    QGuiApplication::setDesktopFileName(detail::Q(id));
}
std::string AppTitle() {
    return g_title;
}

int MsgBox(std::string_view prompt, int style, std::string_view title) {
    // The window layer's message box: Japanese buttons, and its hook and log
    // for tests (platform::SetMessageBoxHook).
    const std::string shownTitle = title.empty() ? g_title : std::string(title);
    // The style goes in and the button comes out untranslated, which is why the static_assert
    // above ties these constants to the window layer's. The std::string copies give c_str() the
    // terminating null that a string_view may lack, and they live until the call returns.
    return MessageBox(nullptr, std::string(prompt).c_str(), shownTitle.c_str(),
                      static_cast<UINT>(style));
}

std::string InputBox(std::string_view prompt, std::string_view title,
                     std::string_view defaultAnswer) {
    const std::string shownTitle = title.empty() ? g_title : std::string(title);
    // Asked before the off-screen test, so a hook can answer even where no dialog could be shown.
    // A hook that returns nullopt stands for a cancel.
    if (g_inputBoxHook)
        return g_inputBoxHook({std::string(prompt), shownTitle, std::string(defaultAnswer)})
            .value_or(std::string());
    // Nobody can answer on the off-screen platform: the box is cancelled.
    if (QGuiApplication::platformName() == QStringLiteral("offscreen"))
        return {};
    // Over the window it is asked from, transient for it.
    QInputDialog dialog(platform::DialogOwner());
    dialog.setWindowTitle(detail::Q(shownTitle));
    dialog.setLabelText(detail::FromCrLf(prompt));
    dialog.setTextValue(detail::Q(defaultAnswer));
    dialog.setOkButtonText(QStringLiteral("OK"));
    dialog.setCancelButtonText(QStringLiteral("キャンセル"));
    // A cancel gives an empty string, so the caller cannot tell it from an empty answer that was
    // accepted.
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return detail::U(dialog.textValue());
}

std::optional<SaveFileAnswer> SaveFileBox(std::string_view title, std::string_view defaultPath,
                                          const std::vector<std::string> &filters) {
    const std::string shownTitle = title.empty() ? g_title : std::string(title);
    if (g_saveFileHook)
        return g_saveFileHook({shownTitle, std::string(defaultPath), filters});
    if (QGuiApplication::platformName() == QStringLiteral("offscreen"))
        return std::nullopt;
    // The toolkit's own dialog: the same on every desktop, and no portal to wait for.
    QFileDialog dialog(platform::DialogOwner(), detail::Q(shownTitle), detail::Q(defaultPath));
    // Set before the other settings, so that they apply to the widget dialog from the start.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // AnyFile also accepts a name that does not exist yet, as saving to a new file needs.
    dialog.setFileMode(QFileDialog::AnyFile);
    QStringList nameFilters;
    for (const std::string &f : filters)
        nameFilters << detail::Q(f);
    dialog.setNameFilters(nameFilters);
    dialog.setLabelText(QFileDialog::Accept, QStringLiteral("保存"));
    dialog.setLabelText(QFileDialog::Reject, QStringLiteral("キャンセル"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    SaveFileAnswer answer;
    answer.Path = detail::U(dialog.selectedFiles().front());
    // The filter's position in filters, from 0: with two filters and the second selected it is 1.
    // indexOf gives -1 when there is no match, for example with an empty list, and max turns that
    // into 0.
    answer.Filter = std::max(0, static_cast<int>(nameFilters.indexOf(dialog.selectedNameFilter())));
    return answer;
}

std::string DocumentsFolder() {
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Qt can name a documents folder that was never created, so its existence is checked before
    // the home folder takes its place.
    if (folder.isEmpty() || !QDir(folder).exists())
        folder = QDir::homePath();
    // The result ends in one slash, so a file name can be appended directly; the test avoids
    // doubling it when the folder is the root "/".
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return detail::U(folder);
}

std::optional<std::string> OpenFileBox(std::string_view title, std::string_view defaultDirectory,
                                       const std::vector<std::string> &filters) {
    const std::string shownTitle = title.empty() ? g_title : std::string(title);
    if (g_openFileHook)
        return g_openFileHook({shownTitle, std::string(defaultDirectory), filters});
    if (QGuiApplication::platformName() == QStringLiteral("offscreen"))
        return std::nullopt;
    QFileDialog dialog(platform::DialogOwner(), detail::Q(shownTitle), detail::Q(defaultDirectory));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // Unlike the save box, this one accepts only a single file that exists.
    dialog.setFileMode(QFileDialog::ExistingFile);
    QStringList nameFilters;
    for (const std::string &f : filters)
        nameFilters << detail::Q(f);
    dialog.setNameFilters(nameFilters);
    dialog.setLabelText(QFileDialog::Accept, QStringLiteral("開く"));
    dialog.setLabelText(QFileDialog::Reject, QStringLiteral("キャンセル"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return detail::U(dialog.selectedFiles().front());
}

void ClipboardClear() {
    QGuiApplication::clipboard()->clear();
}
void ClipboardSetText(std::string_view text) {
    // Line ends are converted here and back in ClipboardGetText: CR LF goes onto the clipboard as
    // a single line feed and is read back as CR LF.
    QGuiApplication::clipboard()->setText(detail::FromCrLf(text));
}
std::string ClipboardGetText() {
    return detail::ToCrLf(QGuiApplication::clipboard()->text());
}
bool ClipboardHasText() {
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    // False for a clipboard that holds, say, only an image; the pointer is tested because Qt may
    // have no data to give.
    return data && data->hasText();
}

bool PrevInstance(std::string_view program) {
    // The platform's published instance list decides, per user: of two copies
    // started together exactly one goes on. The answer of the first call stays.
    static std::map<std::string, bool> answers;
    const std::string key(program);
    // A repeated call returns here without registering again, and its answer holds even if the
    // other copy has ended since. Each program name has its own answer.
    if (const auto it = answers.find(key); it != answers.end())
        return it->second;
    // Registered before the question is asked, so that copies starting together can find each
    // other in the list.
    platform::RegisterProgramInstance(program);
    const bool other = platform::AnotherInstanceRunning(program);
    answers[key] = other;
    return other;
}

} // namespace forms

namespace platform {
// As with the two setters below, an empty function removes the hook, since the boxes test it
// before calling, and a new hook replaces the last.
void SetSaveFileBoxHook(
    std::function<std::optional<forms::SaveFileAnswer>(const SaveFileCall &)> hook) {
    forms::g_saveFileHook = std::move(hook);
}

void SetOpenFileBoxHook(std::function<std::optional<std::string>(const OpenFileCall &)> hook) {
    forms::g_openFileHook = std::move(hook);
}

void SetInputBoxHook(std::function<std::optional<std::string>(const InputBoxCall &)> hook) {
    forms::g_inputBoxHook = std::move(hook);
}
} // namespace platform
