#include "platform/system/cp932.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using platform::Cp932ToUtf8;
using platform::Utf8ToCp932;

// U+F780..U+F7FF, the carriers of bytes that are not CP932.
bool HoldsCarrier(const std::string &text) {
    return text.find("\xef\x9e") != std::string::npos || text.find("\xef\x9f") != std::string::npos;
}

TEST(Cp932, JapaneseTextBothWays) {
    const std::string bytes = "\x93\xfa\x8b\x4c\x81\x41\xb6\xc0\xb6\xc5 abc\r\n"; // 日記、ｶﾀｶﾅ
    const std::string text = Cp932ToUtf8(bytes);
    EXPECT_EQ(text, "日記、ｶﾀｶﾅ abc\r\n");
    const platform::Cp932Text back = Utf8ToCp932(text);
    EXPECT_TRUE(back.Complete());
    EXPECT_EQ(back.Bytes, bytes);
}

TEST(Cp932, EverySingleByteComesBack) {
    for (int b = 0; b < 256; ++b) {
        const std::string bytes(1, static_cast<char>(b));
        const std::string text = Cp932ToUtf8(bytes);
        const platform::Cp932Text back = Utf8ToCp932(text);
        EXPECT_TRUE(back.Complete()) << b;
        EXPECT_EQ(back.Bytes, bytes) << b;
        if (platform::Cp932ComesBack(bytes)) {
            EXPECT_FALSE(HoldsCarrier(text)) << b;
        }
    }
}

TEST(Cp932, ComesBackPassesPlainTextOnly) {
    const struct {
        std::string bytes;
        bool comesBack;
    } cases[] = {
        {"\x93\xfa\x8b\x4c\x81\x41\xb6\xc0 abc\r\n", true}, // 日記、ｶﾀ abc
        {"", true},
        {"\x87\x90", false}, // ≒ of the NEC row 13, also 81 E0
        {"\xed\x40", false}, // an NEC-selected IBM extension, also FA 5C
        {"a\xff", false},    // never CP932
        {"a\x82", false},    // a lead byte cut off
        {"\x82\x20", false}, // a lead byte before a byte that cannot follow it
    };
    for (const auto &c : cases)
        EXPECT_EQ(platform::Cp932ComesBack(c.bytes), c.comesBack)
            << testing::PrintToString(c.bytes);
}

// Every pair of bytes: either it comes back byte for byte, or it is a second
// code of a character CP932 holds twice (the NEC and IBM rows), which comes
// back as the same character. Cp932ComesBack passes no pair that does not
// come back as it was or holds a carried byte.
TEST(Cp932, EveryPairOfBytesComesBackOrIsADuplicateCode) {
    int duplicates = 0;
    for (int lead = 0x80; lead < 0x100; ++lead) {
        for (int trail = 0; trail < 0x100; ++trail) {
            const std::string bytes{static_cast<char>(lead), static_cast<char>(trail)};
            const std::string text = Cp932ToUtf8(bytes);
            const platform::Cp932Text back = Utf8ToCp932(text);
            ASSERT_TRUE(back.Complete()) << lead << " " << trail;
            if (back.Bytes != bytes) {
                ++duplicates;
                ASSERT_EQ(Cp932ToUtf8(back.Bytes), text) << lead << " " << trail;
            }
            if (platform::Cp932ComesBack(bytes)) {
                ASSERT_EQ(back.Bytes, bytes) << lead << " " << trail;
                ASSERT_FALSE(HoldsCarrier(text)) << lead << " " << trail;
            }
        }
    }
    EXPECT_GT(duplicates, 0); // ED40..EEFC and friends exist
}

TEST(Cp932, InvalidBytesAreCarriedAsPrivateUseCharacters) {
    // 0x82 0x20: a lead byte with a byte that cannot follow it; 0xFF never valid;
    // a lead byte cut off at the end.
    const std::string bytes = "a\x82 b\xff\x82\xa0\x82";
    const std::string text = Cp932ToUtf8(bytes);
    EXPECT_EQ(text, "a\uf782 b\uf7ffあ\uf782");
    EXPECT_EQ(Utf8ToCp932(text).Bytes, bytes);
}

// A carried lead byte before a character with two codes: writing the code
// iconv prefers would pair it with the carried byte on reading, and the text
// read back would differ. EE EE is no character, EE BB is one (an IBM
// extension character in the NEC-selected rows, which iconv writes as FB xx).
TEST(Cp932, ACarriedLeadByteNeverPairsWithTheCharacterAfterIt) {
    for (const std::string &bytes : {std::string("\xee\xee\xee\xbb"), std::string("\xee\xee\xbb"),
                                     std::string("x\xee\xee\xee\xbbz")}) {
        const std::string text = Cp932ToUtf8(bytes);
        const std::string written = Utf8ToCp932(text).Bytes;
        EXPECT_EQ(Cp932ToUtf8(written), text) << testing::PrintToString(bytes);
    }
}

TEST(Cp932, NulBytesAndLongInputsPass) {
    std::string bytes("\0x\0", 3);
    for (int i = 0; i < 20000; ++i)
        bytes += "\x93\xfa\xff";
    const std::string text = Cp932ToUtf8(bytes);
    EXPECT_EQ(Utf8ToCp932(text).Bytes, bytes);
}

TEST(Cp932, CharactersItCannotHoldAreListedOnce) {
    const platform::Cp932Text t = Utf8ToCp932("café😀 café \xc3");
    EXPECT_FALSE(t.Complete());
    EXPECT_EQ(t.Unencodable, std::u32string(U"é😀\uFFFD"));
    EXPECT_EQ(t.Bytes, "caf?? caf? ?");
    EXPECT_EQ(platform::Cp932CannotHold("日本語 abc"), std::u32string());
    EXPECT_EQ(platform::Utf8Of(U'é'), "é");
}

} // namespace
