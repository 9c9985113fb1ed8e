#include "PeukertExponent.h"

#include <gtest/gtest.h>

namespace {

TEST(PeukertExponent, TwoTestsGiveTheExponentInEitherOrder) {
    // 20 A for 10 h and 100 A for 1.5 h: ln(10 / 1.5) / ln(100 / 20) = 1.1787...
    const auto r = peukertExponent({20, 10}, {100, 1.5});
    ASSERT_TRUE(r.exponent);
    EXPECT_NEAR(*r.exponent, 1.1787, 1e-4);
    EXPECT_TRUE(r.warning.isEmpty());
    EXPECT_NEAR(*peukertExponent({100, 1.5}, {20, 10}).exponent, *r.exponent, 1e-12);
    // An ideal battery (the same amphours at every current) has exponent 1.
    EXPECT_NEAR(*peukertExponent({5, 20}, {10, 10}).exponent, 1.0, 1e-12);
}

TEST(PeukertExponent, ImpossibleTestsAreRefusedAndOddResultsWarned) {
    struct Case {
        DischargeTest a, b;
        bool result;
    };
    const Case cases[] = {
        {{0, 10}, {100, 1.5}, false},  // no current
        {{20, 0}, {100, 1.5}, false},  // no time
        {{20, 10}, {20, 5}, false},    // the same current
        {{20, 10}, {100, 10}, false},  // more current, not sooner empty
        {{20, 1.5}, {100, 10}, false}, // more current lasting longer
    };
    for (const Case& c : cases) {
        const auto r = peukertExponent(c.a, c.b);
        EXPECT_FALSE(r.exponent);
        EXPECT_FALSE(r.error.isEmpty());
    }
    EXPECT_FALSE(peukertExponent({10, 10}, {20, 2}).warning.isEmpty()) << "2.32 is too steep";
}

TEST(PeukertExponent, TypedNumbersAndTimes) {
    EXPECT_EQ(parseAmount("12,5"), 12.5);
    EXPECT_EQ(parseAmount(" 3.0 "), 3.0);
    EXPECT_FALSE(parseAmount("-3"));
    EXPECT_FALSE(parseAmount("abc"));
    EXPECT_FALSE(parseAmount("0"));
    EXPECT_EQ(parseHours("2:30"), 2.5);
    EXPECT_EQ(parseHours("1.25"), 1.25);
    EXPECT_FALSE(parseHours("1:75"));
    EXPECT_FALSE(parseHours("0:00"));
    EXPECT_FALSE(parseHours("1:2:3"));
}

} // namespace
