// The window layer on Qt's off-screen platform: message order, sent and posted
// messages, timers, focus, real Qt input turned into messages, painting into the
// retained image, message boxes and the display check.
#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPalette>
#include <QWidget>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/windows/window_image.h"
#include "platform/windows/windows.h"

namespace {

// Runs window code against a Win32-style interface that is carried out by Qt, and checks which
// messages a window procedure receives, in what order and with what parameters. The fixture's
// windows share one procedure, which appends each message to a global log, then lets a handler
// installed by the test answer it, or paints, or passes it to the default procedure. A test
// typically clears the log, acts, pumps the loop if delivery is deferred, and compares a filtered
// log. The fixture registers the classes before a test and afterwards destroys windows and clears
// the shared state. The tests without the fixture cover message boxes, colours, metrics and the
// display check.
struct Msg {
    HWND window;
    UINT message;
    WPARAM wparam;
    LPARAM lparam;
    // Compares the lparam too. Where that is an address or a detail the test does not care about,
    // the expected value is copied from the log.
    bool operator==(const Msg &) const = default;
};

// Lets a failed comparison print readable messages. std::hex stays in force until std::dec, so
// wparam and lparam are printed in hexadecimal as well, without a prefix.
std::ostream &operator<<(std::ostream &os, const Msg &m) {
    return os << "{" << reinterpret_cast<uintptr_t>(m.window) << ", 0x" << std::hex << m.message
              << ", " << m.wparam << ", " << m.lparam << std::dec << "}";
}

// Shared by the windows of a test, so the log shows the order between windows too. Clear it just
// before the action to be checked, or creation and paint messages are counted with it.
std::vector<Msg> logged;
// A handler replaces the whole reaction to its message, including the painting below, and its
// result is what the sender gets. It stays installed until it is replaced or the map is cleared.
std::map<UINT, std::function<LRESULT(HWND, WPARAM, LPARAM)>> handlers;
// Filled by the default WM_PAINT branch alone; a test that installs its own paint handler finds
// nothing here.
std::vector<PAINTSTRUCT> paints;

LRESULT RecordingProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    // Logged before anything reacts, so messages sent from inside the reaction come after the one
    // that caused them: WM_PAINT stands before the WM_ERASEBKGND that BeginPaint sends.
    logged.push_back({w, m, wp, lp});
    if (auto it = handlers.find(m); it != handlers.end())
        return it->second(w, wp, lp);
    if (m == WM_PAINT) {
        PAINTSTRUCT ps;
        BeginPaint(w, &ps);
        // Copied after BeginPaint, which fills in the update rectangle and tells whether the
        // background still needs erasing.
        paints.push_back(ps);
        EndPaint(w, &ps);
        return 0;
    }
    return DefWindowProc(w, m, wp, lp);
}

// The messages of the listed kinds, in order.
std::vector<Msg> Only(std::initializer_list<UINT> kinds) {
    std::vector<Msg> out;
    for (const Msg &m : logged)
        if (std::find(kinds.begin(), kinds.end(), m.message) != kinds.end())
            out.push_back(m);
    return out;
}

class Windows : public ::testing::Test {
protected:
    static constexpr const char *ClassName = "TestWindow";
    static constexpr const char *DblClassName = "TestDblWindow";

    void SetUp() override {
        platform::EnsureApplication();
        WNDCLASS wc{};
        wc.lpfnWndProc = RecordingProc;
        // The Win32 convention for a class brush taken from a system colour: the colour's index
        // plus one, so that index 0 differs from no brush.
        wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
        // Room for two 32-bit values, at offsets 0 and 4. The test of window data relies on offset
        // 8 lying just outside.
        wc.cbWndExtra = 8;
        wc.lpszClassName = ClassName;
        ASSERT_NE(RegisterClass(&wc), 0);
        // The same structure is registered a second time, so the two classes differ in name and in
        // wanting double clicks, and in nothing else.
        wc.style = CS_DBLCLKS;
        wc.lpszClassName = DblClassName;
        ASSERT_NE(RegisterClass(&wc), 0);
        // Taken before the test creates anything; TearDown expects the same count again.
        baseline = platform::LiveWindowCount();
    }
    void TearDown() override {
        // Windows a test has already destroyed may still be listed, because DestroyWindow just
        // returns FALSE for a dead handle. Children are not listed, as they go with their parent.
        for (HWND w : created)
            DestroyWindow(w);
        // Lets the loop finish what is still queued before the windows are counted. The classes
        // come after that, because a class with a living window cannot be unregistered.
        platform::PumpMessages();
        EXPECT_EQ(platform::LiveWindowCount(), baseline);
        EXPECT_TRUE(UnregisterClass(ClassName, nullptr));
        EXPECT_TRUE(UnregisterClass(DblClassName, nullptr));
        // Cleared after the windows are gone, since destroying them still runs RecordingProc and
        // adds to the log. Key state, focus and capture are global too and would otherwise reach
        // the next test.
        logged.clear();
        handlers.clear();
        paints.clear();
        platform::ResetKeyState();
        SetFocus(nullptr);
        ReleaseCapture();
    }
    // Remembers the window for TearDown. The default style is visible and has no border, so the
    // client area equals the given size. Returns null when creation is refused, and then nothing
    // is remembered.
    HWND Top(int w = 200, int h = 100, DWORD style = WS_POPUP | WS_VISIBLE,
             const char *cls = ClassName) {
        HWND h1 = CreateWindow(cls, "top", style, 10, 10, w, h, nullptr, nullptr, nullptr, nullptr);
        if (h1 != nullptr)
            created.push_back(h1);
        return h1;
    }
    HWND Child(HWND parent, int x, int y, int w, int h, DWORD style = WS_CHILD | WS_VISIBLE,
               int id = 0, const char *cls = ClassName) {
        // For a child window the menu argument carries the control's id, which GetDlgItem and
        // GetDlgCtrlID work with.
        return CreateWindow(cls, "", style, x, y, w, h, parent,
                            reinterpret_cast<HMENU>(static_cast<uintptr_t>(id)), nullptr, nullptr);
    }
    std::vector<HWND> created;
    int baseline = 0;
};

TEST_F(Windows, CreationAndDestructionFollowTheOriginalOrder) {
    HWND top = Top(200, 100);
    ASSERT_NE(top, nullptr);
    HWND child = Child(top, 5, 6, 50, 40, WS_CHILD | WS_VISIBLE | WS_BORDER);
    ASSERT_NE(child, nullptr);
    const std::initializer_list<UINT> life = {WM_NCCREATE,   WM_CREATE,  WM_SIZE,
                                              WM_SHOWWINDOW, WM_DESTROY, WM_NCDESTROY};
    auto creation = Only(life);
    // Four messages for each of the two windows. The comparison below indexes into this list, so a
    // wrong count must stop the test.
    ASSERT_EQ(creation.size(), 8u);
    EXPECT_EQ(creation[0].message, WM_NCCREATE);
    auto *cs = reinterpret_cast<CREATESTRUCT *>(creation[0].lparam);
    (void)cs; // only valid during the call; the order is what counts here
    // The lparam of the two creation messages is the address of a temporary structure, so it is
    // taken from the log. The borderless top window gets its full 200 by 100 as client size.
    std::vector<Msg> expected = {
        {top, WM_NCCREATE, 0, creation[0].lparam},
        {top, WM_CREATE, 0, creation[1].lparam},
        {top, WM_SIZE, SIZE_RESTORED, MAKELPARAM(200, 100)},
        {top, WM_SHOWWINDOW, TRUE, 0},
        {child, WM_NCCREATE, 0, creation[4].lparam},
        {child, WM_CREATE, 0, creation[5].lparam},
        // The thin border takes one pixel on each side from the client area.
        {child, WM_SIZE, SIZE_RESTORED, MAKELPARAM(48, 38)},
        {child, WM_SHOWWINDOW, TRUE, 0},
    };
    EXPECT_EQ(creation, expected);
    RECT rc;
    ASSERT_TRUE(GetClientRect(child, &rc));
    EXPECT_EQ(rc.right, 48);
    EXPECT_EQ(rc.bottom, 38);
    EXPECT_EQ(GetParent(child), top);

    logged.clear();
    EXPECT_TRUE(DestroyWindow(top));
    // The window is gone, so the fixture need not destroy it again.
    created.clear();
    // WM_DESTROY travels from the parent down, while WM_NCDESTROY comes from the child first. A
    // parent therefore still exists when its children finish.
    std::vector<Msg> destruction = {{top, WM_DESTROY, 0, 0},
                                    {child, WM_DESTROY, 0, 0},
                                    {child, WM_NCDESTROY, 0, 0},
                                    {top, WM_NCDESTROY, 0, 0}};
    EXPECT_EQ(Only(life), destruction);
    EXPECT_FALSE(IsWindow(top));
    EXPECT_FALSE(IsWindow(child));
    // A handle that has gone dead makes calls fail quietly: FALSE here, and 0 from SendMessage
    // without a procedure being run.
    EXPECT_FALSE(DestroyWindow(top));
    EXPECT_EQ(SendMessage(top, WM_USER, 0, 0), 0);
}

TEST_F(Windows, RefusedCreationLeavesNoWindow) {
    struct Case {
        UINT refusing;
        LRESULT result;
        std::vector<UINT> expected;
    };
    // WM_NCCREATE refuses with FALSE and WM_CREATE with -1. In the first case the window never got
    // as far as WM_CREATE, so it gets no WM_DESTROY either, just the final WM_NCDESTROY.
    for (const Case &c :
         {Case{WM_NCCREATE, FALSE, {WM_NCCREATE, WM_NCDESTROY}},
          Case{WM_CREATE, -1, {WM_NCCREATE, WM_CREATE, WM_DESTROY, WM_NCDESTROY}}}) {
        logged.clear();
        handlers[c.refusing] = [r = c.result](HWND, WPARAM, LPARAM) { return r; };
        EXPECT_EQ(Top(), nullptr);
        std::vector<UINT> got;
        for (const Msg &m : Only({WM_NCCREATE, WM_CREATE, WM_DESTROY, WM_NCDESTROY}))
            got.push_back(m.message);
        EXPECT_EQ(got, c.expected) << "refusing 0x" << std::hex << c.refusing;
        // Without this the second case would still be refused at WM_NCCREATE and never reach
        // WM_CREATE.
        handlers.clear();
    }
}

TEST_F(Windows, ClassesAreFoundWithoutRegardToCase) {
    // Created directly and not through Top, so the test has to destroy it itself at the end;
    // otherwise the fixture would find a window too many and could not unregister the class.
    HWND w =
        CreateWindow("tESTwINDOW", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(w, nullptr);
    WNDCLASS again{};
    again.lpfnWndProc = RecordingProc;
    again.lpszClassName = "TESTWINDOW";
    // 0 is the failure value: the name is taken, whatever its case.
    EXPECT_EQ(RegisterClass(&again), 0) << "same name in other case";
    EXPECT_FALSE(UnregisterClass("testwindow", nullptr)) << "a window of the class exists";
    WNDCLASS info{};
    EXPECT_TRUE(GetClassInfo(nullptr, "TestWINDOW", &info));
    EXPECT_EQ(info.lpfnWndProc, &RecordingProc);
    EXPECT_EQ(
        CreateWindow("NoSuchClass", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr),
        nullptr);
    EXPECT_EQ(CreateWindow(ClassName, "", WS_CHILD, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr),
              nullptr)
        << "a child needs a parent";
    DestroyWindow(w);
}

TEST_F(Windows, WindowDataAndText) {
    HWND top = Top();
    HWND child = Child(top, 0, 0, 10, 10, WS_CHILD, 77);
    EXPECT_EQ(GetDlgItem(top, 77), child);
    EXPECT_EQ(GetDlgCtrlID(child), 77);
    EXPECT_EQ(GetWindowLong(child, 4), 0) << "extra bytes start zeroed";
    // SetWindowLong returns the value it replaces, which is the initial zero.
    EXPECT_EQ(SetWindowLong(child, 4, 1234), 0);
    EXPECT_EQ(GetWindowLong(child, 4), 1234);
    // The class asked for 8 extra bytes, so a value at offset 8 would lie wholly outside them. The
    // read gives 0.
    EXPECT_EQ(GetWindowLong(child, 8), 0) << "beyond the extra bytes";
    int marker = 0;
    // The Ptr form is needed for a pointer, because the plain form holds 32 bits and would cut off
    // the upper half on a 64-bit system.
    SetWindowLongPtr(child, GWL_USERDATA, reinterpret_cast<LONG_PTR>(&marker));
    EXPECT_EQ(GetWindowLongPtr(child, GWL_USERDATA), reinterpret_cast<LONG_PTR>(&marker));
    EXPECT_EQ(static_cast<DWORD>(GetWindowLong(child, GWL_STYLE)) & WS_CHILD, WS_CHILD);
    EXPECT_TRUE(SetWindowText(top, "フォントの設定"));
    char buffer[64];
    // The length is counted in bytes, not characters, and leaves out the terminator: seven
    // characters of three UTF-8 bytes each make 21.
    EXPECT_EQ(GetWindowText(top, buffer, sizeof buffer),
              static_cast<int>(strlen("フォントの設定")));
    EXPECT_STREQ(buffer, "フォントの設定");
    // Four bytes hold three bytes of text and the terminator, here exactly the first character.
    EXPECT_EQ(GetWindowText(top, buffer, 4), 3) << "cut to the buffer";
}

TEST_F(Windows, SentMessagesArriveAtOncePostedOnesInOrderFromTheLoop) {
    HWND w = Top();
    // Takes the messages caused by showing the window out of the queue, so that the unfiltered
    // count below sees the sent message alone.
    platform::PumpMessages();
    logged.clear();
    // Doubles its argument, so 42 for 21 shows that SendMessage hands back the procedure's own
    // result.
    handlers[WM_USER + 1] = [](HWND, WPARAM wp, LPARAM) { return static_cast<LRESULT>(wp * 2); };
    EXPECT_EQ(SendMessage(w, WM_USER + 1, 21, 0), 42);
    ASSERT_EQ(logged.size(), 1u);
    logged.clear();
    EXPECT_TRUE(PostMessage(w, WM_USER, 1, 10));
    EXPECT_TRUE(PostMessage(w, WM_USER, 2, 20));
    EXPECT_TRUE(logged.empty()) << "posted messages wait for the loop";
    platform::PumpMessages();
    std::vector<Msg> expected = {{w, WM_USER, 1, 10}, {w, WM_USER, 2, 20}};
    EXPECT_EQ(Only({WM_USER}), expected);

    // A message posted to a window that is destroyed before the loop runs is dropped.
    logged.clear();
    HWND gone = Top();
    PostMessage(gone, WM_USER, 3, 0);
    DestroyWindow(gone);
    platform::PumpMessages();
    EXPECT_TRUE(Only({WM_USER}).empty());
    // Posting to a window that is already dead fails at once; above, the window died after the
    // message had been accepted.
    EXPECT_FALSE(PostMessage(gone, WM_USER, 0, 0));
}

TEST_F(Windows, PopupPostingToItselfOnShow) {
    // The editor popups post themselves WM_USER when shown and act on it later.
    handlers[WM_SHOWWINDOW] = [](HWND w, WPARAM wp, LPARAM) -> LRESULT {
        // wparam is nonzero when the window is being shown and zero when it is being hidden.
        if (wp != 0)
            PostMessage(w, WM_USER, 0, 0);
        return 0;
    };
    // Created without WS_VISIBLE, so creation sends no WM_SHOWWINDOW that could set off the post.
    HWND popup = Top(0, 0, WS_POPUP);
    EXPECT_TRUE(Only({WM_USER}).empty());
    ShowWindow(popup, SW_SHOW);
    // ShowWindow has run the handler by now, but the posted message still waits, so the popup is
    // fully shown before it acts on it.
    EXPECT_TRUE(Only({WM_USER}).empty());
    platform::PumpMessages();
    EXPECT_EQ(Only({WM_USER}).size(), 1u);
    EXPECT_TRUE(IsWindowVisible(popup));
}

TEST_F(Windows, TimersDeliverWmTimerUntilKilled) {
    HWND w = Top();
    EXPECT_EQ(SetTimer(w, 444, 500, nullptr), 444u);
    UINT interval = 0;
    EXPECT_TRUE(platform::TimerExists(w, 444, &interval));
    EXPECT_EQ(interval, 500u);
    logged.clear();
    // Delivers the timer at once, so nothing here depends on the 500 ms passing. The zero lparam
    // in the expected message means that the timer has no callback.
    EXPECT_TRUE(platform::FireTimerForTest(w, 444));
    std::vector<Msg> expected = {{w, WM_TIMER, 444, 0}};
    EXPECT_EQ(Only({WM_TIMER}), expected);
    EXPECT_TRUE(KillTimer(w, 444));
    // A second kill finds nothing and says so, and a killed timer cannot be fired either.
    EXPECT_FALSE(KillTimer(w, 444));
    EXPECT_FALSE(platform::FireTimerForTest(w, 444));

    // A real timer comes through the loop.
    logged.clear();
    SetTimer(w, 7, 1, nullptr);
    QElapsedTimer waited;
    waited.start();
    // Waits in slices of at most 50 ms and gives up after 5 s, so a timer that never arrives fails
    // the test and does not hang it.
    while (Only({WM_TIMER}).empty() && waited.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    ASSERT_FALSE(Only({WM_TIMER}).empty());
    EXPECT_EQ(Only({WM_TIMER})[0].wparam, 7u);

    // Timers do not outlive their window.
    DestroyWindow(w);
    EXPECT_FALSE(platform::TimerExists(w, 7));

    // A timer without a window calls its callback.
    static int calls = 0;
    calls = 0;
    // Without a window the given id of 0 is not used; the call chooses an id and returns it, and
    // that one is needed to fire and kill the timer.
    UINT_PTR id = SetTimer(nullptr, 0, 1000, [](HWND, UINT m, UINT_PTR, DWORD) {
        if (m == WM_TIMER)
            ++calls;
    });
    ASSERT_NE(id, 0u);
    EXPECT_TRUE(platform::FireTimerForTest(nullptr, id));
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(KillTimer(nullptr, id));
}

TEST_F(Windows, FocusMovesWithKillAndSetFocusMessages) {
    HWND top = Top();
    HWND a = Child(top, 0, 0, 20, 20);
    HWND b = Child(top, 30, 0, 20, 20);
    logged.clear();
    // SetFocus returns the previous owner, and nothing had the focus before.
    EXPECT_EQ(SetFocus(a), nullptr);
    EXPECT_EQ(GetFocus(), a);
    EXPECT_EQ(SetFocus(b), a);
    EXPECT_EQ(SetFocus(b), b) << "no messages when it already has the focus";
    // Each message names the other side: WM_KILLFOCUS the window that gains the focus, WM_SETFOCUS
    // the one that loses it. The three calls give one, two and no messages.
    std::vector<Msg> expected = {{a, WM_SETFOCUS, 0, 0},
                                 {a, WM_KILLFOCUS, reinterpret_cast<WPARAM>(b), 0},
                                 {b, WM_SETFOCUS, reinterpret_cast<WPARAM>(a), 0}};
    EXPECT_EQ(Only({WM_SETFOCUS, WM_KILLFOCUS}), expected);
    DestroyWindow(b);
    EXPECT_EQ(GetFocus(), nullptr) << "the focus does not outlive its window";
    EnableWindow(a, FALSE);
    // Null means here that nobody had the focus before; that the call had no effect is shown by
    // GetFocus in the next line.
    EXPECT_EQ(SetFocus(a), nullptr);
    EXPECT_EQ(GetFocus(), nullptr) << "a disabled window takes no focus";
}

TEST_F(Windows, QtKeysBecomeKeyMessagesWithVirtualKeys) {
    HWND top = Top();
    HWND w = Child(top, 0, 0, 50, 50);
    SetFocus(w);
    // The events go straight to the widget behind the window, so the test does not depend on the
    // desktop giving it keyboard focus.
    QWidget *widget = platform::WindowWidget(w);
    ASSERT_NE(widget, nullptr);
    struct Case {
        int qt;
        Qt::KeyboardModifiers modifiers;
        int vk;
    };
    // Both Enter keys map to VK_RETURN. Letters and digits use their upper-case character code as
    // the virtual key, whether or not shift is held.
    const Case cases[] = {
        {Qt::Key_Return, Qt::NoModifier, VK_RETURN},
        {Qt::Key_Enter, Qt::KeypadModifier, VK_RETURN},
        {Qt::Key_Shift, Qt::ShiftModifier, VK_SHIFT},
        {Qt::Key_PageUp, Qt::NoModifier, VK_PRIOR},
        {Qt::Key_PageDown, Qt::NoModifier, VK_NEXT},
        {Qt::Key_Left, Qt::NoModifier, VK_LEFT},
        {Qt::Key_Up, Qt::NoModifier, VK_UP},
        {Qt::Key_Right, Qt::NoModifier, VK_RIGHT},
        {Qt::Key_Down, Qt::NoModifier, VK_DOWN},
        {Qt::Key_Escape, Qt::NoModifier, VK_ESCAPE},
        {Qt::Key_F1, Qt::NoModifier, VK_F1},
        {Qt::Key_Home, Qt::NoModifier, VK_HOME},
        {Qt::Key_Tab, Qt::NoModifier, VK_TAB},
        {Qt::Key_Q, Qt::NoModifier, 'Q'},
        {Qt::Key_7, Qt::NoModifier, '7'},
        {Qt::Key_Control, Qt::ControlModifier, VK_CONTROL},
    };
    for (const Case &c : cases) {
        logged.clear();
        // No text is passed, so these presses stand for the key alone; the press with text comes
        // after the loop.
        QKeyEvent press(QEvent::KeyPress, c.qt, c.modifiers);
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, c.qt, c.modifiers);
        QApplication::sendEvent(widget, &release);
        auto keys = Only({WM_KEYDOWN, WM_KEYUP});
        ASSERT_EQ(keys.size(), 2u) << "Qt key " << c.qt;
        // The lparam is copied from the log, because only the window, the kind and the virtual key
        // matter at this point.
        EXPECT_EQ(keys[0], (Msg{w, WM_KEYDOWN, static_cast<WPARAM>(c.vk), keys[0].lparam}));
        EXPECT_EQ(keys[1], (Msg{w, WM_KEYUP, static_cast<WPARAM>(c.vk), keys[1].lparam}));
        // Bits 30 and 31 say that the key was down before and is now being released. In Win32 both
        // are set in the lparam of WM_KEYUP.
        EXPECT_EQ(static_cast<uint32_t>(keys[1].lparam) & 0xC0000000u, 0xC0000000u);
    }

    // A character key is followed by its character.
    logged.clear();
    QKeyEvent a(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    QApplication::sendEvent(widget, &a);
    // If nothing was logged, the zero keeps this line from reading an empty vector and the
    // comparison below reports the loss. The key-down carries the key's code 'A', the character
    // message the typed 'a' with a repeat count of 1.
    std::vector<Msg> expected = {{w, WM_KEYDOWN, 'A', logged.empty() ? 0 : logged[0].lparam},
                                 {w, WM_CHAR, 'a', 1}};
    EXPECT_EQ(Only({WM_KEYDOWN, WM_CHAR}), expected);
}

TEST_F(Windows, KeyStateFollowsKeysAndTheTestHook) {
    HWND w = Top();
    SetFocus(w);
    QWidget *widget = platform::WindowWidget(w);
    // The result is a signed 16-bit value whose top bit means that the key is down, so negative is
    // down and zero or more is up.
    EXPECT_GE(GetKeyState(VK_SHIFT), 0);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Shift, Qt::ShiftModifier);
    QApplication::sendEvent(widget, &press);
    EXPECT_LT(GetKeyState(VK_SHIFT), 0) << "high bit while down";
    // Seen from inside the key-down handler of another key, as navigation asks.
    std::optional<bool> shiftSeen;
    handlers[WM_KEYDOWN] = [&](HWND, WPARAM wp, LPARAM) -> LRESULT {
        if (wp == VK_RIGHT)
            shiftSeen = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
        return 0;
    };
    QKeyEvent right(QEvent::KeyPress, Qt::Key_Right, Qt::ShiftModifier);
    QApplication::sendEvent(widget, &right);
    EXPECT_EQ(shiftSeen, true);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Shift, Qt::NoModifier);
    QApplication::sendEvent(widget, &release);
    EXPECT_GE(GetKeyState(VK_SHIFT), 0);

    // The hook changes the state without an event, so a test can hold a modifier without a window
    // or a focus.
    platform::SetKeyStateForTest(VK_CONTROL, true);
    EXPECT_NE(GetKeyState(VK_CONTROL) & 0x8000, 0);
    platform::SetKeyStateForTest(VK_CONTROL, false);
    EXPECT_EQ(GetKeyState(VK_CONTROL) & 0x8000, 0);
}

// The position is in the widget's coordinates, border included. button is the one that changed and
// buttons those held after the event, so a release of the last button passes NoButton there.
void SendMouse(QWidget *widget, QEvent::Type type, QPoint pos, Qt::MouseButton button,
               Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QMouseEvent e(type, QPointF(pos), QPointF(widget->mapToGlobal(pos)), button, buttons,
                  modifiers);
    QApplication::sendEvent(widget, &e);
}

TEST_F(Windows, QtMouseEventsBecomeMouseMessagesInClientCoordinates) {
    HWND top = Top(300, 200);
    HWND w = Child(top, 20, 30, 100, 80, WS_CHILD | WS_VISIBLE | WS_BORDER);
    QWidget *widget = platform::WindowWidget(w);
    logged.clear();
    // A press, a drag with shift and a release with control. The release carries no MK_LBUTTON in
    // the expected message, because the button is already up by then.
    SendMouse(widget, QEvent::MouseButtonPress, {11, 21}, Qt::LeftButton, Qt::LeftButton);
    SendMouse(widget, QEvent::MouseMove, {31, 41}, Qt::NoButton, Qt::LeftButton, Qt::ShiftModifier);
    SendMouse(widget, QEvent::MouseButtonRelease, {31, 41}, Qt::LeftButton, Qt::NoButton,
              Qt::ControlModifier);
    // The border takes a pixel: widget (11, 21) is client (10, 20).
    std::vector<Msg> expected = {{w, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 20)},
                                 {w, WM_MOUSEMOVE, MK_LBUTTON | MK_SHIFT, MAKELPARAM(30, 40)},
                                 {w, WM_LBUTTONUP, MK_CONTROL, MAKELPARAM(30, 40)}};
    EXPECT_EQ(Only({WM_LBUTTONDOWN, WM_MOUSEMOVE, WM_LBUTTONUP}), expected);

    // A second click is a double click only for classes that ask for one.
    HWND dbl = Child(top, 150, 0, 50, 50, WS_CHILD | WS_VISIBLE, 0, DblClassName);
    // Both windows get the same Qt double click. The class without CS_DBLCLKS must see an ordinary
    // second press, or it would miss a click.
    for (HWND target : {w, dbl}) {
        logged.clear();
        SendMouse(platform::WindowWidget(target), QEvent::MouseButtonDblClick, {5, 5},
                  Qt::LeftButton, Qt::LeftButton);
        auto got = Only({WM_LBUTTONDOWN, WM_LBUTTONDBLCLK});
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0].message, target == dbl ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN);
    }

    // With the capture set, the mouse over another window reports to the captor, in
    // the captor's client coordinates (negative to its left).
    EXPECT_EQ(SetCapture(dbl), nullptr);
    EXPECT_EQ(GetCapture(), dbl);
    logged.clear();
    SendMouse(widget, QEvent::MouseMove, {1, 1}, Qt::NoButton, Qt::NoButton);
    auto moved = Only({WM_MOUSEMOVE});
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_EQ(moved[0].window, dbl);
    // Widget position (1, 1) of a child placed at (20, 30) is (21, 31) in the parent, and the
    // captor starts at (150, 0). That gives x = -129, which needs the signed macro: read as an
    // unsigned word it would be 65407.
    EXPECT_EQ(GET_X_LPARAM(moved[0].lparam), 21 - 150);
    EXPECT_EQ(GET_Y_LPARAM(moved[0].lparam), 31 - 0);
    EXPECT_TRUE(ReleaseCapture());
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(Windows, InvalidationLeadsToEraseAndPaint) {
    HWND w = Top(100, 80);
    platform::PumpMessages();
    ASSERT_EQ(Only({WM_PAINT}).size(), 1u) << "a window is painted when shown";
    logged.clear();
    paints.clear();

    // The update rectangle is the smallest one around both: left 10 from a, top 5 from b, right 40
    // from b and bottom 20 from a.
    RECT a{10, 10, 20, 20}, b{30, 5, 40, 15};
    InvalidateRect(w, &a, TRUE);
    // Asks for no erase, but the request made with the first rectangle stays in force until the
    // paint.
    InvalidateRect(w, &b, FALSE);
    EXPECT_TRUE(Only({WM_PAINT}).empty()) << "the paint waits for the loop";
    platform::PumpMessages();
    // One paint for both, the erase inside it, from BeginPaint.
    std::vector<UINT> order;
    for (const Msg &m : Only({WM_PAINT, WM_ERASEBKGND}))
        order.push_back(m.message);
    EXPECT_EQ(order, (std::vector<UINT>{WM_PAINT, WM_ERASEBKGND}));
    ASSERT_EQ(paints.size(), 1u);
    EXPECT_EQ(paints[0].rcPaint.left, 10);
    EXPECT_EQ(paints[0].rcPaint.top, 5);
    EXPECT_EQ(paints[0].rcPaint.right, 40);
    EXPECT_EQ(paints[0].rcPaint.bottom, 20);
    EXPECT_FALSE(paints[0].fErase) << "DefWindowProc erased the background";

    // Without erase: paint only; a window that refuses to erase gets fErase.
    struct Case {
        BOOL erase;
        LRESULT eraseResult;
        size_t erases;
        BOOL fErase;
    };
    // The first case asks for no erase, so the handler is not run and fErase is FALSE. In the
    // second the handler returns 0, meaning it did not erase, and fErase passes the duty on to the
    // painting code.
    for (const Case &c : {Case{FALSE, 1, 0, FALSE}, Case{TRUE, 0, 1, TRUE}}) {
        logged.clear();
        paints.clear();
        handlers[WM_ERASEBKGND] = [r = c.eraseResult](HWND, WPARAM, LPARAM) { return r; };
        InvalidateRect(w, nullptr, c.erase);
        // UpdateWindow sends WM_PAINT directly, without the loop. The pump further down shows that
        // this used up the invalid area and no second paint follows.
        EXPECT_TRUE(UpdateWindow(w)) << "paints at once";
        EXPECT_EQ(Only({WM_ERASEBKGND}).size(), c.erases);
        ASSERT_EQ(paints.size(), 1u);
        EXPECT_EQ(paints[0].fErase, c.fErase);
        EXPECT_EQ(paints[0].rcPaint.right, 100);
        platform::PumpMessages();
        EXPECT_EQ(paints.size(), 1u) << "nothing left to paint";
    }

    // A hidden window is painted when it is shown.
    logged.clear();
    ShowWindow(w, SW_HIDE);
    // The area stays invalid while the window is hidden. Pumping gives no paint until ShowWindow
    // makes the window visible, and then exactly one.
    InvalidateRect(w, nullptr, TRUE);
    platform::PumpMessages();
    EXPECT_TRUE(Only({WM_PAINT}).empty());
    ShowWindow(w, SW_SHOW);
    platform::PumpMessages();
    EXPECT_EQ(Only({WM_PAINT}).size(), 1u);
}

TEST_F(Windows, DeviceContextsDrawIntoTheBackingImage) {
    HWND top = Top(120, 90);
    HWND w = Child(top, 0, 0, 60, 40, WS_CHILD | WS_VISIBLE | WS_BORDER);
    platform::PumpMessages();
    QImage *image = platform::WindowBackingImage(w);
    ASSERT_NE(image, nullptr);
    // The thin border takes a pixel on each side, so 60 by 40 leaves 58 by 38. The border is not
    // part of this image.
    EXPECT_EQ(image->size(), QSize(58, 38)) << "the client area";
    EXPECT_EQ(image->pixel(5, 5), qRgb(255, 255, 255)) << "erased with COLOR_WINDOW";

    // Drawing between GetDC and ReleaseDC reaches the image, outside any paint.
    image->fill(Qt::black);
    HDC dc = GetDC(w);
    ASSERT_NE(dc, nullptr);
    // Sent by hand with the context as wparam, so the default procedure fills through that context
    // with the class brush. It returns 1 to say that the background is done.
    EXPECT_EQ(SendMessage(w, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0), 1);
    EXPECT_EQ(ReleaseDC(w, dc), 1);
    EXPECT_EQ(ReleaseDC(w, dc), 0) << "released once";
    EXPECT_EQ(image->pixel(0, 0), qRgb(255, 255, 255));
    EXPECT_EQ(image->pixel(57, 37), qRgb(255, 255, 255));

    // A paint draws only in its update rectangle.
    image->fill(Qt::black);
    // The right and bottom edges are exclusive. Pixel (19, 14) is the last one painted, while
    // column 20 and row 15 keep the black they were filled with.
    RECT part{10, 10, 20, 15};
    InvalidateRect(w, &part, TRUE);
    platform::PumpMessages();
    EXPECT_EQ(image->pixel(10, 10), qRgb(255, 255, 255));
    EXPECT_EQ(image->pixel(19, 14), qRgb(255, 255, 255));
    EXPECT_EQ(image->pixel(20, 14), qRgb(0, 0, 0));
    EXPECT_EQ(image->pixel(19, 15), qRgb(0, 0, 0));
    EXPECT_EQ(image->pixel(9, 10), qRgb(0, 0, 0));

    // Resizing keeps the image the size of the client area and tells the window.
    logged.clear();
    EXPECT_TRUE(MoveWindow(w, 0, 0, 82, 52, TRUE));
    // 82 by 52 outside leaves 80 by 50 inside. The image is asked for again after the resize.
    EXPECT_EQ(platform::WindowBackingImage(w)->size(), QSize(80, 50));
    std::vector<Msg> sized = {{w, WM_SIZE, SIZE_RESTORED, MAKELPARAM(80, 50)}};
    EXPECT_EQ(Only({WM_SIZE}), sized);

    // The rendered window shows the border around the image.
    auto path = std::filesystem::temp_directory_path() / "qmx_window_render.png";
    ASSERT_TRUE(platform::RenderWindowToPng(w, path.c_str()));
    QImage png(QString::fromStdString(path.string()));
    // Removed as soon as it is read, before the checks, so that a failing size does not leave the
    // file behind.
    std::filesystem::remove(path);
    ASSERT_EQ(png.size(), QSize(82, 52));
    EXPECT_EQ(png.pixel(0, 0), qRgb(0, 0, 0));
    EXPECT_EQ(png.pixel(81, 51), qRgb(0, 0, 0));
    // One pixel in from the corner lies the client area, so the picture's (1, 1) is the image's
    // (0, 0).
    EXPECT_EQ(png.pixel(1, 1), image->pixel(0, 0));

    // A context still out when its window goes is not left behind.
    HDC left = GetDC(w);
    DestroyWindow(top);
    created.clear();
    EXPECT_EQ(ReleaseDC(w, left), 0);
    EXPECT_EQ(platform::WindowBackingImage(w), nullptr);
}

TEST(MessageBox, HookAnswersAndRecordsWithoutBlocking) {
    platform::EnsureApplication();
    // The log belongs to the whole process, so entries from earlier tests would upset the count
    // below.
    platform::ClearMessageBoxLog();
    std::string seenText;
    // The hook answers in place of a dialog. It refers to a local string and is taken out again
    // before that string goes out of scope.
    platform::SetMessageBoxHook([&](const platform::MessageBoxCall &call) {
        seenText = call.text;
        return IDNO;
    });
    EXPECT_EQ(MessageBox(nullptr, "保存しますか？", "VELMARL", MB_YESNO | MB_ICONQUESTION), IDNO);
    EXPECT_EQ(seenText, "保存しますか？");
    platform::SetMessageBoxHook({});
    // On the off-screen platform nobody can answer: the default button does.
    EXPECT_EQ(MessageBox(nullptr, "続けますか？", nullptr, MB_YESNOCANCEL | MB_DEFBUTTON2), IDNO);
    EXPECT_EQ(MessageBox(nullptr, "x", "y", MB_OK), IDOK);
    auto log = platform::MessageBoxLog();
    // Calls answered by the hook and calls answered by default are both recorded, in order.
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0].caption, "VELMARL");
    EXPECT_EQ(log[0].text, "保存しますか？");
    EXPECT_EQ(log[0].answer, IDNO);
    // The second call passed no caption, and the recorded one is the title used in that case.
    EXPECT_EQ(log[1].caption, "エラー");
    EXPECT_EQ(log[1].type, MB_YESNOCANCEL | MB_DEFBUTTON2);
    platform::ClearMessageBoxLog();
    EXPECT_TRUE(platform::MessageBoxLog().empty());

    struct Case {
        UINT type;
        int answer;
    };
    // The default button is the one the flag counts to: the second of OK and Cancel is Cancel, the
    // third of Abort, Retry and Ignore is Ignore. A box with one button falls back to that button
    // even when the third is asked for.
    for (Case c : {Case{MB_OKCANCEL, IDOK}, Case{MB_OKCANCEL | MB_DEFBUTTON2, IDCANCEL},
                   Case{MB_ABORTRETRYIGNORE | MB_DEFBUTTON3, IDIGNORE},
                   Case{MB_RETRYCANCEL, IDRETRY}, Case{MB_OK | MB_DEFBUTTON3, IDOK}})
        EXPECT_EQ(platform::DefaultMessageBoxAnswer(c.type), c.answer) << c.type;
}

// The toolkit's own dialogs speak Japanese: the save dialog's labels and the
// buttons of its overwrite question come from Qt's translations.
TEST(Application, ToolkitTextsAreJapanese) {
    platform::EnsureApplication();
    // Without an expected text it is enough that the result differs from the English source. The
    // two buttons are compared exactly, with the & that marks the shortcut letter.
    const struct {
        const char *context, *text, *japanese;
    } cases[] = {
        {"QFileDialog", "Look in:", nullptr},
        {"QFileDialog", "File &name:", nullptr},
        {"QFileDialog", "Files of type:", nullptr},
        {"QFileDialog", "%1 already exists.\nDo you want to replace it?", nullptr},
        {"QPlatformTheme", "&Yes", "はい(&Y)"},
        {"QPlatformTheme", "&No", "いいえ(&N)"},
    };
    for (const auto &c : cases) {
        // translate gives back the source text when it finds no translation, so an unchanged text
        // means that the translation was not loaded.
        const QString shown = QCoreApplication::translate(c.context, c.text);
        EXPECT_NE(shown, QString::fromUtf8(c.text)) << c.context << " " << c.text;
        if (c.japanese != nullptr) {
            EXPECT_EQ(shown, QString::fromUtf8(c.japanese)) << c.text;
        }
    }
}

// The colours of a dark desktop, as a theme would set them.
QPalette DarkPalette() {
    // Each role gets a colour of its own, so that taking the wrong role shows up as a wrong value.
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(40, 40, 40));
    dark.setColor(QPalette::WindowText, QColor(230, 230, 230));
    dark.setColor(QPalette::Base, QColor(30, 30, 30));
    dark.setColor(QPalette::Text, QColor(240, 240, 240));
    dark.setColor(QPalette::Button, QColor(50, 50, 50));
    dark.setColor(QPalette::ButtonText, QColor(220, 220, 220));
    dark.setColor(QPalette::Highlight, QColor(60, 90, 160));
    dark.setColor(QPalette::HighlightedText, QColor(255, 255, 250));
    return dark;
}

TEST(SystemServices, ColoursOfTheClassicSchemeAndOfTheDesktop) {
    platform::EnsureApplication();
    // The palette belongs to the whole application and is put back at the end for the tests that
    // follow.
    const QPalette before = QApplication::palette();
    platform::UseSystemColors(platform::SystemColors::Classic);
    EXPECT_EQ(GetSysColor(COLOR_HIGHLIGHT), RGB(0, 0, 128));
    EXPECT_EQ(GetSysColor(COLOR_BTNFACE), RGB(192, 192, 192));
    EXPECT_EQ(GetSysColor(COLOR_WINDOW), RGB(255, 255, 255));
    // An index outside the table gives 0, on the negative side as well as the high one.
    EXPECT_EQ(GetSysColor(-1), 0u);
    EXPECT_EQ(GetSysColor(999), 0u);

    // The desktop's palette, as it is at each call: a change of theme holds at once.
    platform::UseSystemColors(platform::SystemColors::Desktop);
    QApplication::setPalette(DarkPalette());
    // The names do not match one to one: COLOR_WINDOW is the background of text areas and comes
    // from Base, while COLOR_MENU comes from the palette's Window role.
    struct Case {
        int index;
        COLORREF expected;
    } cases[] = {
        {COLOR_WINDOW, RGB(30, 30, 30)},      {COLOR_WINDOWTEXT, RGB(240, 240, 240)},
        {COLOR_BTNFACE, RGB(50, 50, 50)},     {COLOR_BTNTEXT, RGB(220, 220, 220)},
        {COLOR_HIGHLIGHT, RGB(60, 90, 160)},  {COLOR_HIGHLIGHTTEXT, RGB(255, 255, 250)},
        {COLOR_MENU, RGB(40, 40, 40)},        {COLOR_MENUTEXT, RGB(230, 230, 230)},
        {COLOR_BACKGROUND, RGB(0, 128, 128)}, // no colour of a palette: the classic one
    };
    for (const Case &c : cases)
        EXPECT_EQ(GetSysColor(c.index), c.expected) << c.index;

    // A program's own colour holds over either scheme until reset.
    int index = COLOR_HIGHLIGHT;
    COLORREF red = RGB(255, 0, 0);
    EXPECT_TRUE(SetSysColors(1, &index, &red));
    EXPECT_EQ(GetSysColor(COLOR_HIGHLIGHT), red);
    platform::UseSystemColors(platform::SystemColors::Classic);
    EXPECT_EQ(GetSysColor(COLOR_HIGHLIGHT), red);
    // Drops the program's colour, and the scheme chosen last, Classic, shows through again. Left
    // in place, the red would carry over into later tests.
    platform::ResetSysColors();
    EXPECT_EQ(GetSysColor(COLOR_HIGHLIGHT), RGB(0, 0, 128));
    QApplication::setPalette(before);
}

// A change of the desktop's palette is the original platform's change of
// system colours: WM_SYSCOLORCHANGE to the top-level windows, then a repaint
// of every window, children too.
TEST_F(Windows, APaletteChangeReachesEveryWindow) {
    HWND top = Top();
    HWND child = Child(top, 0, 0, 50, 50);
    // Gets the first paint of both windows out of the way, so that the paints logged below are due
    // to the palette.
    platform::PumpMessages();
    logged.clear();
    paints.clear();
    const QPalette before = QApplication::palette();
    QApplication::setPalette(DarkPalette());
    platform::PumpMessages();
    EXPECT_EQ(Only({WM_SYSCOLORCHANGE}), (std::vector<Msg>{{top, WM_SYSCOLORCHANGE, 0, 0}}));
    // A set, because the number and the order of the paints are left open. What counts is that
    // both windows are in it.
    std::set<HWND> painted;
    for (const Msg &m : Only({WM_PAINT}))
        painted.insert(m.window);
    EXPECT_EQ(painted, (std::set<HWND>{top, child}));
    QApplication::setPalette(before);
}

TEST(SystemServices, Metrics) {
    platform::EnsureApplication();
    EXPECT_GT(GetSystemMetrics(SM_CXSCREEN), 0);
    EXPECT_GT(GetSystemMetrics(SM_CYSCREEN), 0);
    // This is the one pixel per side that a window with WS_BORDER loses from its client area.
    EXPECT_EQ(GetSystemMetrics(SM_CXBORDER), 1);
    EXPECT_EQ(GetSystemMetrics(12345), 0);
}

// Sets an environment variable for one scope, restoring it after.
class EnvOverride {
public:
    // A null value removes the variable for the scope. The name is kept as a pointer and not
    // copied, so it has to outlive the object, as a string literal does.
    EnvOverride(const char *name, const char *value) : name_(name) {
        if (const char *old = std::getenv(name))
            old_ = old;
        if (value != nullptr)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~EnvOverride() {
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }

private:
    const char *name_;
    // A copy, because the text returned by getenv may be overwritten by setenv. Empty means the
    // variable was not set, which is different from set to an empty text and is restored as such.
    std::optional<std::string> old_;
};

TEST(Display, MissingDisplayIsReportedInJapanese) {
    struct Case {
        const char *platform;
        const char *display;
        bool available;
    };
    // Off-screen needs no display, so it is available even with DISPLAY unset. The others name no
    // display, one that is not expected to answer, or a text that is no display name.
    for (const Case &c : {Case{"offscreen", nullptr, true}, Case{nullptr, nullptr, false},
                          Case{"xcb", ":9873", false}, Case{nullptr, "nonsense", false}}) {
        // Both overrides end with each pass of the loop, so a case starts from the original
        // environment and not from the case before.
        EnvOverride qpa("QT_QPA_PLATFORM", c.platform);
        EnvOverride display("DISPLAY", c.display);
        const char *reason = nullptr;
        EXPECT_EQ(platform::DisplayAvailable(&reason), c.available)
            << (c.platform ? c.platform : "-") << " " << (c.display ? c.display : "-");
        if (!c.available) {
            ASSERT_NE(reason, nullptr);
            EXPECT_NE(std::string(reason).find("ディスプレイ"), std::string::npos);
        }
    }
}

// The DeathTest ending makes GoogleTest run this suite ahead of the others.
TEST(DisplayDeathTest, StartingWithoutDisplayExitsWithAMessage) {
    // A fresh process, so that no application object exists yet.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The threadsafe style runs main again in the child, which sets the off-screen platform once
    // more, so the variables have to be removed inside the statement. If EnsureApplication
    // returned, the exit with 0 would fail the check for code 1. The text is matched against
    // standard error.
    EXPECT_EXIT(
        {
            unsetenv("QT_QPA_PLATFORM");
            unsetenv("DISPLAY");
            unsetenv("WAYLAND_DISPLAY");
            platform::EnsureApplication();
            std::exit(0);
        },
        ::testing::ExitedWithCode(1), "ディスプレイ");
}

} // namespace

int main(int argc, char **argv) {
    // Has to come before any test creates the application, since Qt reads the variable at that
    // point. The last argument overwrites a value from the caller's environment, so the run needs
    // no display.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
