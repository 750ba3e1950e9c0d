/*
 * Checks that text the diary file's encoding can't hold is refused: CheckHoldable reports the
 * offending characters in a message, and ConfirmStorableEntry tells the user and returns false.
 */
#include "app/dialogs/storable_text.h"

#include "platform/system/cp932.h"
#include "tests/app/dialog_fixture.h"

namespace {

using StorableText = DialogTest;

TEST_F(StorableText, AnEntryTheMonthFileCanHoldPassesSilently) {
    for (const char *text : {"", "朝\r\n09:05 会議", "①髙ｶﾀｶﾅ～∥", "\xEF\xBE\x80"})
        EXPECT_TRUE(velmarl::ConfirmStorableEntry(text)) << text;
    EXPECT_TRUE(TakeMessages().empty());
}

TEST_F(StorableText, TheUserIsToldWhichCharactersCannotBeKept) {
    // The emoji occurs twice but is named once, in the order of first occurrence; 朝 and the line
    // end pass.
    EXPECT_FALSE(velmarl::ConfirmStorableEntry("😀朝𠮷\r\né😀"));
    std::vector<std::string> told = TakeMessages();
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].find("日記のファイルに保存できません"), std::string::npos) << told[0];
    EXPECT_NE(told[0].find("「😀」(U+1F600) 「𠮷」(U+20BB7) 「é」(U+00E9)\r\n"), std::string::npos)
        << told[0];

    EXPECT_FALSE(velmarl::ConfirmStorableEntry("a\xFF"
                                               "b")); // not UTF-8 at all
    told = TakeMessages();
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].find("(U+FFFD)"), std::string::npos) << told[0];
}

TEST(CheckHoldable, ListsTwentyAndCountsTheRest) {
    std::string many = "日記";
    // Adds 25 unholdable characters from U+1F600 on: the first 20 end at U+1F613, so U+1F614 isn't
    // named and 5 remain to be counted.
    for (char32_t c = 0x1F600; c < 0x1F600 + 25; ++c)
        many += platform::Utf8Of(c);
    const std::string message = velmarl::CheckHoldable(many, "日記のファイル").Message();
    EXPECT_NE(message.find("(U+1F613)"), std::string::npos);
    EXPECT_EQ(message.find("(U+1F614)"), std::string::npos);
    EXPECT_NE(message.find("ほか 5 文字"), std::string::npos);
    EXPECT_TRUE(velmarl::CheckHoldable("日記\r\n", "日記のファイル").Ok());
    // An invisible character is named by its code point alone.
    const std::string bell = velmarl::CheckHoldable("\u0080", "x").Message();
    EXPECT_NE(bell.find("(U+0080)"), std::string::npos);
    EXPECT_EQ(bell.find("「"), std::string::npos);
}

} // namespace
