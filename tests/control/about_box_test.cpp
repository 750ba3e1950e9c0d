// The about box run as the editor of "(About)".
#include "control/about_box.h"
#include "font_dialog_fixture.h"

namespace {

using AboutBox = DesignTimeControl;

TEST_F(AboutBox, ASecondRequestWhileThePopupExistsGivesNoneAndAfterItsEndOneOpensAgain) {
    HWND popup = qmx::CreateAboutPopup();
    ASSERT_NE(popup, nullptr);
    // The count is taken while the first popup exists, so an equal count after the refused request
    // shows that the refusal left no extra window behind.
    const int windows = platform::LiveWindowCount();
    EXPECT_EQ(qmx::CreateAboutPopup(), nullptr);
    EXPECT_EQ(platform::LiveWindowCount(), windows);
    RunEditor(popup, [](HWND dialog) { Click(dialog, IDOK); });
    // The popup's end has to reset this state; the request below succeeds only after that.
    EXPECT_EQ(qmx::Library().AboutPopupOpen, 0);
    HWND again = qmx::CreateAboutPopup();
    EXPECT_NE(again, nullptr);
    // This popup never goes through RunEditor, so nothing else ends it and the test must destroy
    // it itself.
    DestroyWindow(again);
}

TEST_F(AboutBox, EscapeDoesNotCloseItOkAndEnterDo) {
    for (bool byEnter : {false, true}) {
        // Clearing the log on each pass keeps the size check at one; without it the second pass
        // would also count the first pass's entry.
        platform::ClearDialogLog();
        RunEditor(qmx::CreateAboutPopup(), [&](HWND dialog) {
            Key(dialog, VK_ESCAPE);
            SendMessage(dialog, WM_COMMAND, 105, 0); // other commands do nothing either
            // Pumping first lets messages still in the queue take effect, so a delayed close would
            // show in the two checks below.
            platform::PumpMessages();
            EXPECT_TRUE(IsWindowVisible(dialog));
            EXPECT_TRUE(platform::DialogLog().empty());
            if (byEnter)
                Key(dialog, VK_RETURN);
            else
                Click(dialog, IDOK);
        });
        auto log = platform::DialogLog();
        ASSERT_EQ(log.size(), 1u) << byEnter;
        EXPECT_TRUE(log[0].EndedByDialog) << byEnter;
        EXPECT_EQ(log[0].Result, 1) << byEnter;
    }
}

TEST_F(AboutBox, ShowsTheLibraryItsVersionAndBothIcons) {
    RunEditor(qmx::CreateAboutPopup(), [&](HWND dialog) {
        char caption[64] = {};
        GetWindowText(dialog, caption, sizeof caption);
        EXPECT_STREQ(caption, "ＱＭＸ情報");
        EXPECT_EQ(GetWindowLong(dialog, GWL_STYLE) & WS_SYSMENU, 0);
        char text[64] = {};
        GetDlgItemText(dialog, 106, text, sizeof text);
        EXPECT_STRNE(text, "");
        for (int icon : {117, 118}) {
            RECT r{};
            GetClientRect(GetDlgItem(dialog, icon), &r);
            EXPECT_EQ(r.right, 32) << icon; // the icon's own size
            EXPECT_EQ(r.bottom, 32) << icon;
        }
        RECT r{};
        GetWindowRect(dialog, &r);
        // The division is in whole pixels: a dialog 301 wide on a screen 640 wide would have its
        // left edge at 339 / 2 = 169.
        EXPECT_EQ(r.left, (GetSystemMetrics(SM_CXSCREEN) - (r.right - r.left)) / 2);
        platform::PumpMessages();
        EXPECT_TRUE(platform::RenderDialogToPng(dialog, QMX_SCREENSHOT_DIR "/about_box.png"));
        Click(dialog, IDOK);
    });
}

} // namespace
