// The dialog manager on the off-screen platform: templates, layout from dialog
// units, the default handling of keys and Close, and the system font dialog.
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/dialogs/choose_font.h"
#include "platform/dialogs/dialogs.h"
#include "platform/dialogs/resources.h"
#include "platform/windows/window_image.h"

namespace {

// The tests depend on this text by number: positions and sizes are dialog units, id 1 is IDOK, and
// the items are indexed in this order. WS_TABSTOP and the order of the lines also set the path of
// the Tab key.
const char kTemplate[] = R"(# a test dialog
DIALOG TestDlg 100 50
CAPTION "試験"
FONT 10 "System"
STYLE WS_POPUP WS_VISIBLE WS_CAPTION WS_SYSMENU DS_MODALFRAME
DEFPUSHBUTTON 1 "OK" 10 30 40 14 WS_TABSTOP
PUSHBUTTON 7 "Other" 55 30 40 14 WS_TABSTOP
AUTOCHECKBOX 20 "Tick" 10 10 60 10 WS_TABSTOP
LTEXT 30 "A \"quoted\" text" 10 20 80 8
)";

// The size leaves out the closing NUL. The name is in capitals here while Run asks for "testdlg",
// so the lookup has to ignore case.
const platform::ResourceData kResources[] = {
    {platform::ResourceKind::Dialog, "TESTDLG", reinterpret_cast<const unsigned char *>(kTemplate),
     sizeof kTemplate - 1},
};

// Filled by LoggingProc in the order of arrival. It is global because a dialog procedure is a
// plain function and cannot capture a test's locals.
std::vector<std::pair<UINT, WPARAM>> messages;

// Logs just three kinds of message, so the tests can compare positions and counts without paint or
// mouse traffic between them.
intptr_t LoggingProc(HWND dialog, UINT message, WPARAM wparam, LPARAM) {
    if (message == WM_INITDIALOG || message == WM_COMMAND || message == WM_ACTIVATE)
        messages.emplace_back(message, wparam);
    // Only OK ends the dialog. Cancel is logged but left alone, which lets a script send Escape or
    // Close and carry on; 42 is a result the tests can recognise.
    if (message == WM_COMMAND && LOWORD(static_cast<uint32_t>(wparam)) == IDOK) {
        EndDialog(dialog, 42);
        return 1;
    }
    // Returning 1 for WM_INITDIALOG leaves it to the dialog manager to set the first focus.
    return message == WM_INITDIALOG ? 1 : 0;
}

class Dialogs : public ::testing::Test {
protected:
    void SetUp() override {
        platform::RegisterResources(nullptr, kResources, 1);
        messages.clear();
        platform::ClearDialogLog();
    }
    // The hooks may hold references to a test's local variables, so they must not outlive it.
    void TearDown() override {
        platform::SetDialogHook({});
        platform::SetChooseFontHook({});
        platform::UnregisterResources(kResources);
    }
    // DialogBox does not return until the dialog is gone, so the script has to be set beforehand
    // and runs while the dialog is open. If the script never presses OK, the platform closes the
    // dialog afterwards and the log shows a result of -1.
    intptr_t Run(const std::function<void(HWND)> &script) {
        platform::SetDialogHook(script);
        return DialogBox(nullptr, "testdlg", nullptr, &LoggingProc);
    }
};

TEST(DialogTemplate, ReadsEveryStatement) {
    platform::DialogTemplate t;
    std::string error;
    ASSERT_TRUE(platform::ParseDialogTemplate(kTemplate, t, &error)) << error;
    EXPECT_EQ(t.Name, "TestDlg");
    EXPECT_EQ(t.Width, 100);
    EXPECT_EQ(t.Height, 50);
    EXPECT_EQ(t.Caption, "試験");
    EXPECT_EQ(t.PointSize, 10);
    EXPECT_EQ(t.FaceName, "System");
    // Masked because the style word holds further bits, such as WS_VISIBLE and WS_CAPTION.
    EXPECT_EQ(t.Style & (WS_POPUP | WS_SYSMENU | DS_MODALFRAME),
              WS_POPUP | WS_SYSMENU | DS_MODALFRAME);
    // An ASSERT, since the lines below index the items.
    ASSERT_EQ(t.Items.size(), 4u);
    EXPECT_EQ(t.Items[0].ClassName, "BUTTON");
    EXPECT_EQ(t.Items[0].Style & BS_TYPEMASK, BS_DEFPUSHBUTTON);
    EXPECT_EQ(t.Items[2].Style & BS_TYPEMASK, BS_AUTOCHECKBOX);
    EXPECT_EQ(t.Items[3].ClassName, "STATIC");
    EXPECT_EQ(t.Items[3].Text, "A \"quoted\" text");
    EXPECT_EQ(t.Items[3].Width, 80);
}

TEST(DialogTemplate, RefusesWhatIsNotATemplate) {
    // In order: no text, no DIALOG line first, a missing height, an open quote, an unknown style,
    // an unknown statement, text without quotes, a negative width, an id beyond 16 bits, and a
    // second DIALOG line. Each must also leave an error text.
    const char *bad[] = {
        "",
        "CAPTION \"x\"",
        "DIALOG A 10",
        "DIALOG A 10 10\nCAPTION \"open",
        "DIALOG A 10 10\nSTYLE WS_WHATEVER",
        "DIALOG A 10 10\nBUTTONLIKE 1 \"x\" 0 0 1 1",
        "DIALOG A 10 10\nPUSHBUTTON 1 x 0 0 1 1",
        "DIALOG A 10 10\nPUSHBUTTON 1 \"x\" 0 0 -1 1",
        "DIALOG A 10 10\nPUSHBUTTON 99999 \"x\" 0 0 1 1",
        "DIALOG A 10 10\nDIALOG B 10 10",
    };
    for (const char *text : bad) {
        platform::DialogTemplate t;
        std::string error;
        EXPECT_FALSE(platform::ParseDialogTemplate(text, t, &error)) << text;
        EXPECT_FALSE(error.empty()) << text;
    }
}

TEST_F(Dialogs, AMissingTemplateGivesMinusOne) {
    EXPECT_EQ(DialogBox(nullptr, "NoSuchDlg", nullptr, &LoggingProc), -1);
}

TEST_F(Dialogs, IsLaidOutFromDialogUnitsWithItsFont) {
    Run([&](HWND dialog) {
        int bx = 0, by = 0;
        // An ASSERT inside a script leaves only the script, not the test; the platform then closes
        // the dialog.
        ASSERT_TRUE(platform::DialogBaseUnits(dialog, &bx, &by));
        EXPECT_GT(bx, 3);
        EXPECT_GT(by, 10);
        RECT client{};
        GetClientRect(dialog, &client);
        // A horizontal unit is a quarter of the base width, a vertical one an eighth of the base
        // height. Adding half the divisor rounds to the nearest pixel: with a base height of 15,
        // 50 units are 750 / 8 = 93.75, and (750 + 4) / 8 gives 94.
        EXPECT_EQ(client.right, (100 * bx + 2) / 4);
        EXPECT_EQ(client.bottom, (50 * by + 4) / 8);
        // The OK button's place in the template as edges: 10 + 40 = 50 and 30 + 14 = 44.
        RECT r{10, 30, 50, 44};
        MapDialogRect(dialog, &r);
        RECT ok{};
        GetWindowRect(GetDlgItem(dialog, IDOK), &ok);
        EXPECT_EQ(ok.right - ok.left, r.right - r.left);
        EXPECT_EQ(ok.bottom - ok.top, r.bottom - r.top);
        EXPECT_EQ(SendMessage(GetDlgItem(dialog, 30), WM_GETFONT, 0, 0),
                  SendMessage(dialog, WM_GETFONT, 0, 0));
        // Presses OK, so LoggingProc ends the dialog from within the script.
        SendDlgItemMessage(dialog, IDOK, BM_CLICK, 0, 0);
    });
}

TEST_F(Dialogs, InitialisesThenActivatesAndEscapeCloseEnterGoToTheProcedure) {
    intptr_t result = Run([&](HWND dialog) {
        EXPECT_EQ(GetFocus(), GetDlgItem(dialog, IDOK)); // the first tab stop
        // Real keys through Qt reach the focused control.
        QWidget *focus = platform::WindowWidget(GetFocus());
        ASSERT_NE(focus, nullptr);
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(focus, &escape);
        // Arrives as a second IDCANCEL. The procedure does not end the dialog for it, so the
        // window must still be visible on the next line.
        platform::WindowWidget(dialog)->close(); // the Close command
        EXPECT_TRUE(IsWindowVisible(dialog));
        QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
        QApplication::sendEvent(focus, &tab);
        EXPECT_EQ(GetFocus(), GetDlgItem(dialog, 7));
        // The same key is sent twice. On the focused button 7 it presses that button and not the
        // default one; on the check box, which is no push button, it goes to OK and ends the
        // dialog.
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(platform::WindowWidget(GetFocus()), &enter); // a focused button
        SetFocus(GetDlgItem(dialog, 20));
        QApplication::sendEvent(platform::WindowWidget(GetFocus()), &enter); // the default button
    });
    EXPECT_EQ(result, 42);
    // One initialisation, one activation and four commands make six. More is allowed because other
    // activations may be logged too.
    ASSERT_GE(messages.size(), 6u);
    EXPECT_EQ(messages[0].first, WM_INITDIALOG);
    EXPECT_EQ(messages[1], std::make_pair(WM_ACTIVATE, WPARAM{WA_ACTIVE}));
    std::vector<WPARAM> commands;
    for (auto [m, w] : messages)
        if (m == WM_COMMAND)
            commands.push_back(LOWORD(static_cast<uint32_t>(w)));
    // Escape, Close, Enter on button 7, and Enter on the check box, which presses OK.
    EXPECT_EQ(commands, (std::vector<WPARAM>{IDCANCEL, IDCANCEL, 7, IDOK}));
    auto log = platform::DialogLog();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_TRUE(log[0].EndedByDialog);
}

TEST_F(Dialogs, CheckBoxesTickThemselvesAndDisabledButtonsAreNotPressed) {
    Run([&](HWND dialog) {
        EXPECT_EQ(IsDlgButtonChecked(dialog, 20), 0u);
        HWND tick = GetDlgItem(dialog, 20);
        // Down and up at the same point inside the control make a click, and the automatic check
        // box changes its own state without help from the procedure.
        SendMessage(tick, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
        SendMessage(tick, WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
        EXPECT_EQ(IsDlgButtonChecked(dialog, 20), 1u);
        // Released outside: no click.
        SendMessage(tick, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
        // x = -5 lies left of the control, so the release cancels the press.
        SendMessage(tick, WM_LBUTTONUP, 0, MAKELPARAM(-5, 2));
        EXPECT_EQ(IsDlgButtonChecked(dialog, 20), 1u);
        // Setting the state by call sends no WM_COMMAND, which is why the list below holds a
        // single 20.
        CheckDlgButton(dialog, 20, BST_UNCHECKED);
        EXPECT_EQ(IsDlgButtonChecked(dialog, 20), 0u);
        EnableWindow(GetDlgItem(dialog, IDOK), FALSE);
        SetFocus(tick);
        // Enter on the check box would press the default button, but OK is disabled, so the dialog
        // has to stay open.
        SendMessage(tick, WM_KEYDOWN, VK_RETURN, 1);
        EXPECT_TRUE(IsWindowVisible(dialog));
        SetDlgItemText(dialog, 30, "新しい");
        char text[32] = {};
        GetDlgItemText(dialog, 30, text, sizeof text);
        EXPECT_STREQ(text, "新しい");
    });
    std::vector<WPARAM> commands;
    for (auto [m, w] : messages)
        if (m == WM_COMMAND)
            commands.push_back(LOWORD(static_cast<uint32_t>(w)));
    EXPECT_EQ(commands, (std::vector<WPARAM>{20})); // one click; the disabled OK never
    auto log = platform::DialogLog();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_FALSE(log[0].EndedByDialog); // closed by the platform after the hook
    // EndDialog was never called, so there is no result from the procedure.
    EXPECT_EQ(log[0].Result, -1);
}

// A click on a button of an inactive dialog presses it, whether the window
// system reports the activation before the button-down or after it (after, the
// activation gave the focus back to the control focused before and the press
// was lost).
TEST_F(Dialogs, AClickThatActivatesTheDialogPressesTheButtonUnderIt) {
    for (const bool activationFirst : {false, true}) {
        SCOPED_TRACE(activationFirst ? "activation first" : "button-down first");
        // SetUp runs once for the test, not for each turn of this loop, so the messages of the
        // first turn must be dropped here.
        messages.clear();
        Run([&](HWND dialog) {
            HWND tick = GetDlgItem(dialog, 20), other = GetDlgItem(dialog, 7);
            SetFocus(tick);
            SendMessage(dialog, WM_ACTIVATE, WA_INACTIVE, 0); // another window took over
            QWidget *button = platform::WindowWidget(other);
            ASSERT_NE(button, nullptr);
            const QPointF at(4, 4);
            QMouseEvent press(QEvent::MouseButtonPress, at, button->mapToGlobal(at), Qt::LeftButton,
                              Qt::LeftButton, Qt::NoModifier);
            // Qt gives the buttons still held after the event, so the release names the left
            // button but has none down.
            QMouseEvent release(QEvent::MouseButtonRelease, at, button->mapToGlobal(at),
                                Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
            if (activationFirst)
                SendMessage(dialog, WM_ACTIVATE, WA_ACTIVE, 0);
            QApplication::sendEvent(button, &press);
            if (!activationFirst)
                SendMessage(dialog, WM_ACTIVATE, WA_ACTIVE, 0);
            EXPECT_EQ(GetFocus(), other);
            // Looked at between press and release, the only time the button is held down.
            EXPECT_NE(SendMessage(other, BM_GETSTATE, 0, 0) & BST_PUSHED, 0);
            QApplication::sendEvent(button, &release);
            // Deactivated and activated again without a click: the focus is
            // where it was.
            SetFocus(tick);
            SendMessage(dialog, WM_ACTIVATE, WA_INACTIVE, 0);
            // Takes the focus away from every control, so finding it on the check box afterwards
            // shows that the activation restored it.
            SetFocus(nullptr);
            SendMessage(dialog, WM_ACTIVATE, WA_ACTIVE, 0);
            EXPECT_EQ(GetFocus(), tick);
        });
        std::vector<WPARAM> commands;
        for (auto [m, w] : messages)
            if (m == WM_COMMAND)
                commands.push_back(LOWORD(static_cast<uint32_t>(w)));
        // The deactivation and activation that follow the click must not add a command.
        EXPECT_EQ(commands, (std::vector<WPARAM>{7}));
    }
}

// --- the system font dialog ------------------------------------------------------

struct StartCase {
    // A negative height is a character height in pixels, as in LOGFONT; the size beside it is in
    // tenths of a point.
    int16_t Height;
    int Tenths;
};
class FontDialogStart : public ::testing::TestWithParam<StartCase> {
protected:
    void TearDown() override { platform::SetChooseFontHook({}); }
};

TEST_P(FontDialogStart, ReadsTheSizeFromTheLogicalFontInHalfPoints) {
    LOGFONT lf{};
    lf.lfHeight = GetParam().Height;
    std::strcpy(lf.lfFaceName, "IPAGothic");
    CHOOSEFONT cf{};
    cf.lStructSize = sizeof cf;
    cf.lpLogFont = &lf;
    cf.Flags = CF_SCREENFONTS | CF_INITTOLOGFONTSTRUCT | CF_EFFECTS;
    platform::FontChoice shown;
    // The hook runs inside ChooseFont, so what the dialog shows has to be copied out before it is
    // cancelled.
    platform::SetChooseFontHook([&](platform::ChooseFontDriver &d) {
        shown = d.Shown();
        d.Cancel();
    });
    EXPECT_EQ(ChooseFont(&cf), FALSE);
    EXPECT_EQ(shown.PointSizeTenths, GetParam().Tenths);
    EXPECT_EQ(shown.Face, "IPAGothic");
}
// The sizes fit 96 pixels to the inch: 16 pixels are 16 * 72 / 96 = 12 points, or 120 tenths. 13
// pixels are 9.75 points, rounded to 10. A height of 0 gives no size.
INSTANTIATE_TEST_SUITE_P(Heights, FontDialogStart,
                         ::testing::Values(StartCase{-16, 120}, StartCase{-14, 105},
                                           StartCase{-13, 100}, StartCase{0, 0}));

TEST(ChooseFontDialog, ReturnsTheChoiceWithHalfPointsAndLeavesTheRecordOnCancel) {
    LOGFONT lf{};
    std::strcpy(lf.lfFaceName, "IPAMincho");
    lf.lfHeight = -16;
    CHOOSEFONT cf{};
    cf.lStructSize = sizeof cf;
    cf.lpLogFont = &lf;
    cf.Flags = CF_SCREENFONTS | CF_INITTOLOGFONTSTRUCT | CF_EFFECTS;
    cf.rgbColors = 0x0000FF;
    // A copy for comparing the whole record byte by byte, so a change to any field on Cancel shows
    // up.
    const LOGFONT before = lf;
    platform::SetChooseFontHook([](platform::ChooseFontDriver &d) { d.Cancel(); });
    EXPECT_EQ(ChooseFont(&cf), FALSE);
    EXPECT_EQ(std::memcmp(&lf, &before, sizeof lf), 0);
    EXPECT_EQ(cf.rgbColors, 0x0000FFu);

    platform::SetChooseFontHook([](platform::ChooseFontDriver &d) {
        EXPECT_EQ(d.Shown().Color, 0x0000FFu);
        // After face and weight come italic, underline and strikeout, then tenths of a point and
        // the colour. A COLORREF keeps red in its lowest byte, so 0x808000 is half blue and half
        // green.
        platform::FontChoice c{"Liberation Serif", 700, true, true, false, 105, 0x808000};
        d.Set(c);
        EXPECT_TRUE(d.Accept());
    });
    EXPECT_EQ(ChooseFont(&cf), TRUE);
    EXPECT_STREQ(lf.lfFaceName, "Liberation Serif");
    EXPECT_EQ(cf.iPointSize, 105);
    // 10.5 points at 96 pixels to the inch are 10.5 * 96 / 72 = 14 pixels, negative because it is
    // a character height.
    EXPECT_EQ(lf.lfHeight, -14);
    EXPECT_EQ(lf.lfWeight, 700);
    EXPECT_EQ(lf.lfItalic, 1);
    EXPECT_EQ(lf.lfUnderline, 1);
    EXPECT_EQ(lf.lfStrikeOut, 0);
    EXPECT_EQ(cf.rgbColors, 0x808000u);
    // The bold and italic bits have to follow from the weight of 700 and the italic flag chosen
    // above.
    EXPECT_EQ(cf.nFontType & (SCREEN_FONTTYPE | BOLD_FONTTYPE | ITALIC_FONTTYPE),
              SCREEN_FONTTYPE | BOLD_FONTTYPE | ITALIC_FONTTYPE);

    // Without a face or a size the dialog does not take OK.
    platform::SetChooseFontHook([](platform::ChooseFontDriver &d) {
        d.Set(platform::FontChoice{"", 400, false, false, false, 100, 0});
        EXPECT_FALSE(d.Accept());
        d.Set(platform::FontChoice{"IPAGothic", 400, false, false, false, 0, 0});
        EXPECT_FALSE(d.Accept());
    });
    EXPECT_EQ(ChooseFont(&cf), FALSE);
    // This test has no fixture to remove the hook, so it is done here, before later tests can meet
    // it.
    platform::SetChooseFontHook({});
    // A structure size other than sizeof cf has to be refused, and the result is the same FALSE as
    // for Cancel.
    cf.lStructSize = 46;
    EXPECT_EQ(ChooseFont(&cf), FALSE); // not a request of this platform
}

} // namespace
