// control-host --render: one control offscreen, driven by the command line;
// its client area is written as a PNG.
#include <QImage>
#include <QString>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/windows/window_image.h"
#include "platform/windows/windows.h"
#include "tools/control_host.h"

namespace controlhost {
namespace {

// What a mouse message's wparam says is held.
WPARAM HeldKeys(bool leftHeld) {
    WPARAM keys = leftHeld ? MK_LBUTTON : 0;
    if (GetKeyState(VK_SHIFT) < 0)
        keys |= MK_SHIFT;
    if (GetKeyState(VK_CONTROL) < 0)
        keys |= MK_CONTROL;
    return keys;
}

void Deliver(HWND window, const Input &input, bool &leftHeld) {
    switch (input.Kind) {
    case InputKind::KeyState:
        platform::SetKeyStateForTest(VK_SHIFT, input.Down);
        return;
    case InputKind::Timer:
        // A timer the control started fires now; any other id is delivered
        // as a bare timer message, as a stray one would be.
        if (!platform::FireTimerForTest(window, input.Timer))
            SendMessage(window, WM_TIMER, input.Timer, 0);
        return;
    case InputKind::Focus:
        SetFocus(window);
        return;
    case InputKind::Unfocus:
        if (GetFocus() == window)
            SetFocus(nullptr);
        else // not focused: the message alone, as the control would see it
            SendMessage(window, WM_KILLFOCUS, 0, 0);
        return;
    case InputKind::Window:
        break;
    }
    switch (input.Message) {
    case WM_LBUTTONDOWN:
        leftHeld = true;
        SendMessage(window, input.Message, HeldKeys(true), MAKELPARAM(input.X, input.Y));
        break;
    case WM_MOUSEMOVE:
        SendMessage(window, input.Message, HeldKeys(leftHeld), MAKELPARAM(input.X, input.Y));
        break;
    case WM_LBUTTONUP:
        leftHeld = false;
        SendMessage(window, input.Message, HeldKeys(false), MAKELPARAM(input.X, input.Y));
        break;
    case WM_KEYDOWN:
    case WM_KEYUP: {
        // The key state follows the key, as the keyboard's does.
        const bool down = input.Message == WM_KEYDOWN;
        platform::SetKeyStateForTest(input.X, down);
        SendMessage(window, input.Message, static_cast<WPARAM>(input.X),
                    down ? 1 : static_cast<LPARAM>(0xC0000001u));
        break;
    }
    default:
        break;
    }
}

// Everything the run leaves behind goes in the order the program would end:
// the control, then its library.
struct Session {
    LoadedType Loaded;
    ControlHandle Control = 0;
    ~Session() {
        if (Control != 0) {
            platform::SetEventListener(Control, {});
            platform::DestroyControl(Control);
        }
        if (Loaded.Library != nullptr)
            platform::UnloadControlLibrary(Loaded.Library);
        platform::PumpMessages();
    }
};

} // namespace

int RenderMode(const RenderOptions &options, int &argc, char **argv) {
    std::vector<Input> inputs;
    for (const std::string &text : options.Messages) {
        const auto input = ParseInput(text);
        if (!input) {
            std::fprintf(stderr, "control-host: --send の指定に誤りがあります: %s\n", text.c_str());
            return 2;
        }
        inputs.push_back(*input);
    }
    for (const std::string &assignment : options.Assignments)
        if (!ParseAssignment(assignment)) {
            std::fprintf(stderr, "control-host: --set には NAME=VALUE を指定してください: %s\n",
                         assignment.c_str());
            return 2;
        }

    // Never a window on the user's screen, whatever the environment says.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    if (!platform::InitApplication(argc, argv))
        return 1;
    if (!options.Today.empty()) {
        std::string why;
        if (!SetToday(options.Today, &why)) {
            std::fprintf(stderr, "control-host: %s\n", why.c_str());
            return 2;
        }
    }
    platform::SetHostRunTime(true);
    Session session;
    const auto loaded = LoadControlType(options.Library.c_str(), options.Class.c_str());
    if (!loaded)
        return 1;
    session.Loaded = *loaded;

    platform::HostError error;
    session.Control = platform::CreateControl(loaded->Type, nullptr, &error);
    if (session.Control == 0) {
        std::fprintf(stderr, "control-host: %s\n", RefusalText(error).c_str());
        return 1;
    }
    const ControlHandle control = session.Control;
    const HWND window = platform::ControlWindow(control);
    if (window == nullptr) {
        std::fprintf(stderr, "control-host: コントロールのウィンドウがありません。\n");
        return 1;
    }
    if (options.Events)
        platform::SetEventListener(
            control, [](ControlHandle from, int event, std::span<const int16_t> arguments) {
                std::printf("%s\n", EventLine(from, event, arguments).c_str());
                std::fflush(stdout);
            });
    // A top-level window has no border: its client area is the size asked for.
    MoveWindow(window, 0, 0, options.Width, options.Height, TRUE);
    ShowWindow(window, SW_SHOW); // paints reach only a window that can be seen
    platform::PumpMessages();

    for (const std::string &assignment : options.Assignments) {
        const std::size_t equals = assignment.find('='); // ParseAssignment checked it
        const std::string name = assignment.substr(0, equals);
        const std::string value = assignment.substr(equals + 1);
        const int index = platform::FindProperty(loaded->Type, name);
        const platform::HostError refused = AssignPropertyText(control, index, value);
        if (refused) {
            std::fprintf(stderr, "control-host: --set %s: %s\n", assignment.c_str(),
                         RefusalText(refused).c_str());
            return 1;
        }
        platform::PumpMessages();
    }

    bool leftHeld = false;
    for (const Input &input : inputs) {
        Deliver(window, input, leftHeld);
        platform::PumpMessages();
        if (!platform::IsControl(control) || platform::ControlWindow(control) != window) {
            std::fprintf(stderr, "control-host: コントロールがなくなりました。\n");
            session.Control = 0;
            return 1;
        }
    }
    platform::PumpMessages();

    if (options.Dump) {
        const auto properties = platform::PropertyTable(loaded->Type);
        for (std::size_t i = 0; i < properties.size(); ++i) {
            const std::string name = PropertyName(loaded->Type, static_cast<int>(i));
            if (name.empty())
                continue;
            platform::HostError unreadable;
            const std::string value = ReadPropertyText(control, static_cast<int>(i), &unreadable);
            if (!unreadable)
                std::printf("%s=%s\n", name.c_str(), value.c_str());
        }
        std::fflush(stdout);
    }

    const QImage *image = platform::WindowBackingImage(window);
    const QImage client =
        image != nullptr ? image->copy(0, 0, options.Width, options.Height) : QImage();
    if (client.isNull() || !client.save(QString::fromStdString(options.Png), "PNG")) {
        std::fprintf(stderr, "control-host: \"%s\" に画像を書き込めません。\n",
                     options.Png.c_str());
        return 1;
    }
    return 0;
}

} // namespace controlhost
