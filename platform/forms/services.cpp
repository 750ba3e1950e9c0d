// Message boxes, input boxes, the clipboard and the previous-instance check.
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QInputDialog>
#include <QLockFile>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <map>
#include <memory>
#include <unistd.h>

#include "platform/forms/runtime_p.h"
#include "platform/forms/services.h"

namespace forms {
namespace {

std::string g_title;
std::function<int(const platform::MsgBoxCall &)> g_msgBoxHook;
std::function<std::optional<std::string>(const platform::InputBoxCall &)> g_inputBoxHook;

// The Japanese buttons, in the order the box shows them.
struct ButtonSpec {
    const char *text;
    int answer;
};
std::vector<ButtonSpec> ButtonsOf(int style) {
    switch (style & 7) {
    case kOkCancel:
        return {{"OK", kOk}, {"キャンセル", kCancel}};
    case kAbortRetryIgnore:
        return {{"中止(&A)", kAbort}, {"再試行(&R)", kRetry}, {"無視(&I)", kIgnore}};
    case kYesNoCancel:
        return {{"はい(&Y)", kYes}, {"いいえ(&N)", kNo}, {"キャンセル", kCancel}};
    case kYesNo:
        return {{"はい(&Y)", kYes}, {"いいえ(&N)", kNo}};
    case kRetryCancel:
        return {{"再試行(&R)", kRetry}, {"キャンセル", kCancel}};
    default:
        return {{"OK", kOk}};
    }
}

} // namespace

void SetAppTitle(std::string_view title) {
    g_title = title;
}
std::string AppTitle() {
    return g_title;
}

int MsgBox(std::string_view prompt, int style, std::string_view title) {
    const std::string shownTitle = title.empty() ? g_title : std::string(title);
    if (g_msgBoxHook)
        return g_msgBoxHook({std::string(prompt), shownTitle, style});

    QMessageBox box;
    box.setWindowTitle(detail::Q(shownTitle));
    box.setText(detail::FromCrLf(prompt));
    switch (style & 0x70) {
    case kCritical:
        box.setIcon(QMessageBox::Critical);
        break;
    case kQuestion:
        box.setIcon(QMessageBox::Question);
        break;
    case kExclamation:
        box.setIcon(QMessageBox::Warning);
        break;
    case kInformation:
        box.setIcon(QMessageBox::Information);
        break;
    default:
        break;
    }
    const std::vector<ButtonSpec> specs = ButtonsOf(style);
    std::map<QAbstractButton *, int> answers;
    const int defaultIndex = (style & 0x300) >> 8;
    int escapeAnswer = specs.size() == 1 ? specs[0].answer : 0;
    for (std::size_t i = 0; i < specs.size(); ++i) {
        QPushButton *b = box.addButton(detail::Q(specs[i].text), QMessageBox::ActionRole);
        answers[b] = specs[i].answer;
        if (static_cast<int>(i) == defaultIndex)
            box.setDefaultButton(b);
        if (specs[i].answer == kCancel) {
            box.setEscapeButton(b);
            escapeAnswer = kCancel;
        }
    }
    box.exec();
    const auto it = answers.find(box.clickedButton());
    return it != answers.end() ? it->second : escapeAnswer;
}

std::string InputBox(std::string_view prompt, std::string_view title,
                     std::string_view defaultAnswer) {
    const std::string shownTitle = title.empty() ? g_title : std::string(title);
    if (g_inputBoxHook)
        return g_inputBoxHook({std::string(prompt), shownTitle, std::string(defaultAnswer)})
            .value_or(std::string());
    QInputDialog dialog;
    dialog.setWindowTitle(detail::Q(shownTitle));
    dialog.setLabelText(detail::FromCrLf(prompt));
    dialog.setTextValue(detail::Q(defaultAnswer));
    dialog.setOkButtonText(QStringLiteral("OK"));
    dialog.setCancelButtonText(QStringLiteral("キャンセル"));
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return detail::U(dialog.textValue());
}

void ClipboardClear() {
    QGuiApplication::clipboard()->clear();
}
void ClipboardSetText(std::string_view text) {
    QGuiApplication::clipboard()->setText(detail::FromCrLf(text));
}
std::string ClipboardGetText() {
    return detail::ToCrLf(QGuiApplication::clipboard()->text());
}
bool ClipboardHasText() {
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    return data && data->hasText();
}

bool PrevInstance(std::string_view program) {
    // One lock file per user and program in the runtime directory; the lock
    // of a process that died is taken over (QLockFile checks its process id).
    static std::map<std::string, std::pair<std::unique_ptr<QLockFile>, bool>> claims;
    const std::string key(program);
    if (const auto it = claims.find(key); it != claims.end())
        return it->second.second;
    QString dir = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (dir.isEmpty() || !QDir(dir).exists())
        dir = QDir::tempPath();
    auto lock = std::make_unique<QLockFile>(
        dir + QStringLiteral("/qmx-%1-%2.lock").arg(detail::Q(program)).arg(getuid()));
    lock->setStaleLockTime(0);
    const bool other = !lock->tryLock(0);
    claims[key] = {std::move(lock), other};
    return other;
}

} // namespace forms

namespace platform {
void SetMsgBoxHook(std::function<int(const MsgBoxCall &)> hook) {
    forms::g_msgBoxHook = std::move(hook);
}
void SetInputBoxHook(std::function<std::optional<std::string>(const InputBoxCall &)> hook) {
    forms::g_inputBoxHook = std::move(hook);
}
} // namespace platform
