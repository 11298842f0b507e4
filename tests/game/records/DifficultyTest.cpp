// The difficulty lookup: the colour count of a generated level from its number.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "game/records/DifficultyConfig.h"

namespace {

// Feeds small hand-made tables to GetNumberTypeBall and compares the colour count it returns. In a
// row, x is the usual colour count, y the first level it applies to, z a period and w the count
// for levels that fall on the period. A level takes the last row in the list whose y it has
// reached, and gets no value if there is none.
DifficultyConfig Table(std::initializer_list<Vector4> rows) { return DifficultyConfig{rows}; }

// Levels 1 to 9 reach only the first row and get 3. From 10 on the second row holds: 10, 15 and 20
// fall on its period of 5 and get 7, the others get 5.
TEST(Difficulty, PeriodicLevelsTakeWFromTheirRow) {
    const auto table = Table({{3, 1, 0, 0}, {5, 10, 5, 7}});
    const struct {
        int first, last, colours;
    } ranges[] = {{1, 9, 3}, {10, 10, 7}, {11, 14, 5}, {15, 15, 7}, {16, 19, 5}, {20, 20, 7}};
    for (const auto& r : ranges)
        for (int level = r.first; level <= r.last; ++level) EXPECT_EQ(GetNumberTypeBall(table, level), r.colours) << level;
}

TEST(Difficulty, TheLastMatchingRowInListOrderWins) {
    // Out of order on purpose: (8, 20) is hidden behind the later (5, 10) from level 20 on.
    const auto table = Table({{3, 1, 0, 0}, {8, 20, 0, 0}, {5, 10, 0, 0}});
    const struct {
        int level, colours;
    } cases[] = {{5, 3}, {9, 3}, {10, 5}, {19, 5}, {20, 5}, {500, 5}};
    for (const auto& c : cases) EXPECT_EQ(GetNumberTypeBall(table, c.level), c.colours) << c.level;
}

// Rounding would give other answers: x 3.9 would be 4, and z 2.7 would be a period of 3 that level
// 3 falls on.
TEST(Difficulty, XZAndWAreTruncatedTowardZero) {
    const auto table = Table({{3.9f, 0.5f, 2.7f, 5.99f}});
    EXPECT_EQ(GetNumberTypeBall(table, 3), 3);
    EXPECT_EQ(GetNumberTypeBall(table, 4), 5) << "z 2.7 is a period of 2";
}

TEST(Difficulty, NoRowForTheLevelGivesNothing) {
    EXPECT_EQ(GetNumberTypeBall(Table({}), 1), std::nullopt);
    EXPECT_EQ(GetNumberTypeBall(Table({{4, 2, 0, 0}}), 1), std::nullopt);
    // The start level is included: a row with y 2 already serves level 2.
    EXPECT_EQ(GetNumberTypeBall(Table({{4, 2, 0, 0}}), 2), 4);
}

// Converting a NaN or an out-of-range float to int is undefined in C++, so the expected results
// pin down the limits: 1e30 becomes the largest int, -1e30 the smallest, and a NaN count 0. A NaN
// start is reached by no level, and a negative period counts as none.
TEST(Difficulty, ValuesNoLoadedTableHoldsAreStillReadSafely) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        Vector4 row;
        int level;
        std::optional<int> colours;
    } cases[] = {
        {{4, 1, 0.5f, 9}, 6, 4},  // a period below 1 truncates to none, not to a division by zero
        {{4, 1, -3, 9}, 6, 4},
        {{1e30f, 1, 0, 0}, 2, std::numeric_limits<int>::max()},
        {{-1e30f, 1, 0, 0}, 2, std::numeric_limits<int>::min()},
        {{nan, 1, 0, 0}, 2, 0},
        {{4, nan, 0, 0}, 2, std::nullopt},
        {{4, 1, 1e30f, 9}, 2, 4},
        {{4, -1e30f, 2, 9}, std::numeric_limits<int>::min(), 9},
    };
    for (const auto& c : cases) EXPECT_EQ(GetNumberTypeBall(Table({c.row}), c.level), c.colours) << c.row.x << " " << c.row.z;
}

}  // namespace
