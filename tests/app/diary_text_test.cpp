// What other programs see of a day's text: every character as it is but the
// codec's carriers of bytes that are not CP932 and bytes that are no UTF-8,
// each of which becomes one U+FFFD per byte the decoder steps over.
#include <gtest/gtest.h>

#include <string>

#include "app/model/diary_text.h"

namespace {

const std::string R = "\xEF\xBF\xBD"; // U+FFFD

TEST(ExternalText, KeepsCharactersAndReplacesCarriersAndBrokenBytes) {
    const struct {
        std::string text, external;
    } cases[] = {
        {"", ""},
        {"abc\r\n", "abc\r\n"},
        {"日記\r\nＡＢＣ ｶﾅ é\r\n", "日記\r\nＡＢＣ ｶﾅ é\r\n"},
        {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"}, // an emoji, four bytes
        {"a\xEF\x9E\x80"
         "b",
         "a" + R + "b"},                                          // U+F780, the first carrier
        {"\xEF\x9F\xBF", R},                                      // U+F7FF, the last
        {"\xEF\x9D\xBF\xEF\xA0\x80", "\xEF\x9D\xBF\xEF\xA0\x80"}, // U+F77F, U+F800: no carriers
        {"\x80"
         "a",
         R + "a"},                           // a lone continuation byte
        {"a\xE6\x97", "a" + R + R},          // cut off at the end
        {"\xE0\x80\x80", R + R + R},         // overlong
        {"\xED\xA0\x80", R + R + R},         // a surrogate
        {"\xC1\xBF\xF5\x80", R + R + R + R}, // bytes no sequence starts with
        {"\xE6\x97"
         "a",
         R + R + "a"}, // a sequence broken by ASCII
    };
    for (const auto &c : cases) {
        EXPECT_EQ(velmarl::ExternalText(c.text), c.external) << c.text;
        std::string appended = "x";
        velmarl::AppendExternalText(appended, c.text);
        EXPECT_EQ(appended, "x" + c.external) << c.text;
    }
}

} // namespace
