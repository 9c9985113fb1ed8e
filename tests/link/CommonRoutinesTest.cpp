/*
 * Pins down the results of the shared text and number routines, the super-lock password check and
 * the file name lookup by calling them directly, without a simulator. Most tests are tables of
 * inputs with exact expected results, weighted towards the edges. The token readers shorten the
 * string they are given, so their calls depend on order: each one starts where the last one
 * stopped. Bad numbers surface as EConvertError, while a bad password returns false and shows a
 * message box, which a recorder captures.
 */
#include "TestSupport.h"
#include "config/SuperLockPassword.h"
#include "platform/ConfigTokens.h"
#include "platform/FixedPointText.h"
#include "platform/TextRoutines.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// The value is a whole number of the smallest decimal steps, so 5 with two decimals is 0.05 and
// needs zeros filled in. -5 with one decimal must keep its sign although the whole part is 0.
// INT64_MIN has no positive counterpart in 64 bits, so simply negating it would overflow.
TEST(CommonRoutines, FormatFixedPlacesTheStopBeforeTheLastDecimals) {
    struct Case {
        int64_t value;
        int decimals;
        const char* text;
    } cases[] = {
        {145, 1, "14.5"}, {5, 2, "0.05"},       {14, 2, "0.14"},
        {0, 2, "0.00"},   {-5, 1, "-0.5"},      {7, 1, "0.7"},
        {100, 2, "1.00"}, {-1234, 2, "-12.34"}, {INT64_MIN, 2, "-92233720368547758.08"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FormatFixed64(c.value, c.decimals), QString::fromLatin1(c.text)) << c.value;
        // The int variant is compared only where the value fits; the cast would change INT64_MIN.
        if (c.value >= INT32_MIN && c.value <= INT32_MAX) {
            EXPECT_EQ(FormatFixed(int(c.value), c.decimals), QString::fromLatin1(c.text));
        }
    }
}

// Characters other than digits and the first separator are dropped, even a minus: "-3" gives 30,
// and "1.2.3" reads as 1.23 and gives 12. Rounding follows the decimal digits: 2.675 gives 268,
// though the nearest double lies just below the half. Too large a number stops at INT64_MAX.
TEST(CommonRoutines, ParseFixedKeepsDigitsAndTheFirstSeparatorAndRoundsExactly) {
    struct Case {
        const char* text;
        int decimals;
        int64_t value;
    } cases[] = {
        {"14,45 V", 1, 145},
        {"14.45", 1, 145},
        {"0.25", 1, 3},
        {"12.34", 2, 1234},
        {"", 1, 0},
        {"abc", 1, 0},
        {"-3", 1, 30},
        {"1.2.3", 1, 12},
        {"1,5", 1, 15},
        {"1.5", 1, 15},
        {"5.", 1, 50},
        {".5", 0, 1},
        {"0.05", 1, 1},
        {"0.049999", 1, 0},
        {"2.675", 2, 268},
        {"1.005", 2, 101},
        {"14.46", 1, 145},
        {" 3 ", 0, 3},
        {"99999999999999999999999", 0, INT64_MAX},
    };
    // Point and comma are both accepted in the text whichever separator is passed in, so every
    // case must give the same value twice.
    for (const char separator : {'.', ','}) {
        for (const Case& c : cases)
            EXPECT_EQ(ParseFixed(QString::fromLatin1(c.text), c.decimals, QChar(separator)),
                      c.value)
                << c.text << " separator " << separator;
    }
}

TEST(CommonRoutines, ParseFixedOfALoneSeparatorIsAConversionErrorNamingTheSystemsSeparator) {
    // A separator without any digit is an error, whereas a text with neither, such as "abc",
    // counts as 0.
    for (const char* text : {".", ",", " , V", "..."})
        EXPECT_THROW(ParseFixed(QString::fromLatin1(text), 1), EConvertError) << text;
    try {
        // The text holds a point but the message shows a comma: it names the separator passed in,
        // not the one typed.
        ParseFixed(QStringLiteral("."), 1, QLatin1Char(','));
        ADD_FAILURE() << "no error";
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.message(), "',' is not a valid floating point value");
    }
}

TEST(CommonRoutines, RoundHalfAwayAndClamp) {
    EXPECT_EQ(RoundHalfAway(2.5L), 3);
    EXPECT_EQ(RoundHalfAway(-2.5L), -3);
    EXPECT_EQ(RoundHalfAway(2.49L), 2);
    EXPECT_EQ(RoundHalfAway(-2.49L), -2);
    EXPECT_EQ(RoundHalfAway(0.0L), 0);
    // A value beyond the 64-bit range stops at the limit.
    EXPECT_EQ(RoundHalfAway(1e30L), INT64_MAX);

    EXPECT_EQ(Clamp64(5000, 20, 2000), 2000);
    EXPECT_EQ(Clamp64(3, 20, 2000), 20);
    EXPECT_EQ(Clamp64(7, 10, 10), 10);
    // With crossed limits the lower one wins.
    EXPECT_EQ(Clamp64(7, 10, 5), 10);
    EXPECT_EQ(Clamp64(100, 20, 2000), 100);
}

TEST(CommonRoutines, TextContainsIsCaseSensitive) {
    // The match starts at the second letter, after a false start at the first; a search that does
    // not go back would miss it.
    EXPECT_TRUE(TextContains("aab", "aaab"));
    EXPECT_TRUE(TextContains("OFF", "xOFF"));
    EXPECT_FALSE(TextContains("off", "OFF"));
    EXPECT_FALSE(TextContains("OFF", ""));
    EXPECT_EQ(RemoveChar(' ', " 1 - 5 "), QString("1-5"));
}

TEST(CommonRoutines, ClockAndElapsedTexts) {
    // The clock number is hours times 100 plus minutes: 125 minutes are 2 h 5 min, so 205.
    EXPECT_EQ(MinutesToClock(125), 205);
    EXPECT_EQ(MinutesToClock(59), 59);
    EXPECT_EQ(FormatClock(205), "2:05");
    EXPECT_EQ(FormatClock(5), "0:05");
    EXPECT_EQ(FormatClock(1234), "12:34");
    // Days, hours, minutes and seconds: 3725 s = 3600 + 2 * 60 + 5.
    EXPECT_EQ(FormatElapsed(3725), "0:01:02:05");
    EXPECT_EQ(FormatElapsed(86400), "1:00:00:00");
    EXPECT_EQ(FormatElapsed(0), "0:00:00:00");
    EXPECT_EQ(ZeroPad(7, 3), "007");
    // The width is a minimum; longer numbers are not cut.
    EXPECT_EQ(ZeroPad(1234, 2), "1234");
}

TEST(CommonRoutines, NextIntTokenTakesOneNumberOffTheFront) {
    QString text = "  42 7";
    EXPECT_EQ(NextIntToken(text), 42);
    EXPECT_EQ(text, "7");
    EXPECT_EQ(NextIntToken(text), 7);
    EXPECT_EQ(text, "");
    // An empty text yields 0, but one of only spaces throws, as the list below shows.
    EXPECT_EQ(NextIntToken(text), 0);

    text = "-12  5";
    EXPECT_EQ(NextIntToken(text), -12);
    // Just one space after the number is taken, so the second stays.
    EXPECT_EQ(text, " 5");

    for (const char* bad : {"x1 2", "   ", "1.5", "-", "99999999999"}) {
        text = QString::fromLatin1(bad);
        EXPECT_THROW(NextIntToken(text), EConvertError) << bad;
    }
}

TEST(CommonRoutines, NextBracketTokenTakesOneNameOffTheFront) {
    QString text = "<My Plot.zpf> <second.zpf>";
    // The old content shows that the token is really replaced, also when no name is found.
    QString token = "stale";
    NextBracketToken(text, token);
    EXPECT_EQ(token, "My Plot.zpf");
    EXPECT_EQ(text, " <second.zpf>");
    NextBracketToken(text, token);
    EXPECT_EQ(token, "second.zpf");
    EXPECT_EQ(text, "");

    text = "   ";
    token = "stale";
    NextBracketToken(text, token);
    EXPECT_EQ(token, "");
    EXPECT_EQ(text, "   ");

    // Without a closing bracket the rest of the text becomes the token.
    text = "<unterminated";
    NextBracketToken(text, token);
    EXPECT_EQ(token, "unterminated");
    EXPECT_EQ(text, "");
}

TEST(CommonRoutines, CheckPasswordReportsTheFirstBrokenRule) {
    const QString tooShort = "A password must contain at least 6 characters!";
    const QString forbidden = "A password cannot contain any of the following characters : "
                              "\r\n\t\t< > [ ] { } \\ / = | ^ _ ~ `";
    const QString space = "A password cannot start or end with a space!";
    // The rules apply in the order length, characters, outer spaces. "ABC_D" breaks the first two
    // and reports the length; " AB_CDEF" breaks the last two and reports the character. A space
    // inside is allowed, and six characters are enough.
    const std::vector<std::pair<QString, QString>> cases = {
        {"ABC_D", tooShort},     {"ABC DEF", ""},         {" ABCDEF", space},
        {"ABCDEF ", space},      {"ABC_DEF", forbidden},  {"AB`CDEF", forbidden},
        {"AB\\CDEF", forbidden}, {" AB_CDEF", forbidden}, {"SECRET", ""},
    };
    for (const auto& [password, message] : cases) {
        // A new recorder for each case, so the count of boxes starts at zero.
        MessageBoxRecorder rec;
        EXPECT_EQ(CheckPassword(password), message.isEmpty()) << qPrintable(password);
        if (message.isEmpty()) {
            EXPECT_TRUE(rec.shown().empty()) << qPrintable(password);
            continue;
        }
        // Stops here if no box was shown, because the lines below index the first one.
        ASSERT_EQ(rec.shown().size(), 1u) << qPrintable(password);
        EXPECT_EQ(rec.shown()[0].icon, MsgIcon::Error);
        EXPECT_EQ(rec.shown()[0].buttons, MsgButtons::Ok);
        EXPECT_EQ(rec.texts()[0], message) << qPrintable(password);
    }
}

TEST(CommonRoutines, ActualFileNameSpellsAnExistingName) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile f(dir.filePath("Plot One.zpf"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    EXPECT_EQ(ActualFileName(dir.filePath("Plot One.zpf")), dir.filePath("Plot One.zpf"));
    // A name that does not exist comes back unchanged.
    EXPECT_EQ(ActualFileName(dir.filePath("missing.zpf")), dir.filePath("missing.zpf"));
}
