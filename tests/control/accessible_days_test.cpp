// What the control tells a screen reader (HOST_DESCRIBE_TABLE and
// HOST_DESCRIBE_ITEM): the month shown, one item per day named with its date
// and weekday at its cell, and as selected exactly the days the window shows
// in the highlight, the cursor's and a dragged range's.
#include <QImage>
#include <set>
#include <string>

#include "control/control_model.h"
#include "control/paint.h"
#include "platform/windows/window_image.h"
#include "tests/control/procedure_fixture.h"

namespace qmx::testing {
namespace {

class AccessibleDays : public CalendarFixture {
protected:
    void SetUp() override {
        CalendarFixture::SetUp();
        ShowWindow(Window(), SW_SHOW);
        Resize(300, 250);
    }
    HostTableDescription Table() {
        HostTableDescription t{};
        EXPECT_EQ(Send(HOST_DESCRIBE_TABLE, 0, reinterpret_cast<LPARAM>(&t)), 1);
        return t;
    }
    HostItemDescription Item(int item) {
        HostItemDescription d{};
        EXPECT_EQ(Send(HOST_DESCRIBE_ITEM, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&d)),
                  1);
        return d;
    }
    std::set<int> SelectedDays() {
        std::set<int> days;
        for (int i = 0; i < Table().Items; ++i)
            if ((Item(i).State & HOST_ITEM_SELECTED) != 0)
                days.insert(i + 1);
        return days;
    }
    // Days whose cell shows the highlight (read at the cell's corner, clear of the number).
    std::set<int> HighlightedOnScreen() {
        platform::PumpMessages();
        UpdateWindow(Window());
        std::set<int> days;
        const QImage *image = platform::WindowBackingImage(Window());
        const COLORREF h = Library().HighlightColor;
        const QRgb highlight = qRgb(h & 0xFF, (h >> 8) & 0xFF, (h >> 16) & 0xFF) & 0xFFFFFF;
        const CalendarInstance &c = Instance();
        for (int d = 1; image != nullptr && d <= c.MDays; ++d) {
            const RECT r = DayCellRect(c, LayoutOf(c), static_cast<int16_t>(d));
            if ((image->pixel(r.left + 1, r.top + 1) & 0xFFFFFF) == highlight)
                days.insert(d);
        }
        return days;
    }
};

TEST_F(AccessibleDays, TheMonthAsATableOfNamedDaysAtTheirCells) {
    struct Case {
        int Year, Month, CursorDay;
        const char *Name;
        int16_t Rows, Items;
        int Day;
        const char *DayName;
        int16_t Row, Column;
    } cases[] = {
        {1995, 5, 3, "1995年5月", 5, 31, 3, "5月3日 水曜日", 0, 3},
        {1995, 4, 1, "1995年4月", 6, 30, 30, "4月30日 日曜日", 5, 0},  // Saturday the 1st: six rows
        {1998, 2, 1, "1998年2月", 4, 28, 28, "2月28日 土曜日", 3, 6},  // four full weeks
        {2000, 2, 29, "2000年2月", 5, 29, 29, "2月29日 火曜日", 4, 2}, // a leap day
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.Name);
        Show(k.Year, k.Month, k.CursorDay);
        const HostTableDescription t = Table();
        EXPECT_STREQ(t.Name, k.Name);
        EXPECT_EQ(t.Rows, k.Rows);
        EXPECT_EQ(t.Columns, 7);
        EXPECT_EQ(t.Items, k.Items);
        EXPECT_EQ(t.Current, k.CursorDay - 1);
        const HostItemDescription d = Item(k.Day - 1);
        EXPECT_STREQ(d.Name, k.DayName);
        EXPECT_EQ(d.Row, k.Row);
        EXPECT_EQ(d.Column, k.Column);
        const RECT cell =
            DayCellRect(Instance(), LayoutOf(Instance()), static_cast<int16_t>(k.Day));
        EXPECT_EQ(std::tuple(d.Rect.left, d.Rect.top, d.Rect.right, d.Rect.bottom),
                  std::tuple(cell.left, cell.top, cell.right, cell.bottom));
    }
}

TEST_F(AccessibleDays, AskingPastTheMonthOrWithoutARecordIsRefused) {
    Show(1995, 2, 10);
    HostItemDescription d{};
    EXPECT_EQ(Send(HOST_DESCRIBE_ITEM, 28, reinterpret_cast<LPARAM>(&d)), 0);
    EXPECT_EQ(Send(HOST_DESCRIBE_ITEM, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&d)), 0);
    EXPECT_EQ(Send(HOST_DESCRIBE_ITEM, 0, 0), 0);
    EXPECT_EQ(Send(HOST_DESCRIBE_TABLE, 0, 0), 0);
}

TEST_F(AccessibleDays, SelectedAreTheDaysShownInTheHighlight) {
    ASSERT_FALSE(Set("SelectDays", -1));
    Show(1995, 5, 10);
    EXPECT_EQ(SelectedDays(), (std::set<int>{10}));
    EXPECT_EQ(SelectedDays(), HighlightedOnScreen());
    EXPECT_EQ(Item(9).State, HOST_ITEM_CURRENT | HOST_ITEM_SELECTED);

    // A range dragged from the 12th back to the 8th: the cursor ends on the 8th.
    Down(OnDay(12));
    Move(OnDay(10));
    Move(OnDay(8));
    Up(OnDay(8));
    EXPECT_EQ(SelectedDays(), (std::set<int>{8, 9, 10, 11, 12}));
    EXPECT_EQ(SelectedDays(), HighlightedOnScreen());

    // The cursor in another month: none of this month's days is current; the
    // range stays selected, as the window draws it whole.
    ASSERT_FALSE(Set("CursorPos", std::string("1995/6/1")));
    EXPECT_EQ(Table().Current, -1);
    InvalidateRect(Window(), nullptr, TRUE);
    EXPECT_EQ(SelectedDays(), (std::set<int>{8, 9, 10, 11, 12}));
    EXPECT_EQ(SelectedDays(), HighlightedOnScreen());
    // The cursor's month shown drops the range: the cursor's day alone.
    ASSERT_FALSE(Set("Month", 6));
    EXPECT_EQ(SelectedDays(), (std::set<int>{1}));
    EXPECT_EQ(SelectedDays(), HighlightedOnScreen());
    EXPECT_EQ(Table().Current, 0);
}

} // namespace
} // namespace qmx::testing
