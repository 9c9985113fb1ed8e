// Large arrays grow and shrink without losing a value, whichever storage they pass through:
// malloc below the threshold, mapped memory above it, and the step between the two.
#include "platform/LargeArray.h"

#include <QtGlobal>
#include <gtest/gtest.h>

namespace {

qint32 valueAt(std::ptrdiff_t i, int salt) {
    return qint32(i * 2654435761u) ^ salt;
}

bool holds(const LargeArray<qint32>& a, std::ptrdiff_t n, int salt) {
    if (a.Size() != n)
        return false;
    for (std::ptrdiff_t i = 0; i < n; ++i)
        if (a[i] != valueAt(i, salt))
            return false;
    return true;
}

void appendUpTo(LargeArray<qint32>& a, std::ptrdiff_t n, int salt) {
    for (std::ptrdiff_t i = a.Size(); i < n; ++i)
        a.Append(valueAt(i, salt));
}

} // namespace

// Two arrays growing side by side (as a point list's times and values do), cut back, given
// back their room and grown again: their mappings meet in memory and are resized many times.
TEST(LargeArray, GrowsAndShrinksKeepingEveryValue) {
    constexpr std::ptrdiff_t Small = 1000;
    const std::ptrdiff_t large = std::ptrdiff_t(3 * LargeBufferThreshold); // 12 MB of values
    LargeArray<qint32> a, b;
    struct Step {
        std::ptrdiff_t keep, growTo;
    };
    for (const Step& s : {Step{0, Small}, Step{Small, large}, Step{large / 2, large + 12345},
                          Step{Small / 2, Small}, Step{Small, 2 * large}, Step{0, large}}) {
        SCOPED_TRACE(testing::Message() << "keep " << s.keep << ", grow to " << s.growTo);
        a.Truncate(s.keep);
        b.Truncate(s.keep);
        a.ShrinkToFit();
        b.ShrinkToFit();
        ASSERT_TRUE(holds(a, s.keep, 1));
        ASSERT_TRUE(holds(b, s.keep, 2));
        for (std::ptrdiff_t n = s.keep; n < s.growTo;) {
            n = std::min(s.growTo, n + 50000);
            appendUpTo(a, n, 1);
            appendUpTo(b, n, 2);
        }
        ASSERT_TRUE(holds(a, s.growTo, 1));
        ASSERT_TRUE(holds(b, s.growTo, 2));
    }
    LargeArray<qint32> copy(a);
    EXPECT_TRUE(holds(copy, a.Size(), 1));
    a.Clear();
    EXPECT_EQ(a.Capacity(), 0);
    EXPECT_TRUE(holds(copy, large, 1));
}
