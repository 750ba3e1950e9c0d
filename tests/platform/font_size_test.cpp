// The font dialog's size box: what a typed text reads as, and back.
#include "platform/dialogs/font_size.h"

#include <gtest/gtest.h>

namespace {

// Results are in tenths of a point, rounded to the nearest half: 10.3 gives 105 and 10.2 gives
// 100. Sizes from 1 to 1638 are accepted, and 0 stands for a text that is refused.
TEST(FontSize, TypedTextsReadAsHalvesOfAPoint) {
    struct Case {
        const char *Text;
        int Tenths;
    } const cases[] = {
        {"10", 100},   {"10.5", 105},
        {" 12 ", 120}, {"\u300012\u3000", 120}, // ideographic blanks
        {"10.3", 105}, {"10.2", 100},
        {"+9", 90},    {"1e1", 100},
        {"1", 10},     {"1638", 16380},
        {"0.9", 0},    {"1639", 0},
        {"-10", 0},    {"", 0},
        {"  ", 0},     {"abc", 0},
        {"10pt", 0},   {"nan", 0},
        {"inf", 0},    {"１２", 0}, // full-width digits are no size
        {"++1", 0},    {"1,5", 0},
        {"\u3000", 0}, {"1 2", 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(platform::FontSizeTenths(c.Text), c.Tenths) << c.Text;
}

// Steps of 5 tenths visit each half point from 1 to 1638. Zero and negative sizes are written as
// an empty text, which reads back as 0.
TEST(FontSize, EverySizeWrittenReadsBackTheSame) {
    EXPECT_EQ(platform::FontSizeText(0), "");
    EXPECT_EQ(platform::FontSizeText(-5), "");
    EXPECT_EQ(platform::FontSizeText(105), "10.5");
    for (int tenths = 10; tenths <= 16380; tenths += 5)
        ASSERT_EQ(platform::FontSizeTenths(platform::FontSizeText(tenths)), tenths) << tenths;
}

} // namespace
