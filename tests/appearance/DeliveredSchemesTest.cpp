// The schemes delivered with the program: the three reserved names are there, and every
// scheme's drawn lines stand out from its background and from one another.
#include "appearance/SchemeFile.h"

#include "TestSupport.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

double linear(quint8 c) {
    const double v = c / 255.0;
    return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

double luminance(quint32 c) {
    return 0.2126 * linear(colorRed(c)) + 0.7152 * linear(colorGreen(c)) +
           0.0722 * linear(colorBlue(c));
}

// The contrast ratio of two colours, 1 (same) to 21 (black on white).
double contrast(quint32 a, quint32 b) {
    const double la = luminance(a) + 0.05, lb = luminance(b) + 0.05;
    return la > lb ? la / lb : lb / la;
}

// The CIE 1976 colour difference; about 2 is just noticeable, above 20 clearly different.
double deltaE(quint32 a, quint32 b) {
    const auto lab = [](quint32 c) {
        const double r = linear(colorRed(c)), g = linear(colorGreen(c)), b = linear(colorBlue(c));
        const double x = (0.4124 * r + 0.3576 * g + 0.1805 * b) / 0.95047;
        const double y = 0.2126 * r + 0.7152 * g + 0.0722 * b;
        const double z = (0.0193 * r + 0.1192 * g + 0.9505 * b) / 1.08883;
        const auto f = [](double t) {
            return t > 0.008856 ? std::cbrt(t) : 7.787 * t + 16.0 / 116;
        };
        return std::array<double, 3>{116 * f(y) - 16, 500 * (f(x) - f(y)), 200 * (f(y) - f(z))};
    };
    const auto p = lab(a), q = lab(b);
    return std::hypot(p[0] - q[0], p[1] - q[1], p[2] - q[2]);
}

} // namespace

TEST(DeliveredSchemes, ReservedNamesAreThereAndLinesAreReadable) {
    const QString file = programDir() + "/GraphSchemes.zep";
    const QList<TAppearanceScheme> schemes = loadAllSchemes(file);
    QStringList names;
    for (const TAppearanceScheme& s : schemes)
        names << s.schemeName();
    for (const QString& name : {DefaultSchemeName, LastUsedForViewing, LastUsedForPrinting})
        EXPECT_TRUE(names.contains(name)) << name.toStdString();

    const int drawn[] = {0, 1, 2, 4, 5, 6};
    for (const TAppearanceScheme& s : schemes) {
        SCOPED_TRACE(s.schemeName().toStdString());
        EXPECT_GE(contrast(s.RulerLineColor, s.BackgroundColor), 3.0);
        EXPECT_GE(contrast(s.RulerValueColor, s.BackgroundColor), 4.5);
        EXPECT_GE(deltaE(s.SelectionColor, s.BackgroundColor), 8.0);
        for (int a : drawn) {
            EXPECT_GE(contrast(s.LineColor[a], s.BackgroundColor), 3.0) << "channel " << a;
            EXPECT_GE(s.LineWidth[a], 1);
            EXPECT_LE(s.LineWidth[a], 6);
            for (int b : drawn) {
                if (a < b) {
                    EXPECT_GE(deltaE(s.LineColor[a], s.LineColor[b]), 20.0) << a << " " << b;
                }
            }
        }
    }
    // On screen the viewing scheme is the dark default; paper gets a white background.
    TAppearanceScheme viewing, printing;
    ASSERT_TRUE(LoadScheme(LastUsedForViewing, viewing, file));
    ASSERT_TRUE(LoadScheme(LastUsedForPrinting, printing, file));
    EXPECT_LT(luminance(viewing.BackgroundColor), 0.05);
    EXPECT_EQ(printing.BackgroundColor, schemeColor(255, 255, 255));
}
