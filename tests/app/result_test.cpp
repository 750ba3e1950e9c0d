/*
 * Checks that a result holds either its value or a failure with message, kind and errno, and that
 * message and errno survive when a caller hands the failure on as a plain status. Numbers yields
 * either outcome on demand, and Sum is the caller in between.
 */
#include "app/model/result.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <vector>

namespace {

// None is what Why answers on a success, so Numbers never fails with it.
enum class Fault { None, Gone, Refused };

velmarl::Result<std::vector<int>, Fault> Numbers(Fault fault) {
    if (fault != Fault::None)
        return velmarl::Fail(fault, "ありません。", ENOENT);
    return std::vector<int>{1, 2, 3};
}

// A caller that needs only the message passes a kinded failure on.
velmarl::Status Sum(Fault fault, int &sum) {
    const auto numbers = Numbers(fault);
    if (!numbers.Ok())
        return numbers.Error();
    for (const int n : numbers.Value())
        sum += n;
    return {};
}

TEST(Result, HoldsTheValueOrTheFailureWithItsKindAndErrno) {
    const auto ok = Numbers(Fault::None);
    ASSERT_TRUE(ok.Ok());
    EXPECT_EQ(ok.Value(), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(ok.Message(), "");
    EXPECT_EQ(ok.Why(), Fault::None);
    EXPECT_EQ(ok.Errno(), 0);

    const auto gone = Numbers(Fault::Gone);
    ASSERT_FALSE(gone.Ok());
    EXPECT_EQ(gone.Message(), "ありません。");
    EXPECT_EQ(gone.Why(), Fault::Gone);
    EXPECT_EQ(gone.Errno(), ENOENT);

    // A value taken from a temporary is its own (no reference into it).
    int total = 0;
    for (const int n : Numbers(Fault::None).Value())
        total += n;
    EXPECT_EQ(total, 6);
}

TEST(Result, APassedOnFailureKeepsItsMessageAndErrno) {
    int sum = 0;
    EXPECT_TRUE(Sum(Fault::None, sum).Ok());
    EXPECT_EQ(sum, 6);
    const velmarl::Status refused = Sum(Fault::Refused, sum);
    EXPECT_FALSE(refused.Ok());
    EXPECT_EQ(refused.Message(), "ありません。");
    EXPECT_EQ(refused.Errno(), ENOENT);
    // The refused call returned before its loop, so the 6 of the first call stands; another
    // success would have made it 12.
    EXPECT_EQ(sum, 6);
}

} // namespace
