// Days with an entry marked through the control's own message, read from the
// pixels of its window: the mark under a marked day, none under the others,
// the mark also on the cursor's highlight, and only in the month it names.
#include <QImage>

#include "control/entry_marks.h"
#include "control/paint.h"
#include "platform/windows/window_image.h"
#include "tests/control/procedure_fixture.h"

namespace qmx::testing {
namespace {

class EntryMarks : public CalendarFixture {
protected:
    void SetUp() override {
        CalendarFixture::SetUp();
        ShowWindow(Window(), SW_SHOW); // painted as a form shows it
        Resize(300, 250);
        Show(1995, 5, 3);
        ASSERT_FALSE(Set("BackColor", static_cast<int32_t>(RGB(255, 255, 255))));
        Paint();
    }

    static constexpr LPARAM Days(std::initializer_list<int> days) {
        LPARAM bits = 0;
        for (int d : days)
            bits |= LPARAM{1} << (d - 1);
        return bits;
    }
    LRESULT Mark(WPARAM yearMonth, LPARAM days) {
        const LRESULT r = Send(QMXM_SETENTRYDAYS, yearMonth, days);
        Paint();
        return r;
    }
    // The paint the invalidation asks for, now.
    void Paint() {
        platform::PumpMessages();
        UpdateWindow(Window());
    }
    QRgb Pixel(int x, int y) {
        const QImage *image = platform::WindowBackingImage(Window());
        EXPECT_TRUE(image);
        return image ? image->pixel(x, y) & 0xFFFFFF : 0;
    }
    static QRgb Rgb(COLORREF c) {
        return qRgb(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF) & 0xFFFFFF;
    }
    RECT Cell(int day) {
        return DayCellRect(Instance(), LayoutOf(Instance()), static_cast<int16_t>(day));
    }
    // Every pixel of the day's mark rectangle in the mark colour.
    bool Marked(int day) {
        const RECT m = EntryMarkRect(Cell(day));
        for (int y = m.top; y < m.bottom; ++y)
            for (int x = m.left; x < m.right; ++x)
                if (Pixel(x, y) != Rgb(kEntryMarkColor))
                    return false;
        return true;
    }
    // No pixel of the day's mark rectangle in the mark colour.
    bool Unmarked(int day) {
        const RECT m = EntryMarkRect(Cell(day));
        for (int y = m.top; y < m.bottom; ++y)
            for (int x = m.left; x < m.right; ++x)
                if (Pixel(x, y) == Rgb(kEntryMarkColor))
                    return false;
        return true;
    }
};

TEST_F(EntryMarks, MarkedDaysUnmarkedDaysAndTheCursorDay) {
    ASSERT_TRUE(Unmarked(10));
    EXPECT_EQ(Mark(199505, Days({3, 10, 31})), 1);
    EXPECT_TRUE(Marked(10));
    EXPECT_TRUE(Marked(31));
    EXPECT_TRUE(Unmarked(11));
    EXPECT_TRUE(Unmarked(1));
    // The cursor day: its cell in the highlight, the mark on top of it.
    const RECT cursor = Cell(3);
    EXPECT_EQ(Pixel(cursor.left + 1, cursor.top + 1), Rgb(Library().HighlightColor));
    EXPECT_TRUE(Marked(3));
    // The mark lies clear of the cell's edges, under the number.
    const RECT mark = EntryMarkRect(Cell(10));
    EXPECT_GT(mark.left, Cell(10).left);
    EXPECT_LT(mark.right, Cell(10).right);
    EXPECT_EQ(mark.bottom, Cell(10).bottom - 1);
    EXPECT_EQ(mark.bottom - mark.top, 2);

    // The cursor moving on repaints both days with their marks.
    KeyDown(VK_RIGHT);
    KeyUp(VK_RIGHT);
    Paint();
    EXPECT_EQ(Cursor(), "1995/5/4");
    EXPECT_TRUE(Marked(3));
    EXPECT_TRUE(Unmarked(4));

    // New marks replace the old ones.
    Mark(199505, Days({11}));
    EXPECT_TRUE(Unmarked(10));
    EXPECT_TRUE(Marked(11));
}

TEST_F(EntryMarks, OnlyTheMonthNamedShowsMarks) {
    Mark(199506, Days({10}));
    EXPECT_TRUE(Unmarked(10)); // May is shown
    Mark(199505, Days({10}));
    ASSERT_TRUE(Marked(10));
    ASSERT_FALSE(Set("Month", 6)); // the control pages to June by itself
    Paint();
    EXPECT_TRUE(Unmarked(10));
    ASSERT_FALSE(Set("Month", 5));
    Paint();
    EXPECT_TRUE(Marked(10));
    EXPECT_EQ(Mark(0, 0), 1); // cleared
    EXPECT_TRUE(Unmarked(10));
}

TEST_F(EntryMarks, RefusedArguments) {
    for (WPARAM bad : {WPARAM{199500}, WPARAM{199513}, WPARAM{1}, WPARAM{1000001}})
        EXPECT_EQ(Mark(bad, Days({10})), 0) << bad;
    EXPECT_TRUE(Unmarked(10));
    // A day past the month's end is never drawn, whatever the bits say.
    EXPECT_EQ(Mark(199505, ~LPARAM{0}), 1);
    EXPECT_TRUE(Marked(31));
}

} // namespace
} // namespace qmx::testing
