// The font settings dialog run as the editor of "(フォント設定)", with the
// system font dialog driven by the test.
#include <cstring>

#include "control/font_dialog.h"
#include "font_dialog_fixture.h"
#include "tests/support/pixel_picture.h"

namespace {

using qmx::kDayFontElement;
using qmx::kFontDialogChoose;
using qmx::kFontDialogExit;
using qmx::kMonthFontElement;
using qmx::kWeekFontElement;

// Runs the font settings dialog through the popup that hosts it and checks what it writes into the
// font values of the calendar control. A test that opens the system font dialog installs a hook
// for it first; RunFontDialog then shows the popup, lets the test's script click in the dialog and
// ends it with the exit button. The hook notes in started what the system dialog was opened with
// and enters the test's choice. Month, Week and Day read the stored values back as snapshots that
// can be compared before and after.
class FontSettingsDialog : public DesignTimeControl {
protected:
    // Distinct settings for the three elements, so that a test sees which one
    // the system dialog starts from.
    void GiveElementsDistinctFonts() {
        // The property setters return something that tests false on success, hence ASSERT_FALSE
        // around a call that has to work.
        ASSERT_FALSE(
            platform::SetPropertyText(control, qmx::kPropMonthFontName, "Liberation Serif"));
        ASSERT_FALSE(platform::SetPropertyText(control, qmx::kPropWeekFontName, "Liberation Sans"));
        ASSERT_FALSE(platform::SetPropertyText(control, qmx::kPropDayFontName, "IPAGothic"));
        // Sizes and styles are written straight into the instance, in whole points. The 12 points
        // of the day element appear as 120 tenths when the system dialog starts from it, and its
        // bold value of 1 as weight 700.
        Instance().MonthFontSize = 18;
        Instance().WeekFontSize = 9;
        Instance().DayFontSize = 12;
        Instance().DayFontItalic = 1;
        Instance().DayFontBold = 1;
        // Colours carry red in the low byte, so these are a dark red, a dark green and a dark
        // blue, and a mix-up between elements shows in the comparison.
        ASSERT_FALSE(platform::SetPropertyNumber(control, qmx::kPropMonthColor, 0x000080));
        ASSERT_FALSE(platform::SetPropertyNumber(control, qmx::kPropWeekColor, 0x008000));
        ASSERT_FALSE(platform::SetPropertyNumber(control, qmx::kPropDayColor, 0x800000));
    }

    // Opens the font dialog, has the script work in it, and ends it with "終　了".
    void RunFontDialog(const std::function<void(HWND)> &script) {
        // The popup is created here and handed to RunEditor, which shows it, pumps messages until
        // the dialog has run and destroys it.
        RunEditor(qmx::CreateFontPopup(control), [&](HWND dialog) {
            script(dialog);
            platform::PumpMessages(); // the activation after the system dialog
            Click(dialog, kFontDialogExit);
        });
        // SetUp cleared the log, so the single entry is the settings dialog. The count also holds
        // for tests that open the system dialog, which adds no entry of its own.
        auto log = platform::DialogLog();
        ASSERT_EQ(log.size(), 1u);
        EXPECT_TRUE(log[0].EndedByDialog);
        EXPECT_EQ(log[0].Result, 1);
    }

    // The system dialog: what it was started with, and the choice made in it.
    platform::FontChoice started;
    // Has to be called before the click that opens the system dialog. A choice with confirm false
    // is still entered and then cancelled, so a value that leaked through would be seen.
    void ChooseInSystemDialog(const platform::FontChoice &choice, bool confirm = true) {
        // The choice is captured by value because the hook runs after this method has returned.
        // TearDown removes the hook before the fixture that it points to goes away.
        platform::SetChooseFontHook([this, choice, confirm](platform::ChooseFontDriver &d) {
            // Read before Set, otherwise it would hold the test's choice instead of the starting
            // values.
            started = d.Shown();
            d.Set(choice);
            if (confirm)
                EXPECT_TRUE(d.Accept());
            else
                d.Cancel();
        });
    }

    // The defaulted comparison goes field by field, so one EXPECT_EQ covers the name, the size,
    // the four styles and the colour. The styles are compared as numbers: 1 and -1 differ here
    // though both count as true.
    struct ElementValues {
        std::string Name;
        int16_t Size, Bold, Italic, Underline, Strikethru;
        uint32_t Color;
        bool operator==(const ElementValues &) const = default;
    };
    // The name is fetched through the host as property text, the rest comes from the instance. The
    // order has to follow the fields of ElementValues, since five neighbours share one type and a
    // swap would still compile.
    ElementValues Month() {
        auto &i = Instance();
        return {Text(qmx::kPropMonthFontName),
                i.MonthFontSize,
                i.MonthFontBold,
                i.MonthFontItalic,
                i.MonthFontUnderline,
                i.MonthFontStrikethru,
                i.MonthColor};
    }
    ElementValues Week() {
        auto &i = Instance();
        return {
            Text(qmx::kPropWeekFontName), i.WeekFontSize,       i.WeekFontBold, i.WeekFontItalic,
            i.WeekFontUnderline,          i.WeekFontStrikethru, i.WeekColor};
    }
    ElementValues Day() {
        auto &i = Instance();
        return {Text(qmx::kPropDayFontName), i.DayFontSize,       i.DayFontBold, i.DayFontItalic,
                i.DayFontUnderline,          i.DayFontStrikethru, i.DayColor};
    }
};

TEST_F(FontSettingsDialog, ASecondRequestWhileThePopupExistsGivesNoneAndLaterOneOpensAgain) {
    // The popup is never shown in this test, so no dialog runs; its mere existence is what blocks
    // a second one.
    HWND popup = qmx::CreateFontPopup(control);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(qmx::CreateFontPopup(control), nullptr);
    // Counted while the first popup is alive, so a refused request that still left a window behind
    // would raise the number.
    int windows = platform::LiveWindowCount();
    EXPECT_EQ(qmx::CreateFontPopup(control), nullptr);
    EXPECT_EQ(platform::LiveWindowCount(), windows); // opens nothing
    DestroyWindow(popup);
    // The mark for an open popup sits in the library record, and destroying the window clears it.
    // If it stayed set, the next request would get null as well.
    EXPECT_EQ(qmx::Library().FontPopupOpen, 0);
    HWND again = qmx::CreateFontPopup(control);
    EXPECT_NE(again, nullptr);
    DestroyWindow(again);
}

TEST_F(FontSettingsDialog, OpensWithAllThreeElementsTickedAndPlacedOnTheScreen) {
    RunFontDialog([&](HWND dialog) {
        for (int id : {kMonthFontElement, kWeekFontElement, kDayFontElement})
            EXPECT_EQ(IsDlgButtonChecked(dialog, id), 1u) << id;
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, kFontDialogChoose)));
        char caption[64] = {};
        GetWindowText(dialog, caption, sizeof caption);
        EXPECT_STREQ(caption, "フォントの設定");
        RECT r{};
        GetWindowRect(dialog, &r);
        const int w = r.right - r.left, h = r.bottom - r.top;
        // Centred across the screen, but a third of the free height from the top. A 300 by 200
        // dialog on a 1024 by 768 screen stands at 362, 189; the integer division drops the
        // remainder of 568 / 3.
        EXPECT_EQ(r.left, (GetSystemMetrics(SM_CXSCREEN) - w) / 2);
        EXPECT_EQ(r.top, (GetSystemMetrics(SM_CYSCREEN) - h) / 3);
    });
}

TEST_F(FontSettingsDialog, EscapeAndCloseDoNotCloseItTheDefaultButtonDoes) {
    // RunFontDialog does not fit here: its script has to leave the dialog open for the exit click,
    // while this one ends the dialog itself with Enter.
    RunEditor(qmx::CreateFontPopup(control), [&](HWND dialog) {
        Key(dialog, VK_ESCAPE);
        SendMessage(dialog, WM_CLOSE, 0, 0); // the system menu's Close
        platform::PumpMessages();
        EXPECT_TRUE(IsWindowVisible(dialog));
        // An entry in the log would mean that Escape or WM_CLOSE had ended the dialog.
        EXPECT_TRUE(platform::DialogLog().empty());
        Key(dialog, VK_RETURN); // the default button, "終　了"
    });
    auto log = platform::DialogLog();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_TRUE(log[0].EndedByDialog);
    EXPECT_EQ(log[0].Result, 1);
}

TEST_F(FontSettingsDialog, UntickingAllElementsDisablesTheSystemDialogTickingOneEnablesIt) {
    RunFontDialog([&](HWND dialog) {
        HWND choose = GetDlgItem(dialog, kFontDialogChoose);
        Click(dialog, kMonthFontElement);
        Click(dialog, kWeekFontElement);
        // The day element is still ticked at this point, and one ticked element is enough to keep
        // the button enabled.
        EXPECT_TRUE(IsWindowEnabled(choose));
        Click(dialog, kDayFontElement);
        EXPECT_FALSE(IsWindowEnabled(choose));
        for (int id : {kMonthFontElement, kWeekFontElement, kDayFontElement})
            EXPECT_EQ(IsDlgButtonChecked(dialog, id), 0u) << id;
        Click(dialog, kWeekFontElement);
        EXPECT_TRUE(IsWindowEnabled(choose));
        EXPECT_EQ(IsDlgButtonChecked(dialog, kWeekFontElement), 1u);
    });
}

TEST_F(FontSettingsDialog, AllTickedStartsFromTheDayFontAndGivesAllThreeTheChoice) {
    GiveElementsDistinctFonts();
    // The fields are face, weight, italic, underline, strikeout, size in tenths of a point and
    // colour.
    ChooseInSystemDialog({"Liberation Mono", 400, false, true, true, 140, 0x0000FF});
    RunFontDialog([&](HWND dialog) { Click(dialog, kFontDialogChoose); });
    // With several elements ticked the last one in the order month, week, day supplies the
    // starting font, here the day's.
    EXPECT_EQ(started.Face, "IPAGothic");
    EXPECT_EQ(started.PointSizeTenths, 120);
    EXPECT_EQ(started.Weight, 700);
    EXPECT_TRUE(started.Italic);
    EXPECT_EQ(started.Color, 0x800000u);
    // 140 tenths become 14 points and weight 400 becomes a bold value of 0; underline and
    // strikeout are stored as 1.
    const ElementValues chosen{"Liberation Mono", 14, 0, 0, 1, 1, 0x0000FF};
    EXPECT_EQ(Month(), chosen);
    EXPECT_EQ(Week(), chosen);
    EXPECT_EQ(Day(), chosen);
}

TEST_F(FontSettingsDialog, OnlyTheTickedElementsChangeAndTheLastTickedIsTheStart) {
    GiveElementsDistinctFonts();
    // Taken after the distinct fonts are set, so it is the state that the unticked day element has
    // to keep.
    const ElementValues dayBefore = Day();
    ChooseInSystemDialog({"Liberation Sans", 400, true, false, false, 100, 0x00FF00});
    RunFontDialog([&](HWND dialog) {
        Click(dialog, kDayFontElement); // month and week stay ticked
        Click(dialog, kFontDialogChoose);
    });
    EXPECT_EQ(started.Face, "Liberation Sans"); // the weekday labels' font
    // The week's 9 points. The face alone would not tell the start from the choice, as both are
    // Liberation Sans; 90 against the chosen 100 does.
    EXPECT_EQ(started.PointSizeTenths, 90);
    EXPECT_EQ(Month(), (ElementValues{"Liberation Sans", 10, 0, 1, 0, 0, 0x00FF00}));
    EXPECT_EQ(Week(), (ElementValues{"Liberation Sans", 10, 0, 1, 0, 0, 0x00FF00}));
    EXPECT_EQ(Day(), dayBefore);
}

struct WeightCase {
    int Weight;
    int16_t Bold;
};
class ChosenWeight : public FontSettingsDialog, public ::testing::WithParamInterface<WeightCase> {};

// The weight is compared for equality with 700, not taken as a threshold: 800 is heavier than bold
// and is still stored as 0.
TEST_P(ChosenWeight, OnlySevenHundredIsStoredAsBold) {
    ChooseInSystemDialog({"IPAGothic", GetParam().Weight, false, false, false, 120, 0});
    RunFontDialog([&](HWND dialog) { Click(dialog, kFontDialogChoose); });
    EXPECT_EQ(Instance().DayFontBold, GetParam().Bold);
    EXPECT_EQ(Instance().MonthFontBold, GetParam().Bold);
}
INSTANTIATE_TEST_SUITE_P(Weights, ChosenWeight,
                         ::testing::Values(WeightCase{600, 0}, WeightCase{700, 1},
                                           WeightCase{800, 0}));

TEST_F(FontSettingsDialog, TenAndAHalfPointsAreStoredAsTen) {
    // 105 tenths divided by 10 give 10, the half point being dropped rather than rounded up to 11.
    ChooseInSystemDialog({"IPAGothic", 400, false, false, false, 105, 0});
    RunFontDialog([&](HWND dialog) { Click(dialog, kFontDialogChoose); });
    EXPECT_EQ(Instance().DayFontSize, 10);
    EXPECT_EQ(Instance().WeekFontSize, 10);
    EXPECT_EQ(Instance().MonthFontSize, 10);
}

struct BoldStartCase {
    int16_t Bold;
    int Weight;
};
class BoldAtTheStart : public FontSettingsDialog,
                       public ::testing::WithParamInterface<BoldStartCase> {};

TEST_P(BoldAtTheStart, OnlyABoldValueOfOneStartsBold) {
    // Set on the day element because, with the three ticked as at opening, that is the one the
    // system dialog starts from.
    Instance().DayFontBold = GetParam().Bold;
    Instance().DayFontSize = 12;
    // The choice is empty and cancelled, since this test looks at the starting weight alone. A
    // bold value of -1, the usual Boolean true, starts at 400 just as 0 and 2 do.
    ChooseInSystemDialog({}, /*confirm=*/false);
    RunFontDialog([&](HWND dialog) { Click(dialog, kFontDialogChoose); });
    EXPECT_EQ(started.Weight, GetParam().Weight);
}
INSTANTIATE_TEST_SUITE_P(BoldValues, BoldAtTheStart,
                         ::testing::Values(BoldStartCase{-1, 400}, BoldStartCase{1, 700},
                                           BoldStartCase{0, 400}, BoldStartCase{2, 400}));

TEST_F(FontSettingsDialog, LoadElementFontFillsTheRecordForTheScreen) {
    ASSERT_FALSE(platform::SetPropertyText(control, qmx::kPropWeekFontName, "IPAMincho"));
    Instance().WeekFontSize = 12;
    Instance().WeekFontItalic = -1; // a Boolean's true: its low byte
    Instance().WeekFontUnderline = 1;
    LOGFONT font;
    // The record is filled with a pattern first, so a field that LoadElementFont leaves untouched
    // would fail the checks for 0 below.
    std::memset(&font, 0x55, sizeof font);
    qmx::LoadElementFont(control, &font, kWeekFontElement);
    EXPECT_STREQ(font.lfFaceName, "IPAMincho");
    // 12 points at the 96 pixels per inch set in SetUp are 12 * 96 / 72 = 16 pixels. The minus
    // sign asks for a character height instead of a cell height.
    EXPECT_EQ(font.lfHeight, -16);
    // Bold is not set in this test, so 400 rests on the value a newly created control has.
    EXPECT_EQ(font.lfWeight, 400);
    EXPECT_EQ(font.lfItalic, 0xFF);
    EXPECT_EQ(font.lfUnderline, 1);
    EXPECT_EQ(font.lfStrikeOut, 0);
    EXPECT_EQ(font.lfCharSet, 0);
    EXPECT_EQ(font.lfWidth, 0);
    // Another id leaves the record clear.
    qmx::LoadElementFont(control, &font, 999);
    // The whole record is compared, including the face name buffer, so no byte of the IPAMincho
    // font loaded before may remain.
    LOGFONT clear{};
    EXPECT_EQ(std::memcmp(&font, &clear, sizeof font), 0);
}

class CancelledSystemDialog : public FontSettingsDialog,
                              public ::testing::WithParamInterface<int> {};

// The parameter is the number of elements to untick: 0 leaves the three ticked, 2 leaves just the
// day element.
TEST_P(CancelledSystemDialog, ChangesNoProperty) {
    GiveElementsDistinctFonts();
    const ElementValues month = Month(), week = Week(), day = Day();
    // Name, size and colour differ from those of the three elements, so a cancelled choice that
    // was applied anyway would show in each of them.
    ChooseInSystemDialog({"Liberation Mono", 700, true, true, true, 200, 0x00FFFF},
                         /*confirm=*/false);
    const int unticked = GetParam(); // how many elements to untick first
    RunFontDialog([&](HWND dialog) {
        const int order[] = {kMonthFontElement, kWeekFontElement};
        for (int i = 0; i < unticked; ++i)
            Click(dialog, order[i]);
        Click(dialog, kFontDialogChoose);
        platform::PumpMessages();
        // The choice is applied on an activation, so one more is sent by hand to show that a
        // cancelled dialog leaves nothing waiting for it.
        SendMessage(dialog, WM_ACTIVATE, WA_ACTIVE, 0);
    });
    EXPECT_EQ(Month(), month);
    EXPECT_EQ(Week(), week);
    EXPECT_EQ(Day(), day);
}
INSTANTIATE_TEST_SUITE_P(TickedElements, CancelledSystemDialog, ::testing::Values(0, 2));

TEST_F(FontSettingsDialog, ALaterActivationAppliesNothingMore) {
    ChooseInSystemDialog({"IPAGothic", 400, false, false, false, 160, 0x0000FF});
    RunFontDialog([&](HWND dialog) {
        Click(dialog, kFontDialogChoose);
        platform::PumpMessages();
        // The choice is already in place here: 160 tenths have become 16. Without this check the
        // rest could pass with nothing ever applied.
        ASSERT_EQ(Instance().DayFontSize, 16);
        // The designer changes a size elsewhere, switches away and comes back.
        Instance().DayFontSize = 30;
        ASSERT_FALSE(platform::SetPropertyNumber(control, qmx::kPropDayColor, 0x123456));
        // If an activation applied the old choice again, the size would fall back to 16 and the
        // colour to 0x0000FF.
        SendMessage(dialog, WM_ACTIVATE, WA_INACTIVE, 0);
        SendMessage(dialog, WM_ACTIVATE, WA_ACTIVE, 0);
    });
    EXPECT_EQ(Instance().DayFontSize, 30);
    EXPECT_EQ(Instance().DayColor, 0x123456u);
}

TEST_F(FontSettingsDialog, ASystemColourGoesToTheSystemDialogUnchangedAndComesBack) {
    // The high bit marks the value as an index into the system colours rather than a mixture of
    // red, green and blue.
    const uint32_t windowText = 0x80000008;
    ASSERT_FALSE(platform::SetPropertyNumber(control, qmx::kPropDayColor, windowText));
    Instance().DayFontSize = 10;
    // ChooseInSystemDialog takes a choice fixed beforehand; this hook builds it from what the
    // dialog shows, so the colour goes back exactly as it came.
    platform::SetChooseFontHook([&](platform::ChooseFontDriver &d) {
        started = d.Shown();
        platform::FontChoice c = d.Shown();
        c.Face = "IPAGothic";
        d.Set(c);
        EXPECT_TRUE(d.Accept());
    });
    RunFontDialog([&](HWND dialog) { Click(dialog, kFontDialogChoose); });
    EXPECT_EQ(started.Color, windowText);
    EXPECT_EQ(Instance().DayColor, windowText);
}

// The picture a designer sees: the dialog inside its frame and caption, each
// control of the template drawn at its place with its caption's text in it.
TEST_F(FontSettingsDialog, RendersAsTheDesignerSeesIt) {
    const char *path = QMX_SCREENSHOT_DIR "/font_dialog.png";
    struct Placed {
        int Id;
        RECT Rect; // in the picture's pixels
    };
    // The places are measured while the dialog exists and are used on the saved picture after it
    // has ended.
    std::vector<Placed> placed;
    RECT client{};
    RunEditor(qmx::CreateFontPopup(control), [&](HWND dialog) {
        platform::PumpMessages();
        EXPECT_TRUE(platform::RenderDialogToPng(dialog, path));
        GetClientRect(dialog, &client);
        POINT origin{0, 0};
        ClientToScreen(dialog, &origin);
        const int frame = 4, caption = 20; // as the picture draws them
        for (int id : {200, 210, 211, 212, 213}) {
            RECT r{};
            GetWindowRect(GetDlgItem(dialog, id), &r);
            // Turns screen coordinates into picture coordinates: away from the client origin, then
            // past the frame, the caption and one line below it. A control at 10, 12 in the client
            // area lies at 14, 37 in the picture.
            const int dx = frame - origin.x, dy = frame + caption + 1 - origin.y;
            placed.push_back(
                {id,
                 RECT{static_cast<int16_t>(r.left + dx), static_cast<int16_t>(r.top + dy),
                      static_cast<int16_t>(r.right + dx), static_cast<int16_t>(r.bottom + dy)}});
        }
        Click(dialog, kFontDialogExit);
    });
    const QImage image(QString::fromUtf8(path));
    ASSERT_FALSE(image.isNull());
    // The frame adds 4 pixels on either side and the caption 20 plus one line, so a client area of
    // 200 by 100 gives a picture of 208 by 129.
    EXPECT_EQ(image.width(), client.right + 8);
    EXPECT_EQ(image.height(), client.bottom + 20 + 8 + 1);
    // The caption bar holds its title: pixels of the caption text's colour.
    int titlePixels = 0;
    const COLORREF captionText = GetSysColor(COLOR_CAPTIONTEXT);
    // Rows 4 to 23 are the caption bar, directly below the frame.
    for (int y = 4; y < 24; ++y)
        for (int x = 30; x < image.width() - 4; ++x)
            titlePixels += testsupport::PixelAt(image, x, y) == captionText ? 1 : 0;
    EXPECT_GT(titlePixels, 20);
    for (const Placed &p : placed) {
        ASSERT_GT(p.Rect.right - p.Rect.left, 0) << p.Id;
        int textPixels = 0;
        // Counts pixels that are exactly black. The blended edges of smoothed letters do not
        // match, so the limit of 20 is met by the solid strokes.
        for (int y = p.Rect.top; y < p.Rect.bottom; ++y)
            for (int x = p.Rect.left; x < p.Rect.right; ++x)
                textPixels += testsupport::PixelAt(image, x, y) == RGB(0, 0, 0) ? 1 : 0;
        EXPECT_GT(textPixels, 20) << "control " << p.Id << " shows no text";
    }
}

} // namespace
