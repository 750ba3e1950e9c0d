// libqmxdate.so as a caller sees it beside libqmxlndr.so: both loaded by name,
// the same answers from each for every input.
#include <dlfcn.h>

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

using HolidayFn = short (*)(const char *);
using MatchFn = short (*)(const char *, const char *);

// Owns one dlopen handle and the two functions found in it. When the library or a name can't be
// found the pointers stay null, and the fixture's SetUp reports it.
struct Library {
    explicit Library(const char *path) : Handle(dlopen(path, RTLD_NOW | RTLD_LOCAL)) {
        if (Handle == nullptr)
            return;
        IsHoliday = reinterpret_cast<HolidayFn>(dlsym(Handle, "ISHOLIDAY"));
        IsMatchingDay = reinterpret_cast<MatchFn>(dlsym(Handle, "ISMATCHINGDAY"));
    }
    ~Library() {
        if (Handle != nullptr)
            dlclose(Handle);
    }
    // A copy would close the same handle a second time.
    Library(const Library &) = delete;
    Library &operator=(const Library &) = delete;
    void *Handle;
    HolidayFn IsHoliday = nullptr;
    MatchFn IsMatchingDay = nullptr;
};

// Both libraries are opened as members, before SetUp runs, and closed when the fixture is
// destroyed. SetUp only checks them, so that no test calls through a null pointer.
class DateLibrary : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(dates.Handle, nullptr) << dlerror();
        ASSERT_NE(control.Handle, nullptr) << dlerror();
        ASSERT_NE(dates.IsHoliday, nullptr);
        ASSERT_NE(dates.IsMatchingDay, nullptr);
        ASSERT_NE(control.IsHoliday, nullptr);
        ASSERT_NE(control.IsMatchingDay, nullptr);
    }
    Library dates{QMXDATE_PATH};
    Library control{QMXLNDR_PATH};
};

// Texts around the dates: parts missing, out of range, signs, blanks, two-digit
// years, and bytes that are no date at all.
std::vector<std::string> DateTexts() {
    // The long entries are 89, 300 and 260 bytes; in the last, 255 blanks stand before the date.
    std::vector<std::string> texts = {"",
                                      " ",
                                      "1/1",
                                      "1995/1/2",
                                      "95/1/2",
                                      "19/5/6",
                                      "20/5/6",
                                      "0/1/1",
                                      "1995/0/0",
                                      "1995/13/1",
                                      "1995/2/30",
                                      "1995/-1/1",
                                      "  2026/5/6 x",
                                      "2026/5/6\t",
                                      "9999/12/31",
                                      "10000/1/1",
                                      "a/b/c",
                                      "1995//1",
                                      "///",
                                      "1995/1/1/1",
                                      "2026/１/1",
                                      "1995/1/2 " + std::string(80, '\xE5'),
                                      std::string(300, '1'),
                                      " " + std::string(254, ' ') + "1/1/1"};
    // Every month gets 31 days, so dates that don't exist, such as February 30, are compared too:
    // 166 years of 372 texts, 61752 in all.
    for (int year = 1940; year <= 2105; ++year)
        for (int month = 1; month <= 12; ++month)
            for (int day = 1; day <= 31; ++day)
                texts.push_back(std::to_string(year) + "/" + std::to_string(month) + "/" +
                                std::to_string(day));
    return texts;
}

// Agreement alone would also hold if both libraries were wrong in the same way, so two known
// answers are checked at the end. The assertion in the loop stops at the first difference and
// names its text.
TEST_F(DateLibrary, ISHOLIDAYAnswersAsTheControlLibrary) {
    const std::vector<std::string> texts = DateTexts();
    for (const std::string &text : texts)
        ASSERT_EQ(dates.IsHoliday(text.c_str()), control.IsHoliday(text.c_str())) << text;
    EXPECT_EQ(dates.IsHoliday("1995/1/2"), 1);
    EXPECT_EQ(dates.IsHoliday(nullptr), -1);
}

TEST_F(DateLibrary, ISMATCHINGDAYAnswersAsTheControlLibrary) {
    // Well-formed rules in upper and lower case stand beside broken ones; the last, of 65
    // characters, tests the handling of an over-long rule.
    const std::vector<std::string> rules = {"",
                                            "1/1",
                                            "1/1M",
                                            "5/(SUN)2R",
                                            "(sat)b",
                                            "(SU)",
                                            "(MON)X1",
                                            "(TUE)X2-1995/12/31",
                                            "1995/4/(SUN)X1-1995/12/31B",
                                            "10-20G",
                                            "1995/1/1-1995/1/31",
                                            "(FRI)135",
                                            "1/M",
                                            "(SAT)B-",
                                            "15",
                                            "1/1,(SAT)",
                                            "x",
                                            std::string(65, '1')};
    // Each of the 18 rules meets days 0, 3, 6 up to 30 of every month, 2376 pairs in all. Day 0
    // and February 30 are among them.
    for (const std::string &rule : rules)
        for (int month = 1; month <= 12; ++month)
            for (int day = 0; day <= 31; day += 3) {
                const std::string date =
                    "1995/" + std::to_string(month) + "/" + std::to_string(day);
                ASSERT_EQ(dates.IsMatchingDay(date.c_str(), rule.c_str()),
                          control.IsMatchingDay(date.c_str(), rule.c_str()))
                    << date << " | " << rule;
            }
    // Fixed answers again, so that two libraries failing alike don't pass: the second Sunday of
    // May 1995 matches, and a null date is refused.
    EXPECT_EQ(dates.IsMatchingDay("1995/5/14", "5/(SUN)2"), 1);
    EXPECT_EQ(dates.IsMatchingDay(nullptr, "1/1"), -1);
}

// Texts made of the characters the two languages are written in, at random
// with a fixed seed, so that a difference in any corner shows.
TEST_F(DateLibrary, RandomTextsGetTheSameAnswers) {
    static constexpr char kAlphabet[] = "0123456789/-() ,SUNMOTEWDHFRIAXBKGYCsunx";
    // The constant seed makes a failure repeatable: a rerun of the same build draws the same texts
    // in the same order.
    std::mt19937 random(15);
    std::uniform_int_distribution<std::size_t> length(0, 24);
    // sizeof counts the closing NUL and indexes start at 0, so the last usable index is two less:
    // 41 bytes give picks from 0 to 39.
    std::uniform_int_distribution<std::size_t> pick(0, sizeof kAlphabet - 2);
    auto text = [&] {
        // The length may be 0, so empty texts are drawn as well.
        std::string t(length(random), ' ');
        for (char &c : t)
            c = kAlphabet[pick(random)];
        return t;
    };
    for (int i = 0; i < 100000; ++i) {
        // Date and rule are drawn in two statements, which fixes which of them takes its numbers
        // from the generator first. Inside one call's argument list the order would be up to the
        // compiler.
        const std::string date = text();
        const std::string rule = text();
        // The date text alone goes to the holiday function; the pair then goes to the rule
        // function, where mostly malformed input compares the refusals as well as the matches.
        ASSERT_EQ(dates.IsHoliday(date.c_str()), control.IsHoliday(date.c_str())) << date;
        ASSERT_EQ(dates.IsMatchingDay(date.c_str(), rule.c_str()),
                  control.IsMatchingDay(date.c_str(), rule.c_str()))
            << date << " | " << rule;
    }
}

} // namespace
