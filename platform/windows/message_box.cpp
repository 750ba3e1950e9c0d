// Message boxes over QMessageBox; answered without blocking where nobody could
// answer them (no display, the off-screen platform) or where a test has a hook.
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <cstdio>

#include "platform/windows/application.h"
#include "platform/windows/message_box.h"
#include "platform/windows/window_image.h"

namespace {

platform::MessageBoxHook hook;
// Grows by one entry per MessageBox call until ClearMessageBoxLog empties it.
std::vector<platform::MessageBoxCall> logged;

// The ids come in the order the buttons are added, and MB_DEFBUTTONn is an index into that order.
// The list is never empty, which the callers' size() - 1 relies on; an unlisted type gets a lone
// OK.
std::vector<int> Buttons(UINT type) {
    switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL:
        return {IDOK, IDCANCEL};
    case MB_ABORTRETRYIGNORE:
        return {IDABORT, IDRETRY, IDIGNORE};
    case MB_YESNOCANCEL:
        return {IDYES, IDNO, IDCANCEL};
    case MB_YESNO:
        return {IDYES, IDNO};
    case MB_RETRYCANCEL:
        return {IDRETRY, IDCANCEL};
    default:
        return {IDOK};
    }
}

QString ButtonText(int id) {
    switch (id) {
    case IDOK:
        return QStringLiteral("OK");
    case IDCANCEL:
        return QStringLiteral("キャンセル");
    case IDABORT:
        return QStringLiteral("中止(&A)");
    case IDRETRY:
        return QStringLiteral("再試行(&R)");
    case IDIGNORE:
        return QStringLiteral("無視(&I)");
    case IDYES:
        return QStringLiteral("はい(&Y)");
    default:
        return QStringLiteral("いいえ(&N)");
    }
}

// With no application object there is no running platform to name, so the display test decides
// instead.
bool Headless() {
    if (QApplication::instance() == nullptr)
        return !platform::DisplayAvailable();
    QString name = QGuiApplication::platformName();
    return name == QLatin1String("offscreen") || name == QLatin1String("minimal");
}

int Ask(const platform::MessageBoxCall &call) {
    // Without an owner, over the window it is asked from (transient for it,
    // centred on it), not in a corner of the screen.
    QWidget *owner = platform::WindowWidget(call.owner);
    QMessageBox box(owner != nullptr ? owner : platform::DialogOwner());
    box.setWindowTitle(QString::fromStdString(call.caption));
    box.setText(QString::fromStdString(call.text));
    switch (call.type & MB_ICONMASK) {
    case MB_ICONHAND:
        box.setIcon(QMessageBox::Critical);
        break;
    case MB_ICONQUESTION:
        box.setIcon(QMessageBox::Question);
        break;
    case MB_ICONEXCLAMATION:
        box.setIcon(QMessageBox::Warning);
        break;
    case MB_ICONASTERISK:
        box.setIcon(QMessageBox::Information);
        break;
    default:
        break;
    }
    std::vector<int> ids = Buttons(call.type);
    std::vector<QPushButton *> buttons;
    for (int id : ids)
        buttons.push_back(box.addButton(ButtonText(id), QMessageBox::ActionRole));
    size_t def = std::min<size_t>((call.type & MB_DEFMASK) >> 8, ids.size() - 1);
    box.setDefaultButton(buttons[def]);
    // Escape answers Cancel where there is one, as on the original platform.
    for (size_t i = 0; i < ids.size(); ++i)
        if (ids[i] == IDCANCEL || ids.size() == 1)
            box.setEscapeButton(buttons[i]);
    box.exec();
    for (size_t i = 0; i < ids.size(); ++i)
        if (box.clickedButton() == buttons[i])
            return ids[i];
    return ids.size() == 1 ? IDOK : IDCANCEL;
}

} // namespace

int MessageBox(HWND owner, const char *text, const char *caption, UINT type) {
    // The answer is still 0 when a hook sees the call; null text becomes an empty string.
    platform::MessageBoxCall call{owner, text != nullptr ? text : "",
                                  caption != nullptr ? caption : "エラー", type, 0};
    // A hook is tried before the display check, so it also answers where a real box could be
    // shown.
    if (hook) {
        call.answer = hook(call);
    } else if (Headless()) {
        // Nobody can answer: say it where a person running the program will see it.
        std::fprintf(stderr, "%s: %s\n", call.caption.c_str(), call.text.c_str());
        call.answer = platform::DefaultMessageBoxAnswer(type);
    } else {
        call.answer = Ask(call);
    }
    // Recorded only once answered: a hook that reads the log does not find its own call there, and
    // a box opened while this one waits is logged before it.
    logged.push_back(call);
    return call.answer;
}

namespace platform {

void SetMessageBoxHook(MessageBoxHook h) {
    hook = std::move(h);
}

std::vector<MessageBoxCall> MessageBoxLog() {
    return logged;
}

void ClearMessageBoxLog() {
    logged.clear();
}

// Must pick the button by the same rule as Ask, so that a run without a display answers as the
// preselected button would. MB_YESNO with MB_DEFBUTTON2 gives IDNO.
int DefaultMessageBoxAnswer(UINT type) {
    std::vector<int> ids = Buttons(type);
    size_t def = std::min<size_t>((type & MB_DEFMASK) >> 8, ids.size() - 1);
    return ids[def];
}

} // namespace platform
