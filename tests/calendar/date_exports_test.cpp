// The exports as an outside program sees them: loaded by name with dlopen.
#include <dlfcn.h>

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

using HolidayFn = short (*)(const char *);
using MatchFn = short (*)(const char *, const char *);

// Opens the library anew for each test and looks both functions up by name. The function pointers
// are valid only until TearDown closes the handle.
class LoadedLibrary : public ::testing::Test {
protected:
    void SetUp() override {
        handle_ = dlopen(QMXLNDR_PATH, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(handle_, nullptr) << dlerror();
        isHoliday_ = reinterpret_cast<HolidayFn>(dlsym(handle_, "ISHOLIDAY"));
        isMatchingDay_ = reinterpret_cast<MatchFn>(dlsym(handle_, "ISMATCHINGDAY"));
        ASSERT_NE(isHoliday_, nullptr);
        ASSERT_NE(isMatchingDay_, nullptr);
    }
    void TearDown() override {
        // TearDown also runs after a failed assertion in SetUp, when the handle may be null.
        if (handle_)
            dlclose(handle_);
    }
    void *handle_ = nullptr;
    HolidayFn isHoliday_ = nullptr;
    MatchFn isMatchingDay_ = nullptr;
};

// Neither the plain name nor the C++ mangled name of qmx::ParseDateText may be found, so the
// internal rules stay hidden from callers.
TEST_F(LoadedLibrary, ExportsOnlyTheNamedFunctionsOfTheCalendarRules) {
    EXPECT_EQ(dlsym(handle_, "ParseDateText"), nullptr);
    EXPECT_EQ(
        dlsym(handle_,
              "_ZN3qmx13ParseDateTextESt17basic_string_viewIcSt11char_traitsIcEERNS_9DatePartsE"),
        nullptr);
}

// The three answers: 1 for a holiday, 0 for another day, -1 for a text that is refused, here for
// want of a year.
TEST_F(LoadedLibrary, ISHOLIDAY) {
    EXPECT_EQ(isHoliday_("1995/1/2"), 1);
    EXPECT_EQ(isHoliday_("1995/1/17"), 0);
    EXPECT_EQ(isHoliday_("1/1"), -1);
}

// The Sundays of May 1995 fall on 7, 14, 21 and 28, so "5/(SUN)2" holds on the 14th, the second,
// and not on the 21st. Malformed dates or rules give -1 rather than 0.
TEST_F(LoadedLibrary, ISMATCHINGDAY) {
    struct Case {
        const char *date, *rule;
        short expected;
    } const cases[] = {
        {"1995/5/14", "5/(SUN)2", 1},
        {"1995/5/21", "5/(SUN)2", 0},
        {"1995/5/14", "5/(sun)2r", 1},
        {"5/14", "5/(SUN)2", -1}, // no year
        {"1995/1/1", "1/1", 1},   // white is added
        {"1995/1/1", "1/1M", 1},
        {"  1995/1/1 x", "  1/1M y", 1}, // first words only
        {"1995/1/1", "", -1},
        {"1995/1/1", "   ", -1},
        {"1995/1/1", "1/M", -1},
        {"1995/1/1", "(SUN)X1", -1},
        {"1995/1/1", "1/1,(SAT)", -1}, // one rule: the "(" makes it a weekday rule
        {"1995/13/1", "1/1", -1},
        {"1995/0/0", "15", 0}, // zero parts are accepted
        {"1995/-1/1", "1/1", -1},
        {"1995/1/1", "1/1M1/1M1/1M1/1M1/1M1/1M1/1M1/1M", -1}, // longer than a rule holds
        {"1995/1/1", "(SAT)B-", -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.date) + " | " + c.rule);
        EXPECT_EQ(isMatchingDay_(c.date, c.rule), c.expected);
    }
}

TEST_F(LoadedLibrary, RefusesNullAndOverLongArguments) {
    // 8 characters and 56 blanks make 64, the longest accepted. The padding is blank, so the one
    // blank more in tooLong changes nothing but the length.
    const std::string longest = "1995/1/1" + std::string(56, ' ');
    const std::string tooLong = longest + " ";
    EXPECT_EQ(isMatchingDay_(longest.c_str(), "1/1"), 1);
    EXPECT_EQ(isMatchingDay_(tooLong.c_str(), "1/1"), -1);
    EXPECT_EQ(isMatchingDay_("1995/1/1", tooLong.c_str()), -1);
    EXPECT_EQ(isMatchingDay_(nullptr, "1/1"), -1);
    EXPECT_EQ(isMatchingDay_("1995/1/1", nullptr), -1);
}

// The exports keep no state: threads calling at once get the answers of one caller.
TEST_F(LoadedLibrary, CallsFromManyThreadsAtOnceAgree) {
    std::vector<std::thread> threads;
    // One counter per thread, so the threads share no element and need no lock; they are read
    // after the joins.
    std::vector<int> wrong(8, 0);
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 20000; ++i) {
                // Adding t makes neighbouring threads ask opposite questions at the same i, so
                // state shared between calls would show as a wrong answer.
                const bool odd = (i + t) % 2 == 1;
                if (isHoliday_(odd ? "1995/1/2" : "1995/1/17") != (odd ? 1 : 0))
                    ++wrong[t];
                // 1995/5/21 is a Sunday and does not match "(SAT)B", hence 0.
                if (isMatchingDay_(odd ? "1995/5/14" : "1995/5/21", odd ? "5/(SUN)2R" : "(SAT)B") !=
                    (odd ? 1 : 0))
                    ++wrong[t];
            }
        });
    }
    for (std::thread &thread : threads)
        thread.join();
    for (int t = 0; t < 8; ++t)
        EXPECT_EQ(wrong[t], 0) << "thread " << t;
}

} // namespace
