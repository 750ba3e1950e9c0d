// A calendar control hosted at design time, and the editor popups run the way
// the host runs them, with the dialogs driven by the test.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "control/calendar_instance.h"
#include "control/control_model.h"
#include "control/library.h"
#include "platform/dialogs/choose_font.h"
#include "platform/dialogs/dialogs.h"
#include "platform/host/host_runtime.h"
#include "platform/windows/windows.h"

class DesignTimeControl : public ::testing::Test {
protected:
    void SetUp() override {
        HOSTENTRIES(platform::HostEntryTable());
        platform::SetHostRunTime(false);
        ASSERT_EQ(LIBENTRY(reinterpret_cast<HINSTANCE>(this), 0, 0, ""), 1);
        ASSERT_NE(VBINITCC(0x0200, 0), 0);
        qmx::Library().ScreenPixelsPerInch = 96;
        control = platform::CreateControl(&qmx::CalendarControlType, nullptr, nullptr);
        ASSERT_NE(control, 0u);
        platform::ClearDialogLog();
    }
    void TearDown() override {
        platform::SetDialogHook({});
        platform::SetChooseFontHook({});
        platform::DestroyControl(control);
        VBTERMCC();
        platform::SetHostRunTime(true);
    }

    qmx::CalendarInstance &Instance() {
        return *static_cast<qmx::CalendarInstance *>(HostInstanceData(control));
    }
    std::string Text(int index) {
        std::string text;
        EXPECT_FALSE(platform::GetPropertyText(control, index, text)) << index;
        return text;
    }

    // Shows the popup as the host does, lets the dialog run with the script
    // driving it, and destroys the popup once the dialog has ended.
    void RunEditor(HWND popup, const std::function<void(HWND dialog)> &script) {
        ASSERT_NE(popup, nullptr);
        HWND seen = nullptr;
        platform::SetDialogHook([&](HWND dialog) {
            seen = dialog;
            script(dialog);
        });
        ShowWindow(popup, SW_SHOW);
        platform::PumpMessages();
        platform::SetDialogHook({});
        EXPECT_NE(seen, nullptr) << "the popup ran no dialog";
        DestroyWindow(popup);
    }

    // A key as it reaches the focused control of the dialog.
    static void Key(HWND dialog, int key) {
        HWND target = GetFocus() != nullptr ? GetFocus() : dialog;
        SendMessage(target, WM_KEYDOWN, static_cast<WPARAM>(key), 1);
        SendMessage(target, WM_KEYUP, static_cast<WPARAM>(key), 0xC0000001);
    }
    static void Click(HWND dialog, int id) {
        HWND item = GetDlgItem(dialog, id);
        ASSERT_NE(item, nullptr) << id;
        SendMessage(item, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 3));
        SendMessage(item, WM_LBUTTONUP, 0, MAKELPARAM(3, 3));
    }

    ControlHandle control = 0;
};
