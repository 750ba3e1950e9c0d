// A SpecialDays text read into rules, and its limits counted as the stored
// Shift_JIS text counts them.
#include "calendar/rule_list.h"
#include "calendar/shift_jis.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/system/cp932.h"

namespace {

// Every character CP932 holds, and every byte it does not (carried raw), is as
// long as the codec writes it: each single byte and each pair, decoded.
TEST(ShiftJisLength, AgreesWithTheCodecOnEveryByteAndPairOfBytes) {
    for (int b = 0; b < 0x100; ++b) {
        const std::string text = platform::Cp932ToUtf8(std::string(1, static_cast<char>(b)));
        ASSERT_EQ(qmx::ShiftJisLength(text), 1u) << b;
    }
    for (int lead = 0x80; lead < 0x100; ++lead)
        for (int trail = 0; trail < 0x100; ++trail) {
            const std::string bytes{static_cast<char>(lead), static_cast<char>(trail)};
            const std::string text = platform::Cp932ToUtf8(bytes);
            ASSERT_EQ(qmx::ShiftJisLength(text), platform::Utf8ToCp932(text).Bytes.size())
                << lead << " " << trail;
            ASSERT_EQ(qmx::ShiftJisLength(text), 2u) << lead << " " << trail;
        }
}

TEST(ShiftJisLength, BytesThatAreNotUtf8CountOneEach) {
    EXPECT_EQ(qmx::ShiftJisLength("\xE5\x85"), 2u);     // a cut-off kanji
    EXPECT_EQ(qmx::ShiftJisLength("\xC0\x80"), 2u);     // overlong
    EXPECT_EQ(qmx::ShiftJisLength("\xED\xA0\x80"), 3u); // a surrogate
    EXPECT_EQ(qmx::ShiftJisLength("a\xFF"
                                  "b"),
              3u);
}

TEST(ShiftJisHead, CutsOnlyBetweenCharacters) {
    struct Case {
        const char *Text;
        std::size_t Bytes;
        const char *Head;
    } const cases[] = {
        {"元日", 4, "元日"},
        {"元日", 3, "元"},
        {"元日", 1, ""},
        {"a元", 2, "a"},
        {"ｶﾀ元", 3, "ｶﾀ"},
        {"ｶﾀ元", 4, "ｶﾀ元"},
        {"1/1M", 31, "1/1M"},
        {"\xE5\x85"
         "x",
         2, "\xE5\x85"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(qmx::ShiftJisHead(c.Text, c.Bytes), c.Head) << c.Text << " " << c.Bytes;
}

std::string Repeat(const std::string &part, int times) {
    std::string text;
    for (int i = 0; i < times; ++i)
        text += part;
    return text;
}

TEST(ReadRuleList, LimitsAreShiftJisBytes) {
    const std::string kanji31 = "1/1R" + Repeat("元", 13) + "x"; // 4 + 26 + 1
    const std::string kanji32 = "1/1R" + Repeat("元", 14);       // 4 + 28
    // "1/1M," (5 bytes) 46 times, then a rule of 24 bytes and its comma: 255.
    const std::string text255 = Repeat("1/1M,", 46) + "1/1R" + Repeat("日", 10) + ",";
    const std::string text256 = Repeat("1/1M,", 46) + "1/1R" + Repeat("日", 10) + "x";
    struct Case {
        std::string Text;
        int16_t Result;
        std::size_t Rules;
        std::string Refused;
    } const cases[] = {
        {"1/1R元日元日元日元日元日", 0, 1, ""}, // 24 bytes, 49 in UTF-8
        {kanji31, 0, 1, ""},
        {kanji32, 30015, 0, "1/1R" + Repeat("元", 13)}, // cut before the last kanji
        {"(Sat)B," + kanji32 + ",5R", 30015, 0, "1/1R" + Repeat("元", 13)},
        {text255, 0, 47, ""},
        {text256, 30015, 0, "1/1R" + Repeat("日", 10) + "X"}, // its added comma is byte 256
        {"ｶ1/1M", 30015, 0, "ｶ1/1M"},
        {"(sat)b,1/1m", 0, 2, ""},
        {"", 0, 0, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Text);
        std::vector<qmx::SpecialDayRule> rules;
        std::string refused;
        EXPECT_EQ(qmx::ReadRuleList(c.Text, rules, &refused), c.Result);
        EXPECT_EQ(rules.size(), c.Rules);
        EXPECT_EQ(refused, c.Refused);
    }
}

TEST(ReadRuleList, ARefusalLeavesTheRulesGiven) {
    std::vector<qmx::SpecialDayRule> rules(3);
    EXPECT_EQ(qmx::ReadRuleList("(Sat)B,nonsense", rules, nullptr), qmx::kSpecialDaysInvalid);
    EXPECT_EQ(rules.size(), 3u);
    ASSERT_EQ(qmx::ReadRuleList("(Sat)B,1/1M,", rules, nullptr), 0);
    ASSERT_EQ(rules.size(), 2u);
    EXPECT_EQ(rules[1].Color, *qmx::ColorOfLetter('M'));
}

} // namespace
