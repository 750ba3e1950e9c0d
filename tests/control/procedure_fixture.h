// A calendar control created through the host, with every event it raises
// recorded as one line ("ClickDay 15", "SelectDays 1995 1 10 1995 1 3").
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "control/calendar_instance.h"
#include "control/control_model.h"
#include "control/library.h"
#include "control/navigation.h"
#include "control/paint.h"
#include "platform/gdi/gdi.h"
#include "platform/host/host_runtime.h"
#include "platform/system/global_memory.h"
#include "platform/windows/windows.h"

namespace qmx::testing {

using Events = std::vector<std::string>;

// The quarters of a day cell, in the order of their hit codes.
enum Quarter { UpperLeft, LowerLeft, UpperRight, LowerRight };

// Each test gets a fresh control. The helpers drive it through the host, and the checks read
// either its properties or its record directly. The mouse helpers take their geometry from the
// live record, so Resize and Show must come before OnDay. The listener captures the fixture, which
// is why TearDown destroys the control while events still exists.
class CalendarFixture : public ::testing::Test {
protected:
    void SetUp() override {
        HOSTENTRIES(platform::HostEntryTable());
        LIBENTRY(nullptr, 0, 0, "");
        ASSERT_NE(VBINITCC(0x0200, 1), 0);
        // Counted after the library has started and before the control exists, so a later
        // comparison shows only what the control itself holds.
        stringsBefore = platform::LiveHostStrings();
        blocksBefore = platform::LiveGlobalBlocks();
        platform::HostError error;
        control = platform::CreateControl(&CalendarControlType, nullptr, &error);
        ASSERT_NE(control, 0u) << error.Text;
        // Attached once creation is done, so events hold nothing that was raised during creation.
        platform::SetEventListener(
            control, [this](ControlHandle, int event, std::span<const int16_t> arguments) {
                std::string line = EventName(event);
                for (int16_t argument : arguments)
                    line += " " + std::to_string(argument);
                events.push_back(line);
            });
    }
    void TearDown() override {
        // Zero both when SetUp stopped before creating a control and when the test destroyed it
        // and cleared the handle.
        if (control != 0)
            platform::DestroyControl(control);
        VBTERMCC();
        // Key state lives outside the fixture, so a Shift left down by one test would otherwise
        // carry over into the next.
        platform::ResetKeyState();
    }

    // An entry may stand for a host standard code instead of pointing to a descriptor, so that is
    // tested before Name is read. The event must be a valid index into CalendarEvents.
    static std::string EventName(int event) {
        const EventDescriptor *descriptor = CalendarEvents[static_cast<std::size_t>(event)];
        if (IsHostStandardEntry(descriptor))
            return std::string(platform::HostEventName(HostStandardCode(descriptor)));
        return descriptor->Name;
    }

    CalendarInstance &Instance() {
        return *static_cast<CalendarInstance *>(HostInstanceData(control));
    }
    HWND Window() { return platform::ControlWindow(control); }

    // EXPECT rather than ASSERT, because a fatal assertion can only return from a function that
    // returns void.
    static int Index(const char *name) {
        const int index = platform::FindProperty(&CalendarControlType, name);
        EXPECT_GE(index, 0) << name;
        return index;
    }
    // The result tests as true when the host refuses, hence ASSERT_FALSE(Set(...)) in the tests. A
    // quoted value takes this text path, a plain integer the numeric one below.
    platform::HostError Set(const char *name, const std::string &text) {
        return platform::SetPropertyText(control, Index(name), text);
    }
    platform::HostError Set(const char *name, int32_t value) {
        return platform::SetPropertyNumber(control, Index(name), value);
    }
    int32_t Number(const char *name) {
        int32_t value = 0;
        EXPECT_FALSE(platform::GetPropertyNumber(control, Index(name), value)) << name;
        return value;
    }
    std::string Text(const char *name) {
        std::string text;
        EXPECT_FALSE(platform::GetPropertyText(control, Index(name), text)) << name;
        return text;
    }

    // The month shown and the cursor, as the program assigns them.
    void Show(int year, int month, int cursorDay) {
        ASSERT_FALSE(Set("Year", year));
        ASSERT_FALSE(Set("Month", month));
        if (year < 100) {
            // A date text reads such a year as 2000 to 2019 or 1920 to 1999.
            SetCursorDate(control, static_cast<int16_t>(year), static_cast<int16_t>(month),
                          static_cast<int16_t>(cursorDay));
        } else {
            ASSERT_FALSE(Set("CursorPos", std::to_string(year) + "/" + std::to_string(month) + "/" +
                                              std::to_string(cursorDay)));
        }
        // Assigning CursorPos raises MoveCursor. Dropping it here leaves a test with only the
        // events of its own actions.
        events.clear();
    }

    // A client area of width x height pixels.
    void Resize(int16_t width, int16_t height) {
        if (HWND window = Window()) {
            RECT outer{}, inner{};
            GetWindowRect(window, &outer);
            GetClientRect(window, &inner);
            // MoveWindow takes the outer size, so the frame is added back: an outer width of 310
            // around a client width of 300 gives 10.
            const int frameX = (outer.right - outer.left) - (inner.right - inner.left);
            const int frameY = (outer.bottom - outer.top) - (inner.bottom - inner.top);
            MoveWindow(window, outer.left, outer.top, width + frameX, height + frameY, TRUE);
            platform::PumpMessages();
        } else {
            // No window to size: the record as a size change leaves it.
            CalendarInstance &calendar = Instance();
            calendar.ClientRect = RECT{0, 0, width, height};
            // Squares of 20 pixels, one pixel in from the bottom corners. At 300 x 250 they are
            // (1, 229, 21, 249) and (279, 229, 299, 249).
            calendar.PrevBoxRect =
                RECT{1, static_cast<int16_t>(height - 21), 21, static_cast<int16_t>(height - 1)};
            calendar.NextBoxRect =
                RECT{static_cast<int16_t>(width - 21), static_cast<int16_t>(height - 21),
                     static_cast<int16_t>(width - 1), static_cast<int16_t>(height - 1)};
        }
        const RECT client = Instance().ClientRect;
        ASSERT_EQ(client.right, width);
        ASSERT_EQ(client.bottom, height);
    }

    LRESULT Send(UINT message, WPARAM wparam = 0, LPARAM lparam = 0) {
        return platform::SendControlMessage(control, message, wparam, lparam);
    }

    // Points as fractions of the client area.
    struct Point {
        int16_t X, Y;
    };
    Point At(double fx, double fy) {
        const RECT client = Instance().ClientRect;
        return Point{static_cast<int16_t>(fx * client.right),
                     static_cast<int16_t>(fy * client.bottom)};
    }
    // A point in one quarter of a day's cell, from the grid of the month shown:
    // nine columns (margin, Sunday..Saturday, margin), rows of a tenth of the
    // height from three tenths down.
    Point OnDay(int day, Quarter quarter = UpperLeft) {
        // BeginWeek counts from Sunday as 0. March 1995 begins on a Wednesday (3), so day 10 has
        // position 12: column 6, row 1. At 300 x 250 its upper left quarter gives the point (208,
        // 106).
        const int position = Instance().BeginWeek + day - 1;
        const double column = position % 7 + 1, row = position / 7;
        const double dx = quarter == UpperLeft || quarter == LowerLeft ? 0.25 : 0.75;
        const double dy = quarter == UpperLeft || quarter == UpperRight ? 0.25 : 0.75;
        return At((column + dx) / 9.0, 0.3 + 0.1 * (row + dy));
    }

    void Down(Point p) { Send(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(p.X, p.Y)); }
    // The button flag stays set, so a Move between Down and Up is a drag.
    void Move(Point p) { Send(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(p.X, p.Y)); }
    void Up(Point p) { Send(WM_LBUTTONUP, 0, MAKELPARAM(p.X, p.Y)); }
    // The key state changes before the message goes out, so a handler that asks for Shift already
    // finds it down. KeyUp likewise releases it first.
    void KeyDown(int key) {
        if (key == VK_SHIFT)
            platform::SetKeyStateForTest(VK_SHIFT, true);
        Send(WM_KEYDOWN, static_cast<WPARAM>(key));
    }
    void KeyUp(int key) {
        if (key == VK_SHIFT)
            platform::SetKeyStateForTest(VK_SHIFT, false);
        Send(WM_KEYUP, static_cast<WPARAM>(key));
    }
    void Timer() { Send(WM_TIMER, 444); }

    // Built from the record, not from the CursorPos text, so the two can be checked against each
    // other.
    std::string Cursor() {
        const CalendarInstance &c = Instance();
        return std::to_string(c.CursorYear) + "/" + std::to_string(c.CursorMonth) + "/" +
               std::to_string(c.CursorDay);
    }
    std::string Shown() {
        return std::to_string(Instance().Year) + "/" + std::to_string(Instance().Month);
    }

    ControlHandle control = 0;
    Events events;
    std::size_t stringsBefore = 0;
    std::size_t blocksBefore = 0;
};

} // namespace qmx::testing
