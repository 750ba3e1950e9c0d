// Cursor, selection and navigation through the host: hit tests at fractions
// of the client area, the mouse gestures, the paging timer and the keyboard,
// each compared as the whole sequence of events raised.
#include "control/navigation.h"

#include <QImage>

#include <cstdio>
#include <set>

#include "control/paint.h"
#include "platform/windows/window_image.h"

#include "procedure_fixture.h"

namespace qmx::testing {
namespace {

// Drives the calendar control with mouse, keyboard, focus and timer messages and compares the
// complete list of events raised, then the cursor, the month shown and the selection fields.
// Points are given as fractions of the client area or as a quarter of a day's cell, which keeps
// the tests free of pixel positions. Show sets the starting date and leaves the event list empty,
// so the table tests call it at the start of each case. A gesture is built from Down, Move and Up,
// or from KeyDown and KeyUp, and what it leaves in the instance is checked after the release.
class Navigation : public CalendarFixture {
protected:
    void SetUp() override {
        CalendarFixture::SetUp();
        // Follows the base SetUp, as there has to be a control to resize. Tests that do not resize
        // it again work with 300 by 250.
        Resize(300, 250);
    }
    // -1 is the host's Boolean true.
    void Select(bool on) { ASSERT_FALSE(Set("SelectDays", on ? -1 : 0)); }
    int16_t Hit(Point p) { return HitTest(control, p.X, p.Y); }
    void Click(Point p) {
        Down(p);
        Up(p);
    }
    // The flag in the instance and the timer of the window have to agree, and each call checks
    // that when there is a window. Without a window the flag alone is the answer.
    bool TimerRunning() {
        if (Window() != nullptr) {
            EXPECT_EQ(platform::TimerExists(Window(), kAutoPageTimerId),
                      Instance().AutoPageTimerOn != 0);
        }
        return Instance().AutoPageTimerOn != 0;
    }
    // A cursor date y/m/d, shown with its month.
    void Show(const char *date) {
        // A text that does not give three numbers fails here and returns before anything is shown.
        int year = 0, month = 0, day = 0;
        ASSERT_EQ(std::sscanf(date, "%d/%d/%d", &year, &month, &day), 3);
        CalendarFixture::Show(year, month, day);
    }
    using CalendarFixture::Show;
    Point AboveGrid() { return At(0.5, 0.1); }
    Point BelowGrid() { return At(0.5, 0.95); }
    // Close enough to the corner to hit a button of fixed size at the sizes tested: 9 pixels from
    // the left at a width of 300, about 19 at 630.
    Point PrevButton() { return At(0.03, 0.99); } // the buttons keep their size
    Point NextButton() { return At(0.97, 0.99); }
};

// One point with the code that the hit test returns for it and the day that it leaves in
// SelectEnd.
struct HitCase {
    const char *What;
    double X, Y;
    // Bit 1 stands for the Prev button and bit 2 for the Next button: with 2 the left corner is
    // plain space below the grid, with 1 the right corner is.
    int PageBox;
    // The codes 22 to 25 are the quarters of a day's cell in the order upper left, lower left,
    // upper right, lower right.
    int16_t Code;
    int16_t SelectEnd; // 0: not set
};

// March 1995: day 1 on a Wednesday, 31 days over five rows.
const HitCase kHits[] = {
    {"title band", 0.5, 0.1, 3, kHitAboveGrid, 0},
    {"weekday band", 0.5, 0.25, 3, kHitAboveGrid, 0},
    {"top edge of the grid", 0.5, 0.3, 3, kHitNothing, 0},
    {"below the grid", 0.5, 0.95, 3, kHitBelowGrid, 0},
    {"Prev button", 0.03, 0.99, 3, kHitPrevButton, 0},
    {"Prev button absent", 0.03, 0.99, 2, kHitBelowGrid, 0},
    {"no buttons, bottom left", 0.03, 0.99, 0, kHitBelowGrid, 0},
    {"Next button", 0.97, 0.99, 3, kHitNextButton, 0},
    {"Next button absent", 0.97, 0.99, 1, kHitBelowGrid, 0},
    {"day 15, upper left", 4.25 / 9, 0.525, 3, 22, 15},
    {"day 15, lower left", 4.25 / 9, 0.575, 3, 23, 15},
    {"day 15, upper right", 4.75 / 9, 0.525, 3, 24, 15},
    {"day 15, lower right", 4.75 / 9, 0.575, 3, 25, 15},
    {"day 1, lower right", 4.75 / 9, 0.375, 3, 25, 1},
    {"empty cell before day 1", 1.5 / 9, 0.35, 3, kHitRowDay, 1},
    {"empty cell after day 31", 7.5 / 9, 0.75, 3, kHitRowDay, 31},
    {"sixth row, empty", 3.5 / 9, 0.85, 3, kHitRowDay, 31},
    {"left margin, third row", 0.05, 0.55, 3, kHitRowDay, 12},
    {"right margin, third row", 0.95, 0.55, 3, kHitRowDay, 18},
    {"left margin, first row", 0.05, 0.35, 3, kHitRowDay, 1},
    {"right margin, sixth row", 0.95, 0.85, 3, kHitRowDay, 31},
};

// The seven columns lie between 1/9 and 8/9 of the width and the six rows between 0.3 and 0.9 of
// the height. The point 4.25/9, 0.525 is thus in the fourth column, Wednesday, and the third row,
// which holds days 12 to 18 in March 1995: day 15, upper left quarter.
TEST_F(Navigation, HitTestsAtFractionsOfTheClientArea) {
    Show(1995, 3, 10);
    for (const auto &[width, height] :
         {std::pair<int16_t, int16_t>{300, 250}, {450, 375}, {630, 500}}) {
        Resize(width, height);
        for (const HitCase &hit : kHits) {
            SCOPED_TRACE(std::string(hit.What) + " at " + std::to_string(width) + "x" +
                         std::to_string(height));
            // Written directly into the instance before each hit, because the cases differ in the
            // buttons they have.
            Instance().PageBox = static_cast<uint8_t>(hit.PageBox);
            // Cleared so that a 0 afterwards proves that the hit test did not set it; a day left
            // from the case before would hide that.
            Instance().SelectEnd = 0;
            EXPECT_EQ(Hit(At(hit.X, hit.Y)), hit.Code);
            // The unary plus turns the field into a plain int, so that a failure prints a number
            // whatever the field's own type is.
            EXPECT_EQ(+Instance().SelectEnd, hit.SelectEnd);
        }
    }
}

TEST_F(Navigation, MarginsStandForTheEndsOfTheirWeekRow) {
    Show(1995, 1, 10); // day 1 on a Sunday: the second row holds days 8 to 14
    // The hit test has two results, the returned code and the day in SelectEnd, and the next call
    // may overwrite the second. It is therefore read directly after each hit.
    EXPECT_EQ(Hit(At(0.05, 0.45)), kHitRowDay);
    EXPECT_EQ(+Instance().SelectEnd, 8);
    EXPECT_EQ(Hit(At(0.95, 0.45)), kHitRowDay);
    EXPECT_EQ(+Instance().SelectEnd, 14);
}

TEST_F(Navigation, EveryDayCellHitsItsOwnDay) {
    // The months differ in the weekday of day 1: Sunday, Wednesday, Saturday and Monday. January
    // 1994 starts on a Saturday and has 31 days, so its days 30 and 31 fall into the sixth row.
    for (const auto &[year, month] : {std::pair{1995, 1}, {1995, 3}, {1994, 1}, {1999, 2}}) {
        Show(year, month, 1);
        for (int day = 1; day <= Instance().MDays; ++day)
            for (Quarter quarter : {UpperLeft, LowerLeft, UpperRight, LowerRight}) {
                // Relies on the Quarter values counting 0 to 3 in the order of the hit codes.
                EXPECT_EQ(Hit(OnDay(day, quarter)), kHitDayUpperLeft + quarter)
                    << year << "/" << month << "/" << day;
                EXPECT_EQ(+Instance().SelectEnd, day);
            }
    }
}

// --- clicks and drags ------------------------------------------------------------------

TEST_F(Navigation, AClickMovesTheCursorThenRaisesClickDay) {
    Show(1995, 1, 10);
    Click(OnDay(15));
    // The cursor has moved before ClickDay is raised, so a handler of ClickDay finds it on the
    // clicked day. The host's own Click comes last.
    EXPECT_EQ(events, (Events{"MoveCursor", "ClickDay 15", "Click"}));
    EXPECT_EQ(GetFocus(), Window()); // a press takes the focus
    EXPECT_EQ(+Instance().HasFocus, 1);
    EXPECT_EQ(Text("CursorPos"), "1995/1/15");
    // Week is the weekday of the cursor counted from Sunday as 1; 15 January 1995 is a Sunday.
    EXPECT_EQ(Number("Week"), 1);
    events.clear();
    Click(OnDay(15, LowerRight));
    EXPECT_EQ(events, (Events{"ClickDay 15", "Click"})); // the cursor is there already
}

TEST_F(Navigation, AClickOnADayBringsTheCursorBackIntoTheMonthShown) {
    Show(1995, 1, 10);
    // Changes the month shown and leaves the cursor in January. The click on day 10 of February
    // therefore raises MoveCursor although the day number stays the same.
    ASSERT_FALSE(Set("Month", 2));
    Click(OnDay(10));
    EXPECT_EQ(events, (Events{"MoveCursor", "ClickDay 10", "Click"}));
    EXPECT_EQ(Cursor(), "1995/2/10");
}

// A drag along days and quarters, with the events expected at the release and the cursor
// afterwards.
struct DragCase {
    const char *What;
    bool SelectDays;
    std::vector<std::pair<int, Quarter>> Path; // pressed first, released last
    Events Raised;
    const char *CursorAfter;
};

// The cursor stands on day 5 and the button goes down on day 10. With selection on, leaving the
// pressed quarter is enough for a drag, so moving inside day 10 reports the range 10 to 10 instead
// of a ClickDay. With selection off the cursor stays on day 5 and the host's Click is all that is
// raised. The numbers after SelectDays are the start and the end, in the direction of the drag.
const DragCase kDrags[] = {
    {"backward over the month",
     true,
     {{10, UpperLeft}, {9, UpperLeft}, {3, LowerRight}},
     {"SelectDays 1995 1 10 1995 1 3", "MoveCursor", "Click"},
     "1995/1/3"},
    {"forward, in one move to the same quarter of another day",
     true,
     {{10, UpperLeft}, {24, UpperLeft}},
     {"SelectDays 1995 1 10 1995 1 24", "MoveCursor", "Click"},
     "1995/1/24"},
    {"into another quarter of the pressed day",
     true,
     {{10, UpperLeft}, {10, LowerRight}},
     {"SelectDays 1995 1 10 1995 1 10", "MoveCursor", "Click"},
     "1995/1/10"},
    {"over other days without selection",
     false,
     {{10, UpperLeft}, {12, UpperLeft}, {20, UpperLeft}},
     {"Click"},
     "1995/1/5"},
    {"into another quarter without selection",
     false,
     {{10, UpperLeft}, {10, LowerRight}},
     {"Click"},
     "1995/1/5"},
};

TEST_F(Navigation, DragsRaiseOneSelectionAtTheRelease) {
    for (const DragCase &drag : kDrags) {
        SCOPED_TRACE(drag.What);
        Select(drag.SelectDays);
        Show(1995, 1, 5);
        Down(OnDay(drag.Path.front().first, drag.Path.front().second));
        // The path begins with the pressed point, so the first move stays where the button went
        // down and does not start a drag yet.
        for (const auto &[day, quarter] : drag.Path)
            Move(OnDay(day, quarter));
        EXPECT_TRUE(events.empty()) << "nothing is raised while the button is held";
        Up(OnDay(drag.Path.back().first, drag.Path.back().second));
        EXPECT_EQ(events, drag.Raised);
        EXPECT_EQ(Cursor(), drag.CursorAfter);
        EXPECT_EQ(Text("CursorPos"), drag.CursorAfter);
        // The release must clear the pressed item and the last hit, or the next pointer move would
        // be taken for part of this drag.
        EXPECT_EQ(+Instance().PressedItem, 0);
        EXPECT_EQ(+Instance().LastHit, 0);
    }
}

// Days whose cell the window shows in the highlight colour (read inside the
// focus rectangle, clear of the centred number).
std::set<int> HighlightedOnScreen(HWND window, const CalendarInstance &c) {
    std::set<int> days;
    const QImage *image = platform::WindowBackingImage(window);
    // Without a picture of the window the result is an empty set, which the comparisons with a set
    // of days then report as a failure.
    if (image == nullptr)
        return days;
    const COLORREF h = Library().HighlightColor;
    // A COLORREF has red in its low byte and a QRgb has it above green and blue, so the channels
    // are taken apart and put together again.
    const QRgb highlight = qRgb(h & 0xFF, (h >> 8) & 0xFF, (h >> 16) & 0xFF);
    for (int d = 1; d <= c.MDays; ++d) {
        const RECT r = DayCellRect(c, LayoutOf(c), static_cast<int16_t>(d));
        // The masks drop the alpha byte, which may differ between the picture and the colour built
        // here.
        if (image->valid(r.left + 1, r.top + 1) &&
            (image->pixel(r.left + 1, r.top + 1) & 0xFFFFFF) == (highlight & 0xFFFFFF))
            days.insert(d);
    }
    return days;
}

// Takes the ends in either order, since a drag may run backward: 10 and 5 give the days 5 to 10.
std::set<int> DayRange(int from, int to) {
    std::set<int> days;
    for (int d = std::min(from, to); d <= std::max(from, to); ++d)
        days.insert(d);
    return days;
}

// The range a release reports is the range on screen, also when the drag ends
// on the day the cursor stood on at the press (before, that day was taken for
// drawn already and nothing was highlighted until a full repaint).
TEST_F(Navigation, ADraggedRangeIsOnScreenAsReportedEvenWhenItEndsOnTheCursorDay) {
    struct Case {
        const char *What;
        std::vector<int> Path; // pressed first, released last
        const char *Raised;
    } cases[] = {
        {"straight onto the cursor day", {10, 5}, "SelectDays 1995 1 10 1995 1 5"},
        {"over another day back to the cursor day", {10, 7, 5}, "SelectDays 1995 1 10 1995 1 5"},
        {"from the cursor day away and back", {5, 12, 5}, "SelectDays 1995 1 5 1995 1 5"},
        {"within the cursor day", {5, 5}, "SelectDays 1995 1 5 1995 1 5"},
    };
    Select(true);
    for (const Case &k : cases) {
        SCOPED_TRACE(k.What);
        Show(1995, 1, 5);
        Down(OnDay(k.Path.front()));
        // The last move goes to the lower right quarter, so that the case from day 5 to day 5
        // counts as a drag and not as a click. The release uses the same point.
        for (std::size_t i = 1; i < k.Path.size(); ++i)
            Move(OnDay(k.Path[i], i + 1 == k.Path.size() ? LowerRight : UpperLeft));
        Up(OnDay(k.Path.back(), LowerRight));
        EXPECT_EQ(events, (Events{k.Raised, "MoveCursor", "Click"}));
        // The screen is compared with the range just reported, with no repaint asked for in
        // between.
        EXPECT_EQ(HighlightedOnScreen(Window(), Instance()),
                  DayRange(k.Path.front(), k.Path.back()));
        Down(AboveGrid()); // the next press takes the range away, the cursor stays
        Up(AboveGrid());
        EXPECT_EQ(HighlightedOnScreen(Window(), Instance()), std::set<int>{k.Path.back()});
    }
}

// Shift held before the control saw it go down (pressed in another window, or
// before the focus came here): the selection starts at the cursor day, not at
// 0/0/0 or at the start of an earlier selection.
TEST_F(Navigation, AShiftSelectionWithoutItsKeyDownStartsAtTheCursorDay) {
    Select(true);
    Show(1995, 1, 20);
    // Leaves the start of an old selection, day 20, behind in the instance. A later selection that
    // wrongly took it up would begin there.
    KeyDown(VK_SHIFT); // an earlier selection, 20 to 21
    KeyDown(VK_RIGHT);
    KeyUp(VK_SHIFT);
    KeyDown(VK_LEFT); // takes the shown range away
    KeyUp(VK_LEFT);
    Show(1995, 1, 10);
    ASSERT_EQ(HighlightedOnScreen(Window(), Instance()), std::set<int>{10});
    for (const bool focusFirst : {false, true}) {
        SCOPED_TRACE(focusFirst ? "focus came while Shift was held" : "no key-down at all");
        if (focusFirst)
            Send(WM_SETFOCUS);
        // Changes the key state and sends no message, so the control can learn of the held Shift
        // from that state alone.
        platform::SetKeyStateForTest(VK_SHIFT, true); // the control is not told
        KeyDown(VK_RIGHT);
        KeyDown(VK_RIGHT);
        EXPECT_EQ(HighlightedOnScreen(Window(), Instance()), DayRange(10, 12));
        KeyUp(VK_SHIFT);
        // Two Right keys from day 10 end on day 12, and the release of Shift reports them as one
        // range with one cursor move.
        EXPECT_EQ(events, (Events{"SelectDays 1995 1 10 1995 1 12", "MoveCursor"}));
        EXPECT_EQ(Cursor(), "1995/1/12");
        EXPECT_EQ(HighlightedOnScreen(Window(), Instance()), DayRange(10, 12));
        Show(1995, 1, 10);
        KeyDown(VK_LEFT); // takes the shown range away
        KeyUp(VK_LEFT);
        // The Left key moves the cursor and raises events, so the date is set once more for the
        // next round to start on day 10 with an empty list.
        Show(1995, 1, 10);
    }
}

// A point where no day's cell lies, and the range reported when a drag from day 10 ends there.
struct EdgeCase {
    const char *What;
    double X, Y;
    const char *Raised;
};

// March 1995: day 1 on a Wednesday; the third row holds days 12 to 18.
const EdgeCase kEdges[] = {
    {"an empty cell before day 1", 1.5 / 9, 0.35, "SelectDays 1995 3 10 1995 3 1"},
    {"the left margin", 0.05, 0.55, "SelectDays 1995 3 10 1995 3 12"},
    {"the right margin", 0.95, 0.55, "SelectDays 1995 3 10 1995 3 18"},
    {"an empty cell after day 31", 7.5 / 9, 0.75, "SelectDays 1995 3 10 1995 3 31"},
    {"the sixth row", 2.5 / 9, 0.85, "SelectDays 1995 3 10 1995 3 31"},
};

// A drag uses the day that the hit test puts into SelectEnd for such a point. The left margin of
// the third row stands for day 12, so the range is 10 to 12; an empty cell before day 1 gives 10
// to 1.
TEST_F(Navigation, APointerOffTheDaysSelectsUpToTheDayItStandsFor) {
    Select(true);
    for (const EdgeCase &edge : kEdges) {
        SCOPED_TRACE(edge.What);
        Show(1995, 3, 5);
        Down(OnDay(10));
        Move(At(edge.X, edge.Y));
        Up(At(edge.X, edge.Y));
        EXPECT_EQ(events, (Events{edge.Raised, "MoveCursor", "Click"}));
    }
}

TEST_F(Navigation, ARangeStaysShownUntilTheNextPress) {
    Select(true);
    Show(1995, 1, 5);
    Down(OnDay(10));
    Move(OnDay(12));
    Up(OnDay(12));
    // The release reports the range but keeps its anchor and end, which the painting still needs
    // to show it.
    EXPECT_EQ(+Instance().SelectShown, 1);
    EXPECT_EQ(+Instance().SelectAnchor, 10);
    EXPECT_EQ(+Instance().SelectEnd, 12);
    Down(AboveGrid());
    // The press takes the range away even though it lands outside the days.
    EXPECT_EQ(+Instance().SelectShown, 0);
    Up(AboveGrid());
    EXPECT_EQ(+Instance().PressedItem, 0);
}

TEST_F(Navigation, TheHostsClickFollowsOnlyAReleaseOverTheControlItWasPressedOn) {
    Show(1995, 1, 10);
    Up(OnDay(15)); // never pressed
    EXPECT_TRUE(events.empty());
    Down(OnDay(15));
    // At 1.2 times the width the pointer is outside the client area. The release there cancels the
    // gesture: no cursor move, no ClickDay and no Click.
    Move(At(1.2, 0.5)); // beside the control, as a captured pointer reports it
    Up(At(1.2, 0.5));
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(Cursor(), "1995/1/10");
    Down(AboveGrid());
    Up(AboveGrid());
    EXPECT_EQ(events, Events{"Click"});
}

TEST_F(Navigation, HoldingAboveTheGridPagesBackOnceAndOncePerTimerMessage) {
    Select(true);
    Show(1995, 5, 1);
    Down(OnDay(20));
    Move(OnDay(19));
    // Leaving the grid upward pages from May to April at once and starts the timer; further pages
    // come from timer messages.
    Move(AboveGrid());
    EXPECT_EQ(Shown(), "1995/4");
    EXPECT_TRUE(TimerRunning());
    Move(At(0.4, 0.1)); // still above: no second page
    EXPECT_EQ(Shown(), "1995/4");
    Timer();
    Timer();
    EXPECT_EQ(Shown(), "1995/2");
    // The highlighted part runs from the month's last day down to day 1.
    EXPECT_EQ(+Instance().SelectAnchor, 28);
    EXPECT_EQ(+Instance().SelectEnd, 1);
    EXPECT_EQ(Cursor(), "1995/2/1");
    EXPECT_TRUE(events.empty());
    Up(AboveGrid());
    // The report names the day that was pressed, 20 May, and not the anchor that moved along with
    // the pages. The two pages made by the timer raise no PrevMonth.
    EXPECT_EQ(events, (Events{"SelectDays 1995 5 20 1995 2 1", "MoveCursor", "Click"}));
    EXPECT_FALSE(TimerRunning());
    EXPECT_EQ(Text("CursorPos"), "1995/2/1");
}

TEST_F(Navigation, HoldingBelowTheGridPagesForwardAndADayStopsTheTimer) {
    Select(true);
    Show(1995, 5, 1);
    Down(OnDay(20));
    Move(BelowGrid());
    Timer();
    // One page for leaving the grid and one for the timer message: May to July.
    EXPECT_EQ(Shown(), "1995/7");
    // The mirror of paging back: the part shown in July runs from day 1 to day 31, and the cursor
    // goes to its end.
    EXPECT_EQ(+Instance().SelectAnchor, 1);
    EXPECT_EQ(+Instance().SelectEnd, 31);
    EXPECT_EQ(Cursor(), "1995/7/31");
    Move(OnDay(10));
    // The timer has to stop here, or the month would go on changing under a pointer that rests on
    // a day.
    EXPECT_FALSE(TimerRunning());
    EXPECT_EQ(Cursor(), "1995/7/10");
    Timer(); // a late tick: the pointer is on a day now
    EXPECT_EQ(Shown(), "1995/7");
    Up(OnDay(10));
    EXPECT_EQ(events, (Events{"SelectDays 1995 5 20 1995 7 10", "MoveCursor", "Click"}));
}

TEST_F(Navigation, PagingBackIntoTheStartMonthAnchorsAtTheStartDay) {
    Select(true);
    Show(1995, 5, 1);
    Down(OnDay(20));
    Move(AboveGrid());
    EXPECT_EQ(Shown(), "1995/4");
    // Passing from above the grid to below it turns the direction round and pages forward at once.
    Move(BelowGrid());
    EXPECT_EQ(Shown(), "1995/5");
    // May is the month the drag began in, so the range starts at the pressed day 20 and not at day
    // 1 as in a later month.
    EXPECT_EQ(+Instance().SelectAnchor, 20);
    EXPECT_EQ(+Instance().SelectEnd, 31);
    Up(BelowGrid());
    EXPECT_EQ(events, (Events{"SelectDays 1995 5 20 1995 5 31", "MoveCursor", "Click"}));
}

TEST_F(Navigation, ADragStopsAtTheFirstAndLastMonth) {
    Select(true);
    Show(1, 1, 1);
    Down(OnDay(5));
    Move(AboveGrid());
    Timer();
    EXPECT_EQ(Shown(), "1/1");
    // With no month before the first one there is nothing to page to, and the timer does not go on
    // running.
    EXPECT_FALSE(TimerRunning());
    Up(OnDay(5));
    // The pointer is back on the pressed day, yet it had left it, so this is a selection of one
    // day and not a click.
    EXPECT_EQ(events, (Events{"SelectDays 1 1 5 1 1 5", "MoveCursor", "Click"}));
    Show(9999, 12, 1);
    Down(OnDay(5));
    Move(BelowGrid());
    EXPECT_EQ(Shown(), "9999/12");
    Up(OnDay(5));
    EXPECT_EQ(events, (Events{"SelectDays 9999 12 5 9999 12 5", "MoveCursor", "Click"}));
}

// --- the page-box buttons ----------------------------------------------------------------

struct ButtonCase {
    const char *What;
    int Year, Month;
    // The first letter is the press, the last one the release, and those between are moves.
    std::vector<char> Path; // p: Prev button, n: Next button, a: above the grid
    Events Raised;
    const char *ShownAfter;
};

// A button pages when it was both pressed and released on, whatever lies between. Paging over the
// year's end works, 1995/1 to 1994/12, while at the first and last month the host's Click is all
// that remains.
const ButtonCase kButtons[] = {
    {"Prev pressed and released", 1995, 1, {'p', 'p'}, {"PrevMonth", "Click"}, "1994/12"},
    {"Next pressed and released", 1995, 12, {'n', 'n'}, {"NextMonth", "Click"}, "1996/1"},
    {"released elsewhere", 1995, 1, {'p', 'a', 'a'}, {"Click"}, "1995/1"},
    {"left and come back", 1995, 1, {'p', 'a', 'p', 'p'}, {"PrevMonth", "Click"}, "1994/12"},
    {"pressed elsewhere, released on it", 1995, 1, {'a', 'p', 'p'}, {"Click"}, "1995/1"},
    {"Prev in January of year 1", 1, 1, {'p', 'p'}, {"Click"}, "1/1"},
    {"Next in December 9999", 9999, 12, {'n', 'n'}, {"Click"}, "9999/12"},
};

TEST_F(Navigation, PageBoxButtonsPageOnReleaseOverThemselves) {
    for (const ButtonCase &button : kButtons) {
        SCOPED_TRACE(button.What);
        Show(button.Year, button.Month, 5);
        auto where = [&](char c) {
            return c == 'p' ? PrevButton() : c == 'n' ? NextButton() : AboveGrid();
        };
        Down(where(button.Path.front()));
        // Skips the first and last points, which Down and Up handle; a path of two points has no
        // moves.
        for (std::size_t i = 1; i + 1 < button.Path.size(); ++i)
            Move(where(button.Path[i]));
        Up(where(button.Path.back()));
        EXPECT_EQ(events, button.Raised);
        EXPECT_EQ(Shown(), button.ShownAfter);
        // Paging with a button changes the month shown and leaves the cursor date alone.
        EXPECT_EQ(Cursor(),
                  std::to_string(button.Year) + "/" + std::to_string(button.Month) + "/5");
    }
}

TEST_F(Navigation, WithoutPageBoxTheCornersAreBelowTheGrid) {
    ASSERT_FALSE(Set("PageBox", 0));
    Show(1995, 1, 5);
    EXPECT_EQ(Hit(PrevButton()), kHitBelowGrid);
    Click(PrevButton());
    Click(NextButton());
    // The two clicks raise the host's Click each and no paging event.
    EXPECT_EQ(events, (Events{"Click", "Click"}));
    EXPECT_EQ(Shown(), "1995/1");
}

// --- the keyboard ----------------------------------------------------------------------------

struct KeyCase {
    const char *What;
    const char *Start;     // cursor and month shown
    std::vector<int> Keys; // > 0: down and up; < 0: down only
    Events Raised;
    const char *CursorAfter;
};

// Plain arrows do not leave the month: Up from day 3 would need day -4 and Down from day 30 would
// need day 37, so neither moves nor raises anything. Down twice from day 10 passes 17 and ends on
// 24. Page Up leaves the cursor where it was, so after it the cursor is outside the month shown
// and the following keys do nothing, not even Page Down.
const KeyCase kKeys[] = {
    {"Right", "1995/1/10", {VK_RIGHT}, {"MoveCursor"}, "1995/1/11"},
    {"Down twice", "1995/1/10", {VK_DOWN, VK_DOWN}, {"MoveCursor", "MoveCursor"}, "1995/1/24"},
    {"Left on day 1", "1995/1/1", {VK_LEFT}, {}, "1995/1/1"},
    {"Up in the first week", "1995/1/3", {VK_UP}, {}, "1995/1/3"},
    {"Down in the last week", "1995/1/30", {VK_DOWN}, {}, "1995/1/30"},
    {"Right on the last day", "1995/1/31", {VK_RIGHT}, {}, "1995/1/31"},
    {"Enter", "1995/1/10", {VK_RETURN}, {"ClickDay 10"}, "1995/1/10"},
    {"Page Up", "1995/1/10", {VK_PRIOR}, {"PrevMonth"}, "1995/1/10"},
    {"Page Down", "1995/1/10", {VK_NEXT}, {"NextMonth"}, "1995/1/10"},
    // The cursor is left in January: the keys are not the control's then.
    {"Page Up, then more keys",
     "1995/1/10",
     {VK_PRIOR, VK_RIGHT, VK_RETURN, VK_NEXT, VK_PRIOR},
     {"PrevMonth"},
     "1995/1/10"},
    {"Page Up in January of year 1", "1/1/10", {VK_PRIOR}, {}, "1/1/10"},
    {"Page Down in December 9999", "9999/12/10", {VK_NEXT}, {}, "9999/12/10"},
    {"other keys", "1995/1/10", {'A', VK_HOME, VK_SPACE}, {}, "1995/1/10"},
};

// Arrows act when the key goes down, while Enter and the page keys act when it comes up, so each
// key is sent as a full pair.
TEST_F(Navigation, KeysMoveTheCursorInsideTheMonthAndPageOnRelease) {
    for (const KeyCase &key : kKeys) {
        SCOPED_TRACE(key.What);
        Show(key.Start);
        for (int k : key.Keys) {
            KeyDown(k);
            KeyUp(k);
        }
        EXPECT_EQ(events, key.Raised);
        EXPECT_EQ(Cursor(), key.CursorAfter);
        EXPECT_EQ(Text("CursorPos"), key.CursorAfter);
    }
}

TEST_F(Navigation, WithTheCursorInAnotherMonthNoKeyDoesAnything) {
    Select(true);
    Show(1995, 1, 10);
    // Moves the view to March with the cursor still in January, the state in which the control
    // ignores these keys.
    ASSERT_FALSE(Set("Month", 3));
    for (int key : {VK_LEFT, VK_UP, VK_RIGHT, VK_DOWN, VK_RETURN, VK_PRIOR, VK_NEXT}) {
        KeyDown(key);
        KeyUp(key);
    }
    KeyDown(VK_SHIFT);
    KeyDown(VK_RIGHT);
    KeyUp(VK_SHIFT);
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(Cursor(), "1995/1/10");
    EXPECT_EQ(Shown(), "1995/3");
}

TEST_F(Navigation, ACursorDayBeyondTheMonthIsKeptAndReported) {
    Show(1995, 2, 1);
    // The property takes day 40 for a month of 28 days and keeps it as given.
    ASSERT_FALSE(Set("CursorPos", "1995/2/40"));
    events.clear();
    // Painting must not correct the day either.
    Send(WM_PAINT);
    // From day 40 the arrows would lead to 39, 41, 33 and 47, which are beyond day 28 too, so the
    // cursor does not move.
    for (int key : {VK_LEFT, VK_RIGHT, VK_UP, VK_DOWN}) {
        KeyDown(key);
        KeyUp(key);
    }
    EXPECT_EQ(Cursor(), "1995/2/40");
    // Enter is handled on release, so the key-up is enough, and it reports the day as stored.
    KeyUp(VK_RETURN);
    EXPECT_EQ(events, Events{"ClickDay 40"});
}

TEST_F(Navigation, ASelectionFromACursorDayBeyondTheMonthEndsInsideTheGrid) {
    Select(true);
    Show(1995, 2, 1);
    ASSERT_FALSE(Set("CursorPos", "1995/2/40"));
    events.clear();
    KeyDown(VK_SHIFT);
    KeyDown(VK_RIGHT);
    KeyUp(VK_SHIFT);
    // Day 41 of February is counted on into March.
    EXPECT_EQ(events, (Events{"SelectDays 1995 2 40 1995 3 13", "MoveCursor"}));
    EXPECT_EQ(Cursor(), "1995/3/13");
    // The selection began in an earlier month than the one now shown, so the part in March starts
    // at day 1.
    EXPECT_EQ(+Instance().SelectAnchor, 1);
}

struct ShiftCase {
    const char *What;
    const char *Start;
    int Key;
    // How often the arrow is pressed while Shift is held down.
    int Presses;
    Events Raised;
    const char *CursorAfter;
};

// With Shift the arrows count in real dates and cross month and year ends: 30 January and three
// steps right give 31 January, 1 and 2 February. A step past the ends of the calendar stops at the
// last possible day: Up from 3 January of year 1 would go back seven days and stops at the 1st.
const ShiftCase kShiftSelections[] = {
    {"Right across the month end",
     "1995/1/30",
     VK_RIGHT,
     3,
     {"SelectDays 1995 1 30 1995 2 2", "MoveCursor"},
     "1995/2/2"},
    {"Left across the month start",
     "1995/3/2",
     VK_LEFT,
     3,
     {"SelectDays 1995 3 2 1995 2 27", "MoveCursor"},
     "1995/2/27"},
    {"Down across the year end",
     "1995/12/28",
     VK_DOWN,
     1,
     {"SelectDays 1995 12 28 1996 1 4", "MoveCursor"},
     "1996/1/4"},
    {"Up inside the month",
     "1995/1/20",
     VK_UP,
     2,
     {"SelectDays 1995 1 20 1995 1 6", "MoveCursor"},
     "1995/1/6"},
    {"Up stops at 1 January of year 1",
     "1/1/3",
     VK_UP,
     2,
     {"SelectDays 1 1 3 1 1 1", "MoveCursor"},
     "1/1/1"},
    {"Down stops at 31 December 9999",
     "9999/12/30",
     VK_DOWN,
     1,
     {"SelectDays 9999 12 30 9999 12 31", "MoveCursor"},
     "9999/12/31"},
};

TEST_F(Navigation, ShiftArrowSelectionsRaiseOnceWhenShiftIsReleased) {
    Select(true);
    for (const ShiftCase &shift : kShiftSelections) {
        SCOPED_TRACE(shift.What);
        Show(shift.Start);
        KeyDown(VK_SHIFT);
        for (int i = 0; i < shift.Presses; ++i) {
            KeyDown(shift.Key);
            KeyUp(shift.Key);
        }
        // The steps are silent while Shift is down; the release raises one range and one cursor
        // move however many keys were pressed.
        EXPECT_TRUE(events.empty());
        KeyUp(VK_SHIFT);
        EXPECT_EQ(events, shift.Raised);
        // The month shown follows the cursor.
        EXPECT_EQ(Cursor(), shift.CursorAfter);
        // Puts the month shown together with the cursor's day, so the comparison fails if the view
        // did not follow the cursor over a month end.
        EXPECT_EQ(Shown() + "/" + std::to_string(Instance().CursorDay), shift.CursorAfter);
        EXPECT_EQ(Text("CursorPos"), shift.CursorAfter);
        EXPECT_EQ(+Instance().SelectShown, 1);
    }
}

TEST_F(Navigation, WithoutSelectionShiftArrowsMoveTheCursorPlainly) {
    Show(1995, 1, 10);
    KeyDown(VK_SHIFT);
    KeyDown(VK_RIGHT);
    KeyDown(VK_RIGHT);
    KeyUp(VK_SHIFT);
    // One MoveCursor for each arrow key, and nothing more when Shift is released.
    EXPECT_EQ(events, (Events{"MoveCursor", "MoveCursor"}));
    EXPECT_EQ(Cursor(), "1995/1/12");
}

TEST_F(Navigation, ShiftAloneSelectsNothing) {
    Select(true);
    Show(1995, 1, 10);
    KeyDown(VK_SHIFT);
    KeyUp(VK_SHIFT);
    EXPECT_TRUE(events.empty());
    // Shift going down prepares a start day, but without an arrow key there is no range to show or
    // report.
    EXPECT_EQ(+Instance().SelectShown, 0);
}

TEST_F(Navigation, AnEndedKeyboardSelectionIsNotReportedAgain) {
    Select(true);
    Show(1995, 1, 10);
    KeyDown(VK_SHIFT);
    KeyDown(VK_RIGHT);
    KeyUp(VK_SHIFT);
    ASSERT_EQ(events, (Events{"SelectDays 1995 1 10 1995 1 11", "MoveCursor"}));
    events.clear();
    // Shift goes down while the cursor is in another month, so no new
    // selection starts; the cursor comes back by a click before Shift is released.
    KeyUp(VK_PRIOR);
    // The page key has put December 1994 on screen while the cursor is still in January, so this
    // Shift is ignored.
    KeyDown(VK_SHIFT);
    Click(OnDay(20));
    KeyUp(VK_SHIFT);
    // The range from 10 to 11 January was reported before and must not come up again at this
    // release. The click moves the cursor because day 20 lies in the December shown.
    EXPECT_EQ(events, (Events{"PrevMonth", "MoveCursor", "ClickDay 20", "Click"}));
}

TEST_F(Navigation, LosingTheFocusEndsAKeyboardSelection) {
    Select(true);
    Show(1995, 1, 30);
    Send(WM_SETFOCUS);
    KeyDown(VK_SHIFT);
    KeyDown(VK_RIGHT);
    KeyDown(VK_RIGHT);
    EXPECT_EQ(Text("CursorPos"), "1995/1/30"); // not rebuilt while Shift is held
    // Losing the focus ends the selection as a release of Shift would, since the key-up may go to
    // another window. Two steps from 30 January end on 1 February.
    Send(WM_KILLFOCUS);
    EXPECT_EQ(events, (Events{"SelectDays 1995 1 30 1995 2 1", "MoveCursor"}));
    EXPECT_EQ(Text("CursorPos"), "1995/2/1");
    EXPECT_EQ(Number("Week"), 4); // 1 February 1995, a Wednesday
    EXPECT_EQ(+Instance().HasFocus, 0);
    events.clear();
    Send(WM_SETFOCUS);
    // The selection was closed when the focus went, so the late release finds nothing to report.
    KeyUp(VK_SHIFT);
    EXPECT_TRUE(events.empty());
}

TEST_F(Navigation, LosingTheFocusWithoutAKeyboardSelectionRaisesNothing) {
    Select(true);
    Show(1995, 1, 30);
    Send(WM_SETFOCUS);
    EXPECT_EQ(+Instance().HasFocus, 1);
    // Shift is down but no arrow followed, so there is no range for the loss of focus to report.
    KeyDown(VK_SHIFT);
    Send(WM_KILLFOCUS);
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(+Instance().HasFocus, 0);
}

} // namespace
} // namespace qmx::testing

namespace qmx::testing {
namespace {

// A program's handler may destroy the control it handles an event of.
struct DestroyingHandler {
    // An event whose handler destroys the control, with a text for the trace.
    const char *What;
    CalendarEvent Event;
};

// The events come from different points of a gesture. After MoveCursor a click still has ClickDay
// and Click to raise, so the control's code must notice that the instance is gone before it goes
// on.
const DestroyingHandler kDestroyingHandlers[] = {
    {"on MoveCursor of a click", kEventMoveCursor},
    {"on ClickDay", kEventClickDay},
    {"on SelectDays", kEventSelectDays},
    {"on PrevMonth", kEventPrevMonth},
};

TEST_F(Navigation, AHandlerMayDestroyTheControlInTheMiddleOfAGesture) {
    for (const DestroyingHandler &handler : kDestroyingHandlers) {
        SCOPED_TRACE(handler.What);
        // The handler of the case before has destroyed the control and set the member to 0, so a
        // new one is created and given the size from SetUp.
        if (control == 0) {
            control = platform::CreateControl(&CalendarControlType, nullptr, nullptr);
            ASSERT_NE(control, 0u);
            Resize(300, 250);
        }
        Select(true);
        Show(1995, 1, 10);
        // Installed after Show, so that the gesture below is what sets it off.
        platform::SetEventHandler(control, handler.Event,
                                  [this](ControlHandle c, int, std::span<const int16_t>) {
                                      platform::DestroyControl(c);
                                      control = 0;
                                  });
        // A copy of the handle, because the handler clears the member and the check below still
        // needs the old value.
        const ControlHandle doomed = control;
        if (handler.Event == kEventPrevMonth) {
            Down(PrevButton());
            Up(PrevButton());
        } else if (handler.Event == kEventSelectDays) {
            // Days 12 to 14 make a real drag, so SelectDays is raised at the release and the
            // handler runs inside Up.
            Down(OnDay(12));
            Move(OnDay(14));
            Up(OnDay(14));
        } else {
            // The cursor is on day 10, so a click on day 12 raises MoveCursor and then ClickDay.
            // This one gesture serves both handlers.
            Down(OnDay(12));
            Up(OnDay(12));
        }
        // Shows that the handler did run. Without it the case would pass just because nothing was
        // destroyed.
        EXPECT_FALSE(platform::IsControl(doomed));
        EXPECT_EQ(control, 0u);
    }
}

} // namespace
} // namespace qmx::testing
