// The main window in the user's colours: the calendars and the date box are
// in system colours, so the classic scheme gives the seed's white calendars
// and grey date box, a dark desktop a dark window, and a change of the
// desktop's palette while the program runs reaches them at once.
#include <QApplication>
#include <QLineEdit>
#include <QPalette>
#include <gtest/gtest.h>

#include "app/model/date_text.h"
#include "platform/windows/system_colors.h"
#include "tests/app/main_window_fixture.h"

namespace {

QPalette DarkPalette() {
    QPalette dark;
    dark.setColor(QPalette::Base, QColor(30, 30, 30));
    dark.setColor(QPalette::Text, QColor(235, 235, 235));
    dark.setColor(QPalette::Button, QColor(50, 50, 50));
    dark.setColor(QPalette::ButtonText, QColor(220, 220, 220));
    dark.setColor(QPalette::Highlight, QColor(40, 70, 150));
    dark.setColor(QPalette::HighlightedText, QColor(255, 255, 240));
    return dark;
}

class DesktopColours : public MainWindowTest {
protected:
    void TearDown() override {
        QApplication::setPalette(saved);
        platform::UseSystemColors(platform::SystemColors::Desktop);
        MainWindowTest::TearDown();
    }
    // A calendar as shown: its margin left of the weekday band (never drawn
    // on), and the cursor cell's top left corner (clear of the number).
    std::pair<QRgb, QRgb> CalendarColours(int index) {
        QApplication::processEvents();
        QWidget *w = WidgetOf(Calendar(index));
        EXPECT_TRUE(w);
        if (!w)
            return {};
        const QImage image = w->grab().toImage();
        const int cw = image.width() / 9, f1 = static_cast<int>(0.1 * image.height()),
                  f3 = static_cast<int>(0.3 * image.height());
        const int p = velmarl::WeekdayOf(CurYear(), CurMonth(), 1) + CurDay() - 1;
        const QRgb margin = image.pixel(2, f3 + 2) & 0xFFFFFF;
        const QRgb cursor = image.pixel(cw * (p % 7 + 1) + 1, f3 + p / 7 * f1 + 1) & 0xFFFFFF;
        return {margin, cursor};
    }
    QRgb DateBoxBase() {
        auto *date = Window()->findChild<QLineEdit *>("TxtDate");
        if (date == nullptr) // the date box is the one-line box at the top
            for (QLineEdit *e : Window()->findChildren<QLineEdit *>())
                if (e->isReadOnly())
                    date = e;
        EXPECT_TRUE(date);
        return date ? date->palette().color(QPalette::Base).rgb() & 0xFFFFFF : 0;
    }
    QPalette saved = QApplication::palette();
};

TEST_F(DesktopColours, TheClassicSchemeGivesTheSeedsColours) {
    platform::UseSystemColors(platform::SystemColors::Classic);
    Start(At(1995, 5, 3));
    EXPECT_EQ(CalendarColours(1),
              std::pair(qRgb(255, 255, 255) & 0xFFFFFF, qRgb(0, 0, 128) & 0xFFFFFF));
    EXPECT_EQ(DateBoxBase(), qRgb(192, 192, 192) & 0xFFFFFF);
}

TEST_F(DesktopColours, ADarkDesktopAtStartAndWhenItChanges) {
    platform::UseSystemColors(platform::SystemColors::Desktop);
    QApplication::setPalette(DarkPalette());
    Start(At(1995, 5, 3));
    const auto dark = std::pair(qRgb(30, 30, 30) & 0xFFFFFF, qRgb(40, 70, 150) & 0xFFFFFF);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(CalendarColours(i).first, dark.first) << i;
    EXPECT_EQ(CalendarColours(1), dark);
    EXPECT_EQ(DateBoxBase(), qRgb(50, 50, 50) & 0xFFFFFF);

    // Back to a light desktop while the window is open.
    QPalette light = DarkPalette();
    light.setColor(QPalette::Base, QColor(250, 250, 245));
    light.setColor(QPalette::Button, QColor(220, 220, 210));
    light.setColor(QPalette::Highlight, QColor(0, 120, 215));
    QApplication::setPalette(light);
    EXPECT_EQ(CalendarColours(1),
              std::pair(qRgb(250, 250, 245) & 0xFFFFFF, qRgb(0, 120, 215) & 0xFFFFFF));
    EXPECT_EQ(DateBoxBase(), qRgb(220, 220, 210) & 0xFFFFFF);
}

} // namespace
