// A calendar instance record served by the host runtime, with the values a
// new control has, and a device context over an image of its client size, so
// that painting can be driven and its pixels read without the control
// procedure.
#pragma once

#include <QImage>

#include <string>
#include <vector>

#include "calendar/dates.h"
#include "control/calendar_instance.h"
#include "control/control_model.h"
#include "control/paint.h"
#include "platform/gdi/device_context_private.h"
#include "platform/gdi/gdi.h"
#include "platform/host/host_runtime.h"
#include "platform/windows/system_colors.h"
#include "platform/windows/windows.h"
#include "tests/support/pixel_picture.h"

namespace paint_canvas {

inline LRESULT CanvasProc(ControlHandle control, HWND window, UINT message, WPARAM wparam,
                          LPARAM lparam) {
    return HostDefaultProcedure(control, window, message, wparam, lparam);
}

inline const PropertyDescriptor *const kNoProperties[] = {nullptr};
inline const EventDescriptor *const kNoEvents[] = {nullptr};
// A control type with the calendar's record and no procedure of its own.
inline const ControlTypeRecord kCanvasType{0x0200,
                                           0,
                                           &CanvasProc,
                                           0,
                                           0,
                                           sizeof(qmx::CalendarInstance),
                                           0,
                                           "Canvas",
                                           "PaintCanvas",
                                           nullptr,
                                           kNoProperties,
                                           kNoEvents,
                                           0,
                                           0,
                                           255};

inline constexpr COLORREF kHighlight = RGB(0, 0, 128);

class Canvas {
public:
    Canvas() {
        hostlink::Entries = platform::HostEntryTable();
        static const bool registered = [] {
            static int module;
            return HostRegisterControlType(reinterpret_cast<HINSTANCE>(&module), &kCanvasType) != 0;
        }();
        (void)registered;
        control = platform::CreateControl(&kCanvasType, nullptr, nullptr);
        qmx::Library().HighlightColor = kHighlight;
        // Creating a string may move the record: store each one through a fresh look-up.
        SetText(Text::MonthLabel, qmx::kDefaultMonthLabel);
        SetText(Text::WeekLabel, qmx::kDefaultWeekLabel);
        auto &c = Instance();
        c.PageBox = 3;
        c.BackColor = RGB(192, 192, 192);
        c.HolidayColor = RGB(255, 0, 0);
        c.FullRepaintPending = 1;
        c.RepaintScope = qmx::kRepaintAll;
        ShowMonth(1995, 1);
        Resize(100, 95);
    }
    ~Canvas() {
        if (dc != nullptr)
            platform::DeleteImageDC(dc);
        const auto &c = Instance();
        const HostString strings[] = {c.MonthLabel, c.WeekLabel, c.MonthFontName, c.WeekFontName,
                                      c.DayFontName};
        for (HostString s : strings)
            if (s != 0)
                HostFreeString(s);
        platform::DestroyControl(control);
    }
    Canvas(const Canvas &) = delete;
    Canvas &operator=(const Canvas &) = delete;

    qmx::CalendarInstance &Instance() {
        return *static_cast<qmx::CalendarInstance *>(platform::ControlInstance(control));
    }

    // The month shown, with its day count and first weekday, the cursor on day 1.
    void ShowMonth(int year, int month) {
        auto &c = Instance();
        c.Year = static_cast<int16_t>(year);
        c.Month = static_cast<int16_t>(month);
        c.MDays = static_cast<int16_t>(qmx::DaysInMonth(year, month));
        c.BeginWeek = static_cast<int16_t>(qmx::DayValue(year, month, 1, 1));
        c.CursorYear = c.Year;
        c.CursorMonth = c.Month;
        c.CursorDay = 1;
    }

    // A new client area, laid out as a size change does, over a fresh image.
    void Resize(int width, int height) {
        qmx::SetLayoutRects(Instance(),
                            RECT{0, 0, static_cast<int16_t>(width), static_cast<int16_t>(height)},
                            platform::kPixelsPerInch, platform::kPixelsPerInch);
        image = QImage(width, height, QImage::Format_RGB32);
        image.fill(kUntouched);
        if (dc != nullptr)
            platform::DeleteImageDC(dc);
        dc = platform::CreateImageDC(&image, nullptr);
    }

    // The record is packed, so its texts are named rather than pointed at.
    enum class Text { MonthLabel, WeekLabel, MonthFontName, WeekFontName, DayFontName };

    void SetText(Text field, const char *text) {
        if (const HostString old = Get(field); old != 0)
            HostFreeString(old);
        const HostString s = HostCreateString(HIWORD(control), text);
        auto &c = Instance(); // after the string: creating one may move the record
        switch (field) {
        case Text::MonthLabel:
            c.MonthLabel = s;
            break;
        case Text::WeekLabel:
            c.WeekLabel = s;
            break;
        case Text::MonthFontName:
            c.MonthFontName = s;
            break;
        case Text::WeekFontName:
            c.WeekFontName = s;
            break;
        case Text::DayFontName:
            c.DayFontName = s;
            break;
        }
    }

    HostString Get(Text field) {
        const auto &c = Instance();
        switch (field) {
        case Text::MonthLabel:
            return c.MonthLabel;
        case Text::WeekLabel:
            return c.WeekLabel;
        case Text::MonthFontName:
            return c.MonthFontName;
        case Text::WeekFontName:
            return c.WeekFontName;
        case Text::DayFontName:
            return c.DayFontName;
        }
        return 0;
    }

    // The fonts the program designs for its calendars.
    // Text small enough to stay inside the cells of the 100 x 95 canvas, so
    // that fills and lines read back clear of it.
    void UseSmallFonts() {
        for (Text t : {Text::MonthFontName, Text::WeekFontName, Text::DayFontName})
            SetText(t, "ＭＳ ゴシック");
        auto &c = Instance();
        c.MonthFontSize = c.WeekFontSize = c.DayFontSize = 4;
        c.MonthFontCharSet = c.WeekFontCharSet = c.DayFontCharSet = SHIFTJIS_CHARSET;
    }

    void UseProgramFonts() {
        SetText(Text::MonthFontName, "ＭＳ ゴシック");
        SetText(Text::WeekFontName, "ＭＳ ゴシック");
        SetText(Text::DayFontName, "ＭＳ 明朝");
        auto &c = Instance();
        c.MonthFontSize = 10;
        c.WeekFontSize = 9;
        c.DayFontSize = 10;
        c.MonthFontCharSet = c.WeekFontCharSet = c.DayFontCharSet = SHIFTJIS_CHARSET;
    }

    COLORREF At(int x, int y) const { return testsupport::PixelAt(image, x, y); }

    // Pixels of a rectangle (right and bottom excluded) of one colour.
    int Count(RECT r, COLORREF color) const {
        int n = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                n += At(x, y) == color ? 1 : 0;
        return n;
    }

    // Rows of a region (inclusive), one character a pixel; H highlight, r red,
    // _ untouched.
    std::vector<std::string> Picture(int x0, int y0, int x1, int y1) const {
        return testsupport::Picture(
            image, x0, y0, x1, y1,
            {{kHighlight, 'H'}, {RGB(255, 0, 0), 'r'}, {kUntouchedColor, '_'}});
    }

    static constexpr COLORREF kUntouchedColor = RGB(10, 200, 30);
    static constexpr QRgb kUntouched = 0xFF0AC81E; // kUntouchedColor as an image pixel

    ControlHandle control = 0;
    QImage image;
    HDC dc = nullptr;
};

} // namespace paint_canvas
