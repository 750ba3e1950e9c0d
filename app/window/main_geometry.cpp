#include "app/window/main_geometry.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "app/model/date_text.h"
#include "app/model/settings.h"
#include "app/model/startup.h"
#include "app/window/calendar_options.h"
#include "app/window/frm_main.h"
#include "app/window/month_cursor.h"
#include "platform/forms/services.h"

namespace velmarl {

// The geometry's Move and Set results are dropped with (void): the runtime
// refuses a negative size or one past its limit (Twips keeps within it), and a
// refused one leaves the control or window as it was, the layout's next pass
// (a resize) trying again. A stored rectangle the runtime refuses leaves the
// designed one.
namespace {

constexpr int kMaximised = 2;
constexpr int kMaxGridRowHeight = 8;
// Layout in base units (the size of "W" in the label's font).
constexpr int kLeftColumnWidth = 24;
constexpr int kCalendarHeight = 11;
constexpr int kDateColumnWidth = 14;
// Three lines of the to-do box with its border and horizontal scroll bar.
constexpr int kToDoLeastHeight = 5;
constexpr int32_t kRuntimeLimit = 10000000; // the largest geometry the runtime takes

int32_t Twips(double value) {
    if (!(value > -kRuntimeLimit))
        return -kRuntimeLimit;
    if (!(value < kRuntimeLimit))
        return kRuntimeLimit;
    return static_cast<int32_t>(std::nearbyint(value));
}

} // namespace

MainGeometry::MainGeometry(forms::Form &form, const ProgramState &state,
                           std::function<void()> laidOut)
    : form_(form), state_(state), laidOut_(std::move(laidOut)) {}

void MainGeometry::Restore() {
    forms::Control &base = form_(frm_main::LblBaseSize);
    baseW_ = std::max<int32_t>(1, base.Width());
    baseH_ = std::max<int32_t>(1, base.Height());

    if (!ReadIni("VELMARL", "Top").empty()) {
        (void)form_.Set("Top", Twips(LeadingNumber(ReadIni("VELMARL", "Top"))));
        (void)form_.Set("Left", Twips(LeadingNumber(ReadIni("VELMARL", "Left"))));
        (void)form_.Set("Width", Twips(LeadingNumber(ReadIni("VELMARL", "Width"))));
        (void)form_.Set("Height", Twips(LeadingNumber(ReadIni("VELMARL", "Height"))));
        if (LeadingNumber(ReadIni("VELMARL", "WindowState")) == kMaximised)
            (void)form_.Set("WindowState", kMaximised); // shown so, the normal geometry kept
    } else {
        const int32_t screenW = forms::ScreenWidth(), screenH = forms::ScreenHeight();
        const int32_t width = Twips(0.8 * screenW), height = Twips(0.8 * screenH);
        (void)form_.Set("Width", width);
        (void)form_.Set("Height", height);
        (void)form_.Set("Left", (screenW - width) / 2);
        (void)form_.Set("Top", (screenH - height) / 2);
    }

    for (int i = 0; i < kCalendars; ++i) {
        (void)form_(frm_main::QMXlndr, i)
            .Move(0, baseH_ * kCalendarHeight * i, baseW_ * kLeftColumnWidth,
                  baseH_ * kCalendarHeight);
        (void)form_(frm_main::QMXlndr, i).Set("Visible", true);
    }
    forms::Control &date = form_(frm_main::TxtDate);
    (void)date.Set("Top", 0);
    (void)date.Set("Left", baseW_ * kLeftColumnWidth);
    (void)date.Set("Height", Twips(1.5 * form_.TextHeight("A")));
    (void)form_(frm_main::Grid1).Set("Top", date.Height());
    (void)form_(frm_main::Grid1).Set("Left", baseW_ * kLeftColumnWidth);
    forms::Control &todo = form_(frm_main::TxtToDo);
    (void)todo.Set("Top", baseH_ * kCalendarHeight * kCalendars);
    (void)todo.Set("Left", 0);
    (void)todo.Set("Width", baseW_ * kLeftColumnWidth);
}

void MainGeometry::Layout() {
    const int32_t leftColumn = baseW_ * kLeftColumnWidth;
    const int32_t calendars = baseH_ * kCalendarHeight * kCalendars;
    // The calendars always fit; below them the to-do box keeps at least
    // three lines as far as the screen has room (with the calendars' height
    // alone as the least, the box was left no pixel on a small screen).
    const int64_t clientNow = form_.Int("ScaleHeight");
    const int64_t wanted = calendars + baseH_ * kToDoLeastHeight;
    if (clientNow < wanted) {
        const int64_t frame = form_.Height() - clientNow;
        const int64_t screenRoom = forms::ScreenHeight() - frame;
        const int64_t client = std::max<int64_t>(calendars, std::min(wanted, screenRoom));
        if (clientNow < client) {
            (void)form_.Set("Height", Twips(static_cast<double>(client + frame)));
            // Grown, the window keeps its bottom on the screen.
            const int64_t over = form_.Top() + form_.Height() - forms::ScreenHeight();
            if (over > 0)
                (void)form_.Set(
                    "Top", Twips(static_cast<double>(std::max<int64_t>(0, form_.Top() - over))));
        }
    }
    const int64_t clientW = form_.Int("ScaleWidth"), clientH = form_.Int("ScaleHeight");
    forms::Control &date = form_(frm_main::TxtDate);
    (void)date.Set("Width", Twips(static_cast<double>(clientW - leftColumn)));
    (void)form_(frm_main::TxtToDo).Set("Height", Twips(static_cast<double>(clientH - calendars)));
    (void)form_(frm_main::Grid1).Set("Width", Twips(static_cast<double>(clientW - leftColumn)));
    (void)form_(frm_main::Grid1).Set("Height", Twips(static_cast<double>(clientH - date.Height())));
    (void)form_(frm_main::Grid1).Set("ColWidth", 0, baseW_ * kDateColumnWidth);
    ApplyRowHeights(); // and the entry column after them
    if (laidOut_)
        laidOut_();
}

void MainGeometry::FitEntryColumn() {
    // The entry column fills the grid up to its vertical scroll bar: as wide
    // as the grid itself it would lie under the bar and bring a horizontal
    // scroll bar that shows nothing.
    forms::Control &grid = form_(frm_main::Grid1);
    const int64_t lines = grid.Bool("GridLines") ? 2 * forms::TwipsPerPixelX() : 0;
    const int64_t width = grid.Int("ClientWidth") - grid.Get("ColWidth", 0).AsInt() - lines;
    (void)grid.Set("ColWidth", 1, std::max<int64_t>(0, width));
}

void MainGeometry::ApplyRowHeights() {
    const int16_t lines = state_.GridRowHeight;
    if (lines < 1 || lines > kMaxGridRowHeight)
        return;
    const int32_t height =
        Twips(static_cast<double>(form_.TextHeight("A")) * lines + forms::TwipsPerPixelY());
    const int64_t rows = form_(frm_main::Grid1).Int("Rows");
    for (int64_t r = 0; r < rows; ++r)
        (void)form_(frm_main::Grid1).Set("RowHeight", static_cast<int>(r), height);
    FitEntryColumn(); // the rows' heights decide whether the grid needs its vertical bar
}

void MainGeometry::WriteExitSettings(bool askWindowSystem) {
    // Ending from outside nothing may be asked of the window system: the
    // window stays as it is, and its normal geometry is what the runtime
    // keeps of it.
    const bool maximised = form_.Int("WindowState") == kMaximised;
    if (askWindowSystem && form_.Int("WindowState") != 0) {
        (void)form_.Set("WindowState", 0);
        forms::DoEvents(); // the normal geometry comes back from the window system
    }
    const auto twips = [this](const char *p) { return static_cast<int32_t>(form_.Int(p)); };
    const WindowGeometry geometry{twips("NormalTop"), twips("NormalLeft"), twips("NormalWidth"),
                                  twips("NormalHeight")};
    WriteShutdownSettings(state_, geometry, state_.Options.TimeAtEntryStart);
    WriteCalendarOptions(state_.Options);
    // A window closed maximised opens maximised, over its normal geometry;
    // the key is written only once a window was closed so.
    if (maximised || !ReadIni("VELMARL", "WindowState").empty())
        WriteIni("VELMARL", "WindowState", NumberText(maximised ? kMaximised : 0));
}

} // namespace velmarl
